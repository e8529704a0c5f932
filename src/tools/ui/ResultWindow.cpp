/*
 * Builds the docked result window: a tab widget with the two result pages added in TPageIndex
 * order, so each page's enum value is also its tab index. Row inserts, removals and resets on
 * either model, and tab switches, all emit ContentChanged. A double-click on a page becomes
 * NavigateRequested with that row's record, and a right click shows the shared menu. The copy and
 * clear commands act only on whichever page is visible.
 */
#include "tools/ui/ResultWindow.h"

#include "core/Translations.h"
#include "platform/IClipboard.h"
#include "text/ui/MemoStyles.h"
#include "tools/ui/ResultPage.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QTabWidget>

namespace quillet {

namespace {

// Looks up a translation by key, with the English text as the fallback.
QString Text(std::string_view key, std::string_view english)
{
    return QString::fromStdString(LangStr(key, english));
}

} // namespace

TResultWindow::TResultWindow(QWidget* parent)
    : QDockWidget(parent)
{
    setObjectName(QStringLiteral("ResultWindow"));
    setAllowedAreas(Qt::BottomDockWidgetArea | Qt::TopDockWidgetArea);
    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("ResultTabs"));
    m_tabs->setTabPosition(QTabWidget::South);
    m_tabs->setDocumentMode(true);
    // The order of these calls must follow the enum values, since Translate and ShowPage use them
    // as tab indexes.
    AddPage(kFindInFilesPage);
    AddPage(kConsoleOutputPage);
    setWidget(m_tabs);
    connect(m_tabs, &QTabWidget::currentChanged, this, &TResultWindow::ContentChanged);
    Translate();
}

void TResultWindow::AddPage(TPageIndex index)
{
    // Only the console page is built multi-row.
    auto* page = new TResultPage(index == kConsoleOutputPage, m_tabs);
    page->setObjectName(
        index == kFindInFilesPage ? QStringLiteral("FindInFilesPage") : QStringLiteral("ConsoleOutputPage"));
    page->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(page, &QWidget::customContextMenuRequested, this, [this, page](const QPoint& at) {
        if (m_menu != nullptr) {
            // The click comes in viewport coordinates and is mapped to the screen, and no popup
            // appears while no menu is set.
            m_menu->popup(page->viewport()->mapToGlobal(at));
        }
    });
    const TResultModel* model = &page->Model();
    connect(model, &QAbstractItemModel::rowsInserted, this, &TResultWindow::ContentChanged);
    connect(model, &QAbstractItemModel::rowsRemoved, this, &TResultWindow::ContentChanged);
    connect(model, &QAbstractItemModel::modelReset, this, &TResultWindow::ContentChanged);
    connect(page, &TResultPage::RecordActivated, this, [this, page](int line) {
        // Out-of-range rows emit nothing.
        if (line >= 0 && static_cast<std::size_t>(line) < page->List().Count()) {
            const TNavigationRecord record = page->List().Record(static_cast<std::size_t>(line));
            emit NavigateRequested(record);
        }
    });
    m_pages[index] = page;
    m_tabs->addTab(page, QString());
}

void TResultWindow::Translate()
{
    setWindowTitle(Text("ResultWindow", "Result Window"));
    m_tabs->setTabText(kFindInFilesPage, Text("FindInFilesPage", "Find in Files"));
    m_tabs->setTabText(kConsoleOutputPage, Text("ConsoleOutputPage", "Console Output"));
}

TResultPage& TResultWindow::Page(TPageIndex page) const
{
    return *m_pages[page];
}

TResultPage& TResultWindow::VisiblePage() const
{
    // Any tab other than the console page is read as the find page.
    return *m_pages[m_tabs->currentIndex() == kConsoleOutputPage ? kConsoleOutputPage : kFindInFilesPage];
}

void TResultWindow::ShowPage(TPageIndex page)
{
    m_tabs->setCurrentIndex(page);
}

bool TResultWindow::HasLines() const
{
    return !VisiblePage().List().IsEmpty();
}

void TResultWindow::PutOnClipboard(const std::string& text)
{
    if (m_clipboard != nullptr) {
        // An injected clipboard receives the 8-bit text as is, and only the application clipboard
        // gets the converted QString.
        m_clipboard->SetText(text);
    } else {
        QGuiApplication::clipboard()->setText(FromSystemText(text));
    }
}

void TResultWindow::CopyContentIntoNewDocument()
{
    // Lines are joined with CR LF, and an empty page gives empty text and no new document.
    const std::string text = VisiblePage().List().PlainText("\r\n");
    if (!text.empty() && OnNewDocument) {
        OnNewDocument(text);
    }
}

void TResultWindow::CopySelectedLineToClipboard()
{
    const TResultPage& page = VisiblePage();
    const int line = page.SelectedLine();
    if (line >= 0 && static_cast<std::size_t>(line) < page.List().Count()) {
        // Markers are stripped, so the clipboard gets the line as it is displayed.
        PutOnClipboard(StripMarkers(page.List().Line(static_cast<std::size_t>(line))));
    }
}

void TResultWindow::CopyContentToClipboard()
{
    if (!VisiblePage().List().IsEmpty()) {
        PutOnClipboard(VisiblePage().List().PlainText("\r\n"));
    }
}

void TResultWindow::ClearVisiblePage()
{
    // Resetting the model emits modelReset, which fires ContentChanged.
    VisiblePage().Model().Clear();
}

} // namespace quillet
