// Drives the real editor view with key and mouse events and checks the buffer
// and the painted geometry.
#include "text/ui/TarnMemo.h"

#include "platform/fake/FakeClipboard.h"
#include "platform/fake/FakePrimarySelection.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QFontInfo>
#include <QImage>
#include <QMenu>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace quillet {
namespace {

class TarnMemoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fresh view per test, so options, buffer contents and scroll position set by one test
        // never carry into the next.
        m_memo = std::make_unique<TTarnMemo>();
        // The pixel size is fixed so that expectations built from CharWidth and LineHeight, such
        // as multiples of the line height, depend only on this font. EditorFontResolves checks
        // that some family was actually matched.
        QFont font(QStringLiteral("DejaVu Sans Mono"));
        font.setPixelSize(12);
        m_memo->SetEditorFont(font);
        // At 420x300 the view shows more than ten rows, which
        // LineNumberColumnGrowsWhenTheWindowShowsLineTen asserts before relying on it.
        m_memo->resize(420, 300);
        m_memo->show();
        m_memo->activateWindow();
        m_memo->setFocus();
        // QTest key clicks go to the widget passed in, but focus handling needs an active window.
        // EXPECT rather than ASSERT reports a window that never activates and lets the test carry
        // on.
        EXPECT_TRUE(QTest::qWaitForWindowActive(m_memo.get()));
        m_memo->MakeActive();
        // The view's source writes to the fixture's fake clipboard, so the menu test can read what
        // Cut produced without touching the system clipboard.
        m_memo->MemoSource().SetClipboard(&m_clipboard);
    }

    TMemoSource& Source() { return m_memo->MemoSource(); }
    // Copies the raw line into a std::string, so the result can be compared with string literals
    // and stays valid after later edits to the buffer.
    std::string Line(int i) { return std::string(Source().GetRawLine(i)); }
    void Load(std::string_view text) { Source().LoadFromText(text); }
    // Keys go to the view itself, while mouse events go to its viewport, because At returns
    // viewport coordinates.
    void Key(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) { QTest::keyClick(m_memo.get(), key, mods); }
    QWidget* Port() { return m_memo->viewport(); }
    // Viewport position of the middle of a character cell's left edge.
    QPoint At(int col, int line)
    {
        // TextToPixelPoint gives a cell's top-left corner in the viewport. An empty result means
        // the cell is not on screen; the EXPECT flags that case.
        const auto p = m_memo->TextToPixelPoint({col, line});
        EXPECT_TRUE(p.has_value());
        // One pixel right and half a line down lands inside the cell rather than on its border.
        // For example, with a 14-pixel line height, At(2, 0) is the corner of column 2 plus (1,
        // 7).
        return p.value_or(QPoint()) + QPoint(1, m_memo->LineHeight() / 2);
    }
    static std::string Plain(std::string text)
    {
        // Removes every carriage return, so expectations can be written with '\n' alone whatever
        // line break GetSelectedText puts between lines.
        std::erase(text, '\r');
        return text;
    }
    QImage Render()
    {
        // Painting straight into an image through PaintArea skips the event loop, so the pixels
        // show the state right after the preceding call. RGB32 gives opaque colours that compare
        // equal to the QColor values used in the checks.
        QImage image(m_memo->viewport()->size(), QImage::Format_RGB32);
        QPainter painter(&image);
        m_memo->PaintArea(painter, image.rect());
        return image;
    }

    // Members are destroyed in reverse order, so the view, which holds a pointer to this
    // clipboard, is destroyed before the clipboard is.
    TFakeClipboard m_clipboard;
    std::unique_ptr<TTarnMemo> m_memo;
};

TEST_F(TarnMemoTest, EditorFontResolves)
{
    EXPECT_FALSE(QFontInfo(m_memo->EditorFont()).family().isEmpty());
    // Later tests multiply pixel positions by CharWidth, so a zero width would make their checks
    // meaningless.
    EXPECT_GT(m_memo->CharWidth(), 0);
}

TEST_F(TarnMemoTest, TypingEditsTheBuffer)
{
    Load("");
    QTest::keyClicks(m_memo.get(), "hello");
    EXPECT_EQ(Line(0), "hello");
    // Return splits the line. The 'x' that is typed and then erased checks that Backspace removes
    // only that character and leaves the new line in place.
    Key(Qt::Key_Return);
    QTest::keyClicks(m_memo.get(), "x");
    Key(Qt::Key_Backspace);
    QTest::keyClicks(m_memo.get(), "world");
    ASSERT_EQ(Source().GetStrCount(), 2);
    EXPECT_EQ(Line(1), "world");
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_NE(Line(1), "world");
    Key(Qt::Key_Up);
    Key(Qt::Key_Home);
    EXPECT_EQ(Source().GetCaretPoint(), (TTextPoint{0, 0}));
}

