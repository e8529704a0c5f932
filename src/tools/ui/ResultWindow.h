#pragma once

#include "tools/ResultLines.h"

#include <QDockWidget>

#include <functional>
#include <string>

class QMenu;
class QTabWidget;

namespace quillet {

class IClipboard;
class TResultPage;

// The docked "Result Window" with its two pages, "Find in Files" and "Console
// Output". Both pages share the drawing, the context menu and the
// double-click that reports a line's navigation record. The commands on the
// visible page (copy into a new document, copy the selected line or
// everything to the clipboard, clear) are run by the owner's command
// bindings, which also supply the context menu.
class TResultWindow : public QDockWidget {
    Q_OBJECT
public:
    enum TPageIndex { kFindInFilesPage = 0, kConsoleOutputPage = 1 };

    explicit TResultWindow(QWidget* parent = nullptr);

    TResultPage& Page(TPageIndex page) const;
    TResultPage& VisiblePage() const;
    void ShowPage(TPageIndex page);
    QTabWidget* Tabs() const { return m_tabs; }

    // Where "Copy ... to Clipboard" puts text (8-bit system text); nullptr
    // uses the application's clipboard.
    void SetClipboard(IClipboard* clipboard) { m_clipboard = clipboard; }
    // Opens a new text document holding `text`; unset, the command does nothing.
    std::function<void(const std::string& text)> OnNewDocument;

    // The commands on the visible page; each does nothing on an empty page.
    void CopyContentIntoNewDocument();
    void CopySelectedLineToClipboard();
    void CopyContentToClipboard();
    void ClearVisiblePage();
    // Whether the visible page holds a line: the commands' enabled state.
    bool HasLines() const;

    // The menu a right click on either page shows (not owned; nullptr: none).
    void SetContextMenu(QMenu* menu) { m_menu = menu; }
    QMenu* ContextMenu() const { return m_menu; }
    // Translates the caption and the page titles again.
    void Translate();

signals:
    // A line of a page was double-clicked: its navigation record.
    void NavigateRequested(const quillet::TNavigationRecord& record);
    // Lines were added or removed, or the other page was brought to front:
    // HasLines may answer differently.
    void ContentChanged();

private:
    void AddPage(TPageIndex index);
    void PutOnClipboard(const std::string& text);

    QTabWidget* m_tabs = nullptr;
    TResultPage* m_pages[2] = {nullptr, nullptr};
    QMenu* m_menu = nullptr;
    IClipboard* m_clipboard = nullptr;
};

} // namespace quillet
