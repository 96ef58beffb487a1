// Opening a source's files by their byte-string names.
#pragma once

#include "platform/file_handle.h"

#include <string>

namespace scenovar {

//! Opens an existing file for reading; IsOpen() is false when it cannot be opened.
platform::FileHandle OpenSourceFile(const std::string& path);

} // namespace scenovar