TEST_F(TarnMemoTest, PrefixKeysMarkABlockAndUnboundKeyEndsPrefix)
{
    Load("abcdef\nghijkl\n");
    // From (0,0), Right moves the caret to (1,0). Ctrl+K B marks the block start there; Down and
    // Right move to (2,1); Ctrl+K K marks the block end. The result is a stream selection starting
    // with "bcdef".
    Key(Qt::Key_Right);
    Key(Qt::Key_K, Qt::ControlModifier);
    Key(Qt::Key_B);
    Key(Qt::Key_Down);
    Key(Qt::Key_Right);
    Key(Qt::Key_K, Qt::ControlModifier);
    Key(Qt::Key_K);
    ASSERT_EQ(Source().SelectionKind(), TSelKind::selStream);
    // Only five bytes are compared because the rest holds a line break and "gh".
    EXPECT_EQ(Source().GetSelectedText().substr(0, 5), "bcdef");

    // Ctrl+K then X: no command runs and no "x" is typed.
    Key(Qt::Key_K, Qt::ControlModifier);
    QTest::keyClick(m_memo.get(), 'x');
    EXPECT_EQ(Line(0), "abcdef");
    EXPECT_EQ(Line(1), "ghijkl");
    QTest::keyClick(m_memo.get(), 'x'); // the prefix is over
    EXPECT_NE(Line(1), "ghijkl");
}

TEST_F(TarnMemoTest, KeyboardSelectionsOfBothKinds)
{
    Load("0123456789\n0123456789\n0123456789\n");
    Key(Qt::Key_Right, Qt::ShiftModifier);
    Key(Qt::Key_Right, Qt::ShiftModifier);
    Key(Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(Source().SelectionKind(), TSelKind::selStream);
    EXPECT_EQ(Plain(Source().GetSelectedText()), "0123456789\n01");

    Key(Qt::Key_Home);
    Key(Qt::Key_Up);
    // The caret ends at (1,0), which becomes the anchor of the columnar selection.
    Key(Qt::Key_Right);
    Key(Qt::Key_Right, Qt::AltModifier | Qt::ShiftModifier);
    Key(Qt::Key_Right, Qt::AltModifier | Qt::ShiftModifier);
    Key(Qt::Key_Down, Qt::AltModifier | Qt::ShiftModifier);
    Key(Qt::Key_Down, Qt::AltModifier | Qt::ShiftModifier);
    ASSERT_EQ(Source().SelectionKind(), TSelKind::selColumn);
    const auto lines = Source().GetSelectionStrings();
    ASSERT_EQ(lines.size(), 3u);
    for (const std::string& l : lines) {
        EXPECT_EQ(l, "123"); // columns 1 to 3, both ends included
    }
}

TEST_F(TarnMemoTest, MouseSelectionsOfBothKindsAndShiftClick)
{
    Load("alpha beta gamma\nsecond line here\nthird line text\n");
    QTest::mousePress(Port(), Qt::LeftButton, {}, At(2, 0));
    QTest::mouseMove(Port(), At(4, 1));
    QTest::mouseRelease(Port(), Qt::LeftButton, {}, At(4, 1));
    ASSERT_EQ(Source().SelectionKind(), TSelKind::selStream);
    EXPECT_EQ(Plain(Source().GetSelectedText()), "pha beta gamma\nseco");

    // Shift+click extends the selection to the click.
    QTest::mouseClick(Port(), Qt::LeftButton, Qt::ShiftModifier, At(6, 2));
    EXPECT_EQ(Source().SelEnd(), (TTextPoint{6, 2}));
    EXPECT_EQ(Source().SelStart(), (TTextPoint{2, 0}));

    // Alt-drag makes a columnar selection.
    QTest::mousePress(Port(), Qt::LeftButton, Qt::AltModifier, At(1, 0));
    QTest::mouseMove(Port(), At(4, 2));
    QTest::mouseRelease(Port(), Qt::LeftButton, Qt::AltModifier, At(4, 2));
    ASSERT_EQ(Source().SelectionKind(), TSelKind::selColumn);
    const auto lines = Source().GetSelectionStrings();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "lpha"); // columns 1 to 4, both ends included
    EXPECT_EQ(lines[2], "hird");
}

TEST_F(TarnMemoTest, SelectingBelowTheWindowKeepsScrolling)
{
    std::string text;
    // Three hundred lines is far more than the 300-pixel view shows, so there is room to scroll
    // down.
    for (int i = 0; i < 300; ++i) {
        text += "row " + std::to_string(i) + "\n";
    }
    Load(text);
    QTest::mousePress(Port(), Qt::LeftButton, {}, At(1, 0));
    // The pointer is held 30 pixels below the viewport's bottom edge with the button still down.
    QTest::mouseMove(Port(), QPoint(40, Port()->height() + 30));
    // Taken before the wait, so the later comparison measures only the scrolling the timer did.
    const int firstTop = m_memo->TopLine();
    QTest::qWait(300); // the 30 ms timer keeps extending while the pointer stays outside
    QTest::mouseRelease(Port(), Qt::LeftButton, {}, QPoint(40, Port()->height() + 30));
    EXPECT_GT(m_memo->TopLine(), firstTop);
    EXPECT_EQ(Source().SelectionKind(), TSelKind::selStream);
    EXPECT_EQ(Source().SelStart(), (TTextPoint{1, 0}));
    // The selection end follows the scrolling, so the caret sits on or below the last row the page
    // shows.
    EXPECT_GE(Source().GetCurLine(), m_memo->TopLine() + m_memo->PageRows() - 1);
}

