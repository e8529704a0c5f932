// Binary documents through the real document manager and the main window's commands.
#include "app/ui/BinaryDocuments.h"

#include "app/CommandTable.h"
#include "app/ui/CommandActions.h"
#include "app/ui/DocumentManager.h"
#include "app/ui/FaultGuard.h"
#include "app/ui/QuilletMainForm.h"
#include "core/SettingsStore.h"
#include "hex/HexDocument.h"
#include "hex/ui/BinaryForm.h"
#include "hex/ui/HexEditor.h"
#include "platform/fake/FakeClipboard.h"
#include "support/BoxAnswerer.h"
#include "support/TempDir.h"
#include "text/ui/ChildForm.h"

#include <QAction>
#include <QMdiArea>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>
#include <new>
#include <stdexcept>

namespace quillet {
namespace {

namespace fs = std::filesystem;
using test::TBoxAnswerer;
using test::TTempDir;

// Fixture with a shown main window, a real document manager and a binary-documents controller. The
// manager and the controller share one fake clipboard, so copy and paste can be checked without
// the system clipboard. The settings store has an empty path. Only m_main is held by a smart
// pointer; the manager and the controller are reached through raw pointers and are never deleted
// here.
class BinaryDocumentsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_main = std::make_unique<TQuilletMainForm>();
        m_manager = new TDocumentManager(*m_main);
        m_manager->SetSettingsStore(&m_settings);
        m_manager->SetClipboard(&m_clipboard);
        // Makes the manager the window's document opener, so the window's file commands and the
        // Open helper below go through the same manager.
        m_main->SetDocumentOpener(m_manager);
        m_binaries = new TBinaryDocuments(*m_main, *m_manager);
        m_binaries->SetClipboard(&m_clipboard);
        // Registers the binary window's handlers in the main window's command registry; the tests
        // then run them by name, such as EditCopy or FileSave, through Commands().Execute.
        m_binaries->BindCommands(m_main->Commands());
        m_main->resize(900, 600);
        // Shown, since several tests send key clicks to editors and trigger actions that need a
        // live window.
        m_main->show();
    }
    // Every binary and text document is marked unmodified before the window is destroyed.
    // Otherwise closing would meet unsaved documents and ask its save question, which the close
    // tests show is asked for modified binary windows.
    void TearDown() override
    {
        for (TBinaryForm* form : m_binaries->Forms()) {
            form->Document().SetModified(false);
        }
        for (TChildForm* form : m_manager->Forms()) {
            form->MemoSource().SetModified(false);
        }
        m_main.reset();
    }
    // Opens through CreateMDIChild, the same path the window uses. It returns false when the file
    // cannot be opened, as with a missing file or a folder. asBinary forces a binary window even
    // for text, and closeEmptyActive is set on every request.
    bool Open(const fs::path& file, bool asBinary = false)
    {
        TOpenRequest request;
        request.fileName = file.string();
        request.asBinary = asBinary;
        request.closeEmptyActive = true;
        return m_manager->CreateMDIChild(request);
    }
    // Reads the whole document from offset 0 for GetDataSize bytes, so the result includes unsaved
    // edits; the paste and undo checks rely on this. An empty document gives an empty string.
    std::string Content(TBinaryForm& form)
    {
        THexDocument& doc = form.Document();
        const auto bytes = doc.BufferFromFile(0, static_cast<std::int64_t>(doc.GetDataSize()));
        return std::string(bytes.begin(), bytes.end());
    }

    TTempDir m_dir;
    // An empty path with per-user form, so the tests read and write no real settings file.
    TSettingsStore m_settings{fs::path{}, TSettingsForm::PerUser};
    TFakeClipboard m_clipboard;
    std::unique_ptr<TQuilletMainForm> m_main;
    TDocumentManager* m_manager = nullptr;
    TBinaryDocuments* m_binaries = nullptr;
};

