#pragma once

#include <QUrl>
#include <QWidget>

#include <filesystem>
#include <functional>

class QAction;
class QTextBrowser;

namespace quillet {

// Shows the shipped help pages when the desktop has no program that opens
// them. Links to pages below the help folder open in the window itself, with
// back, forward and home; every other link goes to the desktop.
class THelpWindow : public QWidget {
    Q_OBJECT
public:
    // Hands a link to the desktop; false when the desktop could not open it.
    using TUrlOpener = std::function<bool(const QUrl&)>;

    // `root` is the help folder: only HTML pages below it open in the window.
    THelpWindow(QWidget* parent, std::filesystem::path root, TUrlOpener openExternal);

    // Shows `page` and makes it the page Home returns to.
    void ShowHome(const QUrl& page);
    QTextBrowser& Browser() { return *m_browser; }

private:
    // An HTML page below the help folder (which then opens in the window).
    bool IsHelpPage(const QUrl& url) const;
    void FollowLink(const QUrl& link);
    void UpdateTitle();

    std::filesystem::path m_root;
    TUrlOpener m_openExternal;
    QUrl m_home;
    QTextBrowser* m_browser = nullptr;
    QAction* m_back = nullptr;
    QAction* m_forward = nullptr;
};

} // namespace quillet