TEST_F(TarnMemoTest, DoubleClickSelectsWordAndTripleClickTheLine)
{
    m_memo->SetOption(moTripleClick, true);
    Load("one two three\nnext\n");
    // Column 5 falls inside "two", which spans columns 4 to 6, so the double click selects that
    // word.
    QTest::mouseDClick(Port(), Qt::LeftButton, {}, At(5, 0));
    EXPECT_EQ(Source().GetSelectedText(), "two");
    // This click comes right after the double click, so it counts as the third click of a triple
    // click and selects the whole line. substr(0, 13) ignores any line break included with it.
    QTest::mouseClick(Port(), Qt::LeftButton, {}, At(5, 0));
    EXPECT_EQ(Source().GetSelectedText().substr(0, 13), "one two three");
}

TEST_F(TarnMemoTest, DragAndDropMovesCopiesAndIgnoresDropOnItself)
{
    Load("abc def\nxyz\n");
    // The arguments are kind, start column, start line, end column, end line. The end column is
    // excluded, so (0,0) to (3,0) gives "abc", just as (4,0) to (7,0) gives "def" below.
    Source().SetSelection(TSelKind::selStream, 0, 0, 3, 0); // "abc"
    ASSERT_EQ(Source().GetSelectedText(), "abc");

    // Released inside the selection: nothing changes, the selection goes.
    QTest::mousePress(Port(), Qt::LeftButton, {}, At(1, 0));
    QTest::mouseRelease(Port(), Qt::LeftButton, {}, At(1, 0));
    EXPECT_EQ(Line(0), "abc def");
    EXPECT_FALSE(Source().HasSelection());

    // Ctrl held at release copies.
    Source().SetSelection(TSelKind::selStream, 0, 0, 3, 0);
    QTest::mousePress(Port(), Qt::LeftButton, {}, At(1, 0));
    QTest::mouseMove(Port(), At(3, 1));
    QTest::mouseRelease(Port(), Qt::LeftButton, Qt::ControlModifier, At(3, 1));
    EXPECT_EQ(Line(0), "abc def");
    EXPECT_EQ(Line(1), "xyzabc");

    // Without Ctrl the text moves.
    Source().SetSelection(TSelKind::selStream, 4, 0, 7, 0); // "def"
    QTest::mousePress(Port(), Qt::LeftButton, {}, At(5, 0));
    QTest::mouseMove(Port(), At(0, 1));
    QTest::mouseRelease(Port(), Qt::LeftButton, {}, At(0, 1));
    EXPECT_EQ(Line(0), "abc"); // the buffer drops the trailing blank
    EXPECT_EQ(Line(1), "defxyzabc");
}

TEST_F(TarnMemoTest, WordWrapRowsAndNavigation)
{
    // Rows of 10 columns: wrap at the margin.
    m_memo->SetOption(moBreakWordAtMargin, true);
    m_memo->SetMarginPos(10);
    m_memo->SetWordWrap(true);
    Load("aaaa bbbb cccc\n0123456789abcdefghijXY\nend\n");
    const int lh = m_memo->LineHeight();

    // Line 0 shows as two rows, so line 1 starts on row 2 and line 2 on row 5.
    EXPECT_EQ(m_memo->TextToPixelPoint({0, 1})->y(), 2 * lh);
    EXPECT_EQ(m_memo->TextToPixelPoint({10, 0})->y(), lh); // "cccc" on the second row
    EXPECT_EQ(m_memo->TextToPixelPoint({0, 2})->y(), 5 * lh);
    // Columns 2 and 12 share an x position because each wrapped row starts again at the left edge.
    EXPECT_EQ(m_memo->TextToPixelPoint({2, 0})->x(), m_memo->TextToPixelPoint({12, 0})->x());

    // Down moves by visual rows inside a line, keeping the x position.
    Source().JumpTo(2, 0);
    Key(Qt::Key_Down);
    EXPECT_EQ(Source().GetCaretPoint(), (TTextPoint{12, 0}));
    Key(Qt::Key_Down);
    EXPECT_EQ(Source().GetCaretPoint(), (TTextPoint{2, 1}));
    Key(Qt::Key_Down);
    EXPECT_EQ(Source().GetCaretPoint(), (TTextPoint{12, 1}));
    // End goes to the end of the visual row, Home to its start.
    Key(Qt::Key_End);
    // End stops at 19, the last column of the row spanning 10 to 19, instead of going on to the
    // line's end at 22.
    EXPECT_EQ(Source().GetCaretPoint(), (TTextPoint{19, 1}));
    Key(Qt::Key_Home);
    EXPECT_EQ(Source().GetCaretPoint(), (TTextPoint{10, 1}));
    Key(Qt::Key_Up);
    Key(Qt::Key_Up);
    EXPECT_EQ(Source().GetCaretPoint(), (TTextPoint{10, 0}));

    // The caret is painted on its row.
    m_memo->setFocus();
    EXPECT_EQ(m_memo->CaretRect().top(), lh);
}

