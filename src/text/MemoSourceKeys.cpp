// Composite keys of TMemoSource: Enter, Tab, Shift+Tab, Backspace, Delete, the
// delete-line family and typing.
#include "core/LineChars.h"
#include "text/MemoSource.h"

#include <algorithm>

namespace quillet {

namespace {

// Only space and tab count as blanks here, so any other whitespace byte is treated as text when
// measuring indentation.
bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

// Display column of the first non-blank character, or the line's length.
int FirstNonBlankCol(std::string_view raw, const TTabStops& stops)
{
    // Counts the leading blank bytes, then converts that raw index to a display column through the
    // tab stops, so a leading tab counts for its whole span rather than one byte.
    std::size_t i = 0;
    while (i < raw.size() && IsBlank(raw[i])) {
        ++i;
    }
    return tabs::RawToCol(raw, static_cast<int>(i), stops);
}

} // namespace

void TMemoSource::TypeText(std::string_view text)
{
    // Returns before CheckOverwriteBlock and BeginUpdate, so empty text or a read-only line leaves
    // the block and the undo history untouched.
    if (text.empty() || ReadOnlyLine()) {
        return;
    }
    CheckOverwriteBlock();
    BeginUpdate(5);
    int line = GetCurLine();
    int col = GetCurChar();
    // Overwrite only applies while the caret is inside the text of an existing line; past the line
    // end or below the last line the text is simply inserted.
    if (GetOverwrite() && line < GetStrCount() && col < LineLength(line)) {
        // Overwrite replaces as many display columns as the text is long.
        std::string_view raw = GetRawLine(line);
        // a is the caret's raw index, and b is the raw index of the column that many cells further
        // on; typing "xy" at column 3 of "abcdef" gives a = 3 and b = 5.
        int a = ColToRaw(line, col);
        int b = tabs::ColToRaw(raw, col + static_cast<int>(text.size()), m_tabStops);
        if (BufferIsUtf8()) {
            // One whole character replaced for each character typed.
            std::size_t end = static_cast<std::size_t>(a);
            // Each step of k over a typed character moves end past one whole character of the
            // line, so typing the two-byte "é" replaces one character and not two columns.
            for (std::size_t k = 0; k < text.size(); k = NextLineChar(text, k)) {
                end = NextLineChar(raw, end);
            }
            b = static_cast<int>(end);
        }
        // The end is clamped to the line's length, and at least one byte is removed; for example,
        // typing over a tab spanning columns 0 to 4 gives b equal to a, and the count of 1 still
        // removes the tab.
        DeleteRight(std::max(1, std::min(b, static_cast<int>(raw.size())) - a));
    }
    // Taken after any overwrite deletion, so that the caret lands at the display column just past
    // the inserted bytes, for example at the next stop when a tab is typed.
    int before = ColToRaw(GetCurLine(), col);
    if (InsertEx(text, {}) > 0) {
        int after = RawToCol(GetCurLine(), before + static_cast<int>(text.size()));
        Navigate(0, after - col);
    }
    EndUpdate();
}

void TMemoSource::PressEnter()
{
    // Overwrite Enter changes no text and only moves to the next line: with auto-indent it keeps
    // the column when the caret is at or before the first non-blank, and otherwise takes the next
    // line's first non-blank column.
    if (GetOverwrite()) {
        BeginUpdate(40);
        int line = GetCurLine();
        int target = 0;
        if (HasOption(soAutoIndent)) {
            int first = FirstNonBlankCol(GetRawLine(line), m_tabStops);
            target = GetCurChar() <= first ? GetCurChar() : FirstNonBlankCol(GetRawLine(line + 1), m_tabStops);
        }
        Navigate(1, target - GetCurChar());
        EndUpdate();
        return;
    }
    // This check comes after the overwrite branch, so in a read-only source an overwrite Enter
    // still moves the caret.
    if (m_readOnly) {
        return;
    }
    CheckOverwriteBlock();
    BeginUpdate(40);
    int line = GetCurLine();
    int col = GetCurChar();
    // A caret below the last line first gets lines appended up to its own, so that there is a line
    // to break.
    if (line >= GetStrCount() && !m_readOnly) {
        AppendLinesTo(line);
    }
    if (LineIsReadOnly(line)) {
        EndUpdate();
        return;
    }
    // Scans upward from the caret line, clamped to the last line, and returns the first non-blank
    // column of the nearest non-empty line, or 0 when every line is empty.
    auto nearestIndent = [&]() {
        for (int l = std::min(line, GetStrCount() - 1); l >= 0; --l) {
            std::string_view raw = GetRawLine(l);
            if (!raw.empty()) {
                return FirstNonBlankCol(raw, m_tabStops);
            }
        }
        return 0;
    };
    int indent = 0;
    if (HasOption(soAutoIndent)) {
        std::string_view raw = GetRawLine(line);
        int first = FirstNonBlankCol(raw, m_tabStops);
        bool startsBlank = !raw.empty() && IsBlank(raw[0]);
        // For "    foo": a caret at 0 gives 0, a caret at 2 (inside the blanks) gives 2, and a
        // caret at 6 gives 4 from nearestIndent, which reads this same non-empty line.
        if (raw.empty() || (col == 0 && !startsBlank)) {
            indent = nearestIndent();
        } else if (col > 0 && col <= first) {
            indent = col;
        } else if (col > first) {
            indent = nearestIndent();
        } else {
            indent = 0;
        }
    }
    // Copied before BreakLine splits the line, so it still holds the original leading characters
    // that soUsePrevIndent reuses.
    std::string prevPrefix(GetRawLine(line));
    BreakLine();
    JumpTo(0, line + 1);
    if (HasOption(soAutoIndent) && indent > 0) {
        std::string unit;
        if (!HasOption(soUseTabCharacter)) {
            unit.assign(static_cast<std::size_t>(indent), ' ');
        } else if (HasOption(soUsePrevIndent)) {
            // Keeps the tabs of the previous line's indentation and turns every other byte into a
            // space, then pads with spaces when the copied prefix is shorter than the indent.
            int rawEnd = std::min(tabs::ColToRaw(prevPrefix, indent, m_tabStops), static_cast<int>(prevPrefix.size()));
            unit = prevPrefix.substr(0, static_cast<std::size_t>(rawEnd));
            for (char& c : unit) {
                if (c != '\t') {
                    c = ' ';
                }
            }
            int have = tabs::DisplayLength(unit, m_tabStops);
            if (have < indent) {
                unit.append(static_cast<std::size_t>(indent - have), ' ');
            }
        } else if (HasOption(soOptimalFill)) {
            // Adds tabs while the next stop stays within the indent, then spaces; with stops every
            // 4 columns an indent of 10 gives two tabs and two spaces.
            int c = 0;
            while (m_tabStops.NextStop(c) <= indent) {
                unit.push_back('\t');
                c = m_tabStops.NextStop(c);
            }
            unit.append(static_cast<std::size_t>(indent - c), ' ');
        } else {
            unit.assign(static_cast<std::size_t>(indent), ' ');
        }
        InsertEx(unit, {});
        // Moves the caret to the display column just after the inserted fill, which differs from
        // its byte count when the fill holds tabs.
        Navigate(0, RawToCol(line + 1, static_cast<int>(unit.size())) - GetCurChar());
    }
    EndUpdate();
}

int TMemoSource::SmartTabColumn(int line, int col) const
{
    // Uses the nearest line above that is longer than col; if that line is indented past col, its
    // indent is returned, so with "    x" above, column 1 gives 4.
    for (int l = line - 1; l >= 0; --l) {
        if (LineLength(l) <= col) {
            continue;
        }
        std::string text = GetExpandedLine(l);
        int first = FirstNonBlankCol(GetRawLine(l), m_tabStops);
        if (first > col) {
            return first;
        }
        std::size_t i = static_cast<std::size_t>(col);
        while (i < text.size() && IsWordChar(static_cast<unsigned char>(text[i]))) {
            ++i;
        }
        while (i < text.size() && IsDelimiter(static_cast<unsigned char>(text[i]))) {
            ++i;
        }
        // Skips the rest of the word under col and the delimiters after it, landing on the next
        // word; it returns col when the line ends first, and -1 when no line above is long enough.
        return i < text.size() ? static_cast<int>(i) : col;
    }
    return -1;
}

void TMemoSource::PressTab()
{
    if (m_readOnly) {
        return;
    }
    BeginUpdate(52);
    // The undo block groups the deletion of a one-line selection with the insertion, so a single
    // undo reverts both.
    BeginUndoBlock();
    if (HasSelection() && GetSelectionRect().top == GetSelectionRect().bottom) {
        DeleteBlock();
    }
    int col = GetCurChar();
    int target = m_tabStops.NextStop(col);
    if (HasOption(soSmartTab)) {
        int smart = SmartTabColumn(GetCurLine(), col);
        if (smart >= 0) {
            target = smart;
        }
    }
    // A tab character is inserted as one byte whatever the target, while the space fill covers
    // exactly the distance to the target, which is empty when the target is not right of the
    // caret.
    std::string unit = HasOption(soUseTabCharacter)
        ? std::string("\t")
        : std::string(static_cast<std::size_t>(std::max(target - col, 0)), ' ');
    if (HasSelection() && ClampedRect().bottom > ClampedRect().top) {
        IndentBlock(unit);
    } else if (GetOverwrite()) {
        Navigate(0, target - col);
    } else if (!unit.empty() && !ReadOnlyLine()) {
        int raw = ColToRaw(GetCurLine(), col);
        // A caret in virtual space past the end: line "ab" with the caret at 5 gives raw 2 + 3 =
        // 5.
        if (col > LineLength(GetCurLine())) {
            raw = static_cast<int>(GetRawLine(GetCurLine()).size()) + col - LineLength(GetCurLine());
        }
        if (InsertEx(unit, {}) > 0) {
            Navigate(0, RawToCol(GetCurLine(), raw + static_cast<int>(unit.size())) - col);
        }
    }
    EndUndoBlock();
    EndUpdate();
}

void TMemoSource::PressShiftTab()
{
    // With a multi-line selection, the outdent amount is the distance from its left column to the
    // stop at or after it, or to the smart column read from above its top line; a distance of zero
    // or less passes an empty string.
    if (HasSelection() && ClampedRect().bottom > ClampedRect().top) {
        int startCol = GetSelectionRect().left;
        int stop = m_tabStops.StopAtOrAfter(startCol);
        if (HasOption(soSmartTab)) {
            int smart = SmartTabColumn(GetSelectionRect().top, stop);
            if (smart >= 0) {
                stop = smart;
            }
        }
        int u = stop - startCol;
        if (u <= 0) {
            OutDentBlock({});
        } else {
            OutDentBlock(std::string(static_cast<std::size_t>(u), ' '));
        }
        return;
    }
    int col = GetCurChar();
    // Without a multi-line selection, only the caret moves back to the previous stop; no text is
    // removed.
    Navigate(0, m_tabStops.PrevStop(col) - col);
}

void TMemoSource::DeleteCharLeft()
{
    if (CheckOverwriteBlock()) {
        return;
    }
    int line = GetCurLine();
    int col = GetCurChar();
    BeginUpdate(8);
    if (col == 0) {
        if (line > 0) {
            JumpTo(LineLength(line - 1), line - 1);
            JoinLines();
        }
        EndUpdate();
        return;
    }
    // Past the line end or below the last line, there is nothing to delete, and the caret only
    // steps one column left.
    if (line >= GetStrCount() || col > LineLength(line)) {
        Navigate(0, -1);
        EndUpdate();
        return;
    }
    if (ReadOnlyLine()) {
        CursorLeft();
        EndUpdate();
        return;
    }
    std::string_view raw = GetRawLine(line);
    int rawCaret = ColToRaw(line, col);
    // True when every byte before the caret is a blank, that is, when the caret sits in the
    // indentation.
    bool blanksOnly = true;
    for (int i = 0; i < rawCaret && i < static_cast<int>(raw.size()); ++i) {
        if (!IsBlank(raw[static_cast<std::size_t>(i)])) {
            blanksOnly = false;
            break;
        }
    }
    if (HasOption(soBackUnindents) && blanksOnly) {
        int target = 0;
        // Takes the nearest non-empty line above whose indent is at or left of col, steps back
        // from col over spaces and then over non-spaces, and lands on a word start; with "    foo"
        // above and the caret at 6, the target is 4.
        for (int l = line - 1; l >= 0; --l) {
            std::string_view above = GetRawLine(l);
            if (above.empty() || FirstNonBlankCol(above, m_tabStops) > col) {
                continue;
            }
            std::string text = tabs::Expand(above, m_tabStops);
            int p = std::min(col, static_cast<int>(text.size()));
            while (p > 0 && text[static_cast<std::size_t>(p - 1)] == ' ') {
                --p;
            }
            while (p > 0 && text[static_cast<std::size_t>(p - 1)] != ' ') {
                --p;
            }
            target = p;
            break;
        }
        if (target >= col) {
            target = 0;
        }
        // Deleting columns may remove a tab whose span crossed the target, so spaces are added
        // back until the indent reaches the target.
        if (HasOption(soUseTabCharacter)) {
            DeleteColumns(line, target, col - target);
            int have = FirstNonBlankCol(GetRawLine(line), m_tabStops);
            int len = LineLength(line);
            int indentNow = std::min(have, len);
            if (indentNow < target) {
                JumpTo(indentNow, line);
                InsertEx(std::string(static_cast<std::size_t>(target - indentNow), ' '), {});
            }
        } else {
            JumpTo(0, line);
            DeleteRight(ColToRaw(line, col - target));
        }
        JumpTo(target, line);
        EndUpdate();
        return;
    }
    int spanStart = 0;
    // spanStart receives the start column of the character covering col - 1, so the caret moves
    // there and a tab or wide character is deleted from its start.
    tabs::ColToRaw(raw, col - 1, m_tabStops, &spanStart);
    JumpTo(spanStart, line);
    DeleteRight(1);
    EndUpdate();
}

void TMemoSource::DeleteCharRight()
{
    if (CheckOverwriteBlock()) {
        return;
    }
    int line = GetCurLine();
    // Below the last line nothing happens; at or past the line end the next line is joined onto
    // this one.
    if (line >= GetStrCount()) {
        return;
    }
    if (GetCurChar() < LineLength(line)) {
        DeleteRight(1);
    } else {
        JoinLines();
    }
}

void TMemoSource::DeleteLine()
{
    if (ReadOnlyLine() || GetCurLine() >= GetStrCount()) {
        return;
    }
    BeginUpdate(9);
    JumpToLineBegin();
    // INT_MAX serves as a count large enough to clear the whole line, and JoinLines then pulls the
    // next line up into the now-empty line.
    DeleteRight(INT_MAX);
    if (GetStrCount() > 0) {
        JoinLines();
    }
    EndUpdate();
}

void TMemoSource::DeleteToLineBegin()
{
    if (ReadOnlyLine() || GetCurLine() >= GetStrCount()) {
        return;
    }
    BeginUpdate(10);
    int line = GetCurLine();
    // A caret past the line end is clamped, and the column is converted to a byte count, so tabs
    // and multi-byte characters are removed whole.
    int col = std::min(GetCurChar(), LineLength(line));
    int count = ColToRaw(line, col);
    JumpTo(0, line);
    DeleteRight(count);
    EndUpdate();
}

void TMemoSource::DeleteToLineEnd()
{
    BeginUpdate(6);
    // Deletes from the caret to the line end, with INT_MAX as the largest count.
    DeleteRight(INT_MAX);
    EndUpdate();
}

} // namespace quillet
