/*
 * Drives the main window with fakes in place of real documents, projects, openers and dialogs: a
 * recording opener that collects open requests, document windows that answer the close question as
 * told, and a project session whose save can be made to fail. Message boxes are answered from a
 * zero-delay timer that fires inside the box's own event loop, so the answer must be queued before
 * the action that opens the box. The tests cover status panels, closing order, files from later
 * starts and drops, startup, captions, command hints, help lookup and the help window, window
 * arrangement and language changes.
 */
#include "app/OpenFilesMessage.h"
#include "app/ShellSeams.h"
#include "app/ui/CommandActions.h"
#include "app/ui/DocumentWindow.h"
#include "app/ui/HelpWindow.h"
#include "app/ui/QuilletMainForm.h"
#include "app/ui/StatusPanel.h"
#include "core/Translations.h"
#include "support/TempDir.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>

#include <cstdlib>
#include <gtest/gtest.h>
#include <optional>

namespace quillet {
namespace {

class TRecordingOpener : public IDocumentOpener {
public:
    // Reports success for every request, so the form treats each open as done.
    bool CreateMDIChild(const TOpenRequest& request) override
    {
        requests.push_back(request);
        return true;
    }
    std::vector<TOpenRequest> requests;
};

// A document window that answers the close question as told and notes that
// it was asked.
class TFakeDocument : public QMdiSubWindow, public IDocumentWindow {
public:
    // The vector is held by reference and must outlive the window.
    TFakeDocument(const QString& name, bool agrees, std::vector<QString>& asked)
        : m_name(name)
        , m_agrees(agrees)
        , m_asked(asked)
    {
        setWindowTitle(name);
    }
    bool CloseQuery() override
    {
        // The name goes into the list before the answer, so a refusing window is recorded too.
        m_asked.push_back(m_name);
        return m_agrees;
    }

private:
    QString m_name;
    bool m_agrees;
    std::vector<QString>& m_asked;
};

class TFakeProject : public IProjectSession {
public:
    // Always open and modified, so every close asks about the project; the name holds a folder, an
    // extension and an ampersand to check the question shows only "My & Project" with the
    // ampersand kept.
    bool IsOpen() const override { return true; }
    bool IsModified() const override { return true; }
    std::string FileName() const override { return "/p/My & Project.qpr"; }
    bool Save() override
    {
        ++saves;
        return saveSucceeds;
    }
    int saves = 0;
    bool saveSucceeds = true;
};

// Answers the next message box with button and notes its caption and text.
void AnswerNextMessageBox(QMessageBox::StandardButton button, QString* caption, QString* text)
{
    // The timer runs once the event loop turns, which happens inside the modal box's own loop; the
    // pointers are copied in and must stay valid until then.
    QTimer::singleShot(0, [=] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        *caption = box->windowTitle();
        *text = box->text();
        box->button(button)->click();
    });
}

TEST(MainForm, StatusBarHasFivePanels)
{
    TQuilletMainForm form;
    const auto panels = form.statusBar()->findChildren<TStatusPanel*>();
    ASSERT_EQ(panels.size(), 5);
    // Only the first four widths are fixed here; the fifth panel is counted but its width is not
    // checked.
    const int widths[] = {75, 75, 75, 185};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(panels[i]->width(), widths[i]);
    }
    EXPECT_TRUE(panels[0]->alignment() & Qt::AlignHCenter);
    form.SetStatusText(TQuilletMainForm::kPanelSyntax, QString(300, 'x'));
    // StatusText returns the full 300 characters while the panel shows a cut copy.
    EXPECT_EQ(form.StatusText(TQuilletMainForm::kPanelSyntax), QString(300, 'x'));
    EXPECT_TRUE(panels[3]->text().endsWith(QChar(0x2026))); // cut with an ellipsis
    EXPECT_EQ(form.StatusTexts().readOnly, "Read Only");
    EXPECT_EQ(form.windowTitle(), "Quillet");
}

