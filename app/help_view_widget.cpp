/*
 * Shows one help topic in a text browser and carries out the help window's commands.
 * OnInitialUpdate picks the file and either loads it or shows a small page with a link while the
 * desktop opens the target. Commands arrive through OnCommand, and OnUpdateCommand decides which
 * of them are enabled or checked. A search starts in OnFind, which either moves the selection to
 * the next hit or, in mark-all mode, highlights every hit. The position of the last hit lives in
 * help::SharedSearch(), not in the view, so it carries over between help windows.
 */
#include "app/help_view_widget.h"

#include "app/frame_layout.h"
#include "platform/clock.h"
#include "platform/prompts.h"

#include <QDir>
#include <QFileInfo>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QTextCursor>
#include <QUrl>

using namespace frame;

// Loads nothing yet: the page appears when OnInitialUpdate is called. The prompts object is kept
// by reference and must outlive the view.
CKelvorPCHtmlView::CKelvorPCHtmlView(int topicKey, uilang::LangId language, ShellOpen shellOpen,
                                     platform::Prompts& prompts, std::function<QString()> findText,
                                     QWidget* parent)
    : QTextBrowser(parent), m_topicKey(topicKey), m_language(language),
      m_shellOpen(std::move(shellOpen)), m_prompts(prompts), m_findText(std::move(findText)) {
    setObjectName(QStringLiteral("HelpView"));
    // Links are followed here: pages of the help folder open in the window, everything else
    // (guides, web addresses) goes to the desktop.
    setOpenLinks(false);
    connect(this, &QTextBrowser::anchorClicked, this, [this](const QUrl& link) {
        // Pages made by ShowLinkPage are set as HTML without a source, and their links are already
        // absolute. Links in a loaded file may be relative and are resolved against that file.
        const QUrl url = source().isEmpty() ? link : source().resolved(link);
        if (url.isLocalFile() || url.scheme().isEmpty()) {
            const QString path = url.isLocalFile() ? url.toLocalFile() : url.toString();
            if (path.endsWith(QLatin1String(".html")) || path.endsWith(QLatin1String(".htm")))
                setSource(QUrl::fromLocalFile(path));
            else
                OpenOnDesktop(path);
        } else if (m_shellOpen) {
            m_shellOpen(url.toString());
        }
    });
}

// A topic without a file leads to the web address, a PDF to the desktop's viewer, and anything
// else is loaded into this browser.
void CKelvorPCHtmlView::OnInitialUpdate() {
    m_file = help::ResolveTopicFile(help::HelpFolder(), m_topicKey, m_language);
    m_loadTick = platform::Clock::System().TickCount();
    if (m_file.isEmpty()) {
        const QString address = QString::fromLatin1(help::kMakerWebAddress);
        if (m_shellOpen) m_shellOpen(address);
        ShowLinkPage(address, uilang::Text("This topic is on the web page of Marevo."));
    } else if (help::IsPdfTopic(m_topicKey)) {
        // The link page is set before the desktop is asked, so it is already in place if
        // OpenOnDesktop puts up its message box.
        ShowLinkPage(m_file, uilang::Text("The guide opens in the desktop's document viewer."));
        OpenOnDesktop(m_file);
    } else {
        setSource(QUrl::fromLocalFile(m_file));
    }
}

// Does nothing without a shell callback. A failed open is reported only for PDF files, whatever
// the letter case of their extension.
void CKelvorPCHtmlView::OpenOnDesktop(const QString& file) {
    if (!m_shellOpen) return;
    // Without a viewer for the file's type the desktop says nothing the user sees.
    if (!m_shellOpen(file) && file.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive))
        m_prompts.MessageBox(help::NoViewerMessage(QDir::toNativeSeparators(file)));
}

void CKelvorPCHtmlView::ShowLinkPage(const QString& target, const QString& note) {
    // A target containing "://" is used as it is; a local path becomes a file URL for the link,
    // while the visible text keeps the plain path.
    const QString href =
        target.contains(QLatin1String("://")) ? target : QUrl::fromLocalFile(target).toString();
    // One arg() call fills all four places at once, so a "%1" inside a caption or path is not
    // taken for a placeholder. Escaping keeps characters such as & and quotes from breaking the
    // markup.
    setHtml(QStringLiteral("<h2>%1</h2><p>%2</p><p><a href=\"%3\">%4</a></p>")
                .arg(help::TopicCaption(m_topicKey).toHtmlEscaped(), note.toHtmlEscaped(),
                     href.toHtmlEscaped(), target.toHtmlEscaped()));
}

void CKelvorPCHtmlView::OnFind() {
    const QString text = m_findText ? m_findText() : QString();
    // An empty box leaves the last search text and the Find Next state as they were.
    if (text.isEmpty()) return;
    m_searchText = text;
    m_searched = true;
    if (m_markAll)
        HighlightAll(text, help::kHighlightId);
    else
        FindText(text);
}

// Switching the mode on highlights nothing by itself; the next OnFind does. Switching it off
// removes the highlights at once.
void CKelvorPCHtmlView::OnMarkAll() {
    if (m_markAll) RemoveHighlights(help::kHighlightId);
    m_markAll = !m_markAll;
}

