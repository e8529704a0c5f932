// The find-in-files command on a real main window with its document manager:
// the dialog, the search over real folders and open documents, the result
// window's commands and the double-click back to the match.
#include "tools/ui/FindInFiles.h"

#include "app/ui/CommandActions.h"
#include "app/ui/DocumentManager.h"
#include "app/ui/FindInFilesBindings.h"
#include "app/ui/MainToolbars.h"
#include "app/ui/QuilletMainForm.h"
#include "app/ui/SelectCodePageForm.h"
#include "core/SettingsStore.h"
#include "core/Translations.h"
#include "platform/fake/FakeClipboard.h"
#include "support/BoxAnswerer.h"
#include "support/TempDir.h"
#include "text/SearchOptions.h"
#include "text/ui/ChildForm.h"
#include "tools/ui/ResultPage.h"
#include "tools/ui/ResultWindow.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

namespace quillet {
namespace {

namespace fs = std::filesystem;
using test::TTempDir;

// Each test starts from a fresh main form with its own document manager and a find-in-files bound
// to a fake clipboard, so copy commands can be read back through m_clipboard and nothing leaks
// between tests.
class FindInFilesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The language, the global settings store and the global search options are reset first,
        // because the dialog reads its stored choices back from them and one test's run would
        // otherwise shape the next test's dialog.
        ResetLang("");
        SetGlobalSettings(std::make_unique<TSettingsStore>(fs::path{}, TSettingsForm::PerUser));
        GlobalSearchOptions() = TSearchOptions{};
        m_main = std::make_unique<TQuilletMainForm>();
        // The manager is handed the main form and then installed as its document opener, so
        // opening from a result line goes through the same manager the tests inspect.
        m_manager = new TDocumentManager(*m_main);
        m_manager->SetSettingsStore(&m_settings);
        m_main->SetDocumentOpener(m_manager);
        // BindFindInFiles wires the result window and the find-in-files command into the main
        // form; the fixture keeps both pointers for the tests to drive directly.
        const TFindInFilesParts parts = BindFindInFiles(*m_main, *m_manager, &m_clipboard);
        m_results = parts.resultWindow;
        m_find = parts.findInFiles;
        // Pattern errors are collected rather than shown, so a test can count how many messages a
        // single run produced.
        m_find->OnPatternError = [this](const QString& message) {
            m_patternErrors.push_back(message);
        };
        // The window is sized and shown so the result list has real geometry for visualRect and
        // the simulated mouse clicks.
        m_main->resize(900, 700);
        m_main->show();
    }
    void TearDown() override
    {
        // Every form is marked unmodified before the main form is destroyed, since one test
        // replaces a document's text without saving it.
        for (TChildForm* form : m_manager->Forms()) {
            form->MemoSource().SetModified(false);
        }
        m_main.reset();
        // The options are cleared again after the window goes, so whatever the last run stored
        // does not reach the next test.
        GlobalSearchOptions() = TSearchOptions{};
    }

    // Opens the file through the manager and returns the active form, which is the new document
    // when creation succeeded; a failure is recorded but does not stop the test.
    TChildForm* Open(const fs::path& file)
    {
        TOpenRequest request;
        request.fileName = file.string();
        EXPECT_TRUE(m_manager->CreateMDIChild(request));
        return m_manager->ActiveForm();
    }
    // Builds a directory search that includes subdirectories; a trailing slash is appended, so a
    // directory /tmp/x becomes /tmp/x/, and the masks default to *.*.
    TFindInFilesRequest InDirectory(const fs::path& dir, std::string text, std::string masks = "*.*")
    {
        TFindInFilesRequest request;
        request.text = std::move(text);
        request.where = swDirectories;
        request.directory = dir.string() + "/";
        request.masks = std::move(masks);
        request.includeSubdirs = true;
        return request;
    }
    // The find-in-files page of the result window, the one every search in these tests fills.
    TResultPage& Page() { return m_results->Page(TResultWindow::kFindInFilesPage); }
    // Copies every line of the page's list, in order, so whole results can be compared in one
    // expectation.
    std::vector<std::string> Lines()
    {
        std::vector<std::string> out;
        for (std::size_t i = 0; i < Page().List().Count(); ++i) {
            out.push_back(Page().List().Line(i));
        }
        return out;
    }
    void DoubleClick(int row)
    {
        QApplication::processEvents(); // the panel lays its list out
        // The row is scrolled into view and its centre must lie inside the viewport, otherwise the
        // clicks below would land on another row or on nothing.
        const QModelIndex index = Page().model()->index(row, 0);
        Page().scrollTo(index);
        const QRect rect = Page().visualRect(index);
        // An ASSERT in this void helper only leaves the helper; the calling test carries on and
        // reports the failure.
        ASSERT_TRUE(Page().viewport()->rect().contains(rect.center()));
        // A click first: a double-click arriving as the very first event of a
        // newly shown view is not paired with a press.
        QTest::mouseClick(Page().viewport(), Qt::LeftButton, {}, rect.center());
        QTest::mouseDClick(Page().viewport(), Qt::LeftButton, {}, rect.center());
    }
    TTextPoint Caret(TChildForm* form) { return form->MemoSource().GetCaretPoint(); }