// Each case is written to its own .dat file and opened. The case counts as binary when the
// controller then has an active binary window.
TEST_F(BinaryDocumentsTest, BinaryFilesOpenInBinaryWindows)
{
    struct Case {
        const char* name;
        std::string bytes;
        bool asBinary;
        bool binary;
    };
    // The first literal is split after \x01 so the hex escape ends there; written as one literal,
    // \x01cd would be read as a single escape. The explicit length 5 keeps all five bytes. A NUL
    // after 60 'a' bytes and a byte-order mark before a control byte both stay text. Plain text
    // asked for as binary still opens as binary.
    const Case cases[] = {
        {"control byte",
            std::string("ab\x01"
                        "cd",
                5),
            false,
            true},
        {"form feed", "page\x0Cnext\n", false, true},
        {"NUL after the first 50 bytes", std::string(60, 'a') + std::string(1, '\0'), false, false},
        {"byte-order mark", "\xEF\xBB\xBFtext\x01", false, false},
        {"text asked for as binary", "plain text\n", true, true},
    };
    int binaries = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path file = m_dir.Write(std::string(c.name) + ".dat", c.bytes);
        ASSERT_TRUE(Open(file, c.asBinary));
        // Active is null when the file went to a text window; the count of binary windows is then
        // checked against the cases that expected one.
        TBinaryForm* form = m_binaries->Active();
        EXPECT_EQ(form != nullptr, c.binary);
        if (form != nullptr) {
            ++binaries;
            EXPECT_EQ(Content(*form), c.bytes);
            EXPECT_EQ(form->FileName(), file);
            // The backup extension comes from the file's own extension with a tilde after the dot:
            // .dat gives .~dat.
            EXPECT_EQ(form->Document().BackupExtension(), ".~dat");
            // The caret panel shows the caret offset in hex, which starts at 0x0 in a freshly
            // opened file.
            EXPECT_EQ(m_main->StatusText(TQuilletMainForm::kPanelCaret), QStringLiteral("0x0"));
        }
    }
    EXPECT_EQ(static_cast<int>(m_binaries->Forms().size()), binaries);
}

// A missing file and a folder are both refused, each with its own message box, and no binary
// window is left behind. TBoxAnswerer answers the boxes and records their texts.
TEST_F(BinaryDocumentsTest, UnreadableBinaryRequestsSayWhy)
{
    TBoxAnswerer boxes;
    EXPECT_FALSE(Open(m_dir.Path() / "missing.bin", true));
    EXPECT_FALSE(Open(m_dir.Path(), true));
    ASSERT_EQ(boxes.texts.size(), 2u);
    EXPECT_TRUE(boxes.texts[0].startsWith(QStringLiteral("Could not open file")));
    EXPECT_TRUE(m_binaries->Forms().empty());
}

// Untitled numbering is shared between text and binary windows: after the text Untitled1, the new
// binary window is Untitled2.
TEST_F(BinaryDocumentsTest, NewBinaryAndViewAsBinary)
{
    m_manager->New(); // Untitled1, a text document
    ASSERT_TRUE(m_main->Commands().Execute("FileNewHex"));
    TBinaryForm* fresh = m_binaries->Active();
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->windowTitle(), QStringLiteral("Untitled2"));
    EXPECT_FALSE(m_main->Commands().State("EditUndo").enabled);
    // View as Binary File is disabled while a binary window is active and enabled once a text
    // document is active.
    EXPECT_FALSE(m_main->Commands().State("ViewAsHex").enabled);

    const fs::path file = m_dir.Write("lines.txt", "one\ntwo\n");
    ASSERT_TRUE(Open(file));
    TChildForm* text = m_manager->ActiveForm();
    ASSERT_NE(text, nullptr);
    EXPECT_TRUE(m_main->Commands().State("ViewAsHex").enabled);
    ASSERT_TRUE(m_main->Commands().Execute("ViewAsHex"));
    TBinaryForm* view = m_binaries->Active();
    ASSERT_NE(view, nullptr);
    // The binary view shows the text document's lines with CR LF line ends, not the file's LF
    // bytes, while it keeps the file's name. It starts unmodified with no undo, and the text
    // document stays open.
    EXPECT_EQ(Content(*view), "one\r\ntwo\r\n");
    EXPECT_EQ(view->FileName(), file);
    EXPECT_FALSE(view->IsModified());
    EXPECT_FALSE(view->CanUndo()); // no undo until saved once
    EXPECT_EQ(m_manager->Forms().size(), 2u); // the text document stays open
}

