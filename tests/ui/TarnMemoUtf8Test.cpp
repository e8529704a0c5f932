// The editor view in the UTF-8 mode as a user meets it: a document opened
// through the document manager, text typed with real key events and an input
// method, copied and pasted through the Qt clipboard, saved, and the bytes on
// disk checked; lines with bytes outside any sequence painted and kept.
#include "app/ui/CommandBindings.h"
#include "app/ui/DocumentManager.h"
#include "app/ui/QuilletMainForm.h"
#include "core/CodePages.h"
#include "platform/qt/QtClipboard.h"
#include "support/SystemCodePageGuard.h"
#include "support/TempDir.h"
#include "text/MemoSource.h"
#include "text/ui/ChildForm.h"
#include "text/ui/TarnMemo.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QInputMethodEvent>
#include <QPainter>
#include <QTest>

#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <vector>

namespace quillet {
namespace {

using namespace std::string_literals;

class TarnMemoUtf8Test : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_documents = new TDocumentManager(m_main);
        m_main.SetDocumentOpener(m_documents);
        m_documents->SetClipboard(&m_clipboard);
        m_main.show();
    }
    void TearDown() override
    {
        for (TChildForm* form : m_documents->Forms()) {
            form->MemoSource().SetModified(false);
        }
    }

    // Opens a file holding `bytes`; its view gets the keyboard.
    TChildForm& Open(std::string_view bytes)
    {
        TOpenRequest request;
        m_file = m_dir.Write("doc.txt", bytes).string();
        request.fileName = m_file;
        EXPECT_TRUE(m_documents->CreateMDIChild(request));
        TChildForm* form = CurrentTextDocument(m_main.MdiArea());
        EXPECT_NE(form, nullptr);
        form->MemoSource().SetKeepTrailingBlanks(true);
        form->Memo().setFocus();
        return *form;
    }
    // Each character as a key press and release carrying its text, as a
    // keyboard layout sends it.
    static void Type(QWidget* view, const QString& text)
    {
        for (const QChar c : text) {
            const auto key = static_cast<Qt::Key>(c.toUpper().unicode());
            QTest::sendKeyEvent(QTest::Press, view, key, QString(c), Qt::NoModifier);
            QTest::sendKeyEvent(QTest::Release, view, key, QString(c), Qt::NoModifier);
        }
    }
    std::string OnDisk() const
    {
        std::ifstream in(m_file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    static QImage Render(TTarnMemo& view)
    {
        QImage image(view.viewport()->size(), QImage::Format_RGB32);
        QPainter painter(&image);
        view.PaintArea(painter, image.rect());
        return image;
    }

    test::TSystemCodePageGuard m_guard{kCpUtf8};
    TQtClipboard m_clipboard{FromSystemText, ToSystemText};
    TQuilletMainForm m_main;
    TDocumentManager* m_documents = nullptr;
    test::TTempDir m_dir;
    std::string m_file;
};

TEST_F(TarnMemoUtf8Test, TypedTextIsCopiedPastedAndSavedAsExactUtf8)
{
    TChildForm& form = Open("");
    TTarnMemo& view = form.Memo();
    const std::string typed = "\xC5\x81\xC3\xB3"
                              "d\xC5\xBA \xE2\x86\x92 \xE6\xBC\xA2\xE5\xAD\x97"; // Łódź → 漢字
    Type(&view, QString::fromUtf8(typed));
    ASSERT_EQ(form.MemoSource().GetRawLine(0), typed);

    QTest::keyClick(&view, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(&view, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QString::fromUtf8(typed));
    QTest::keyClick(&view, Qt::Key_End);
    QTest::keyClick(&view, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(form.MemoSource().GetRawLine(0), typed + typed);

    // Text another program placed on the clipboard comes in unchanged too.
    QGuiApplication::clipboard()->setText(QString::fromUtf8("\xD0\xB6\xD1\x83\xD0\xBA \xF0\x9F\x98\x80"));
    QTest::keyClick(&view, Qt::Key_V, Qt::ControlModifier);
    ASSERT_TRUE(m_documents->Save(form));
    EXPECT_EQ(OnDisk(), typed + typed + "\xD0\xB6\xD1\x83\xD0\xBA \xF0\x9F\x98\x80\n"); // жук 😀, no mark added
}

TEST_F(TarnMemoUtf8Test, InputMethodCommitsEnterAsUtf8)
{
    TChildForm& form = Open("");
    TTarnMemo& view = form.Memo();
    EXPECT_TRUE(view.testAttribute(Qt::WA_InputMethodEnabled));
    QInputMethodEvent compose(QStringLiteral("ka"), {});
    QApplication::sendEvent(&view, &compose);
    EXPECT_EQ(form.MemoSource().GetRawLine(0), "") << "text still being composed stays out of the buffer";

    QInputMethodEvent commit;
    commit.setCommitString(QString::fromUtf8("\xE6\xBC\xA2\xC5\xBC")); // 漢ż
    QApplication::sendEvent(&view, &commit);
    EXPECT_EQ(form.MemoSource().GetRawLine(0), "\xE6\xBC\xA2\xC5\xBC");

    // A commit that takes back the character before the caret replaces it whole.
    QInputMethodEvent replace;
    replace.setCommitString(QString::fromUtf8("\xE5\xAD\x97"), -1, 1); // 字
    QApplication::sendEvent(&view, &replace);
    EXPECT_EQ(form.MemoSource().GetRawLine(0), "\xE6\xBC\xA2\xE5\xAD\x97");
}

TEST_F(TarnMemoUtf8Test, OverwriteReplacesWholeCharacters)
{
    TChildForm& form = Open("\xE6\xBC\xA2"
                            "ab");
    TTarnMemo& view = form.Memo();
    form.MemoSource().JumpTo(0, 0);
    form.MemoSource().SetOverwrite(true);
    Type(&view, QStringLiteral("xy"));
    EXPECT_EQ(form.MemoSource().GetRawLine(0), "xyb");
    Type(&view, QString::fromUtf8("\xC3\xB3")); // ó over b
    EXPECT_EQ(form.MemoSource().GetRawLine(0), "xy\xC3\xB3");
    form.MemoSource().SetOverwrite(false);
}

TEST_F(TarnMemoUtf8Test, LineWithInvalidBytesIsPaintedAndSavedBackByteForByte)
{
    // Bytes outside any sequence: a lone continuation byte, a truncated
    // sequence, an overlong encoding, an encoded surrogate, 0xFF.
    const std::string broken = "a\x80z \xC3( \xC0\xAF \xED\xA0\x80 \xFF \xE6\xBC\n"s;
    // The byte-order mark makes it a UTF-8 file whatever its other bytes;
    // without one such a file reads as the locale's 8-bit code page.
    const std::string mark = "\xEF\xBB\xBF";
    TChildForm& form = Open(mark + "first\n" + broken + "last\n");
    TTarnMemo& view = form.Memo();
    view.SetWordWrap(false);
    (void)Render(view); // every kind of byte drawn without harm
    form.MemoSource().JumpTo(5, 0);
    Type(&view, QString::fromUtf8("\xC5\x82")); // ł
    ASSERT_TRUE(m_documents->Save(form));
    EXPECT_EQ(OnDisk(), mark + "first\xC5\x82\n" + broken + "last\n");
}

TEST_F(TarnMemoUtf8Test, InvalidBytesAndClustersAreDrawnInTheirCell)
{
    TChildForm& form = Open("");
    TTarnMemo& view = form.Memo();
    view.SetOption(moDrawGutter, false);
    view.SetOption(moLineNumbers, false);
    view.SetHideCaret(true);
    const int left = view.Layout().textLeft;
    const int cell = view.CharWidth();
    struct TInk {
        int count = 0;
        int outside = 0; // right of the first cell
        int dark = 0; // in the text colour
    };
    const auto inkOf = [&](std::string_view text) {
        form.MemoSource().LoadFromText(text);
        const QImage shot = Render(view);
        const QColor back = shot.pixelColor(left + 5 * cell, view.LineHeight() / 2);
        TInk ink;
        for (int y = 0; y < view.LineHeight(); ++y) {
            for (int x = 0; x < 5 * cell; ++x) {
                const QColor c = shot.pixelColor(left + x, y);
                if (c != back) {
                    ++ink.count;
                    ink.outside += x >= cell ? 1 : 0;
                    ink.dark += c.lightness() < 40 ? 1 : 0;
                }
            }
        }
        return ink;
    };
    // A byte outside any sequence: a faint box with two digits in its one cell.
    const TInk invalid = inkOf("\xFF");
    EXPECT_GT(invalid.count, 2 * view.LineHeight());
    EXPECT_EQ(invalid.outside, 0);
    EXPECT_EQ(invalid.dark, 0) << "drawn faint, not in the text colour";
    // A letter and its combining mark: one cluster in the letter's cell.
    const TInk plain = inkOf("e");
    const TInk accented = inkOf("e\xCC\x81");
    EXPECT_GT(accented.count, plain.count) << "the mark is drawn";
    EXPECT_EQ(accented.outside, 0) << "the mark stays over its letter";
}

// A columnar selection whose right edge cuts a wide character copies it
// whole, so it is painted selected across both its cells.
TEST_F(TarnMemoUtf8Test, WideCharacterCutByAColumnarSelectionIsPaintedSelected)
{
    TChildForm& form = Open("ab\xE6\xBC\xA2"
                            "cd\n"); // ab漢cd
    TTarnMemo& view = form.Memo();
    view.SetOption(moDrawGutter, false);
    view.SetOption(moLineNumbers, false);
    view.SetHideCaret(true);
    form.MemoSource().SetSelection(TSelKind::selColumn, 0, 0, 3, 0);
    ASSERT_EQ(form.MemoSource().GetSelectionStrings(false), std::vector<std::string>{"ab\xE6\xBC\xA2"});
    const QImage shot = Render(view);
    const int left = view.Layout().textLeft;
    const int cell = view.CharWidth();
    const QColor selected = shot.pixelColor(left + cell / 2, 0);
    // Pixels of a cell in the selection background (glyphs cover some).
    const auto selectedIn = [&](int column) {
        int count = 0;
        for (int y = 0; y < view.LineHeight(); ++y) {
            for (int x = column * cell; x < (column + 1) * cell; ++x) {
                count += shot.pixelColor(left + x, y) == selected ? 1 : 0;
            }
        }
        return count;
    };
    EXPECT_GT(selectedIn(3), view.LineHeight()) << "the cut character's second cell";
    EXPECT_EQ(selectedIn(4), 0) << "c is outside";
}

} // namespace
} // namespace quillet