TEST(MainForm, CloseAsksDocumentsInWindowOrderThenTheProject)
{
    std::vector<QString> asked;
    TQuilletMainForm form;
    form.AddMdiChild(new TFakeDocument("one", true, asked));
    auto* refusing = form.AddMdiChild(new TFakeDocument("two", false, asked));
    form.AddMdiChild(new TFakeDocument("three", true, asked));
    // Making "two" active does not change the order: windows are asked in creation order.
    form.MdiArea()->setActiveSubWindow(refusing);
    TFakeProject project;
    form.SetProjectSession(&project);

    EXPECT_FALSE(form.close()); // "two" refuses: "three" is never asked
    EXPECT_EQ(asked, (std::vector<QString>{"one", "two"}));
    EXPECT_EQ(project.saves, 0);

    delete refusing;
    asked.clear();
    QString caption;
    QString text;
    // With every document agreeing, the project question comes; Cancel keeps the window open.
    AnswerNextMessageBox(QMessageBox::Cancel, &caption, &text);
    EXPECT_FALSE(form.close());
    EXPECT_EQ(asked, (std::vector<QString>{"one", "three"}));
    EXPECT_EQ(caption, "Quillet 4.1");
    EXPECT_EQ(text, "Save changes to project \"My & Project\"?");

    project.saveSucceeds = false;
    AnswerNextMessageBox(QMessageBox::Yes, &caption, &text);
    EXPECT_FALSE(form.close()); // the save failed: stay open
    EXPECT_EQ(project.saves, 1);

    // No closes without saving, so the count stays at the one failed save.
    AnswerNextMessageBox(QMessageBox::No, &caption, &text);
    EXPECT_TRUE(form.close());
    EXPECT_EQ(project.saves, 1);
}

TEST(MainForm, FilesFromLaterStartsAndDrops)
{
    TQuilletMainForm form;
    TRecordingOpener opener;
    form.SetDocumentOpener(&opener);
    TCodePageFunctions codePages;
    // Fixed answers: default code page index 16, any id gives 65001, any code page gives index 31.
    codePages.defaultCp = [] {
        return 16;
    };
    codePages.cpFromId = [](std::string_view) {
        return 65001;
    };
    codePages.cpIndex = [](int) {
        return 31;
    };
    form.SetCodePageFunctions(codePages);

    const std::string answer = form.WMCopyData(EncodeOpenFilesMessage({"/d/a.txt", "-hex", "/d/b.bin"}));
    EXPECT_EQ(DecodeAnswer(answer), 1u);
    std::string wrong = EncodeOpenFilesMessage({"/d/c.txt"});
    // Changing byte 1 makes the message undecodable, so the answer is 0 and no request is made.
    wrong[1] = 0;
    EXPECT_EQ(DecodeAnswer(form.WMCopyData(wrong)), 0u);
    ASSERT_EQ(opener.requests.size(), 2u);
    EXPECT_FALSE(opener.requests[0].asBinary);
    EXPECT_TRUE(opener.requests[1].asBinary);
    EXPECT_EQ(opener.requests[1].codePageIndex, 16);

    // Dropped files keep their whole path, however long, and replace an
    // untouched empty document.
    const QString longPath = "/d/" + QString(300, 'n') + "/\xC3\xA4 x.txt";
    // The web URL is not a local file and is skipped, so only one request is added.
    form.OpenDroppedFiles({QUrl::fromLocalFile(longPath), QUrl("https://example.org/x")});
    ASSERT_EQ(opener.requests.size(), 3u);
    EXPECT_EQ(QString::fromUtf8(opener.requests[2].fileName.c_str()), longPath);
    EXPECT_TRUE(opener.requests[2].closeEmptyActive);
    EXPECT_EQ(opener.requests[2].codePageIndex, 16);
}