TEST_F(TarnMemoTest, LineNumberColumnGrowsWhenTheWindowShowsLineTen)
{
    // Nine lines of text, but more than ten rows on screen. By default the number column fits the
    // two digits of row 10 plus one cell, which is 3 * cw.
    m_memo->SetOptions(moLineNumbers | moDrawGutter);
    m_memo->SetGutterWidth(20);
    Load("1\n2\n3\n4\n5\n6\n7\n8\n9");
    ASSERT_GT(m_memo->PageRows(), 10);
    const int cw = m_memo->CharWidth();
    EXPECT_EQ(m_memo->Layout().lineNumWidth, 3 * cw); // two digits + 1
    // Limiting line numbers to the lines that exist leaves one digit plus one cell. The text then
    // starts after the 20-pixel gutter and that column.
    m_memo->SetOption(moLimitLineNumbers, true);
    EXPECT_EQ(m_memo->Layout().lineNumWidth, 2 * cw);
    EXPECT_EQ(m_memo->Layout().textLeft, 20 + 2 * cw);
}

TEST_F(TarnMemoTest, MousePointAndPixelPointAgree)
{
    // The tab at column 0 expands to column 8, so 'a' and 'b' sit at columns 8 and 9. Each point
    // mapped to pixels must map back to the same cell; the one-pixel offset keeps it off the
    // border.
    Load("\tab\tcd\nxy\n");
    for (TTextPoint p : {TTextPoint{0, 0}, TTextPoint{8, 0}, TTextPoint{9, 0}, TTextPoint{1, 1}}) {
        const QPoint px = *m_memo->TextToPixelPoint(p);
        EXPECT_EQ(m_memo->MouseToTextPoint(px + QPoint(1, 1)), p) << p.col << "," << p.line;
    }
}

TEST_F(TarnMemoTest, HorizontalRangeReachesTheLongestLine)
{
    // A horizontal maximum of 100 is far below the line's 2000 columns, yet the scroll range plus
    // the visible width must still cover all 2000.
    m_memo->SetHorzMaxPos(100);
    Load(std::string(2000, 'x') + "\nshort\n");
    EXPECT_GE(m_memo->horizontalScrollBar()->maximum() + m_memo->VisibleColumns(), 2000);
    Source().JumpTo(1999, 0);
    m_memo->EnsureCaretVisible();
    // After EnsureCaretVisible scrolls horizontally, column 1999 maps to a point inside the
    // viewport.
    EXPECT_TRUE(m_memo->TextToPixelPoint({1999, 0}).has_value());
    EXPECT_LT(m_memo->TextToPixelPoint({1999, 0})->x(), m_memo->viewport()->width());
}

TEST_F(TarnMemoTest, HotStringsOpenAsUrls)
{
    Source().SetHighlightUrls(true);
    Load("mail user@example.com now\nsee www.example.org here\n");
    std::vector<std::string> opened;
    m_memo->OnOpenUrl = [&](const std::string& url) {
        opened.push_back(url);
    };
    QTest::mouseClick(Port(), Qt::LeftButton, {}, At(8, 0));
    QTest::mouseClick(Port(), Qt::LeftButton, {}, At(7, 1));
    ASSERT_EQ(opened.size(), 2u);
    // Both hot strings open with a scheme prefix that their text lacks.
    EXPECT_EQ(opened[0], "mailto:user@example.com");
    EXPECT_EQ(opened[1], "http://www.example.org");
}

TEST_F(TarnMemoTest, BreakpointToggleSetsImageAndLineStyle)
{
    // The images are 12 pixels, matching the 12-pixel font set up by the fixture.
    m_memo->SetGutterImages(TTarnMemo::StandardGutterImages(12));
    Load("one\ntwo\n");
    Source().JumpTo(0, 1);
    const int image = m_memo->GutterImageIndex("BreakPoint");
    m_memo->ToggleImageAndTextStyle("BreakPoint");
    EXPECT_TRUE(Source().GetImageBit(1, image));
    EXPECT_EQ(Source().GetLineTextStyle(1), kStyleBreakPoint);
    // The whole row is painted in the breakpoint background.
    const QImage shot = Render();
    const int y = m_memo->TextToPixelPoint({0, 1})->y() + 1;
    // The pixel near the right edge lies past the text, so it shows only the row's background.
    // That background must equal the colour of entry 13 in TextStyles.
    EXPECT_EQ(shot.pixelColor(m_memo->viewport()->width() - 5, y), ToQColor(m_memo->TextStyles()[13].color));
    // A second toggle clears both the image bit and the line style.
    m_memo->ToggleImageAndTextStyle("BreakPoint");
    EXPECT_FALSE(Source().GetImageBit(1, image));
    EXPECT_EQ(Source().GetLineTextStyle(1), 0);
    // Missing image: nothing happens.
    m_memo->SetGutterImages({});
    m_memo->ToggleImageAndTextStyle("BreakPoint");
    EXPECT_EQ(Source().GetLineTextStyle(1), 0);
}

