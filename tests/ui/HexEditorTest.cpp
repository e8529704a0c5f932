// The hex editor widget and the binary document window driven by real key
// and mouse events.
#include "hex/ui/HexEditor.h"

#include "hex/ui/BinaryForm.h"
#include "hex/ui/GotoOffsetForm.h"
#include "platform/fake/FakeClipboard.h"
#include "platform/fake/FakePrimarySelection.h"
#include "support/TempDir.h"
#include "text/ui/ReplacePrompt.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>
#include <utility>

namespace quillet {
namespace {

namespace fs = std::filesystem;
using test::TTempDir;

// Reads the whole document back as a string of raw bytes, returning an empty string without
// reading when the document holds no bytes.
std::string Content(THexDocument& doc)
{
    if (doc.GetDataSize() == 0) {
        return {};
    }
    const auto bytes = doc.BufferFromFile(0, static_cast<std::int64_t>(doc.GetDataSize()));
    return std::string(bytes.begin(), bytes.end());
}

// Records the messages the binary window and its dialogs show.
class TRecordingPrompt final : public ISearchPrompt {
public:
    // Registering on construction and clearing the override on destruction ties the capture to
    // this object's scope, so each test case makes its own instance and messages from earlier
    // cases never mix in.
    TRecordingPrompt() { SetSearchPromptOverride(this); }
    ~TRecordingPrompt() override { SetSearchPromptOverride(nullptr); }
    void ShowError(const std::string& text) override { errors.push_back(text); }
    void ShowInfo(const std::string& text) override { infos.push_back(text); }
    // Every replace question is answered Yes, so no dialog waits for input.
    TReplaceAnswer AskReplace(const std::string&, const TSearchMessages&) override { return TReplaceAnswer::Yes; }
    std::vector<std::string> errors, infos;
};

class HexEditorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_form.resize(700, 400);
        m_form.show();
        m_form.Editor().setFocus();
        // Waiting until the window is exposed gives the editor real geometry, which the mouse
        // tests need when they turn cells into pixel rectangles.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_form));
    }
    void Load(std::string_view bytes)
    {
        // Each call rewrites the same data.bin and reloads it, so a test can call Load again to
        // start over from fresh contents.
        m_file = m_dir.Write("data.bin", bytes);
        ASSERT_TRUE(m_form.LoadFile(m_file, false));
    }
    THexDocument& Doc() { return m_form.Document(); }
    // Key events go straight to the editor widget, not to the form around it.
    QWidget* Keys() { return &m_form.Editor(); }

    // Members are destroyed in reverse order, so the form goes before the temporary folder that
    // holds its file is removed.
    TTempDir m_dir;
    fs::path m_file;
    TBinaryForm m_form;
};

