/*
 * Builds the help window: a tool bar with back, forward and home above a text browser whose own
 * link handling is switched off. Every clicked link goes to FollowLink, which resolves it against
 * the current page. The link opens in the browser only when IsHelpPage finds an HTML file inside
 * the help folder; any other link goes to the external opener. ShowHome sets the page that Home
 * returns to, and the window title follows the browser's source through UpdateTitle.
 */
#include "app/ui/HelpWindow.h"

#include "app/ui/ShellUi.h"

#include <QAction>
#include <QStyle>
#include <QTextBrowser>
#include <QToolBar>
#include <QVBoxLayout>

#include <utility>

namespace quillet {
namespace fs = std::filesystem;

namespace {

QAction* AddNavigation(
    QToolBar* bar, const char* name, const char* text, const char* theme, QStyle::StandardPixmap icon)
{
    // The desktop theme's icon is used when the theme has one, and the style's standard pixmap
    // otherwise.
    QAction* action =
        bar->addAction(QIcon::fromTheme(QString::fromLatin1(theme), bar->style()->standardIcon(icon)), Tr(name, text));
    // The action is named after its translation key.
    action->setObjectName(QString::fromLatin1(name));
    return action;
}

} // namespace

THelpWindow::THelpWindow(QWidget* parent, fs::path root, TUrlOpener openExternal)
    : QWidget(parent, Qt::Window)
    , m_root(std::move(root))
    , m_openExternal(std::move(openExternal))
{
    setObjectName(QStringLiteral("HelpWindow"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* bar = new QToolBar(this);
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_back = AddNavigation(bar, "HelpBack", "Back", "go-previous", QStyle::SP_ArrowBack);
    m_forward = AddNavigation(bar, "HelpForward", "Forward", "go-next", QStyle::SP_ArrowForward);
    QAction* home = AddNavigation(bar, "HelpHome", "Home", "go-home", QStyle::SP_DirHomeIcon);
    layout->addWidget(bar);

    m_browser = new QTextBrowser(this);
    m_browser->setObjectName(QStringLiteral("HelpBrowser"));
    // Every link passes FollowLink, which decides where it opens.
    m_browser->setOpenLinks(false);
    layout->addWidget(m_browser, 1);

    // Both start disabled; the browser's backwardAvailable and forwardAvailable signals enable
    // them once there is history.
    m_back->setEnabled(false);
    m_forward->setEnabled(false);
    connect(m_back, &QAction::triggered, m_browser, &QTextBrowser::backward);
    connect(m_forward, &QAction::triggered, m_browser, &QTextBrowser::forward);
    // m_home stays empty until ShowHome has run.
    connect(home, &QAction::triggered, this, [this] {
        m_browser->setSource(m_home);
    });
    connect(m_browser, &QTextBrowser::backwardAvailable, m_back, &QAction::setEnabled);
    connect(m_browser, &QTextBrowser::forwardAvailable, m_forward, &QAction::setEnabled);
    connect(m_browser, &QTextBrowser::anchorClicked, this, &THelpWindow::FollowLink);
    // The title is recomputed on every page change, because each page may carry its own document
    // title.
    connect(m_browser, &QTextBrowser::sourceChanged, this, &THelpWindow::UpdateTitle);
    resize(820, 640);
}

void THelpWindow::ShowHome(const QUrl& page)
{
    m_home = page;
    m_browser->setSource(page);
    UpdateTitle();
}

bool THelpWindow::IsHelpPage(const QUrl& url) const
{
    // Only files on the local disk can be help pages, so web and mail links always go to the
    // external opener.
    if (!url.isLocalFile()) {
        return false;
    }
    const fs::path file = ToFileName(url.toLocalFile());
    const std::string extension = file.extension().string();
    // The extension is compared exactly as written.
    if (extension != ".html" && extension != ".htm") {
        return false;
    }
    // Compared after following links, so no path leads out of the folder.
    std::error_code ec;
    // weakly_canonical resolves symbolic links and "..". A link such as "pages/../../secret.html"
    // is therefore judged by where it really points.
    const fs::path root = fs::weakly_canonical(m_root, ec);
    const fs::path target = fs::weakly_canonical(file, ec);
    if (ec) {
        return false;
    }
    // For root /help, the target /help/a/b.html gives "a/b.html" and opens here. The target
    // /etc/x.html gives "../etc/x.html" and is refused.
    const fs::path relative = target.lexically_relative(root);
    // An empty result, which occurs when no relative path exists between the two, is refused as
    // well.
    return !relative.empty() && *relative.begin() != "..";
}

void THelpWindow::FollowLink(const QUrl& link)
{
    // Relative links in a page are resolved against that page's own address, not against the help
    // folder.
    const QUrl target = m_browser->source().resolved(link);
    if (IsHelpPage(target)) {
        m_browser->setSource(target);
    } else if (m_openExternal) {
        m_openExternal(target);
    }
}

void THelpWindow::UpdateTitle()
{
    const QString title = m_browser->documentTitle();
    // Pages without a title show the program's help title.
    setWindowTitle(title.isEmpty() ? Tr("HelpWindow", "Quillet Help") : title);
}

} // namespace quillet