    // A settings store of its own, handed to the manager, separate from the global store installed
    // in SetUp.
    TSettingsStore m_settings{fs::path{}, TSettingsForm::PerUser};
    TFakeClipboard m_clipboard;
    std::unique_ptr<TQuilletMainForm> m_main;
    TDocumentManager* m_manager = nullptr;
    TResultWindow* m_results = nullptr;
    TFindInFiles* m_find = nullptr;
    std::vector<QString> m_patternErrors;
    test::TBoxAnswerer m_boxes; // a box nobody expected must not stop the test
};

TEST_F(FindInFilesTest, DialogRunsASearchOnARealFolder)
{
    TTempDir dir;
    dir.Write("u.pas", "x\ny\nif a = b then\n");
    dir.Write("sub/w.PAS", "b");
    dir.Write("other.txt", "b");
    Open(dir.Write("open.c", "int b;\n")); // the command needs an active text document
    m_main->UpdateCommands();
    ASSERT_TRUE(m_main->CommandActions().Action("SearchFindFiles")->isEnabled());

    // The hook receives the dialog's form, sets its widgets as a user would and returns the result
    // code that Execute then acts on.
    m_find->OnExecDialog = [&](TFindInFilesForm& form) {
        EXPECT_TRUE(form.OpenFilesRadio()->isChecked()); // the first choice of a run
        EXPECT_FALSE(form.ProjectRadio()->isEnabled()); // no project open
        EXPECT_FALSE(form.DirectoryCombo()->isEnabled());
        form.TextToFindCombo()->setEditText("b");
        form.WholeWordsCheck()->setChecked(true);
        form.DirectoriesRadio()->setChecked(true);
        EXPECT_TRUE(form.DirectoryCombo()->isEnabled());
        EXPECT_TRUE(form.ClearResultCheck()->isChecked());
        form.DirectoryCombo()->setEditText("");
        form.FileMasksCombo()->setEditText("*.pas;*.PAS");
        EXPECT_FALSE(form.OkButton()->isEnabled()); // a directory search needs its directory
        form.DirectoryCombo()->setEditText(QString::fromStdString(dir.Path().string()));
        form.IncludeSubdirsCheck()->setChecked(true);
        EXPECT_TRUE(form.OkButton()->isEnabled());
        // Clearing the text to find disables OK as well, even with a directory given.
        form.TextToFindCombo()->setEditText("");
        EXPECT_FALSE(form.OkButton()->isEnabled());
        form.TextToFindCombo()->setEditText("b");
        // Clicking OK accepts the dialog, so form.result() is the accepted code the hook returns.
        QTest::mouseClick(form.OkButton(), Qt::LeftButton);
        return form.result();
    };
    m_find->Execute();

    const std::string root = dir.Path().string();
    // Each line reads path(line:column): text, with the match wrapped in the [(+b)] and [(-b)]
    // markers; u.pas comes before sub/w.PAS and other.txt does not appear.
    EXPECT_EQ(Lines(),
        (std::vector<std::string>{
            root + "/u.pas(3:8): if a = [(+b)]b[(-b)] then", root + "/sub/w.PAS(1:1): [(+b)]b[(-b)]"}));
    EXPECT_EQ(Page().List().Record(0).text, "7;2;" + root + "/u.pas");
    EXPECT_TRUE(m_results->isVisible());
    m_main->UpdateCommands();
    EXPECT_TRUE(m_main->CommandActions().Action("ViewResultWindow")->isChecked());

    // Histories and the stored path: directory and masks in one.
    EXPECT_EQ(GlobalSearchOptions().FileMask, root + "/*.pas;*.PAS");
    EXPECT_EQ(GlobalSearchOptions().Where, swDirectories);
    // Each history entry is stored followed by \r\n; the directory history keeps the root without
    // its trailing slash, while the stored FileMask has the root and a slash in front of the
    // masks.
    EXPECT_EQ(Settings().ReadString(kSearchHistorySection, kSearchFileMasksKey, ""), "*.pas;*.PAS\r\n");
    EXPECT_EQ(Settings().ReadString(kSearchHistorySection, kSearchDirsKey, ""), root + "\r\n");

    // The next dialog comes back with the stored choices.
    m_find->OnExecDialog = [&](TFindInFilesForm& form) {
        EXPECT_TRUE(form.DirectoriesRadio()->isChecked());
        // The directory comes back with a trailing slash, as split off the stored FileMask.
        EXPECT_EQ(form.DirectoryCombo()->currentText().toStdString(), root + "/");
        EXPECT_EQ(form.FileMasksCombo()->currentText(), "*.pas;*.PAS");
        // "Find text at cursor" is on: the word at the caret comes first.
        EXPECT_EQ(form.TextToFindCombo()->currentText(), "int");
        // The text searched last stays first in the history list, below the word taken from the
        // caret.
        EXPECT_EQ(form.TextToFindCombo()->itemText(0), "b");
        EXPECT_TRUE(form.WholeWordsCheck()->isChecked());
        return int(QDialog::Rejected);
    };
    m_find->Execute();
}