// A user lost every document when View as Binary File met an empty text document.
TEST_F(BinaryDocumentsTest, ViewAsBinaryOfAnEmptyFileOpensAnEmptyBinaryWindow)
{
    const fs::path file = m_dir.Write("empty.txt", "");
    ASSERT_TRUE(Open(file));
    ASSERT_NE(m_manager->ActiveForm(), nullptr);
    // Runs the command through its QAction after UpdateAll, so the action's enabled state is
    // refreshed as in the menu.
    QAction* action = m_main->CommandActions().Action("ViewAsHex");
    ASSERT_NE(action, nullptr);
    m_main->CommandActions().UpdateAll();
    action->trigger();
    TBinaryForm* view = m_binaries->Active();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->Document().GetDataSize(), 0u);
    // After Insert, typing the two hex digits 4 and a puts the byte 0x4A first in the empty
    // document.
    QTest::keyClick(&view->Editor(), Qt::Key_Insert);
    QTest::keyClicks(&view->Editor(), "4a");
    EXPECT_EQ(Content(*view).substr(0, 1), "\x4A");
}

// No exception from a command, a timer or an event handler ends the program:
// the user is told what failed and every document stays as it was.
TEST_F(BinaryDocumentsTest, FaultsInCommandsAndHandlersAreReportedAndDocumentsStay)
{
    std::vector<QString> reports;
    // Failures are collected here instead of being shown. The reporter is cleared again before the
    // assertions, so no later fault writes into this local vector after it is gone.
    SetFaultReporter([&reports](const QString& text) {
        reports.push_back(text);
    });
    ASSERT_TRUE(Open(m_dir.Write("kept.txt", "kept\n")));
    TChildForm* text = m_manager->ActiveForm();
    ASSERT_NE(text, nullptr);
    // Marked modified so that the end of the test can show the document was neither closed nor
    // discarded by any of the three faults.
    text->MemoSource().SetModified(true);

    // A throwing About handler: its report must carry both the exception text and the command's
    // caption.
    m_main->Commands().Bind("HelpAbout", [] {
        throw std::runtime_error("the about box is broken");
    });
    m_main->CommandActions().UpdateAll();
    m_main->CommandActions().Action("HelpAbout")->trigger();
    // std::bad_alloc thrown from a zero timer is reported as "Not enough memory"; qWait lets the
    // timer fire.
    QTimer::singleShot(0, [] {
        throw std::bad_alloc();
    });
    QTest::qWait(20);
    QWidget probe;
    probe.setObjectName(QStringLiteral("probe"));
    // An event filter that throws on each key press stands in for a failing event handler.
    struct TThrowingFilter : QObject {
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::KeyPress) {
                throw std::logic_error("key handler failed");
            }
            return false;
        }
    } filter;
    probe.installEventFilter(&filter);
    QTest::keyClick(&probe, Qt::Key_A);
    SetFaultReporter({});

    // The three reports arrive in the order the faults were raised: command, timer, key.
    ASSERT_EQ(reports.size(), 3u);
    EXPECT_TRUE(reports[0].contains(QStringLiteral("the about box is broken"))) << reports[0].toStdString();
    EXPECT_TRUE(reports[0].contains(QStringLiteral("About"))) << reports[0].toStdString();
    EXPECT_TRUE(reports[1].contains(QStringLiteral("Not enough memory"))) << reports[1].toStdString();
    EXPECT_TRUE(reports[2].contains(QStringLiteral("key handler failed"))) << reports[2].toStdString();
    ASSERT_EQ(m_manager->Forms().size(), 1u);
    EXPECT_EQ(m_manager->Forms().front(), text);
    EXPECT_TRUE(text->MemoSource().Modified());
}

