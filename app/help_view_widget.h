// The help window's view: a text browser showing one help topic. HTML pages are shown here;
// PDF guides and topics without a file are handed to the desktop (viewer or web browser) and
// the window shows a link to them; a guide the desktop cannot open is reported with its path.
// Find, Find Next and Mark All work on the page's text.
#pragma once

#include "app/command_target.h"
#include "app/help_topics.h"

#include <QTextBrowser>
#include <functional>
#include <map>

namespace platform {
class Prompts;
}

class CKelvorPCHtmlView : public QTextBrowser, public CommandTarget {
public:
    using ShellOpen = std::function<bool(const QString&)>;
    //! `findText` gives the find box's text when a Find runs.
    CKelvorPCHtmlView(int topicKey, uilang::LangId language, ShellOpen shellOpen,
                      platform::Prompts& prompts, std::function<QString()> findText,
                      QWidget* parent = nullptr);

    //! Chooses the topic's file for the language and shows it.
    void OnInitialUpdate();
    int TopicKey() const { return m_topicKey; }
    //! The file shown or handed to the desktop; empty for the web address.
    const QString& File() const { return m_file; }
    bool Searched() const { return m_searched; }
    const QString& SearchText() const { return m_searchText; }
    bool MarkAll() const { return m_markAll; }

    void OnFind();
    void OnMarkAll();
    //! Finds text from after the previous hit, wrapping once; a text not on the page is
    //! reported once.
    void FindText(const QString& text);
    void HighlightAll(const QString& text, const char* id);
    void RemoveHighlights(const char* id);
    //! The highlights of `id` now on the page.
    int HighlightCount(const char* id) const;

    bool OnCommand(int id) override;
    bool OnUpdateCommand(int id, CmdUI& ui) override;

private:
    //! Hands a local file to the desktop; a PDF guide that no program opened is reported in a
    //! message box that names the file.
    void OpenOnDesktop(const QString& file);
    void ShowLinkPage(const QString& target, const QString& note);
    void ApplyHighlights();

    int m_topicKey;
    uilang::LangId m_language;
    ShellOpen m_shellOpen;
    platform::Prompts& m_prompts;
    std::function<QString()> m_findText;
    QString m_file;
    unsigned m_loadTick = 0;
    bool m_markAll = false;
    bool m_searched = false;
    QString m_searchText;
    std::map<QString, QList<QTextEdit::ExtraSelection>> m_highlights;
};
