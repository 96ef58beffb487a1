// Chart texts, labels and point files of a source.
#pragma once

namespace scenovar {

//! Reads the source's text settings file into its label settings.
void ReadSourceTextSettings(int source);
//! Reads the source's symbol list.
void ReadSourceSymbolList(int source);

} // namespace scenovar