TEST(MainForm, StartupRunsArgumentsOrTheStartupAction)
{
    TQuilletMainForm form;
    TRecordingOpener opener;
    form.SetDocumentOpener(&opener);
    std::vector<TStartupAction> actions;
    form.SetStartupActionHandler([&](TStartupAction action) {
        actions.push_back(action);
        return true;
    });
    // A relative name is joined to the start folder, e.g. "x.txt" to "/start/x.txt", and with
    // files given no startup action runs.
    form.RunStartup({"x.txt", "/y.txt"}, "/start/");
    ASSERT_EQ(opener.requests.size(), 2u);
    EXPECT_EQ(opener.requests[0].fileName, "/start/x.txt");
    EXPECT_TRUE(actions.empty());

    form.RunStartup({}, "/start/");
    EXPECT_EQ(actions, std::vector<TStartupAction>{TStartupAction::CreateNew}); // the default, 1
}

TEST(MainForm, CaptionNamesTheProjectOfTheActiveDocument)
{
    struct TCase {
        const char* name;
        std::optional<std::string> project;
        QString untitled, caption;
    };
    // No project gives the bare title; a project gives its file name in parentheses, or the
    // untitled text when the name is empty, with "*" and "\" taken out.
    const TCase cases[] = {
        {"not in the project", std::nullopt, "Untitled", "Quillet"},
        {"in a saved project", "/p/My & Project.qpr", "Untitled", "Quillet - (/p/My & Project.qpr)"},
        {"in an unsaved project", "", "Untitled", "Quillet - (Untitled)"},
        {"marks removed from the untitled text", "", "*Un\\titled*", "Quillet - (Untitled)"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TQuilletMainForm::MainCaption(c.project, c.untitled), c.caption);
    }

    // The caption follows the active document.
    TQuilletMainForm form;
    std::vector<QString> asked;
    auto* inProject = form.AddMdiChild(new TFakeDocument("a", true, asked));
    auto* outside = form.AddMdiChild(new TFakeDocument("b", true, asked));
    // The callback decides the project per document; the title is rebuilt whenever the active
    // window changes.
    form.SetProjectOfDocument([inProject](QMdiSubWindow* document) -> std::optional<std::string> {
        if (document == inProject) {
            return std::string("/p/work.qpr");
        }
        return std::nullopt;
    });
    EXPECT_EQ(form.windowTitle(), "Quillet");
    form.MdiArea()->setActiveSubWindow(inProject);
    EXPECT_EQ(form.windowTitle(), "Quillet - (/p/work.qpr)");
    form.MdiArea()->setActiveSubWindow(outside);
    EXPECT_EQ(form.windowTitle(), "Quillet");
}

TEST(MainForm, ActiveCompareWindowConsumesCommands)
{
    TQuilletMainForm form;
    form.show();
    int runs = 0;
    form.Commands().Bind("FileNew", [&] {
        ++runs;
    });
    QWidget compare;
    form.SetCompareWindow([&compare] {
        return &compare;
    });
    form.UpdateCommands();
    compare.show();
    // While the compare widget is the active window, the bound command does not run when its
    // action is triggered.
    QApplication::setActiveWindow(&compare);
    ASSERT_TRUE(compare.isActiveWindow());
    form.CommandActions().Action("FileNew")->trigger();
    EXPECT_EQ(runs, 0);

    // Shown but not active, or hidden: the commands run again.
    QApplication::setActiveWindow(&form);
    form.CommandActions().Action("FileNew")->trigger();
    EXPECT_EQ(runs, 1);
    compare.hide();
    form.CommandActions().Action("FileNew")->trigger();
    EXPECT_EQ(runs, 2);
}