TEST_F(FindInFilesTest, DialogOffersTheFilterMaskGroupsAndCleansTheDirectory)
{
    // The filter pairs a name with its masks, separated by bars; the dialog should offer the mask
    // groups *.pas;*.pp and *.c;*.h.
    m_manager->SetFileTypeFilter("Pascal|*.pas;*.pp|C|*.c;*.h|All files|*");
    TTempDir dir;
    Open(dir.Write("a.txt", "text"));
    m_find->OnExecDialog = [&](TFindInFilesForm& form) {
        QStringList items;
        for (int i = 0; i < form.FileMasksCombo()->count(); ++i) {
            items << form.FileMasksCombo()->itemText(i);
        }
        EXPECT_TRUE(items.contains("*.pas;*.pp"));
        EXPECT_TRUE(items.contains("*.c;*.h"));
        return int(QDialog::Rejected);
    };
    m_find->Execute();
    // CleanDirectoryText drops the quotes, collapses the doubled slash and appends a slash; an
    // already clean directory comes back unchanged.
    EXPECT_EQ(TFindInFilesForm::CleanDirectoryText("\"/tmp//a\""), "/tmp/a/");
    EXPECT_EQ(TFindInFilesForm::CleanDirectoryText("/tmp/a/"), "/tmp/a/");
}

TEST_F(FindInFilesTest, DoubleClickLandsOnTheMatchInAnOpenedDocument)
{
    TTempDir dir;
    // The match sits on the second line after a tab, which is what the caret check below depends
    // on.
    dir.Write("a.txt", "one\n\tneedle two\n");
    ASSERT_TRUE(m_find->Run(InDirectory(dir.Path(), "needle")));
    ASSERT_EQ(Page().List().Count(), 1u);
    // A directory search reads the files itself and opens no document.
    EXPECT_TRUE(m_manager->Forms().empty());

    DoubleClick(0);
    TChildForm* form = m_manager->ActiveForm();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->FileName(), dir.Path() / "a.txt");
    EXPECT_EQ(Caret(form), (TTextPoint{9, 1})); // the tab reaches the first stop, column 9

    // A second double-click uses the open document instead of opening another.
    DoubleClick(0);
    EXPECT_EQ(m_manager->Forms().size(), 1u);
}

