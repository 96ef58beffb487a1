// The help pages: which file and caption belong to a help topic, which translated file the
// interface language picks, and the text search of a help window. Widget-free; the help
// window (app/help_view_widget.h) shows what this chooses.
#pragma once

#include "app/ui_language.h"

#include <QString>
#include <vector>

namespace help {

//! Topic keys of the Help menu.
enum Topic : int {
    kTopicHelp = 1,
    kTopicQuillox = 5,
    kTopicGettingStarted = 12,
    kTopicOperationsGuide = 15,
    kTopicShortcuts = 20,
};

//! Shown for topics without a file and by the About box's link.
inline constexpr const char* kMakerWebAddress = "https://www.orvantis.example/marevo/";

//! The window caption of a topic ("Help", "Getting Started", ...); empty for unknown keys.
QString TopicCaption(int key);
//! The built-in (English) file of a topic in the help folder; empty when it has none.
QString TopicFile(int key);
//! A topic whose file is a PDF guide, shown by the desktop's viewer.
bool IsPdfTopic(int key);
//! Find, Find Next and Mark All are off for these topics.
bool TopicDisablesFind(int key);

//! The subfolder and file-name suffix of a language's translated files ("de", "_de"); empty
//! for the built-in language and languages without translated help.
QString TranslationFolder(uilang::LangId language);

//! The help folder: the shipped data's "Help/" beside the program, ending in a slash.
QString HelpFolder();

//! The file to show for `key` in `language`: the translated file when it exists, else the
//! built-in one (whether it exists or not); empty for a topic without a file.
QString ResolveTopicFile(const QString& helpFolder, int key, uilang::LangId language);

//! The search state that all help windows share: the previous text and hit.
struct SearchState {
    QString previousText;
    int previousHit = -1; //!< character position, -1 none
};
SearchState& SharedSearch();

struct FindResult {
    int position = -1;         //!< the hit, -1 none
    bool showNotFound = false; //!< "Cannot find the string: '%s'" is due
};
//! One Find or Find Next in the page's text, ignoring letter case: from one character after
//! the previous hit of the same text, wrapping to the page's start once.
FindResult FindText(const QString& page, const QString& text, SearchState& state,
                    bool retry = false);
//! Every occurrence of text (overlapping ones too), ignoring letter case.
std::vector<int> FindAll(const QString& page, const QString& text);
//! The message for a text that is not on the page.
QString NotFoundMessage(const QString& text);
//! The message for a guide the desktop could not open (no viewer for PDF files): names the
//! file, so that the user can open it by other means.
QString NoViewerMessage(const QString& file);

//! Key of the highlights of Mark All; white on dark blue.
inline constexpr const char* kHighlightId = "CHtmlView_Search";

} // namespace help