TEST(MainForm, LongHintReplacesThePanelsWhileACommandIsPointedAt)
{
    TQuilletMainForm form;
    form.show();
    form.UpdateCommands();
    const auto panels = form.statusBar()->findChildren<TStatusPanel*>();
    ASSERT_FALSE(panels.isEmpty());
    EXPECT_TRUE(panels[0]->isVisible());

    // A menu entry under the pointer.
    QMenu* fileMenu = form.findChild<QMenu*>("MenuFile");
    ASSERT_NE(fileMenu, nullptr);
    // Pointing a menu entry shows its status tip as a message and hides the panels until the
    // message is cleared.
    form.menuBar()->setActiveAction(fileMenu->menuAction());
    fileMenu->setActiveAction(form.CommandActions().Action("FileExit"));
    EXPECT_EQ(form.statusBar()->currentMessage(), "Exit application");
    EXPECT_FALSE(panels[0]->isVisible());
    fileMenu->hide();
    form.statusBar()->clearMessage();
    EXPECT_TRUE(panels[0]->isVisible());

    // An entry of the document pop-up menu (a window of its own).
    form.Commands().Bind("EditSelectAll", [] {});
    form.UpdateCommands();
    form.DocumentPopup()->popup(form.geometry().center());
    form.DocumentPopup()->setActiveAction(form.CommandActions().Action("EditSelectAll"));
    EXPECT_EQ(form.statusBar()->currentMessage(), "Select the entire document");
    form.DocumentPopup()->hide();
    form.statusBar()->clearMessage();

    // A toolbar button under the pointer.
    auto* bar = form.findChild<QToolBar*>("StandardBar");
    ASSERT_NE(bar, nullptr);
    QWidget* button = bar->widgetForAction(form.CommandActions().Action("FileSave"));
    ASSERT_NE(button, nullptr);
    // An enter event on the button shows its hint; the leave event clears it.
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
    QApplication::sendEvent(button, &enter);
    EXPECT_EQ(form.statusBar()->currentMessage(), "Save current document");
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(button, &leave);
    EXPECT_TRUE(form.statusBar()->currentMessage().isEmpty());

    // The overflow button of a toolbar whose buttons do not fit.
    auto* more = bar->findChild<QToolButton*>("qt_toolbar_ext_button");
    ASSERT_NE(more, nullptr);
    EXPECT_EQ(more->toolTip(), "More Buttons");
}

// A user saw a toolbar hint stay for minutes after the Project panel moved the
// toolbar away from under the pointer: no leave event ever came.
TEST(MainForm, AHintLeavesOnAKeyAMenuClosingOrThePointerMovingElsewhere)
{
    TQuilletMainForm form;
    form.resize(900, 600);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    form.UpdateCommands();
    auto* bar = form.findChild<QToolBar*>("StandardBar");
    ASSERT_NE(bar, nullptr);
    QWidget* button = bar->widgetForAction(form.CommandActions().Action("FileSave"));
    ASSERT_NE(button, nullptr);
    // Each check starts from the same hint, so what follows shows which event removed it.
    const auto pointAtButton = [&] {
        QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
        QApplication::sendEvent(button, &enter);
        ASSERT_EQ(form.statusBar()->currentMessage(), "Save current document");
    };
    QWidget* area = form.MdiArea()->viewport();

    pointAtButton();
    QTest::keyClick(area, Qt::Key_Down);
    EXPECT_TRUE(form.statusBar()->currentMessage().isEmpty()) << "a key";

    pointAtButton();
    QTest::mouseMove(area, QPoint(40, 40));
    EXPECT_TRUE(form.statusBar()->currentMessage().isEmpty()) << "the pointer elsewhere";

    QMenu* fileMenu = form.findChild<QMenu*>("MenuFile");
    ASSERT_NE(fileMenu, nullptr);
    form.menuBar()->setActiveAction(fileMenu->menuAction());
    fileMenu->setActiveAction(form.CommandActions().Action("FileExit"));
    EXPECT_EQ(form.statusBar()->currentMessage(), "Exit application");
    QTest::keyClick(fileMenu, Qt::Key_Escape);
    fileMenu->hide();
    EXPECT_TRUE(form.statusBar()->currentMessage().isEmpty()) << "a menu closed";

    // A message that is not a hint keeps its time.
    QTest::mouseMove(area, QPoint(60, 60));
    // A timed message shown directly is not a hint, so later moves and keys leave it in place.
    form.statusBar()->showMessage(QStringLiteral("Saved"), 60000);
    QTest::mouseMove(area, QPoint(70, 70));
    QTest::keyClick(area, Qt::Key_Down);
    EXPECT_EQ(form.statusBar()->currentMessage(), "Saved");
}