void CKelvorPCHtmlView::FindText(const QString& text) {
    // Hit positions index this plain text and are then used as cursor positions in the document.
    const QString page = document()->toPlainText();
    const help::FindResult result = help::FindText(page, text, help::SharedSearch());
    if (result.position >= 0) {
        QTextCursor cursor(document());
        cursor.setPosition(result.position);
        // Moving with the anchor kept selects the hit: position 10 with a text of 4 characters
        // selects from 10 to 14.
        cursor.setPosition(result.position + static_cast<int>(text.size()),
                           QTextCursor::KeepAnchor);
        setTextCursor(cursor);
        ensureCursorVisible();
    } else if (result.showNotFound) {
        m_prompts.MessageBox(help::NotFoundMessage(text));
    }
}

void CKelvorPCHtmlView::HighlightAll(const QString& text, const char* id) {
    // This erases the map entry, so it has to come before the reference to the list is taken
    // below; the other way round the reference would dangle.
    RemoveHighlights(id);
    QList<QTextEdit::ExtraSelection>& list = m_highlights[QString::fromLatin1(id)];
    for (int at : help::FindAll(document()->toPlainText(), text)) {
        QTextEdit::ExtraSelection selection;
        selection.cursor = QTextCursor(document());
        selection.cursor.setPosition(at);
        selection.cursor.setPosition(at + static_cast<int>(text.size()), QTextCursor::KeepAnchor);
        selection.format.setForeground(Qt::white);
        selection.format.setBackground(QColor(0x00, 0x00, 0x8B)); // dark blue
        list.append(selection);
    }
    ApplyHighlights();
}

void CKelvorPCHtmlView::RemoveHighlights(const char* id) {
    m_highlights.erase(QString::fromLatin1(id));
    ApplyHighlights();
}

// Looks up with find, so asking about an unknown id gives 0 and adds no entry to the map.
int CKelvorPCHtmlView::HighlightCount(const char* id) const {
    const auto found = m_highlights.find(QString::fromLatin1(id));
    return found == m_highlights.end() ? 0 : static_cast<int>(found->second.size());
}

// setExtraSelections replaces the browser's whole list, so the highlights of all ids are gathered
// and set together. Call this after each change to m_highlights.
void CKelvorPCHtmlView::ApplyHighlights() {
    QList<QTextEdit::ExtraSelection> all;
    for (const auto& [id, list] : m_highlights) all += list;
    setExtraSelections(all);
}

// Returns true for an id handled here, even if a dialog was cancelled, and false for one that is
// not.
bool CKelvorPCHtmlView::OnCommand(int id) {
    switch (id) {
    case ID_NAV_FORWARD:
        forward();
        return true;
    case ID_NAV_BACK:
        backward();
        return true;
    case ID_NAV_SEARCH:
        if (m_shellOpen) m_shellOpen(QString::fromLatin1(help::kMakerWebAddress));
        return true;
    case ID_FILE_PRINT:
    case ID_HTML_PRINT: {
        QPrinter printer;
        QPrintDialog dialog(&printer, this);
        if (dialog.exec() == QDialog::Accepted) print(&printer);
        return true;
    }
    case ID_HTML_PREVIEW: {
        QPrintPreviewDialog preview(this);
        // The preview draws its pages by emitting paintRequested, so the connection must be made
        // before exec() runs.
        connect(&preview, &QPrintPreviewDialog::paintRequested, this,
                [this](QPrinter* printer) { print(printer); });
        preview.exec();
        return true;
    }
    case ID_FIND_LABEL:
        return true;
    case ID_FIND_BUTTON:
    case ID_FIND_BOX:
        OnFind();
        return true;
    case ID_FIND_NEXT:
        // Repeats the text of the last OnFind, not what the box holds now, and moves the selection
        // even in mark-all mode.
        FindText(m_searchText);
        return true;
    case ID_MARK_ALL:
        OnMarkAll();
        return true;
    default:
        return false;
    }
}

// Returns true for the ids the view handles. The find commands also depend on the topic, while
// navigation and printing leave ui untouched.
bool CKelvorPCHtmlView::OnUpdateCommand(int id, CmdUI& ui) {
    const bool findAllowed = !help::TopicDisablesFind(m_topicKey);
    switch (id) {
    case ID_NAV_FORWARD:
    case ID_NAV_BACK:
    case ID_NAV_SEARCH:
    case ID_FILE_PRINT:
    case ID_HTML_PRINT:
    case ID_HTML_PREVIEW:
        return true;
    case ID_FIND_LABEL:
    case ID_FIND_BUTTON:
    case ID_FIND_BOX:
        ui.enabled = findAllowed;
        return true;
    case ID_FIND_NEXT:
        // Until the first non-empty OnFind, m_searchText is empty and there is nothing to repeat.
        ui.enabled = findAllowed && m_searched;
        return true;
    case ID_MARK_ALL:
        ui.enabled = findAllowed;
        ui.checked = m_markAll;
        return true;
    default:
        return false;
    }
}
