/*
 * Drives a TMemoSource through caret moves, deletes, overwrite typing, word jumps, selections,
 * indenting and smart tab on lines of multi-byte UTF-8 text, and checks the results both in screen
 * cells and in raw bytes. Each test loads text into the fixture's buffer, acts through the
 * buffer's editing calls, and compares columns or raw lines. Caret() reads the caret column and
 * also asserts that the caret sits on a character start. Wide CJK characters and emoji fill two
 * cells, a base with its combining marks fills one, and each invalid byte is one cell of its own.
 */
#include "core/CodePages.h"
#include "core/LineChars.h"
#include "support/BufferText.h"
#include "support/SystemCodePageGuard.h"
#include "text/MemoSource.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace quillet {
namespace {

using test::JoinedLines;

// A buffer in the UTF-8 mode with tab stops every 4 columns.
class MemoSourceUtf8 : public ::testing::Test {
protected:
    // With stops every 4 columns, a tab that starts at column 7 ends at column 8; the stops in the
    // first test rely on this.
    MemoSourceUtf8() { s.SetTabStops("4"); }

    // The caret's column, after checking that it sits on a character start.
    int Caret()
    {
        const int line = s.GetCurLine();
        const std::string_view raw = s.GetRawLine(line);
        // ColToRaw maps the cell column to a byte offset; LineCharStart must give that same offset
        // back, or the caret sits inside a multi-byte sequence.
        const int at = s.ColToRaw(line, s.GetCurChar());
        // A caret past the last byte has no character under it, so only offsets inside the line
        // are checked.
        if (static_cast<std::size_t>(at) < raw.size()) {
            EXPECT_EQ(LineCharStart(raw, static_cast<std::size_t>(at)), static_cast<std::size_t>(at));
        }
        return s.GetCurChar();
    }