TEST_F(BinaryDocumentsTest, CommandsReachTheActiveBinaryWindow)
{
    const fs::path file = m_dir.Write("cmd.bin", std::string("\x01\x02\x03\x04", 4));
    ASSERT_TRUE(Open(file));
    TBinaryForm* form = m_binaries->Active();
    ASSERT_NE(form, nullptr);
    TCommandRegistry& commands = m_main->Commands();
    // Copy is disabled while nothing is selected. After Select All, the four bytes are copied as
    // the hex text 01020304.
    EXPECT_FALSE(commands.State("EditCopy").enabled);
    ASSERT_TRUE(commands.Execute("EditSelectAll"));
    ASSERT_TRUE(commands.Execute("EditCopy"));
    EXPECT_EQ(m_clipboard.GetText(), "01020304");
    m_clipboard.SetText("ff ee");
    // The pasted hex text "ff ee" replaces the whole four-byte selection with two bytes, 0xFF
    // 0xEE, and one undo restores the original four.
    ASSERT_TRUE(commands.Execute("EditPaste"));
    EXPECT_EQ(Content(*form), "\xFF\xEE");
    EXPECT_TRUE(commands.State("EditUndo").enabled);
    EXPECT_FALSE(commands.State("EditRedo").enabled);
    ASSERT_TRUE(commands.Execute("EditUndo"));
    EXPECT_EQ(Content(*form), std::string("\x01\x02\x03\x04", 4));
    ASSERT_TRUE(commands.Execute("SearchToggleBookmark"));
    EXPECT_TRUE(commands.State("SearchGoToBookmark1").visible);
    // The bookmark set at the caret appears as menu item 1, captioned with its offset 0x0;
    // clearing all bookmarks hides it.
    EXPECT_EQ(commands.State("SearchGoToBookmark1").caption, "&1  0x0");
    ASSERT_TRUE(commands.Execute("SearchClearAllBookmark"));
    EXPECT_FALSE(commands.State("SearchGoToBookmark1").visible);
    // Read-only disables Paste. The command is run a second time to switch it off again before the
    // save below.
    ASSERT_TRUE(commands.Execute("ViewReadOnly"));
    EXPECT_TRUE(commands.State("ViewReadOnly").checked);
    EXPECT_FALSE(commands.State("EditPaste").enabled);
    ASSERT_TRUE(commands.Execute("ViewReadOnly"));

    // As called here, ChangeByte makes the first byte 0x09, as the saved file shows. It also
    // enables Save until the file is written.
    form->Document().ChangeByte(1, 9, 0);
    EXPECT_TRUE(commands.State("FileSave").enabled);
    ASSERT_TRUE(commands.Execute("FileSave"));
    EXPECT_EQ(TTempDir::Read(file), std::string("\x09\x02\x03\x04", 4));
    EXPECT_FALSE(commands.State("FileSave").enabled);
}

TEST_F(BinaryDocumentsTest, SaveAllAndCloseAllTakeEveryBinaryWindow)
{
    const fs::path first = m_dir.Write("first.bin", std::string("\x01", 1));
    const fs::path second = m_dir.Write("second.bin", std::string("\x02", 1));
    ASSERT_TRUE(Open(first));
    ASSERT_TRUE(Open(second));
    ASSERT_EQ(m_binaries->Forms().size(), 2u);
    TCommandRegistry& commands = m_main->Commands();
    // Forms().front() is the first opened file. Save All writes it (0x01 becomes 0x07) and clears
    // its modified flag.
    m_binaries->Forms().front()->Document().ChangeByte(1, 7, 0);
    EXPECT_TRUE(commands.State("FileSaveAll").enabled);
    ASSERT_TRUE(commands.Execute("FileSaveAll"));
    EXPECT_EQ(TTempDir::Read(first), std::string("\x07", 1));
    EXPECT_FALSE(m_binaries->Forms().front()->IsModified());

    // A window that refuses to close stops Close All there: the newest
    // closes first, the refusing one and those before it stay.
    m_binaries->Forms().front()->Document().ChangeByte(1, 8, 0);
    m_binaries->Forms().front()->OnQuestion = [](const QString&, bool) {
        return QMessageBox::Cancel;
    };
    EXPECT_TRUE(commands.State("FileCloseAll").enabled);
    ASSERT_TRUE(commands.Execute("FileCloseAll"));
    ASSERT_EQ(m_binaries->Forms().size(), 1u);
    EXPECT_EQ(m_binaries->Forms().front()->FileName(), first);
    // Once the refusing window is made unmodified it no longer asks, so the next Close All closes
    // it.
    m_binaries->Forms().front()->Document().SetModified(false);
    ASSERT_TRUE(commands.Execute("FileCloseAll"));
    EXPECT_TRUE(m_binaries->Forms().empty());
}