TEST_F(FindInFilesTest, OpenDocumentsAreSearchedOnceEachInTheirUnsavedText)
{
    TTempDir dir;
    TChildForm* first = Open(dir.Write("a.c", "saved text\n"));
    // The document's text is replaced in memory and not saved, so a match can only come from the
    // unsaved text.
    first->MemoSource().Lines().SetText("unsaved needle\n");
    Open(dir.Write("b.c", "needle in b\n"));
    // c.c exists only on disk and is not open, so the open-files search must not report it.
    dir.Write("c.c", "needle on disk\n");
    const std::string root = dir.Path().string();

    TFindInFilesRequest request;
    request.text = "needle";
    request.where = swOpenFiles;
    ASSERT_TRUE(m_find->Run(request));
    // In "unsaved needle" the match begins at column 9; a.c's saved text has no match, which shows
    // the memo was searched rather than the file.
    EXPECT_EQ(Lines(),
        (std::vector<std::string>{
            root + "/a.c(1:9): unsaved [(+b)]needle[(-b)]", root + "/b.c(1:1): [(+b)]needle[(-b)] in b"}));

    // A project with both open files among its members (one spelled another
    // way), a file differing only by case and a closed member.
    dir.Write("A.c", "NEEDLE upper\n");
    m_find->SetProjectMembers([&]() -> std::optional<std::vector<std::string>> {
        return std::vector<std::string>{root + "/./a.c", root + "/A.c", root + "/c.c", root + "/b.c"};
    });
    request.where = swProjectFiles;
    ASSERT_TRUE(m_find->Run(request));
    EXPECT_EQ(Lines(),
        (std::vector<std::string>{root + "/a.c(1:9): unsaved [(+b)]needle[(-b)]",
            root + "/b.c(1:1): [(+b)]needle[(-b)] in b",
            root + "/A.c(1:1): [(+b)]NEEDLE[(-b)] upper",
            root + "/c.c(1:1): [(+b)]needle[(-b)] on disk"}));
}

TEST_F(FindInFilesTest, CopyCommandsLeaveTheBoldMarkersOut)
{
    TTempDir dir;
    dir.Write("u.pas", "if a = b then\nb\n");
    ASSERT_TRUE(m_find->Run(InDirectory(dir.Path(), "b")));
    const std::string root = dir.Path().string();
    // Emitting aboutToShow runs the menu's update, so the enabled state of each action reflects
    // the page as it now is.
    emit m_results->ContextMenu()->aboutToShow();
    for (QAction* action : m_results->ContextMenu()->actions()) {
        EXPECT_TRUE(action->isSeparator() || action->isEnabled()) << action->text().toStdString();
    }

    Page().setCurrentIndex(Page().model()->index(0, 0));
    m_results->CopySelectedLineToClipboard();
    // The copied line keeps path, position and text but drops the bold markers.
    EXPECT_EQ(m_clipboard.GetText(), root + "/u.pas(1:8): if a = b then");
    m_results->CopyContentToClipboard();
    // Copying the whole content joins the lines with \r\n.
    EXPECT_EQ(m_clipboard.GetText(), root + "/u.pas(1:8): if a = b then\r\n" + root + "/u.pas(2:1): b");
    m_results->CopyContentIntoNewDocument();
    ASSERT_NE(m_manager->ActiveForm(), nullptr);
    // The new document holds the result lines, the second of them at index 1.
    EXPECT_EQ(m_manager->ActiveForm()->MemoSource().GetRawLine(1), root + "/u.pas(2:1): b");

    m_results->ClearVisiblePage();
    EXPECT_TRUE(Page().List().IsEmpty());
    emit m_results->ContextMenu()->aboutToShow();
    for (QAction* action : m_results->ContextMenu()->actions()) {
        // With the page empty, every action of the menu other than a separator is disabled.
        EXPECT_TRUE(action->isSeparator() || !action->isEnabled()) << action->text().toStdString();
    }
}

