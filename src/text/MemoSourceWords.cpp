// Word operations and bracket matching of TMemoSource. Word boundaries come from
// the buffer's delimiter set; columns are display columns.
#include "core/LineChars.h"
#include "core/Unicode.h"
#include "text/MemoSource.h"

#include <algorithm>

namespace quillet {

namespace {

// Eight bracket characters are paired here, angle brackets included. For any other character the
// function returns 0 and leaves opening unset, so callers initialize it before the call.
char PartnerOf(char c, bool& opening)
{
    switch (c) {
    case '(':
        opening = true;
        return ')';
    case '[':
        opening = true;
        return ']';
    case '{':
        opening = true;
        return '}';
    case '<':
        opening = true;
        return '>';
    case ')':
        opening = false;
        return '(';
    case ']':
        opening = false;
        return '[';
    case '}':
        opening = false;
        return '{';
    case '>':
        opening = false;
        return '<';
    default:
        return 0;
    }
}

} // namespace

// ---- Words -------------------------------------------------------------------------------------

bool TMemoSource::IsWordCode(char32_t c) const
{
    // ASCII codes, and any code below 0x100 in a buffer that is not UTF-8, go through the buffer's
    // own delimiter set. Higher codes use Unicode classification, and U+FFFD never counts as a
    // word character.
    if (c < 0x80 || (c < 0x100 && !BufferIsUtf8())) {
        return IsWordChar(static_cast<unsigned char>(c));
    }
    return c != U'\uFFFD' && quillet::IsWordChar(c);
}

std::pair<int, int> TMemoSource::WordBounds(int col, int line, TWordSelectionType type) const
{
    // Cells are indexed by display column. The result is a 1-based, inclusive pair, and {0,0}
    // means no word was found. Example: in "foo  bar", col 3 scans right to 5, giving {6,8}. At
    // col 1, wsWordWithSpace gives {1,4} and wsUntilNextWord gives {1,5}.
    const std::u32string t = GetCellCodes(line);
    int n = static_cast<int>(t.size());
    if (n == 0) {
        return {0, 0};
    }
    auto word = [&](int i) {
        return IsWordCode(t[static_cast<std::size_t>(i)]);
    };
    // A column past the line end is clamped to the last cell, so it still finds the word that ends
    // the line.
    int p = std::clamp(col, 0, n - 1);
    if (word(p)) {
        while (p > 0 && word(p - 1)) {
            --p;
        }
    } else {
        while (p < n && !word(p)) {
            ++p;
        }
        if (p == n) {
            return {0, 0};
        }
    }
    int start = p;
    int end = p;
    while (end + 1 < n && word(end + 1)) {
        ++end;
    }
    if (type == TWordSelectionType::wsWordWithSpace) {
        if (end + 1 < n && t[static_cast<std::size_t>(end + 1)] == ' ') {
            ++end;
        }
    } else if (type == TWordSelectionType::wsUntilNextWord) {
        while (end + 1 < n && !word(end + 1)) {
            ++end;
        }
    }
    return {start + 1, end + 1};
}

std::string TMemoSource::GetTextAt(int col, int line) const
{
    auto [start, end] = WordBounds(col, line, TWordSelectionType::wsWordOnly);
    if (start == 0) {
        return {};
    }
    // In a buffer that is not UTF-8, cells map one to one onto the expanded line, so the 1-based
    // pair becomes an offset start-1 with a length of end-start+1.
    if (!BufferIsUtf8()) {
        // One byte per column: the word as shown, tabs expanded.
        return GetExpandedLine(line).substr(
            static_cast<std::size_t>(start - 1), static_cast<std::size_t>(end - start + 1));
    }
    const std::string_view raw = GetRawLine(line);
    // Column start-1 is the first cell of the word and column end is the cell after it. The end is
    // clamped to the raw size, and the length never drops below zero.
    const int a = ColToRaw(line, start - 1);
    const int b = std::min(ColToRaw(line, end), static_cast<int>(raw.size()));
    return std::string(raw.substr(static_cast<std::size_t>(a), static_cast<std::size_t>(std::max(b - a, 0))));
}

void TMemoSource::MarkWord()
{
    MarkWordWithType(TWordSelectionType::wsWordOnly);
}

void TMemoSource::MarkWordWithType(TWordSelectionType type)
{
    int line = GetCurLine();
    auto [start, end] = WordBounds(GetCurChar(), line, type);
    if (start == 0) {
        return;
    }
    BeginUpdate(30);
    bool wasSelecting = m_selecting;
    m_selecting = true;
    // The 1-based inclusive pair becomes the half-open column range [start-1, end), and the caret
    // is placed just after the word. When there is no word, nothing changes.
    StoreSelection(FilterKind(TSelKind::selStream), {start - 1, line, end, line});
    JumpTo(end, line);
    m_selecting = wasSelecting;
    EndUpdate();
}

void TMemoSource::JumpWordRight()
{
    int line = GetCurLine();
    int col = GetCurChar();
    const std::u32string t = GetCellCodes(line);
    int n = static_cast<int>(t.size());
    BeginUpdate(2);
    // At or past the line end the caret goes to the start of the next line; on the last line it
    // stays where it is. Otherwise the rest of the current word and then the gap are skipped.
    // Example: in "foo  bar", col 1 lands on col 5.
    if (col >= n) {
        if (line + 1 < GetStrCount()) {
            JumpTo(0, line + 1);
        }
        EndUpdate();
        return;
    }
    int p = col;
    while (p < n && IsWordCode(t[static_cast<std::size_t>(p)])) {
        ++p;
    }
    while (p < n && !IsWordCode(t[static_cast<std::size_t>(p)])) {
        ++p;
    }
    JumpTo(p, line);
    EndUpdate();
}

void TMemoSource::JumpWordLeft()
{
    int line = GetCurLine();
    const std::u32string t = GetCellCodes(line);
    // The caret is clamped to the line length. The gap to its left is skipped, then the word.
    // Example: in "foo  bar", col 7 goes to 5 and then, from 5, to 0. With only a gap before the
    // caret, it moves to the end of the previous line, or to 0,0 on the first line.
    int p = std::min(GetCurChar(), static_cast<int>(t.size()));
    BeginUpdate(2);
    while (p > 0 && !IsWordCode(t[static_cast<std::size_t>(p - 1)])) {
        --p;
    }
    if (p > 0) {
        while (p > 0 && IsWordCode(t[static_cast<std::size_t>(p - 1)])) {
            --p;
        }
        JumpTo(p, line);
    } else if (line > 0) {
        JumpTo(LineLength(line - 1), line - 1);
    } else {
        JumpTo(0, 0);
    }
    EndUpdate();
}

void TMemoSource::DeleteWordRight()
{
    DeleteWord(true);
}

void TMemoSource::DeleteWordLeft()
{
    DeleteWord(false);
}

void TMemoSource::DeleteWord(bool right)
{
    if (ReadOnlyLine()) {
        return;
    }
    // Selects from the caret to the next (or previous) word boundary and
    // deletes that; the selection the user had comes back afterwards.
    DoWithBlock(
        right ? 33 : 34,
        false,
        [this] {
            DeleteBlock();
        },
        [this, right] {
            // The kind is cleared so that the marking step starts with no selection in place,
            // rather than from the user's selection.
            m_selKind = TSelKind::selNone;
            if (right) {
                MarkWordRight();
            } else {
                MarkWordLeft();
            }
        });
}

void TMemoSource::CorrectMarkWordRight()
{
    int line = GetCurLine();
    int col = GetCurChar();
    const std::u32string t = GetCellCodes(line);
    int n = static_cast<int>(t.size());
    // Past the line end nothing is selected. On a word, the selection runs to the word's end plus
    // one following space. On a gap, it runs through the gap, the next word and the gap after it.
    // Example: "a  bc  d" at col 1 selects [1,7). The caret does not move.
    if (col >= n) {
        return;
    }
    auto word = [&](int i) {
        return IsWordCode(t[static_cast<std::size_t>(i)]);
    };
    int end = col;
    if (word(col)) {
        while (end < n && word(end)) {
            ++end;
        }
        if (end < n && t[static_cast<std::size_t>(end)] == ' ') {
            ++end;
        }
    } else {
        while (end < n && !word(end)) {
            ++end;
        }
        while (end < n && word(end)) {
            ++end;
        }
        while (end < n && !word(end)) {
            ++end;
        }
    }
    BeginUpdate(30);
    bool wasSelecting = m_selecting;
    m_selecting = true;
    StoreSelection(FilterKind(TSelKind::selStream), {col, line, end, line});
    m_selecting = wasSelecting;
    EndUpdate();
}

void TMemoSource::CorrectDeleteWordRight()
{
    if (ReadOnlyLine()) {
        return;
    }
    // Before the trimmed line length, the span chosen by CorrectMarkWordRight is deleted; from
    // that point on, the next line is joined to this one instead.
    if (GetCurChar() < TrimmedLineLength(GetCurLine())) {
        DoWithBlock(
            33,
            false,
            [this] {
                DeleteBlock();
            },
            [this] {
                CorrectMarkWordRight();
            });
    } else {
        BeginUpdate(33);
        JoinLines();
        EndUpdate();
    }
}

void TMemoSource::UpperCaseWord()
{
    // The case commands mark the word under the caret with MarkWord and apply the matching block
    // operation to it.
    DoWithBlock(
        36,
        true,
        [this] {
            UpperCaseBlock();
        },
        [this] {
            MarkWord();
        });
}

void TMemoSource::LowerCaseWord()
{
    DoWithBlock(
        35,
        true,
        [this] {
            LowerCaseBlock();
        },
        [this] {
            MarkWord();
        });
}

void TMemoSource::ToggleWordCase()
{
    DoWithBlock(
        37,
        true,
        [this] {
            ToggleBlockCase();
        },
        [this] {
            MarkWord();
        });
}

void TMemoSource::CapitalizeWord()
{
    DoWithBlock(
        62,
        true,
        [this] {
            CapitalizeBlock();
        },
        [this] {
            MarkWord();
        });
}

// ---- Brackets -----------------------------------------------------------------------------------

bool TMemoSource::IsStringOrCommentStyle(int line, int raw)
{
    // Style indexes 1 and 2 are strings and comments among the global text styles;
    // a scheme-driven highlighter numbers its attributes differently.
    if (!m_parser || m_parser->IsSchemeDriven()) {
        // Without a parser, or with a scheme-driven one, nothing counts as string or comment.
        // Style bytes are indexed by raw byte offset, and offsets outside the style data count as
        // plain text.
        return false;
    }
    std::string style = GetRawColorData(line);
    if (raw < 0 || static_cast<std::size_t>(raw) >= style.size()) {
        return false;
    }
    unsigned char s = static_cast<unsigned char>(style[static_cast<std::size_t>(raw)]);
    return s == 1 || s == 2;
}

char TMemoSource::CorrectCharUnderCursor(TTextPoint& point) const
{
    TTextPoint p = GetCaretPoint();
    // A one-column stream selection on one line counts as the character in question, so its start
    // is used instead of the caret. The result is 0 when that point lies past the line end.
    if (m_selKind == TSelKind::selStream && SelStart().line == SelEnd().line && SelEnd().col - SelStart().col == 1) {
        p = SelStart();
    }
    point = p;
    std::string_view raw = GetRawLine(p.line);
    int ri = ColToRaw(p.line, p.col);
    if (p.col >= LineLength(p.line) || ri >= static_cast<int>(raw.size())) {
        return 0;
    }
    return raw[static_cast<std::size_t>(ri)];
}

void TMemoSource::BracketSearch(char c, bool forward, bool moveCaret, TTextPoint& point, bool& found)
{
    found = false;
    bool opening = false;
    char partner = PartnerOf(c, opening);
    if (!partner) {
        return;
    }
    int line = point.line;
    if (line < 0 || line >= GetStrCount()) {
        return;
    }
    int ri = ColToRaw(line, point.col);
    // depth starts at 1 for the bracket itself. Each c raises it and each partner lowers it, and
    // brackets styled as strings or comments are skipped. Example: "(a(b))" searched from col 0
    // reaches depth 0 at col 5. point is written only on success.
    int depth = 1;
    int pos = forward ? ri + 1 : ri - 1;
    for (;;) {
        std::string_view raw = GetRawLine(line);
        if (forward) {
            for (int i = pos; i < static_cast<int>(raw.size()); ++i) {
                char ch = raw[static_cast<std::size_t>(i)];
                if ((ch == c || ch == partner) && !IsStringOrCommentStyle(line, i)) {
                    depth += ch == c ? 1 : -1;
                    if (depth == 0) {
                        point = {RawToCol(line, i), line};
                        found = true;
                        break;
                    }
                }
            }
        } else {
            // The clamp covers a start offset past the line end. On an empty line the start is -1,
            // so the loop is skipped.
            for (int i = std::min(pos, static_cast<int>(raw.size()) - 1); i >= 0; --i) {
                char ch = raw[static_cast<std::size_t>(i)];
                if ((ch == c || ch == partner) && !IsStringOrCommentStyle(line, i)) {
                    depth += ch == c ? 1 : -1;
                    if (depth == 0) {
                        point = {RawToCol(line, i), line};
                        found = true;
                        break;
                    }
                }
            }
        }
        if (found) {
            break;
        }
        line += forward ? 1 : -1;
        if (line < 0 || line >= GetStrCount()) {
            return;
        }
        // Later lines are scanned from their first byte going forward and from their last byte
        // going back. Reaching either end of the text returns with found false, and the caret is
        // not moved.
        pos = forward ? 0 : static_cast<int>(GetRawLine(line).size()) - 1;
    }
    if (moveCaret) {
        BeginUpdate(2);
        JumpTo(point.col, point.line);
        EndUpdate();
    }
}

bool TMemoSource::FindCloseBracket(char open, bool moveCaret, TTextPoint& point)
{
    bool found = false;
    // BracketSearch works on a copy, so the caller's point changes only when a partner is found.
    TTextPoint p = point;
    BracketSearch(open, true, moveCaret, p, found);
    if (found) {
        point = p;
    }
    return found;
}

bool TMemoSource::FindOpenBracket(char close, bool moveCaret, TTextPoint& point)
{
    bool found = false;
    TTextPoint p = point;
    BracketSearch(close, false, moveCaret, p, found);
    if (found) {
        point = p;
    }
    return found;
}

void TMemoSource::FindNextBracket()
{
    TTextPoint p;
    char c = CorrectCharUnderCursor(p);
    if (!c) {
        return;
    }
    TTextPoint pos = p;
    // A bracket that lies in a string or comment does not start a search. An opening bracket
    // searches forward and a closing one backward, and the caret moves to the partner that is
    // found.
    if (IsStringOrCommentStyle(p.line, ColToRaw(p.line, p.col))) {
        return;
    }
    bool opening = false;
    if (!PartnerOf(c, opening)) {
        return;
    }
    if (opening) {
        FindCloseBracket(c, true, pos);
    } else {
        FindOpenBracket(c, true, pos);
    }
}

void TMemoSource::NextBracket()
{
    // Caret to the next bracket character after the caret.
    int line = GetCurLine();
    // The scan starts one byte after the caret's raw offset and takes each later line from 0. Any
    // of the eight bracket characters stops it, with no check of style or nesting.
    int ri = ColToRaw(line, GetCurChar()) + 1;
    for (; line < GetStrCount(); ++line, ri = 0) {
        std::string_view raw = GetRawLine(line);
        for (int i = ri; i < static_cast<int>(raw.size()); ++i) {
            bool opening = false;
            if (PartnerOf(raw[static_cast<std::size_t>(i)], opening)) {
                BeginUpdate(2);
                JumpTo(RawToCol(line, i), line);
                EndUpdate();
                return;
            }
        }
    }
}

void TMemoSource::PrevBracket()
{
    // Caret to the nearest bracket character before the caret.
    int line = std::min(GetCurLine(), GetStrCount() - 1);
    if (line < 0) {
        return;
    }
    // The line is clamped for a caret below the last line. The scan starts one byte before the
    // caret, and INT_MAX marks an earlier line to be read from its last byte. Example: a caret at
    // col 0 gives ri = -1, so the search begins on the previous line.
    int ri = std::min(ColToRaw(line, GetCurChar()), static_cast<int>(GetRawLine(line).size())) - 1;
    for (; line >= 0; --line) {
        std::string_view raw = GetRawLine(line);
        if (ri == INT_MAX) {
            ri = static_cast<int>(raw.size()) - 1;
        }
        for (int i = ri; i >= 0; --i) {
            bool opening = false;
            if (PartnerOf(raw[static_cast<std::size_t>(i)], opening)) {
                BeginUpdate(2);
                JumpTo(RawToCol(line, i), line);
                EndUpdate();
                return;
            }
        }
        ri = INT_MAX;
    }
}

} // namespace quillet