TEST(MainForm, HelpPageUsesOnlyTheFileNamePartOfTheLanguage)
{
    test::TTempDir user;
    test::TTempDir program;
    const auto general = program.Write("Docs/index.html", "<html>");
    const auto german = program.Write("Docs/Deutsch/index.html", "<html>");
    const auto userGerman = user.Write("Docs/Deutsch/index.html", "<html>");
    // A page outside the Docs folder that a crafted language name points at.
    program.Write("secret/index.html", "<html>");
    struct TCase {
        const char* name;
        std::string language;
        std::vector<std::filesystem::path> folders;
        std::filesystem::path page;
    };
    // The language becomes a bare file name without extension and folders: "../../secret.lng" is
    // looked up as "secret" under Docs and falls back to the general page; folders are tried in
    // order, and with no page at all the result is empty.
    const TCase cases[] = {
        {"no language: the general page", "", {program.Path()}, general},
        {"the language's own page", "Deutsch.lng", {program.Path()}, german},
        {"the per-user folder first", "Deutsch.lng", {user.Path(), program.Path()}, userGerman},
        {"a language without pages", "Cesky.lng", {program.Path()}, general},
        {"folders in the name are dropped", "../../secret.lng", {program.Path()}, general},
        {"a name that is only dots", "..", {program.Path()}, general},
        {"nothing shipped", "", {user.Path()}, {}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TQuilletMainForm::HelpPage(c.language, c.folders), c.page);
    }
}

// Points $XDG_DATA_HOME at a folder for the life of the object.
class TDataHomeGuard {
public:
    explicit TDataHomeGuard(const std::filesystem::path& folder)
    {
        // The old value is kept so the destructor can restore it, or unset the variable when there
        // was none.
        if (const char* old = std::getenv("XDG_DATA_HOME")) {
            m_old = old;
        }
        setenv("XDG_DATA_HOME", folder.c_str(), 1);
    }
    ~TDataHomeGuard()
    {
        if (m_old) {
            setenv("XDG_DATA_HOME", m_old->c_str(), 1);
        } else {
            unsetenv("XDG_DATA_HOME");
        }
    }

private:
    std::optional<std::string> m_old;
};

// Clicks the link whose text is `text` in a help window's page.
void ClickLink(QTextBrowser& browser, const QString& text)
{
    const QTextCursor found = browser.document()->find(text);
    ASSERT_FALSE(found.isNull()) << text.toStdString();
    QTextCursor inside = found;
    // One character into the found text keeps the click point inside the link, not on its edge.
    inside.setPosition(found.selectionStart() + 1);
    const QPoint at = browser.cursorRect(inside).center();
    QTest::mouseClick(browser.viewport(), Qt::LeftButton, {}, at);
}