// The result window's commands run through their actions: from the pop-up a
// right click on the list opens, and from a user toolbar button that follows
// whether the page holds lines.
TEST_F(FindInFilesTest, ResultCommandsWorkFromThePopupAndAToolbarButton)
{
    TMainToolbars& toolbars = m_main->MainToolbars();
    // A user toolbar is added holding only EditCopyContent, and the button is the widget the
    // toolbar made for that action.
    QToolBar* bar = toolbars.AddUserToolbar(QStringLiteral("ResultBar"), QStringLiteral("Results"));
    toolbars.SetItems(bar, {TToolbarItem{"EditCopyContent"}});
    auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(bar->actions().front()));
    ASSERT_NE(button, nullptr);
    m_main->UpdateCommands();
    EXPECT_FALSE(button->isEnabled()) << "nothing to copy yet";

    TTempDir dir;
    dir.Write("u.pas", "if a = b then\nb\n");
    ASSERT_TRUE(m_find->Run(InDirectory(dir.Path(), "b")));
    QApplication::processEvents(); // the update pass the new lines asked for
    ASSERT_TRUE(button->isEnabled());
    const std::string root = dir.Path().string();
    const std::string first = root + "/u.pas(1:8): if a = b then";
    const std::string second = root + "/u.pas(2:1): b";
    // The toolbar button copies both lines, joined by \r\n.
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(m_clipboard.GetText(), first + "\r\n" + second);

    // Select the second line and right-click it.
    const QRect item = Page().visualRect(Page().model()->index(1, 0));
    QTest::mouseClick(Page().viewport(), Qt::LeftButton, {}, item.center());
    // The context menu event carries the point both in viewport coordinates and mapped to the
    // screen, as a real right click would.
    QContextMenuEvent click(QContextMenuEvent::Mouse, item.center(), Page().viewport()->mapToGlobal(item.center()));
    QApplication::sendEvent(Page().viewport(), &click);
    QMenu* menu = m_results->ContextMenu();
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(menu->isVisible());
    std::vector<std::string> entries;
    for (QAction* action : menu->actions()) {
        // Separators are recorded as "-" so the menu's layout can be compared in one vector.
        entries.push_back(action->isSeparator() ? "-" : action->objectName().toStdString());
        EXPECT_TRUE(action->isSeparator() || action->isEnabled()) << entries.back();
    }
    EXPECT_EQ(
        entries, (std::vector<std::string>{"EditCopyNew", "-", "EditCopyLine", "EditCopyContent", "-", "EditClear"}));
    QAction* copyLine = m_main->CommandActions().Action("EditCopyLine");
    // Clicking inside the menu at the geometry of EditCopyLine triggers it and closes the menu;
    // the copied line is the selected second one.
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(copyLine).center());
    EXPECT_FALSE(menu->isVisible());
    EXPECT_EQ(m_clipboard.GetText(), second);

    m_main->CommandActions().Action("EditCopyNew")->trigger();
    TChildForm* copy = m_manager->ActiveForm();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->MemoSource().GetRawLine(0), first);
    EXPECT_EQ(copy->MemoSource().GetRawLine(1), second);

    m_main->CommandActions().Action("EditClear")->trigger();
    EXPECT_TRUE(Page().List().IsEmpty());
    // Events are processed so the update pass disables the toolbar button after the page emptied.
    QApplication::processEvents();
    EXPECT_FALSE(button->isEnabled());
    for (const char* name : {"EditCopyNew", "EditCopyLine", "EditCopyContent", "EditClear"}) {
        EXPECT_FALSE(m_main->CommandActions().Action(name)->isEnabled()) << name;
    }
}