TEST_F(HexEditorTest, TypingNibblesAndCharactersInBothModes)
{
    Load(std::string(4, '\0'));
    // In the hexadecimal field "4" and "1" fill byte 0 as 0x41, "z" is no hex digit and is
    // dropped, and "F" fills only the high nibble of byte 1, giving 0xF0.
    QTest::keyClicks(Keys(), "41zF");
    EXPECT_EQ(Content(Doc()), std::string("\x41\xF0\0\0", 4));
    EXPECT_TRUE(Doc().ChangedMark(0));
    // Tab moves to the character field on the cursor's byte, so "Q" overwrites byte 1 (0xF0)
    // instead of adding a byte.
    QTest::keyClick(Keys(), Qt::Key_Tab);
    EXPECT_TRUE(Doc().InCharField());
    QTest::keyClicks(Keys(), "Q");
    EXPECT_EQ(Content(Doc()), std::string("\x41Q\0\0", 4));
    QTest::keyClick(Keys(), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_FALSE(Doc().InCharField());

    QTest::keyClick(Keys(), Qt::Key_Insert);
    EXPECT_TRUE(Doc().GetIsInsertMode());
    QCoreApplication::processEvents(); // the state change is posted
    EXPECT_EQ(m_form.Status().mode, QStringLiteral(" Insert"));
    // In insert mode Home goes to offset 0, and the two nibbles make one new byte 0x7E in front,
    // growing 4 bytes to 5.
    QTest::keyClick(Keys(), Qt::Key_Home);
    QTest::keyClicks(Keys(), "7e");
    EXPECT_EQ(Content(Doc()), std::string("\x7E\x41Q\0\0", 5));
    // Ctrl+T moves to the character field here, so "ab" inserts two bytes after 0x7E.
    QTest::keyClick(Keys(), Qt::Key_T, Qt::ControlModifier);
    QTest::keyClicks(Keys(), "ab");
    EXPECT_EQ(Content(Doc()),
        std::string("\x7E"
                    "ab\x41Q\0\0",
            7));
    // Backspace removes the byte before the cursor, the "b" just typed.
    QTest::keyClick(Keys(), Qt::Key_Backspace);
    EXPECT_EQ(Content(Doc()),
        std::string("\x7E"
                    "a\x41Q\0\0",
            6));
    QTest::keyClick(Keys(), Qt::Key_Z, Qt::ControlModifier); // not the editor's: nothing typed
    EXPECT_EQ(Doc().GetDataSize(), 6u);
}

// How a hand produces the characters: plain keys, Shift held down over the
// whole run, Shift pressed around each character that needs it (as a US
// keyboard and xdotool do), or Caps Lock on.
enum class THand { Plain, ShiftHeld, ShiftPerKey, CapsLock };

// Sends each character as a press and a release whose text is always the character itself; only
// the key code and the Shift or Caps Lock events around it change with the hand.
void TypeByHand(QWidget* target, std::string_view text, THand hand)
{
    const auto send = [target](QEvent::Type type, int key, Qt::KeyboardModifiers mods, const QString& chars = {}) {
        QKeyEvent event(type, key, mods, chars);
        QApplication::sendEvent(target, &event);
    };
    const auto needsShift = [](char c) {
        return (c >= 'A' && c <= 'Z') || std::string_view("~!@#$%^&*()_+{}|:\"<>?").find(c) != std::string_view::npos;
    };
    if (hand == THand::ShiftHeld) {
        send(QEvent::KeyPress, Qt::Key_Shift, Qt::ShiftModifier);
    } else if (hand == THand::CapsLock) {
        send(QEvent::KeyPress, Qt::Key_CapsLock, Qt::NoModifier);
        send(QEvent::KeyRelease, Qt::Key_CapsLock, Qt::NoModifier);
    }
    for (const char c : text) {
        // Qt's letter key codes equal the capital ASCII letters, so "a" becomes Key_A (65); every
        // other character is its own key code, e.g. "1" is Key_1 (49).
        const int key = c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c;
        const bool shift = hand == THand::ShiftHeld || (hand == THand::ShiftPerKey && needsShift(c));
        const Qt::KeyboardModifiers mods = shift ? Qt::ShiftModifier : Qt::NoModifier;
        // Per-key Shift wraps only characters that need it: "A" goes out as Shift press, A press,
        // A release, Shift release, while "a" goes out bare.
        if (hand == THand::ShiftPerKey && shift) {
            send(QEvent::KeyPress, Qt::Key_Shift, Qt::ShiftModifier);
        }
        send(QEvent::KeyPress, key, mods, QString(QLatin1Char(c)));
        send(QEvent::KeyRelease, key, mods, QString(QLatin1Char(c)));
        if (hand == THand::ShiftPerKey && shift) {
            send(QEvent::KeyRelease, Qt::Key_Shift, Qt::NoModifier);
        }
    }
    if (hand == THand::ShiftHeld) {
        send(QEvent::KeyRelease, Qt::Key_Shift, Qt::NoModifier);
    }
}

// Typing never selects: the byte just typed must not become a selection that
// the next character replaces, whichever hand types it.
TEST_F(HexEditorTest, TypingEveryPrintableCharacterGivesExactlyTheBytesTyped)
{
    std::string printable;
    // The 95 printable ASCII characters, from space to tilde.
    for (char c = ' '; c <= '~'; ++c) {
        printable += c;
    }
    const std::string original(128, '.');
    // In the hexadecimal field only the 22 hex digits among them count: "0" to "9", "A" to "F" and
    // "a" to "f" pair into these 11 bytes, the letter bytes appearing once per case.
    const std::string nibbleBytes("\x01\x23\x45\x67\x89\xAB\xCD\xEF\xAB\xCD\xEF");
    for (const bool charField : {true, false}) {
        for (const bool insert : {false, true}) {
            for (const THand hand : {THand::Plain, THand::ShiftHeld, THand::ShiftPerKey, THand::CapsLock}) {
                SCOPED_TRACE(testing::Message()
                    << (charField ? "character field" : "hexadecimal field") << (insert ? ", insert" : ", overwrite")
                    << ", hand " << static_cast<int>(hand));
                Load(original);
                // Comparing with the current state instead of assuming what Load leaves puts each
                // of the 16 combinations on the wanted field and mode.
                if (charField != Doc().InCharField()) {
                    QTest::keyClick(Keys(), Qt::Key_Tab);
                }
                if (insert != Doc().GetIsInsertMode()) {
                    QTest::keyClick(Keys(), Qt::Key_Insert);
                }
                TypeByHand(Keys(), printable, hand);
                const std::string typed = charField ? printable : nibbleBytes;
                // Overwrite keeps 128 bytes and replaces the first ones; insert puts every typed
                // byte in front, e.g. 95 + 128 = 223 bytes in the character field.
                const std::string expected = insert ? typed + original : typed + original.substr(typed.size());
                EXPECT_EQ(Content(Doc()), expected);
                EXPECT_FALSE(Doc().HasSelection());
            }
        }
    }
}

// The X11 primary selection: the selected bytes go out as the character
// field shows them, and a middle click takes text in as bytes at the click.
TEST_F(HexEditorTest, SelectionsGoToThePrimarySelectionAndAMiddleClickPastesIt)
{
    TFakePrimarySelection primary;
    // The fake is installed for this test only and removed again at the end.
    SetPrimarySelection(&primary);
    Load(std::string("ab\x01"
                     "cdefgh",
        9));
    // Tab moves to the character field, the view whose text the selection sends out.
    QTest::keyClick(Keys(), Qt::Key_Tab);
    // Shift stays down over the four keys, as a hand holds it.
    const auto send = [this](QEvent::Type type, int key) {
        QKeyEvent event(type, key, Qt::ShiftModifier);
        QApplication::sendEvent(Keys(), &event);
    };
    send(QEvent::KeyPress, Qt::Key_Shift);
    // Four Shift+Right moves select bytes 0 to 4, five bytes, because the byte under the cursor
    // counts; 0x01 is not printable and goes out as ".".
    for (int i = 0; i < 4; ++i) {
        send(QEvent::KeyPress, Qt::Key_Right);
        send(QEvent::KeyRelease, Qt::Key_Right);
    }
    send(QEvent::KeyRelease, Qt::Key_Shift);
    QCoreApplication::processEvents();
    EXPECT_EQ(primary.Text(), "ab.cd");

    primary.SimulateForeignSelection("XY");
    // The target is the character cell of byte 5, the "e".
    const QRect cell = m_form.Editor().CellRect(Doc().Grid().CellAtPos(5, true));
    QTest::mouseClick(m_form.Editor().viewport(), Qt::MiddleButton, {}, cell.center());
    // In overwrite mode "XY" replaces bytes 5 and 6 and the size stays 9.
    EXPECT_EQ(Content(Doc()),
        std::string("ab\x01"
                    "cdXYgh",
            9))
        << "overwrite";
    QTest::keyClick(Keys(), Qt::Key_Insert);
    // In insert mode the same click inserts in front of byte 5, growing 9 bytes to 11.
    QTest::mouseClick(m_form.Editor().viewport(), Qt::MiddleButton, {}, cell.center());
    EXPECT_EQ(Content(Doc()),
        std::string("ab\x01"
                    "cdXYXYgh",
            11))
        << "insert";
    SetPrimarySelection(nullptr);
}

TEST_F(HexEditorTest, ShiftArrowsSelectAcrossBothFieldsAndMouseClicksPlaceTheCursor)
{
    Load(std::string(64, 'x'));
    // Shift stays down over both keys, as a hand holds it.
    const auto send = [this](QEvent::Type type, int key) {
        QKeyEvent event(type, key, Qt::ShiftModifier);
        QApplication::sendEvent(Keys(), &event);
    };
    send(QEvent::KeyPress, Qt::Key_Shift);
    for (int key : {Qt::Key_Down, Qt::Key_Right}) {
        send(QEvent::KeyPress, key);
        send(QEvent::KeyRelease, key);
    }
    send(QEvent::KeyRelease, Qt::Key_Shift);
    // Down then Right select bytes 0 to 16, 17 bytes: a row holds 16 bytes and the end byte is
    // included.
    EXPECT_EQ(Doc().SelLow(), 0);
    EXPECT_EQ(Doc().GetSelCount(), 17);
    const QRect cell = m_form.Editor().CellRect({38, 2}); // character of byte 35
    QTest::mouseClick(m_form.Editor().viewport(), Qt::LeftButton, {}, cell.center());
    // The click moves the cursor into the character field and drops the earlier selection.
    EXPECT_EQ(Doc().CursorOffset(), 35);
    EXPECT_TRUE(Doc().InCharField());
    EXPECT_FALSE(Doc().HasSelection());
    // A click in the marker column toggles a marker on that row.
    const QRect marker = m_form.Editor().CellRect({1, 3});
    QTest::mouseClick(m_form.Editor().viewport(), Qt::LeftButton, {}, marker.center());
    // Marker 1 goes to row 3, whose first byte is 3 × 16 = 48, shown as 0x30 in the bookmark
    // caption.
    EXPECT_EQ(Doc().GetMarker(1), 3);
    EXPECT_EQ(m_form.BookmarkCaption(1), QStringLiteral("&1  0x30"));
}

TEST_F(HexEditorTest, StatusAndCaptionFollowTheDocument)
{
    Load("abc");
    QCoreApplication::processEvents();
    EXPECT_EQ(m_form.windowTitle(), QString::fromStdString(m_file.string()));
    EXPECT_EQ(m_form.Status().position, QStringLiteral("0x0"));
    // In the hexadecimal field Right moves one nibble, so two presses reach the high nibble of
    // byte 1, and "f" turns "b" (0x62) into 0xF2 with the cursor still on byte 1.
    QTest::keyClick(Keys(), Qt::Key_Right);
    QTest::keyClick(Keys(), Qt::Key_Right);
    QTest::keyClicks(Keys(), "f");
    QCoreApplication::processEvents();
    EXPECT_TRUE(m_form.windowTitle().endsWith(QLatin1Char('*')));
    EXPECT_EQ(m_form.Status().position, QStringLiteral("0x1"));
    EXPECT_EQ(m_form.Status().state, QStringLiteral(" Modified"));
    // Once read only, typing "0" changes no byte.
    m_form.ToggleReadOnly();
    EXPECT_EQ(m_form.Status().state, QStringLiteral(" Read Only"));
    QTest::keyClicks(Keys(), "0");
    EXPECT_EQ(Content(Doc()),
        "a\xF2"
        "c");
}

TEST_F(HexEditorTest, CopyCutAndPasteAsHexadecimalText)
{
    Load(std::string("\x00\x1F\xAB\x05", 4));
    TFakeClipboard clipboard;
    m_form.SetClipboard(&clipboard);
    // The selection end is inclusive, so 0 to 2 copies three bytes, written as uppercase hex with
    // no separators.
    Doc().SetSelStart(0);
    Doc().SetSelEnd(2);
    m_form.Copy();
    EXPECT_EQ(clipboard.GetText(), "001FAB");
    // Cut removes the same three bytes and leaves only 0x05.
    m_form.Cut();
    EXPECT_EQ(Content(Doc()), "\x05");
    struct Case {
        const char* text;
        std::string result;
    };
    // Each paste goes in front of offset 0: spaces are skipped and lower case is read, the lone
    // last nibble of "ABC" is dropped so only 0xAB goes in, and text with no hex digit leaves the
    // document as it was.
    const Case cases[] = {
        {"00 1f ab", std::string("\x00\x1F\xAB\x05", 4)},
        {"ABC", std::string("\xAB\x00\x1F\xAB\x05", 5)},
        {"xyz-ghijk", std::string("\xAB\x00\x1F\xAB\x05", 5)}, // nothing changes
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Doc().SetSelStart(0);
        clipboard.SetText(c.text);
        m_form.Paste();
        EXPECT_EQ(Content(Doc()), c.result);
    }
}

TEST_F(HexEditorTest, CopyOfAHugeSelectionIsRefused)
{
    const fs::path big = m_dir.Path() / "big.bin";
    // resize_file makes the file 10 bytes larger than the copy limit without writing any content.
    fs::resize_file(m_dir.Write("big.bin", ""), (TBinaryForm::kMaxCopyBytes) + 10);
    ASSERT_TRUE(m_form.LoadFile(big, false));
    TFakeClipboard clipboard;
    m_form.SetClipboard(&clipboard);
    TRecordingPrompt prompt;
    // The refused Cut shows one error, puts nothing on the clipboard and deletes no byte.
    m_form.SelectAll();
    m_form.Cut();
    EXPECT_EQ(prompt.errors.size(), 1u);
    EXPECT_FALSE(clipboard.HasText());
    EXPECT_EQ(Doc().GetDataSize(), static_cast<std::uint64_t>(TBinaryForm::kMaxCopyBytes) + 10);
}

TEST_F(HexEditorTest, GoToOffsetInEachBaseWithItsMessages)
{
    struct Case {
        TOffsetDisplay display;
        const char* entry;
        bool accepted;
        std::int64_t offset;
        const char* message;
    };
    // Rejected entries hold a digit outside the base or overflow 64 bits: 30 octal digits carry 90
    // bits, 17 hex digits 68 bits, and twenty nines exceed 2^64 − 1, about 1.8 × 10^19; odNone
    // reads decimal.
    const Case cases[] = {
        {odHex, "1F", true, 31, ""},
        {odOctal, "17", true, 15, ""},
        {odOctal, "18", false, 0, "\"18\" is not a valid octal value."},
        {odOctal,
            "777777777777777777777777777777",
            false,
            0,
            "\"777777777777777777777777777777\" is not a valid octal value."},
        {odHex, "FFFFFFFFFFFFFFFFF", false, 0, "\"FFFFFFFFFFFFFFFFF\" is not a valid hex value."},
        {odDec, "99999999999999999999", false, 0, "\"99999999999999999999\" is not a valid integer value."},
        {odNone, "42", true, 42, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        TRecordingPrompt prompt;
        TGotoOffsetForm form(c.display);
        form.show();
        // Pasted text passes the typing filter only for the base's digits.
        form.OffsetEdit()->setText(QString::fromLatin1(c.entry));
        // On a rejected entry accept() shows one error and leaves the dialog open, so the value
        // can be corrected.
        form.accept();
        EXPECT_EQ(form.result() == QDialog::Accepted, c.accepted);
        if (c.accepted) {
            EXPECT_EQ(form.Offset(), c.offset);
            EXPECT_TRUE(prompt.errors.empty());
        } else {
            ASSERT_EQ(prompt.errors.size(), 1u);
            EXPECT_EQ(prompt.errors[0], c.message);
            EXPECT_TRUE(form.isVisible());
        }
    }
    // The label names the base in the dialog's own words, with nothing added.
    const std::pair<TOffsetDisplay, QString> labels[] = {
        {odHex, "Adress (Hex)"}, {odOctal, "Adress (Octal)"}, {odDec, "Adress (Dec)"}, {odNone, "Adress (Dec)"}};
    // odNone shares the decimal label, matching its decimal reading above.
    for (const auto& [display, label] : labels) {
        TGotoOffsetForm form(display);
        auto* shown = form.findChild<QLabel*>(QStringLiteral("OffsetLabel"));
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->text(), label);
    }
}

TEST_F(HexEditorTest, CloseQuestionAnswers)
{
    struct Case {
        int answer;
        bool closes;
        bool saved;
    };
    // Cancel keeps both window and file; Yes saves "zbc" and closes; No closes and leaves "abc" on
    // disk.
    const Case cases[] = {
        {QMessageBox::Cancel, false, false},
        {QMessageBox::Yes, true, true},
        {QMessageBox::No, true, false},
    };
    for (const Case& c : cases) {
        TBinaryForm form;
        // Each case rewrites close.bin as "abc" so a save from the case before does not carry
        // over.
        const fs::path file = m_dir.Write("close.bin", "abc");
        ASSERT_TRUE(form.LoadFile(file, false));
        // The unsaved change from 'a' to 'z' is what makes CloseQuery ask at all.
        form.Document().ChangeByte('a', 'z', 0);
        QString asked;
        form.OnQuestion = [&](const QString& text, bool withCancel) {
            EXPECT_TRUE(withCancel);
            asked = text;
            return c.answer;
        };
        EXPECT_EQ(form.CloseQuery(), c.closes);
        EXPECT_EQ(asked, QStringLiteral("Save changes to \"%1\"?").arg(QString::fromStdString(file.string())));
        EXPECT_EQ(TTempDir::Read(file), c.saved ? "zbc" : "abc");
    }
}

TEST_F(HexEditorTest, OutsideChangeAsksAndReloads)
{
    Load("old");
    // An unsaved edit, "Old", so that declining the reload is seen to keep it.
    Doc().ChangeByte('o', 'O', 0);
    int asked = 0;
    m_form.OnQuestion = [&](const QString& text, bool) {
        ++asked;
        EXPECT_TRUE(text.startsWith(QStringLiteral("Another application has updated file")));
        return asked == 1 ? QMessageBox::No : QMessageBox::Yes;
    };
    EXPECT_FALSE(m_form.CheckFileChanged()); // unchanged on disk: no question
    EXPECT_EQ(asked, 0);
    m_dir.Write("data.bin", "new!");
    // Moving the modification time 5 seconds ahead makes the rewrite visible even when it lands
    // within the file system's timestamp resolution.
    fs::last_write_time(m_file, fs::last_write_time(m_file) + std::chrono::seconds(5));
    // The first answer, No, keeps the edited "Old" and returns false.
    EXPECT_FALSE(m_form.CheckFileChanged());
    EXPECT_EQ(Content(Doc()), "Old");
    fs::last_write_time(m_file, fs::last_write_time(m_file) + std::chrono::seconds(5));
    // A later change asks again; this time Yes reloads "new!" and clears the modified state.
    EXPECT_TRUE(m_form.CheckFileChanged());
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(Content(Doc()), "new!");
    EXPECT_FALSE(m_form.IsModified());
}

TEST_F(HexEditorTest, BookmarksSetJumpAndClearWhenTheRowIsGone)
{
    Load(std::string(100, 'x'));
    Doc().SetSelStart(70);
    // The bookmark takes the cursor's row: offset 70 lies in row 4 (70 / 16), and toggling the
    // same number again clears it to -1.
    m_form.ToggleNumberedBookmark(4);
    EXPECT_EQ(Doc().GetMarker(4), 4);
    m_form.ToggleNumberedBookmark(4);
    EXPECT_EQ(Doc().GetMarker(4), -1);
    m_form.ToggleNumberedBookmark(4);
    Doc().SetSelStart(0);
    m_form.GoToBookmark(4);
    // The jump lands on the row's first byte, 4 × 16 = 64.
    EXPECT_EQ(Doc().CursorOffset(), 64);
    Doc().SetSelStart(10);
    Doc().SetSelEnd(99);
    // Deleting bytes 10 to 99 leaves 10 bytes, a single row, so row 4 is gone and the next jump
    // clears the bookmark.
    Doc().DeleteSelection();
    m_form.GoToBookmark(4);
    EXPECT_FALSE(m_form.BookmarkSet(4));
    EXPECT_FALSE(m_form.AnyBookmarkSet());
}

} // namespace
} // namespace quillet