// Without a desktop program for HTML pages, Help Topics shows the page in a
// window of our own that follows the help's own links and hands every other
// link to the desktop.
TEST(MainForm, HelpOpensInItsOwnWindowWhenTheDesktopCannot)
{
    test::TTempDir data;
    const auto index = data.Write("Norvane/Quillet/Docs/index.html",
        "<html><head><title>Help Index</title></head><body><p>Welcome page</p>"
        "<p><a href=\"second.html\">Second</a> <a href=\"https://example.org/\">Web</a> "
        "<a href=\"../../../outside.html\">Outside</a></p></body></html>");
    const auto second = data.Write("Norvane/Quillet/Docs/second.html", "<html><body><p>Second page</p></body></html>");
    data.Write("outside.html", "<html><body>not help</body></html>");
    TDataHomeGuard dataHome(data.Path());

    TQuilletMainForm form;
    std::vector<QUrl> handed;
    // Returning false reports that the desktop could not open the URL, which makes the form show
    // its own help window.
    form.SetUrlOpener([&](const QUrl& url) {
        handed.push_back(url);
        return false;
    });
    form.UpdateCommands();
    form.CommandActions().Action("HelpHelpTopics")->trigger();
    const QUrl home = QUrl::fromLocalFile(QString::fromStdString(index.string()));
    ASSERT_EQ(handed.size(), 1u);
    EXPECT_EQ(handed[0], home);
    auto* help = form.findChild<THelpWindow*>();
    ASSERT_NE(help, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(help));
    QTextBrowser& browser = help->Browser();
    EXPECT_EQ(browser.source(), home);
    EXPECT_TRUE(browser.toPlainText().contains("Welcome page"));
    EXPECT_EQ(help->windowTitle(), "Help Index");

    // A page of the help opens in the window; Back and Home return.
    ClickLink(browser, "Second");
    EXPECT_EQ(browser.source(), QUrl::fromLocalFile(QString::fromStdString(second.string())));
    EXPECT_TRUE(browser.toPlainText().contains("Second page"));
    auto* back = help->findChild<QAction*>("HelpBack");
    ASSERT_NE(back, nullptr);
    ASSERT_TRUE(back->isEnabled());
    back->trigger();
    EXPECT_EQ(browser.source(), home);
    help->findChild<QAction*>("HelpForward")->trigger();
    help->findChild<QAction*>("HelpHome")->trigger();
    EXPECT_EQ(browser.source(), home);

    // A web link and a page outside the help folder go to the desktop.
    ClickLink(browser, "Web");
    ClickLink(browser, "Outside");
    // The web link and the page outside the help folder both go to the opener, and the window
    // stays on the index.
    ASSERT_EQ(handed.size(), 3u);
    EXPECT_EQ(handed[1], QUrl("https://example.org/"));
    EXPECT_EQ(handed[2], QUrl::fromLocalFile(QString::fromStdString((data.Path() / "outside.html").string())));
    EXPECT_EQ(browser.source(), home);

    // While the desktop opens help, no window of our own is made.
    TQuilletMainForm other;
    // Returning true means the desktop opened the page, so only the URL is handed over and no
    // window is made.
    other.SetUrlOpener([&](const QUrl& url) {
        handed.push_back(url);
        return true;
    });
    other.UpdateCommands();
    other.CommandActions().Action("HelpHelpTopics")->trigger();
    EXPECT_EQ(handed.size(), 4u);
    EXPECT_EQ(other.findChild<THelpWindow*>(), nullptr);
}

TEST(MainForm, WindowCommandsArrangeAndWalkTheDocuments)
{
    TQuilletMainForm form;
    form.resize(900, 700);
    form.show();
    std::vector<QString> asked;
    std::vector<QMdiSubWindow*> windows;
    for (const char* name : {"a", "b", "c"}) {
        windows.push_back(form.AddMdiChild(new TFakeDocument(name, true, asked)));
    }
    form.UpdateCommands();
    auto run = [&](const char* command) {
        form.CommandActions().Action(command)->trigger();
        QCoreApplication::processEvents();
    };
    // Next and previous go round in creation order.
    form.MdiArea()->setActiveSubWindow(windows[0]);
    run("WindowNext");
    EXPECT_EQ(form.MdiArea()->currentSubWindow(), windows[1]);
    // From "b", two steps back wrap past "a" to "c".
    run("WindowPrior");
    run("WindowPrior");
    EXPECT_EQ(form.MdiArea()->currentSubWindow(), windows[2]);

    // Tiled side by side: three columns of the area's width, none overlapping.
    run("WindowTileVertical");
    const int width = form.MdiArea()->viewport()->width();
    for (QMdiSubWindow* a : windows) {
        EXPECT_FALSE(a->isMaximized());
        // Tiling allows 2 pixels of rounding in each column width.
        EXPECT_NEAR(a->width(), width / 3, 2);
        for (QMdiSubWindow* b : windows) {
            EXPECT_TRUE(a == b || !a->geometry().intersects(b->geometry()));
        }
    }
    run("WindowTileHorizontal");
    EXPECT_NEAR(windows[0]->height(), form.MdiArea()->viewport()->height() / 3, 2);
    EXPECT_EQ(windows[0]->width(), width);

    run("WindowCascade");
    EXPECT_NE(windows[0]->pos(), windows[1]->pos());

    // Minimize all, then line the minimized windows up along the bottom.
    run("WindowMinimizeAll");
    for (QMdiSubWindow* window : windows) {
        EXPECT_TRUE(window->isMinimized());
    }
    // Arranging lines the minimized windows up along the area's bottom edge, from left to right in
    // creation order.
    run("WindowArrangeAll");
    const int bottom = form.MdiArea()->viewport()->rect().bottom();
    for (QMdiSubWindow* window : windows) {
        EXPECT_EQ(window->geometry().bottom(), bottom);
    }
    EXPECT_LT(windows[0]->x(), windows[1]->x());
}