// Copies hold whole lines up to the bound, though the list draws only the
// context around each match.
TEST_F(FindInFilesTest, CopiesTakeLongLinesWhole)
{
    TTempDir dir;
    // The first line is 50,006 characters and the second 100,006, each with needle in its middle.
    const std::string fifty = std::string(25'000, 'x') + "needle" + std::string(25'000, 'x');
    const std::string hundred = std::string(50'000, 'y') + "needle" + std::string(50'000, 'z');
    dir.Write("min.js", fifty + "\n" + hundred + "\n");
    ASSERT_TRUE(m_find->Run(InDirectory(dir.Path(), "needle")));
    ASSERT_EQ(Page().List().Count(), 2u);
    QApplication::processEvents(); // the update pass enables the command
    m_main->CommandActions().Action("EditCopyContent")->trigger();
    const std::string file = dir.Path().string() + "/min.js";
    // The kept part of a long line is kMaxKeptLine characters: the 6 characters of needle plus the
    // rest split around it, the before side taking half rounded down and the after side the
    // remainder, with "..." at each end; the expectation implies the first line fits within the
    // bound and the second does not.
    const std::size_t before = (kMaxKeptLine - 6) / 2;
    const std::string expected = file + "(1:25001): " + fifty + "\r\n" + file + "(2:50001): ..."
        + std::string(before, 'y') + "needle" + std::string(kMaxKeptLine - 6 - before, 'z') + "...";
    const std::string copied = m_clipboard.GetText().value_or("");
    // EXPECT_TRUE with the two sizes keeps a failure from printing two strings of many thousand
    // characters.
    EXPECT_TRUE(copied == expected) << "copied " << copied.size() << " bytes, expected " << expected.size();
    const QString shown = Page().model()->data(Page().model()->index(0, 0), Qt::DisplayRole).toString();
    // The list draws only a window around the match, well under 1000 characters, which still
    // contains needle.
    EXPECT_LT(shown.size(), 1000);
    EXPECT_TRUE(shown.contains(QStringLiteral("needle")));
}

// A document names its charset alike whichever way it was opened or created.
TEST_F(FindInFilesTest, EveryRouteNamesTheSystemCharsetAlike)
{
    // The code-page panel shows a space followed by the name of the system code page entry.
    const QString expected = QLatin1Char(' ') + CodePageName(SystemCodePageEntry());
    // The system entry must differ from 0, so the loop below really tries two different indexes.
    ASSERT_NE(SystemCodePageEntry(), 0);
    const auto shown = [this] {
        return m_main->StatusText(TQuilletMainForm::kPanelCodePage);
    };
    TTempDir dir;
    const fs::path file = dir.Write("a.txt", "needle\n");
    // As the open dialog offers it, and as a recent entry or a project may
    // carry it: the list entry of the system charset, and "without conversion".
    for (int index : {SystemCodePageEntry(), 0}) {
        SCOPED_TRACE(index);
        TOpenRequest request;
        request.fileName = file.string();
        request.codePageIndex = index;
        ASSERT_TRUE(m_manager->CreateMDIChild(request));
        EXPECT_EQ(shown(), expected);
        // The form is closed and events processed so it is gone before the next route opens the
        // same file.
        m_manager->ActiveForm()->close();
        QApplication::processEvents();
    }
    // A double-click on a result.
    ASSERT_TRUE(m_find->Run(InDirectory(dir.Path(), "needle")));
    DoubleClick(0);
    ASSERT_NE(m_manager->ActiveForm(), nullptr);
    EXPECT_EQ(m_manager->ActiveForm()->FileName(), file);
    EXPECT_EQ(shown(), expected);
    // A new document.
    m_manager->New();
    ASSERT_TRUE(m_manager->ActiveForm()->FileName().empty());
    EXPECT_EQ(shown(), expected);
}

TEST_F(FindInFilesTest, DoubleClickAfterTheDocumentClosedOrTheFileShrankLandsSafely)
{
    TTempDir dir;
    // The only match is on the fourth line, after "4 ".
    const fs::path file = dir.Write("a.txt", "1\n2\n3\n4 needle\n");
    TChildForm* form = Open(file);
    TFindInFilesRequest request;
    request.text = "needle";
    request.where = swOpenFiles;
    ASSERT_TRUE(m_find->Run(request));
    ASSERT_EQ(Page().List().Count(), 1u);

    form->close(); // the record's document is gone: the file is opened again
    QApplication::processEvents();
    ASSERT_TRUE(m_manager->Forms().empty());
    DoubleClick(0);
    ASSERT_NE(m_manager->ActiveForm(), nullptr);
    // The file is opened again from disk and the caret lands at the match recorded by the search.
    EXPECT_EQ(Caret(m_manager->ActiveForm()), (TTextPoint{2, 3}));

    m_manager->ActiveForm()->close();
    QApplication::processEvents();
    dir.Write("a.txt", "1\n"); // shrank since the search
    DoubleClick(0);
    ASSERT_NE(m_manager->ActiveForm(), nullptr);
    // The recorded line no longer exists in the one-line file; the double-click still opens it and
    // the caret lands inside the shortened text.
    EXPECT_EQ(Caret(m_manager->ActiveForm()), (TTextPoint{1, 0}));
}