TEST_F(BinaryDocumentsTest, ProgramCloseAsksTheBinaryWindow)
{
    const fs::path file = m_dir.Write("close.bin", std::string("\x01", 1));
    ASSERT_TRUE(Open(file));
    TBinaryForm* form = m_binaries->Active();
    ASSERT_NE(form, nullptr);
    form->Document().ChangeByte(1, 2, 0);
    int asked = 0;
    // The first question is answered Cancel, which makes the program close fail. The second is
    // answered No, which lets it close without saving, so the file keeps its 0x01.
    form->OnQuestion = [&](const QString&, bool) {
        ++asked;
        return asked == 1 ? QMessageBox::Cancel : QMessageBox::No;
    };
    EXPECT_FALSE(m_main->CloseQueryDocuments());
    EXPECT_TRUE(m_main->CloseQueryDocuments());
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(TTempDir::Read(file), std::string("\x01", 1));
}

TEST_F(BinaryDocumentsTest, SaveAsGivesTheWindowTheNewName)
{
    const fs::path file = m_dir.Write("a.bin", std::string("\x05", 1));
    ASSERT_TRUE(Open(file));
    TBinaryForm* form = m_binaries->Active();
    ASSERT_NE(form, nullptr);
    const fs::path other = m_dir.Path() / "b.bin";
    // The save dialog is replaced by a choice of b.bin. The window then takes the new path for
    // both its file name and its title.
    m_manager->OnSaveDialog = [&](const QString&, int) {
        return std::optional<TSaveChoice>(TSaveChoice{other.string(), 1, 0});
    };
    ASSERT_TRUE(m_main->Commands().Execute("FileSaveAs"));
    EXPECT_EQ(form->FileName(), other);
    EXPECT_EQ(TTempDir::Read(other), std::string("\x05", 1));
    EXPECT_EQ(form->windowTitle(), QString::fromStdString(other.string()));
}

TEST_F(BinaryDocumentsTest, SavingNeverWritesThroughALinkAtTheBackupName)
{
    // data.bin is the user's link to real/data.bin: saving follows it and it
    // stays a link. data.~bin is a link planted towards another file: the
    // backup replaces the link instead of writing into that file.
    fs::create_directories(m_dir.Path() / "real");
    const fs::path real = m_dir.Write("real/data.bin", std::string("\x01old", 4));
    const fs::path victim = m_dir.Write("victim.txt", "victim");
    const fs::path file = m_dir.Path() / "data.bin";
    const fs::path backup = m_dir.Path() / "data.~bin";
    fs::create_symlink(real, file);
    fs::create_symlink(victim, backup);
    ASSERT_TRUE(Open(file));
    TBinaryForm* form = m_binaries->Active();
    ASSERT_NE(form, nullptr);
    // With backups on, saving first keeps the old bytes under data.~bin.
    form->Document().SetCreateBackup(true);
    // The typed digits replace the first byte, so the file keeps its four bytes: 0x01 becomes
    // 0xFF.
    QTest::keyClicks(&form->Editor(), "ff");
    ASSERT_TRUE(form->IsModified());
    TBoxAnswerer boxes; // any error box is answered and recorded
    ASSERT_TRUE(m_main->Commands().Execute("FileSave"));
    // The message after << is built only when the check fails, so front() is read only when a box
    // was shown.
    EXPECT_TRUE(boxes.texts.empty()) << boxes.texts.front().toStdString();
    EXPECT_FALSE(form->IsModified());
    EXPECT_TRUE(fs::is_symlink(file));
    EXPECT_EQ(TTempDir::Read(real), std::string("\xFFold", 4));
    EXPECT_EQ(TTempDir::Read(victim), "victim");
    EXPECT_FALSE(fs::is_symlink(backup));
    // The backup is now a regular file holding the old bytes, while victim.txt keeps its text.
    EXPECT_EQ(TTempDir::Read(backup), std::string("\x01old", 4));
}

} // namespace
} // namespace quillet