TEST_F(TarnMemoTest, BadInputPaintsWithoutHanging)
{
    std::string all;
    // Every byte value except CR and LF, so those bytes stay on a single line.
    for (int c = 0; c < 256; ++c) {
        if (c != '\n' && c != '\r') {
            all.push_back(static_cast<char>(c));
        }
    }
    // A line of ten million characters, a line of 100,000 tabs that expands to some 800,000
    // columns, and the raw bytes. Only the final checks can fail; the renders must simply return.
    const std::string text = std::string(10'000'000, 'q') + "\n" + std::string(100'000, '\t') + "x\n" + all + "\n";
    Load(text);
    m_memo->SetOption(moDrawSpecialSymbols, true);
    Render();
    Source().JumpTo(0, 1);
    Key(Qt::Key_End);
    Render();
    m_memo->SetWordWrap(true);
    Render();
    m_memo->SetUseMonoFont(false);
    Render();
    // A font that is not monospaced, measured glyph by glyph.
    QFont proportional(QStringLiteral("DejaVu Sans"));
    proportional.setPixelSize(13);
    m_memo->SetEditorFont(proportional);
    // Typing "ab" in the middle of the huge line makes it 10,000,002 bytes long, with "abq" at
    // offset 5,000,000.
    Source().JumpTo(5'000'000, 0);
    QTest::keyClicks(m_memo.get(), "ab");
    Render();
    // A 1x1 viewport leaves room for almost nothing; processEvents lets the resize take effect
    // before painting.
    m_memo->resize(1, 1);
    QApplication::processEvents();
    Render();
    Key(Qt::Key_Down);
    Key(Qt::Key_PageDown);
    Render();
    EXPECT_EQ(Source().GetRawLine(0).size(), 10'000'002u);
    EXPECT_EQ(Source().GetRawLine(0).substr(5'000'000, 3), "abq");
    EXPECT_EQ(Source().GetRawLine(2), all);
}

TEST_F(TarnMemoTest, SelectionIsPaintedInSelectionColours)
{
    Load("abcdefgh\nijkl\n");
    Source().SetSelection(TSelKind::selStream, 2, 0, 2, 1);
    const QImage shot = Render();
    const QColor selBack = ToQColor(m_memo->Colors().selBack);
    const QPoint inside = *m_memo->TextToPixelPoint({5, 0}) + QPoint(1, 1);
    const QPoint before = *m_memo->TextToPixelPoint({0, 0}) + QPoint(1, 1);
    const QPoint pastEnd(m_memo->viewport()->width() - 3, inside.y()); // stream runs to the edge
    EXPECT_EQ(shot.pixelColor(inside), selBack);
    EXPECT_NE(shot.pixelColor(before), selBack);
    EXPECT_EQ(shot.pixelColor(pastEnd), selBack);
    // moSelectOnlyText stops the selection colour at the end of the text, so the pixel past the
    // end loses it.
    m_memo->SetOption(moSelectOnlyText, true);
    EXPECT_NE(Render().pixelColor(pastEnd), selBack);
}

// Records the regions the viewport is asked to paint.
class TPaintSpy : public QObject {
public:
    // Installs itself on the viewport, so only that widget's paint events are recorded.
    explicit TPaintSpy(QWidget* target)
        : m_target(target)
    {
        target->installEventFilter(this);
    }
    // Removes the filter in the destructor, so the target widget must outlive the spy. Here the
    // fixture's view outlives the local spy.
    ~TPaintSpy() override { m_target->removeEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            painted += static_cast<QPaintEvent*>(event)->region();
        }
        // Returns the base class result, false, so the paint event still reaches the widget and
        // painting goes on.
        return QObject::eventFilter(watched, event);
    }
    // The union of all regions painted so far. Assigning an empty region starts a new measurement.
    QRegion painted;

private:
    QWidget* m_target;
};

// An ordinary keystroke repaints the edited row (caret included), not the
// window; a new line repaints what moved below it.
TEST_F(TarnMemoTest, KeystrokeRepaintsOnlyTheEditedRow)
{
    std::string text;
    for (int i = 0; i < 40; ++i) {
        text += "line " + std::to_string(i) + " (text)\n";
    }
    Load(text);
    Source().JumpTo(3, 5);
    m_memo->EnsureCaretVisible();
    // Pending repaints from loading and scrolling are flushed before the spy is installed, so only
    // the keystroke's repaints are counted.
    QApplication::processEvents();
    TPaintSpy spy(Port());
    Key(Qt::Key_X);
    // Posted update requests are delivered now, so the repaint of the edited row happens before
    // the region is checked.
    QApplication::sendPostedEvents(m_memo->window(), QEvent::UpdateRequest);
    QApplication::processEvents();
    const int rowTop = m_memo->TextToPixelPoint({0, 5})->y();
    // The x was inserted at column 3, between "lin" and "e".
    EXPECT_EQ(Line(5), "linxe 5 (text)");
    EXPECT_FALSE(spy.painted.isEmpty());
    EXPECT_GE(spy.painted.boundingRect().top(), rowTop - 1);
    EXPECT_LE(spy.painted.boundingRect().bottom(), rowTop + m_memo->LineHeight());

    // With the current-line highlight, moving down repaints the two lines.
    TLineHighlight highlight;
    highlight.visible = true;
    m_memo->SetLineHighlight(highlight);
    QApplication::processEvents();
    spy.painted = QRegion();
    Key(Qt::Key_Down);
    QApplication::processEvents();
    EXPECT_TRUE(spy.painted.contains(QPoint(m_memo->viewport()->width() - 2, rowTop + 1)));
    EXPECT_TRUE(spy.painted.contains(QPoint(m_memo->viewport()->width() - 2, rowTop + m_memo->LineHeight() + 1)));
    EXPECT_LT(spy.painted.boundingRect().height(), 3 * m_memo->LineHeight());

    spy.painted = QRegion();
    Key(Qt::Key_Return);
    QApplication::processEvents();
    // A new line shifts every line below it, so the repaint reaches the bottom of the viewport.
    EXPECT_GE(spy.painted.boundingRect().bottom(), m_memo->viewport()->height() - m_memo->LineHeight());
}