TEST_F(FindInFilesTest, CancelKeepsTheLinesFoundAndASecondStartIsRefused)
{
    TTempDir dir;
    std::string lines;
    // 150 files of 2000 matching lines each make 300,000 matches in all, the upper bound checked
    // below.
    for (int i = 0; i < 2000; ++i) {
        lines += "needle " + std::to_string(i) + "\n";
    }
    for (int f = 0; f < 150; ++f) {
        dir.Write("f" + std::to_string(f) + ".txt", lines);
    }
    int batches = 0;
    // Starting at true makes the test fail if the batch callback never ran.
    bool secondStart = true;
    // On the first batch only, a second Run is tried while the first is still going, and then the
    // progress dialog's Cancel is clicked.
    m_find->OnBatch = [&] {
        if (++batches == 1) {
            secondStart = m_find->Run(InDirectory(dir.Path(), "needle"));
            ASSERT_NE(m_find->Progress(), nullptr);
            QTest::mouseClick(m_find->Progress()->CancelButton(), Qt::LeftButton);
        }
    };
    m_main->UpdateCommands();
    ASSERT_TRUE(m_find->Run(InDirectory(dir.Path(), "needle")));
    EXPECT_FALSE(secondStart);
    // Once the cancelled Run returns, the search is no longer running and its progress dialog is
    // gone.
    EXPECT_FALSE(m_find->IsRunning());
    EXPECT_EQ(m_find->Progress(), nullptr);
    const std::size_t kept = Page().List().Count();
    EXPECT_GT(kept, 0u);
    EXPECT_LT(kept, 300000u); // far more than one batch, whatever the speed of the machine
    // The first file's first line is kept at the top of the page, so cancelling kept what was
    // found before it.
    EXPECT_EQ(Page().List().Line(0), dir.Path().string() + "/f0.txt(1:1): [(+b)]needle[(-b)] 0");
}

TEST_F(FindInFilesTest, InvalidPatternGivesOneMessageAndSearchesNothing)
{
    TTempDir dir;
    dir.Write("a.txt", "+a\n");
    // A line placed on the page beforehand shows whether the failed run touched the page.
    Page().Model().Append("old line");
    TFindInFilesRequest request = InDirectory(dir.Path(), "+a");
    // With regularExpr set, +a is rejected as a pattern before any file is read, and Run returns
    // false.
    request.regularExpr = true;
    EXPECT_FALSE(m_find->Run(request));
    ASSERT_EQ(m_patternErrors.size(), 1u);
    // One message names the text and the position where the pattern failed.
    EXPECT_EQ(m_patternErrors[0], "+a is invalid mask at (1)");
    EXPECT_EQ(Lines(), (std::vector<std::string>{"old line"})); // not even cleared
}

TEST_F(FindInFilesTest, ResultWindowCommandTogglesThePanel)
{
    QAction* toggle = m_main->CommandActions().Action("ViewResultWindow");
    ASSERT_NE(toggle, nullptr);
    m_main->UpdateCommands();
    EXPECT_FALSE(m_results->isVisible()); // hidden at start
    // Triggering the command shows the panel and, after the update pass, checks the action;
    // triggering it again unchecks it.
    toggle->trigger();
    m_main->UpdateCommands();
    EXPECT_TRUE(m_results->isVisible());
    EXPECT_TRUE(toggle->isChecked());
    toggle->trigger();
    m_main->UpdateCommands();
    EXPECT_FALSE(toggle->isChecked());
}

} // namespace
} // namespace quillet