TEST(MainForm, AboutBoxShowsTheApplicationTitle)
{
    TQuilletMainForm form;
    form.UpdateCommands();
    QString caption;
    QString text;
    AnswerNextMessageBox(QMessageBox::Ok, &caption, &text);
    form.CommandActions().Action("HelpAbout")->trigger();
    EXPECT_EQ(caption, "Quillet 4.1");
    EXPECT_TRUE(text.contains("Quillet 4.1"));
}

TEST(MainForm, DoubleClickOnTheEmptyDocumentAreaOpensAFile)
{
    TQuilletMainForm form;
    form.show();
    int opens = 0;
    form.Commands().Bind("FileOpen", [&] {
        ++opens;
    });
    // The double click lands on the empty area, with no document under it.
    QTest::mouseDClick(form.MdiArea()->viewport(), Qt::LeftButton);
    EXPECT_EQ(opens, 1);
}

} // namespace
} // namespace quillet

namespace quillet {
namespace {

TEST(MainForm, LanguageChangeTranslatesMenusToolbarsAndStatusTexts)
{
    // The translator is global, so its folders are reset at the end of the test for the tests
    // after it.
    Translator().SetLanguageFolders({test::SourcePath("Languages")});
    TQuilletMainForm form;
    int changes = 0;
    QObject::connect(&form, &TQuilletMainForm::LanguageChanged, [&] {
        ++changes;
    });
    auto* fileMenu = form.findChild<QMenu*>("MenuFile");
    auto* clipboards = form.findChild<QToolBar*>("ClipboardBar");
    ASSERT_NE(fileMenu, nullptr);
    ASSERT_NE(clipboards, nullptr);

    form.UpdateLanguage("Deutsch.lng");
    EXPECT_EQ(fileMenu->title(), "&Datei");
    EXPECT_EQ(clipboards->windowTitle(), "Zwischenablagen");
    EXPECT_EQ(form.StatusTexts().overwrite,
        QString::fromUtf8("\xC3\x9C"
                          "berschreiben"));
    std::unique_ptr<QMenu> popup(form.createPopupMenu());
    // The eight show/hide entries, a separator and Customize.
    ASSERT_EQ(popup->actions().size(), 10);
    EXPECT_EQ(popup->actions()[6]->text(), "&Zwischenablagen");
    EXPECT_EQ(form.findChild<QAction*>("FileExit")->statusTip(), "Quillet beenden");

    // An empty name goes back to the built-in English texts.
    form.UpdateLanguage("");
    EXPECT_EQ(fileMenu->title(), "&File");
    EXPECT_EQ(clipboards->windowTitle(), "Clipboards");
    EXPECT_EQ(form.StatusTexts().overwrite, "Overwrite");
    EXPECT_EQ(form.findChild<QAction*>("FileExit")->statusTip(), "Exit application");
    // Each UpdateLanguage call sends one LanguageChanged.
    EXPECT_EQ(changes, 2);
    Translator().SetLanguageFolders({});
}

} // namespace
} // namespace quillet