// The owner's hooks: vertical scrolling, drawing over rows and gutter cells,
// annotations after the line end and the scroll hint text.
TEST_F(TarnMemoTest, OwnerHooksFireWhenTheViewDoesTheirPart)
{
    std::string text;
    for (int i = 0; i < 100; ++i) {
        text += "row " + std::to_string(i) + "\n";
    }
    Load(text);
    m_memo->SetGutterImages(TTarnMemo::StandardGutterImages(12));
    m_memo->SetOption(moShowScrollHint, true);
    m_memo->SetOption(moLineNumbers, false); // the gutter shows images only

    std::vector<int> scrolled;
    m_memo->OnVerticalScroll = [&](TTarnMemo&, int rows) {
        scrolled.push_back(rows);
    };
    // Each vertical scroll reports its signed row count; horizontal moves are not reported.
    m_memo->ScrollRows(3);
    m_memo->SetLeftColumn(2); // horizontal only: not reported
    m_memo->ScrollRows(-1);
    EXPECT_EQ(scrolled, (std::vector<int>{3, -1}));

    std::vector<int> drawnRows;
    std::vector<int> gutterLines;
    m_memo->OnCustomDraw = [&](TTarnMemo&, QPainter& p, const QRect& row, int line, int) {
        drawnRows.push_back(line);
        if (line == 4) {
            p.fillRect(row, Qt::magenta);
        }
    };
    m_memo->OnDrawGutter = [&](TTarnMemo&, QPainter&, const QRect&, int line, bool& handled) {
        gutterLines.push_back(line);
        handled = line == 2; // the breakpoint image of line 2 is left out
    };
    m_memo->OnCustomString = [](TTarnMemo&, int line, QString& extra) {
        if (line == 3) {
            extra = QStringLiteral("NOTE NOTE NOTE");
        }
    };
    m_memo->SetLeftColumn(0);
    Source().SetImageBit(2, m_memo->GutterImageIndex("BreakPoint"), true);
    const QImage shot = Render();
    ASSERT_FALSE(drawnRows.empty());
    // Custom drawing starts at the top visible line, and the row and gutter callbacks see the same
    // lines in the same order.
    EXPECT_EQ(drawnRows.front(), m_memo->TopLine());
    EXPECT_EQ(drawnRows, gutterLines);
    const int y4 = m_memo->TextToPixelPoint({0, 4})->y() + m_memo->LineHeight() / 2;
    // The magenta fill is still there at the row's right end in the finished image.
    EXPECT_EQ(shot.pixelColor(m_memo->viewport()->width() - 3, y4), QColor(Qt::magenta));
    // Nothing of the breakpoint image in line 2's gutter cell.
    const int y2 = m_memo->TextToPixelPoint({0, 2})->y();
    const QColor gutter = ToQColor(m_memo->Colors().gutterBack);
    for (int x = 0; x < m_memo->Layout().gutterWidth - 2; ++x) {
        EXPECT_EQ(shot.pixelColor(x, y2 + m_memo->LineHeight() / 2), gutter) << x;
    }
    // The annotation is drawn after the text of line 3 only.
    auto inkRight = [&](const QImage& image, int line) {
        const int y = m_memo->TextToPixelPoint({0, line})->y();
        int last = -1;
        for (int x = m_memo->Layout().textLeft; x < image.width(); ++x) {
            for (int dy = 0; dy < m_memo->LineHeight(); ++dy) {
                if (image.pixelColor(x, y + dy) != ToQColor(m_memo->Colors().back)) {
                    last = x;
                }
            }
        }
        return last;
    };
    EXPECT_GT(inkRight(shot, 3), inkRight(shot, 5) + 10 * m_memo->CharWidth());

    std::vector<QString> hints;
    m_memo->OnHintPopup = [&](TTarnMemo&, QString& hint) {
        hints.push_back(hint);
        hint.clear();
    };
    QScrollBar* bar = m_memo->verticalScrollBar();
    bar->setSliderDown(true);
    bar->setSliderPosition(10);
    bar->setSliderDown(false);
    ASSERT_FALSE(hints.empty());
    EXPECT_EQ(hints.back(), QStringLiteral("Line 11"));
}