    // Declared before s, so the UTF-8 code page is in force while the buffer is built, and it is
    // restored only after the buffer is destroyed.
    test::TSystemCodePageGuard guard{kCpUtf8};
    TMemoSource s;
};

// a é 漢 😀 e+acute tab b invalid-byte z: the caret steps over whole
// characters, a mark with its base, a wide character in one step.
TEST_F(MemoSourceUtf8, CaretStepsOverWholeCharacters)
{
    s.LoadFromText("a\xC3\xA9\xE6\xBC\xA2\xF0\x9F\x98\x80"
                   "e\xCC\x81\tb\xFFz");
    // Cells: a 0, é 1, 漢 2–3, 😀 4–5, e with its mark 6, the tab 7 (next stop 8), b 8, the invalid
    // byte 9, z 10, and the line end 11.
    const std::vector<int> stops = {0, 1, 2, 4, 6, 7, 8, 9, 10, 11};
    for (std::size_t k = 1; k < stops.size(); ++k) {
        s.CursorRight();
        EXPECT_EQ(Caret(), stops[k]) << "right, step " << k;
    }
    // k-- > 0 tests before it decrements, so k runs from 8 down to 0 and each leftward step is
    // checked against the stop before it.
    for (std::size_t k = stops.size() - 1; k-- > 0;) {
        s.CursorLeft();
        EXPECT_EQ(Caret(), stops[k]) << "left, step " << k;
    }
}

TEST_F(MemoSourceUtf8, VerticalMovesAndJumpsLandOnCharacterStarts)
{
    s.LoadFromText("abcdef\n\xE6\xBC\xA2\xE5\xAD\x97x\n\xD0\xB6\xD1\x83\xD0\xBA");
    // JumpTo takes the column first, then the line.
    s.JumpTo(3, 0);
    s.CursorDown();
    EXPECT_EQ(Caret(), 2) << "column 3 is inside 字, which starts at 2";
    s.CursorDown();
    EXPECT_EQ(Caret(), 2) << "жук: one cell each";
    // Column 1 is the second cell of 漢, so the caret snaps back to 0.
    s.JumpTo(1, 1);
    EXPECT_EQ(Caret(), 0);
    s.JumpToLineEnd();
    // 漢 and 字 take two cells each and x takes one: 5 cells, though the line holds 7 bytes.
    EXPECT_EQ(Caret(), 5);
    s.JumpToLineBegin();
    EXPECT_EQ(Caret(), 0);
}

// Delete and Backspace remove one caret stop: a whole character, a base with
// its combining marks, an invalid byte alone; Undo gives the bytes back.
TEST_F(MemoSourceUtf8, DeleteAndBackspaceRemoveWholeCharacters)
{
    struct Case {
        const char* name;
        std::string line;
        int col;
        bool backspace;
        std::string after;
        int caret;
    };
    // col is the caret column before the edit and caret the column after it; a backspace from 3,
    // just after 漢 in cells 1–2, lands at 1. In the truncated case E6 BC lacks its third byte, so
    // E6 is one stop and Delete leaves BC behind.
    const std::vector<Case> cases = {
        {"delete a wide character",
            "a\xE6\xBC\xA2"
            "b",
            1,
            false,
            "ab",
            1},
        {"backspace a wide character",
            "a\xE6\xBC\xA2"
            "b",
            3,
            true,
            "ab",
            1},
        {"backspace a 4-byte emoji", "a\xF0\x9F\x98\x80", 3, true, "a", 1},
        {"backspace a base with its marks", "xe\xCC\x81\xCC\x82y", 2, true, "xy", 1},
        {"delete a base with its marks", "xe\xCC\x81y", 1, false, "xy", 1},
        {"backspace a 2-byte letter",
            "\xC5\x81\xC3\xB3"
            "d",
            2,
            true,
            "\xC5\x81"
            "d",
            1},
        {"invalid bytes go one by one",
            "a\xFF\xFE"
            "b",
            2,
            true,
            "a\xFE"
            "b",
            1},
        {"truncated sequence at the end", "a\xE6\xBC", 1, false, "a\xBC", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        s.LoadFromText(c.line);
        s.SetKeepTrailingBlanks(true);
        s.JumpTo(c.col, 0);
        if (c.backspace) {
            s.DeleteCharLeft();
        } else {
            s.DeleteCharRight();
        }
        EXPECT_EQ(s.GetRawLine(0), c.after);
        EXPECT_EQ(Caret(), c.caret);
        // Undo must restore the exact original bytes, the marks and invalid bytes included.
        s.Undo();
        EXPECT_EQ(s.GetRawLine(0), c.line);
    }
}

TEST_F(MemoSourceUtf8, OverwriteReplacesWholeCharacters)
{
    struct Case {
        const char* name;
        std::string line;
        int col;
        std::string typed;
        std::string after;
    };
    // In overwrite mode a typed character replaces every cell of the character it lands on: in the
    // third case a and b fill 漢, and c lands on 字 and takes both its cells, leaving x.
    const std::vector<Case> cases = {
        {"one letter over a wide character", "\xE6\xBC\xA2\xE5\xAD\x97", 0, "a", "a\xE5\xAD\x97"},
        {"two letters over a wide character", "\xE6\xBC\xA2\xE5\xAD\x97", 0, "ab", "ab\xE5\xAD\x97"},
        {"three cells reach into the second", "\xE6\xBC\xA2\xE5\xAD\x97x", 0, "abc", "abcx"},
        {"a 2-byte letter over ASCII",
            "abc",
            0,
            "\xD0\xB6",
            "\xD0\xB6"
            "bc"},
        {"over a base with its mark", "e\xCC\x81x", 0, "o", "ox"},
        {"a combining mark adds to the character", "ex", 1, "\xCC\x81", "e\xCC\x81x"},
    };
    // GetOverwrite is read on the class, so the setting reaches beyond this buffer; putting it
    // back after each typing leaves other tests on the value they found.
    const bool was = TMemoSource::GetOverwrite();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        s.LoadFromText(c.line);
        s.SetOverwrite(true);
        s.JumpTo(c.col, 0);
        s.TypeText(c.typed);
        s.SetOverwrite(was);
        EXPECT_EQ(s.GetRawLine(0), c.after);
    }
}

// Words are made of letters of any script; the caret jumps between them.
TEST_F(MemoSourceUtf8, WordMovementAndSelection)
{
    const std::string line = "caf\xC3\xA9 \xC5\x81\xC3\xB3"
                             "d\xC5\xBA \xD0\xB6\xD1\x83\xD0\xBA \xE6\xBC\xA2\xE5\xAD\x97";
    s.LoadFromText(line); // café Łódź жук 漢字: words at 0, 5, 10 and 14; ends at 18
    const std::vector<int> right = {5, 10, 14, 18};
    for (int col : right) {
        s.JumpWordRight();
        EXPECT_EQ(Caret(), col);
    }
    const std::vector<int> left = {14, 10, 5, 0};
    for (int col : left) {
        s.JumpWordLeft();
        EXPECT_EQ(Caret(), col);
    }
    // GetTextAt returns the whole word around a column: 6 is inside Łódź, and 15 is the second
    // cell of 漢, yet all of 漢字 comes back.
    EXPECT_EQ(s.GetTextAt(6, 0),
        "\xC5\x81\xC3\xB3"
        "d\xC5\xBA");
    EXPECT_EQ(s.GetTextAt(15, 0), "\xE6\xBC\xA2\xE5\xAD\x97");
    s.JumpTo(11, 0);
    s.MarkWord();
    EXPECT_EQ(s.GetSelectionStrings(), std::vector<std::string>{"\xD0\xB6\xD1\x83\xD0\xBA"});
    s.ClearSelection();
    s.JumpTo(5, 0);
    // From the start of Łódź, DeleteWordRight removes the word and the blank after it, so жук
    // moves up to column 5.
    s.DeleteWordRight();
    EXPECT_EQ(s.GetRawLine(0), "caf\xC3\xA9 \xD0\xB6\xD1\x83\xD0\xBA \xE6\xBC\xA2\xE5\xAD\x97");
}

// A columnar edge through a wide character takes the character whole, in
// the copy and in the delete alike.
TEST_F(MemoSourceUtf8, ColumnarSelectionNeverSplitsACharacter)
{
    const std::string kan = "\xE6\xBC\xA2"; // 漢
    const std::string zi = "\xE5\xAD\x97"; // 字
    s.LoadFromText("a" + kan + "b\nxyzw\n" + zi + "cde\n" + zi + zi + "f");
    s.SetSelection(TSelKind::selColumn, 2, 0, 2, 3);
    EXPECT_EQ(s.GetSelectionStrings(), (std::vector<std::string>{kan, "z", "c", zi}));
    s.DeleteBlock();
    EXPECT_EQ(JoinedLines(s), "ab\nxyw\n" + zi + "de\n" + zi + "f");
    EXPECT_EQ(Caret(), 2);
    s.Undo();
    EXPECT_EQ(JoinedLines(s), "a" + kan + "b\nxyzw\n" + zi + "cde\n" + zi + zi + "f");

    s.SetSelection(TSelKind::selColumn, 0, 0, 1, 3);
    EXPECT_EQ(s.GetSelectionStrings(), (std::vector<std::string>{"a" + kan, "xy", zi, zi}));
}

// Shift with the arrows selects whole characters; cutting the selection and
// indenting the block keep every other byte.
TEST_F(MemoSourceUtf8, StreamSelectionAndBlockIndentKeepCharactersWhole)
{
    s.LoadFromText("a\xE6\xBC\xA2"
                   "e\xCC\x81"
                   "b\n\xD0\xB6\xFF");
    // The caret starts at 1, just before 漢; the two MarkRight steps take 漢 and then e with its
    // mark, each in one step.
    s.JumpTo(1, 0);
    s.MarkRight();
    s.MarkRight();
    EXPECT_EQ(s.GetSelectionStrings(),
        std::vector<std::string>{"\xE6\xBC\xA2"
                                 "e\xCC\x81"});
    s.MarkDown();
    EXPECT_EQ(s.GetSelectionStrings(),
        (std::vector<std::string>{"\xE6\xBC\xA2"
                                  "e\xCC\x81"
                                  "b",
            "\xD0\xB6\xFF"}));
    s.DeleteBlock();
    EXPECT_EQ(JoinedLines(s), "a");
    s.Undo();
    s.SetSelection(TSelKind::selStream, 0, 0, 2, 1);
    s.IndentBlock("\t");
    EXPECT_EQ(JoinedLines(s),
        "\ta\xE6\xBC\xA2"
        "e\xCC\x81"
        "b\n\t\xD0\xB6\xFF");
    s.SetSelection(TSelKind::selStream, 0, 0, 7, 1);
    // The indent added one tab to each line; outdenting the same two lines takes exactly those
    // tabs off and leaves the multi-byte and invalid bytes untouched.
    s.OutDentBlock("\t");
    EXPECT_EQ(JoinedLines(s),
        "a\xE6\xBC\xA2"
        "e\xCC\x81"
        "b\n\xD0\xB6\xFF");
}

TEST_F(MemoSourceUtf8, SmartTabAndAutoIndentCountCells)
{
    s.SetOptions(s.Options() | soSmartTab | soAutoIndent);
    // Smart tab lines up under the next word of the line above, in cells.
    s.LoadFromText("\xE6\xBC\xA2\xE5\xAD\x97 word\nx");
    s.JumpTo(0, 1);
    s.PressTab();
    EXPECT_EQ(s.GetRawLine(1), "     x");
    EXPECT_EQ(Caret(), 5);

    s.LoadFromText("  \xD0\xB6\xD1\x83\xD0\xBA");
    // Column 5 is the line end: 2 blanks plus 3 one-cell letters. Auto indent copies the two
    // leading blanks, and the new line keeps them even though nothing follows.
    s.JumpTo(5, 0);
    s.PressEnter();
    EXPECT_EQ(s.GetRawLine(1), "  ");
    EXPECT_EQ(Caret(), 2);
}

} // namespace
} // namespace quillet