// Gutter images from the left edge or from the right edge; a click reports
// the image under the pointer either way.
TEST_F(TarnMemoTest, GutterImagesAlignLeftOrRight)
{
    Load("one\ntwo\n");
    m_memo->SetOption(moLineNumbers, false);
    m_memo->SetGutterWidth(40);
    m_memo->SetGutterImages(TTarnMemo::StandardGutterImages(12));
    const int breakPoint = m_memo->GutterImageIndex("BreakPoint");
    Source().SetImageBit(1, breakPoint, true);
    Source().JumpTo(0, 1);
    Source().SetBookMark(3);
    // Each pair holds an image index and its x position. Aligned left, the breakpoint comes first
    // at x 0 and the bookmark follows.
    const auto left = m_memo->GutterImagesOf(1);
    ASSERT_EQ(left.size(), 2u);
    EXPECT_EQ(left[0], std::make_pair(breakPoint, 0));
    EXPECT_EQ(left[1].first, m_memo->GutterImageIndex("Bookmark3"));

    m_memo->SetGutterImagesAlign(TGutterImagesAlign::Right);
    const auto right = m_memo->GutterImagesOf(1);
    ASSERT_EQ(right.size(), 2u);
    // Aligned right, the first image lies to the right of the second, and their distance is one
    // image step. For example, with a 40-pixel gutter and a step of 12, the images start at 27 and
    // 15.
    const int size = right[0].second - right[1].second;
    EXPECT_GT(size, 0);
    // The first image's right edge reaches the last pixel of the gutter.
    EXPECT_EQ(right[0].second + size, m_memo->Layout().gutterWidth - 1);

    std::vector<int> clicked;
    m_memo->OnClickGutter = [&](TTarnMemo&, int line, int image, int) {
        EXPECT_EQ(line, 1);
        clicked.push_back(image);
    };
    const int y = m_memo->TextToPixelPoint({0, 1})->y() + m_memo->LineHeight() / 2;
    // A click on the first image reports the breakpoint index; a click at x 2, left of both
    // right-aligned images, reports -1.
    QTest::mouseClick(Port(), Qt::LeftButton, Qt::NoModifier, QPoint(right[0].second + 1, y));
    QTest::mouseClick(Port(), Qt::LeftButton, Qt::NoModifier, QPoint(2, y));
    EXPECT_EQ(clicked, (std::vector<int>{breakPoint, -1}));
}

// A hot string's underline runs under its own characters, whole, and nowhere else.
TEST_F(TarnMemoTest, HotStringUnderlineStaysUnderItsText)
{
    Source().SetHighlightUrls(true);
    Load("see www.example.org now\n");
    const QImage shot = Render();
    const QColor url = ToQColor(m_memo->TextStyles()[kStyleUrl].fontColor);
    const int left = m_memo->TextToPixelPoint({4, 0})->x();
    // The URL fills columns 4 to 18, so column 19's left edge bounds it. The underline must be a
    // row in which every pixel between these edges, one pixel in from each, has the URL colour.
    const int right = m_memo->TextToPixelPoint({19, 0})->x();
    const int top = m_memo->TextToPixelPoint({4, 0})->y();
    bool underlined = false;
    for (int y = top; y < top + m_memo->LineHeight() && !underlined; ++y) {
        bool whole = true;
        for (int x = left + 1; x < right - 1 && whole; ++x) {
            whole = shot.pixelColor(x, y) == url;
        }
        underlined = whole;
    }
    EXPECT_TRUE(underlined);
    for (int y = 0; y < shot.height(); ++y) {
        for (int x = 0; x < m_memo->Layout().textLeft; ++x) {
            ASSERT_NE(shot.pixelColor(x, y), url) << x << "," << y;
        }
        // From column 21 onward, in "now", and anywhere in the gutter, no pixel may have the URL
        // colour.
        for (int x = m_memo->TextToPixelPoint({21, 0})->x(); x < shot.width(); ++x) {
            ASSERT_NE(shot.pixelColor(x, y), url) << x << "," << y;
        }
    }
}

// Line-end and end-of-file symbols are drawn in the look of attribute byte 0.
TEST_F(TarnMemoTest, SpecialSymbolsTakeTheLookOfAttributeZero)
{
    Load("ab\ncd");
    std::vector<TMemoTextStyle> styles = m_memo->TextStyles();
    styles[0].fontColor = 0x0000FF; // pure red
    m_memo->SetTextStyles(styles);
    m_memo->SetOption(moColorSyntax, true);
    m_memo->SetOption(moDrawSpecialSymbols, true);
    const QImage shot = Render();
    for (int line = 0; line < 3; ++line) {
        // The end-of-file symbol stands on the row after the last line.
        const QPoint from = line < 2 ? At(2, line) : At(0, 1) + QPoint(0, m_memo->LineHeight());
        const int top = from.y() - m_memo->LineHeight() / 2;
        bool found = false;
        for (int y = top; y < top + m_memo->LineHeight() && !found; ++y) {
            for (int x = from.x() - 2; x < from.x() + 2 * m_memo->CharWidth() && !found; ++x) {
                const QColor c = shot.pixelColor(x, y); // thin glyphs are antialiased
                // A pixel counts as red when red exceeds both green and blue by more than 60,
                // which still catches the paler antialiased pixels of thin glyphs.
                found = c.red() - c.green() > 60 && c.red() - c.blue() > 60;
            }
        }
        EXPECT_TRUE(found) << "no symbol in the colour of attribute 0 on row " << line;
    }
}

// The caret line's frame: lines above and below, or one line below.
TEST_F(TarnMemoTest, LineHighlightShapes)
{
    Load("alpha\nbeta\ngamma\n");
    Source().JumpTo(0, 1);
    TLineHighlight highlight;
    highlight.visible = true;
    highlight.brush = 0x00FFFF; // yellow
    highlight.pen = 0xFF0000; // blue
    m_memo->SetLineHighlight(highlight);
    const int x = m_memo->viewport()->width() - 4;
    const int top = m_memo->TextToPixelPoint({0, 1})->y();
    const int bottom = top + m_memo->LineHeight() - 1;
    QImage shot = Render();
    // The default shape draws the pen colour on the row's top and bottom pixel lines and fills the
    // middle with the brush.
    EXPECT_EQ(shot.pixelColor(x, top), QColor(Qt::blue));
    EXPECT_EQ(shot.pixelColor(x, bottom), QColor(Qt::blue));
    EXPECT_EQ(shot.pixelColor(x, top + m_memo->LineHeight() / 2), QColor(Qt::yellow));

    highlight.shape = TLineHighlightShape::SingleLine;
    m_memo->SetLineHighlight(highlight);
    shot = Render();
    // SingleLine drops the top line: only the bottom keeps the pen colour.
    EXPECT_EQ(shot.pixelColor(x, top), QColor(Qt::yellow));
    EXPECT_EQ(shot.pixelColor(x, bottom), QColor(Qt::blue));
    // Other lines keep the view's background.
    EXPECT_EQ(shot.pixelColor(x, bottom + 3), ToQColor(m_memo->Colors().back));
}

TEST_F(TarnMemoTest, DefaultMenuOnlyWhenAskedAndEnabledByState)
{
    Load("alpha beta");
    QContextMenuEvent press(QContextMenuEvent::Mouse, At(2, 0), Port()->mapToGlobal(At(2, 0)));
    QApplication::sendEvent(Port(), &press);
    // Without SetUseDefaultMenu, a context-menu event creates no QMenu child at all.
    EXPECT_EQ(m_memo->findChild<QMenu*>(), nullptr) << "a view without its own menu shows none";

    m_memo->SetUseDefaultMenu(true);
    QApplication::sendEvent(Port(), &press);
    QMenu* shown = m_memo->findChild<QMenu*>();
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->isVisible());
    shown->hide();

    const auto enabled = [this] {
        std::string states;
        for (QAction* action : m_memo->PrepareDefaultMenu()->actions()) {
            if (!action->isSeparator()) {
                states += action->isEnabled() ? '1' : '0';
            }
        }
        return states; // Undo Cut Copy Paste Delete SelectAll
    };
    // With nothing to undo, no selection and nothing pasted yet, only Select All is enabled.
    EXPECT_EQ(enabled(), "000001");
    Source().SetSelection(TSelKind::selStream, 0, 0, 5, 0);
    m_clipboard.SetText("x");
    // A selection enables Cut, Copy and Delete, and clipboard text enables Paste. Undo stays off
    // because nothing has been edited.
    EXPECT_EQ(enabled(), "011111");

    QMenu* menu = m_memo->PrepareDefaultMenu();
    // actions() includes the separator that the enabled string skips, so index 2 is Cut.
    menu->actions().at(2)->trigger(); // Cut
    EXPECT_EQ(Line(0), " beta");
    EXPECT_EQ(m_clipboard.GetText().value_or(""), "alpha");
    // After the cut there is something to undo but no selection, so only Undo, Paste and Select
    // All are enabled.
    EXPECT_EQ(enabled(), "100101");

    Source().SetReadOnly(true);
    Source().SetSelection(TSelKind::selStream, 0, 0, 2, 0);
    // A read-only buffer still allows Copy and Select All, even with a selection.
    EXPECT_EQ(enabled(), "001001");
}

} // namespace
} // namespace quillet

namespace quillet {
namespace {

// The X11 primary selection: what a view selects is offered to other
// programs, and a middle click pastes the primary selection at the click.
TEST_F(TarnMemoTest, SelectionsGoToThePrimarySelectionAndAMiddleClickPastesIt)
{
    TFakePrimarySelection primary;
    // SetPrimarySelection is global, not part of the fixture. Every check below is an EXPECT, so
    // the reset to nullptr at the end always runs.
    SetPrimarySelection(&primary);
    Load("alpha beta\ngamma\n");
    // Column 7 lies inside "beta", which spans columns 6 to 9.
    QTest::mouseDClick(Port(), Qt::LeftButton, {}, At(7, 0));
    QCoreApplication::processEvents();
    EXPECT_EQ(primary.Text(), "beta") << "a double click";

    // Home and Down put the caret at (0,1); Shift+End then selects all of "gamma".
    Key(Qt::Key_Home);
    Key(Qt::Key_Down);
    Key(Qt::Key_End, Qt::ShiftModifier);
    QCoreApplication::processEvents();
    EXPECT_EQ(primary.Text(), "gamma") << "Shift+End";

    QTest::mousePress(Port(), Qt::LeftButton, {}, At(0, 0));
    QTest::mouseMove(Port(), At(5, 0));
    QTest::mouseRelease(Port(), Qt::LeftButton, {}, At(5, 0));
    QCoreApplication::processEvents();
    EXPECT_EQ(primary.Text(), "alpha") << "a drag";

    primary.SimulateForeignSelection("XY\nZ");
    QTest::mouseClick(Port(), Qt::MiddleButton, {}, At(2, 1));
    EXPECT_EQ(Line(1), "gaXY");
    EXPECT_EQ(Line(2), "Zmma");
    EXPECT_EQ(Line(0), "alpha beta") << "the selection is not replaced";

    Source().SetReadOnly(true);
    // With the buffer read-only, the middle click inserts nothing.
    QTest::mouseClick(Port(), Qt::MiddleButton, {}, At(0, 0));
    EXPECT_EQ(Line(0), "alpha beta");
    SetPrimarySelection(nullptr);
}

} // namespace
} // namespace quillet
