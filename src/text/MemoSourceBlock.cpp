// Block operations of TMemoSource. Every operation here is built from the
// editing primitives inside one change bracket, so it is one undo step and one
// change report.
#include "core/CharCase.h"
#include "platform/IClipboard.h"
#include "text/MemoSource.h"

#include <algorithm>
#include <charconv>

namespace quillet {

namespace {

// Only a space or a tab counts as blank. OutDentBlock strips these characters, and each tab counts
// as one character.
bool IsBlankChar(char c)
{
    return c == ' ' || c == '\t';
}

// Splits clipboard text at CR LF, CR or LF; a trailing line break adds an empty
// last line so that a copied whole line pastes as a whole line.
std::vector<std::string> SplitLines(std::string_view text)
{
    // Text with no line break gives one line, and empty text gives a single empty line. For
    // example "a\r\nb\n" gives "a", "b" and "".
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\r' || c == '\n') {
            lines.emplace_back(text.substr(start, i - start));
            // A CR directly followed by LF is one break. Without this skip, "a\r\nb" would give
            // "a", "", "b".
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
                ++i;
            }
            start = i + 1;
        }
    }
    lines.emplace_back(text.substr(start));
    return lines;
}

} // namespace

// ---- Deleting ----------------------------------------------------------------------------

void TMemoSource::DeleteColumns(int line, int left, int count)
{
    // Removes display columns [left, left + count) of one line as raw
    // characters; a wide character cut by either edge goes whole, as a
    // columnar copy takes it.
    if (line >= GetStrCount() || count <= 0) {
        return;
    }
    // a is the raw index where column left starts. b is the raw index just past column left +
    // count. Both are found through the tab stops, so tabs and wide characters map to their raw
    // extent.
    std::string_view raw = GetRawLine(line);
    int a = tabs::ColToRaw(raw, left, m_tabStops);
    int b = tabs::ColToRawEnd(raw, left + count, m_tabStops);
    // If the start column lies past the line's text, there is nothing to delete.
    if (a >= static_cast<int>(raw.size())) {
        return;
    }
    b = std::min(b, static_cast<int>(raw.size()));
    JumpTo(left, line);
    // If the range covers no whole raw character (b <= a), the character at a is deleted using its
    // caret-stop length.
    DeleteRight(b > a ? b - a : CaretStopLength(line, a));
}

void TMemoSource::DeleteBlock()
{
    // A read-only buffer keeps its text and its selection (Cut still copies).
    if (!HasSelection() || m_readOnly) {
        return;
    }
    // A rectangle that comes back empty after clamping (bottom < top) only drops the selection.
    // That still happens inside a bracket, so the change is reported.
    TTextRect r = ClampedRect();
    if (r.bottom < r.top) {
        BeginUpdate(22);
        m_selKind = TSelKind::selNone;
        EndUpdate();
        return;
    }
    BeginUpdate(22);
    // m_selecting stays set while the primitives run and is restored before EndUpdate.
    bool wasSelecting = m_selecting;
    m_selecting = true;
    TSelKind kind = m_selKind;
    if (kind == TSelKind::selStream && r.top < r.bottom) {
        // The block end is tracked as a position through the edits, and the caret finally goes to
        // wherever it ends up.
        TPosition* endPos = CopyPosition({r.right, r.bottom});
        std::string_view endRaw = GetRawLine(r.bottom);
        // This is the number of raw characters on the last line before the end column, clamped to
        // the line length. Only these are removed from the joined last line.
        int endCount = std::min(tabs::ColToRaw(endRaw, r.right, m_tabStops), static_cast<int>(endRaw.size()));
        JumpTo(r.left, r.top);
        const int topLength = LineLength(r.top);
        if (GetCaretPoint() == TTextPoint{r.left, r.top} && r.left > topLength && !m_readOnly
            && !LineIsReadOnly(r.top)) {
            // The block starts past the end of its first line: the joined text
            // lands at the block's column, so the line is padded first, as a
            // recorded step, so that Undo takes the padding away again.
            const int padLen = r.left - topLength;
            InsertRawAt(r.top,
                static_cast<int>(GetRawLine(r.top).size()),
                std::string(static_cast<std::size_t>(padLen), ' '),
                {});
            // The three entries go into one undo block, so the padding is undone in a single step.
            BeginUndoBlock();
            AddUndo(TUndoKind::Navigate, 0, -padLen);
            AddUndo(TUndoKind::Insert, padLen, 0);
            AddUndo(TUndoKind::Navigate, 0, padLen);
            EndUndoBlock();
            ReparseEdited(r.top);
            AddChange(r.top, r.top, chTextChanged);
        }
        // When the splice fails, the block is removed line by line.
        if (!SpliceDeleteBlock(r, endCount)) {
            // Removes the rest of the first line from the block's start column.
            DeleteRight(INT_MAX);
            for (int k = r.top + 1; k <= r.bottom; ++k) {
                // Stops early if no line follows the caret's line.
                if (GetCurLine() + 1 >= GetStrCount()) {
                    break;
                }
                JumpTo(r.left, r.top);
                JoinLines();
                if (k < r.bottom) {
                    DeleteRight(INT_MAX);
                } else if (endCount > 0) {
                    DeleteRight(endCount);
                }
            }
        }
        TTextPoint p = endPos->Point();
        FreePosition(endPos);
        JumpTo(p.col, p.line);
    } else {
        bool columnar = kind == TSelKind::selColumn;
        for (int line = r.top; line <= r.bottom; ++line) {
            // A column block includes its right column, while other blocks exclude it. With left 2
            // and right 5, a column block deletes 4 columns per line and any other kind deletes 3.
            int width = columnar ? r.right - r.left + 1 : r.right - r.left;
            DeleteColumns(line, r.left, width);
        }
        m_selKind = TSelKind::selNone;
        // After the deletion the caret sits at the block's top-left corner.
        JumpTo(r.left, r.top);
    }
    m_selKind = TSelKind::selNone;
    m_selecting = wasSelecting;
    EndUpdate();
}

bool TMemoSource::CheckOverwriteBlock()
{
    // Inside an open update bracket this always refuses. Persistent blocks also turn overwriting
    // off. Returns true only when the block was deleted.
    if (m_updateLevel > 0 || !HasOption(soOverwriteBlocks) || HasOption(soPersistentBlocks) || !HasSelection()) {
        return false;
    }
    DeleteBlock();
    return true;
}

// ---- Clipboard -------------------------------------------------------------------------------

void TMemoSource::CopyBlock()
{
    if (!m_clipboard) {
        return;
    }
    if (!HasSelection()) {
        // With soForceCutCopy, copying with no selection empties the clipboard.
        if (HasOption(soForceCutCopy)) {
            m_clipboard->Clear();
        }
        return;
    }
    m_clipboard->SetText(GetSelectedText());
    // Records the selection kind, so that PasteBlock can paste this text back as a column.
    SetLastCopyWasColumnar(m_selKind == TSelKind::selColumn);
}

void TMemoSource::CutBlock()
{
    if (!HasSelection() && !HasOption(soForceCutCopy)) {
        // Nothing selected: the clipboard keeps what it holds.
        return;
    }
    // Copy and delete share one bracket, giving one undo step. With no selection under
    // soForceCutCopy, CopyBlock clears the clipboard and DeleteBlock leaves the text alone.
    BeginUpdate(20);
    CopyBlock();
    DeleteBlock();
    EndUpdate();
}

void TMemoSource::PasteBlock()
{
    if (!m_clipboard || m_readOnly) {
        return;
    }
    std::optional<std::string> text = m_clipboard->GetText();
    if (!text || text->empty()) {
        return;
    }
    // The level is read before this operation's own BeginUpdate raises it. Afterwards,
    // CheckOverwriteBlock would refuse, which is why its test is repeated inline.
    bool nested = m_updateLevel > 0;
    BeginUpdate(21);
    if (!nested && HasOption(soOverwriteBlocks) && !HasOption(soPersistentBlocks) && HasSelection()) {
        DeleteBlock(); // what CheckOverwriteBlock does, inside this operation's bracket
    }
    // Text placed on the clipboard by another program is never pasted as a column.
    if (!m_clipboard->OwnedByThisProgram()) {
        SetLastCopyWasColumnar(false);
    }
    std::vector<std::string> lines = SplitLines(*text);
    // The handler may change the split lines before tab expansion and insertion.
    if (OnPasteFromClipboard) {
        OnPasteFromClipboard(*this, lines);
    }
    // Each tab becomes exactly m_spacesInTab spaces, whatever column it stood at.
    if (!HasOption(soUseTabCharacter)) {
        std::string spaces(static_cast<std::size_t>(m_spacesInTab), ' ');
        for (std::string& l : lines) {
            std::string out;
            for (char c : l) {
                if (c == '\t') {
                    out += spaces;
                } else {
                    out.push_back(c);
                }
            }
            l = std::move(out);
        }
    }
    PasteBlockFromStringsEx(lines, nullptr, LastCopyWasColumnar());
    // Without persistent blocks, the selection made by the paste is dropped again.
    if (!HasOption(soPersistentBlocks)) {
        m_selKind = TSelKind::selNone;
    }
    EndUpdate();
}

void TMemoSource::PasteBlockFromStrings(const std::vector<std::string>& lines, bool columnar)
{
    PasteBlockFromStringsEx(lines, nullptr, columnar);
}

void TMemoSource::PasteBlockFromStringsEx(
    const std::vector<std::string>& lines, const std::vector<std::string>* styles, bool columnar)
{
    if (lines.empty() || m_readOnly) {
        return;
    }
    // Gives an empty style for line i when no styles were passed or the list is shorter than the
    // lines.
    auto styleOf = [&](std::size_t i) -> std::string_view {
        return styles && i < styles->size() ? std::string_view((*styles)[i]) : std::string_view();
    };
    BeginUpdate(21);
    bool wasSelecting = m_selecting;
    m_selecting = true;
    // The caret's line and column are where the paste begins.
    int L = GetCurLine();
    int C = GetCurChar();
    int count = static_cast<int>(lines.size());
    if (count == 1) {
        InsertEx(lines[0], styleOf(0));
        // n is the pasted text's width in display columns. For example, "ab" at column 4 gives n =
        // 2, and the selection runs from column 4 to column 6.
        int n = RawToCol(L, ColToRaw(L, C) + static_cast<int>(lines[0].size())) - C;
        StoreSelection(FilterKind(TSelKind::selStream), {C, L, C + n, L});
        // A one-line columnar paste steps the caret one line down. A stream paste moves it just
        // past the inserted text.
        if (columnar) {
            Navigate(1, 0);
        } else {
            Navigate(0, n);
        }
    } else if (columnar) {
        int width = 0;
        for (int i = 0; i < count; ++i) {
            int line = L + i;
            JumpTo(C, line);
            InsertEx(lines[static_cast<std::size_t>(i)], styleOf(static_cast<std::size_t>(i)));
            if (i == 0) {
                // The column's width is measured on the first line only. The selection's right
                // edge is inclusive, C + width - 1, which matches the + 1 in DeleteBlock.
                width = RawToCol(line, ColToRaw(line, C) + static_cast<int>(lines[0].size())) - C;
            }
            // Pasting on the last line appends a line break, so the next line always exists for
            // the following JumpTo.
            if (line >= GetStrCount() - 1) {
                // The document grows as needed: a column pasted at the bottom
                // leaves one new empty line below it.
                JumpTo(LineLength(line), line);
                BreakLine();
            }
            JumpTo(C, line + 1);
        }
        StoreSelection(FilterKind(TSelKind::selColumn), {C, L, C + width - 1, L + count - 1});
    } else {
        JumpTo(C, L);
        // If the splice fails, the text is built up line by line.
        if (!SplicePaste(lines, styles, C, L)) {
            PasteStreamLineByLine(lines, styles, C, L);
        }
        int lastLine = L + count - 1;
        // The last pasted line starts at column 0, so the end column is the display width of that
        // line's raw text.
        int endCol = RawToCol(lastLine, static_cast<int>(lines.back().size()));
        StoreSelection(FilterKind(TSelKind::selStream), {C, L, endCol, lastLine});
        JumpTo(endCol, lastLine);
    }
    m_selecting = wasSelecting;
    EndUpdate();
}

void TMemoSource::PasteStreamLineByLine(
    const std::vector<std::string>& lines, const std::vector<std::string>* styles, int C, int L)
{
    auto styleOf = [&](std::size_t i) -> std::string_view {
        return styles && i < styles->size() ? std::string_view((*styles)[i]) : std::string_view();
    };
    const int count = static_cast<int>(lines.size());
    // Splits the line at the caret, which moves the text after it to line L + 1.
    BreakLine();
    JumpTo(C, L);
    InsertEx(lines[0], styleOf(0));
    JumpTo(0, L + 1);
    // The last piece goes before the moved tail. For example, "x", "y", "z" pasted at column 2 of
    // "abCD" first give "abx" and "zCD".
    InsertEx(lines.back(), styleOf(lines.size() - 1));
    // Each middle line is a break at the start of line L + i, which opens an empty line, and then
    // its text. Continuing the example, "y" lands between the two lines.
    for (int i = 1; i + 1 < count; ++i) {
        JumpTo(0, L + i);
        BreakLine();
        JumpTo(0, L + i);
        InsertEx(lines[static_cast<std::size_t>(i)], styleOf(static_cast<std::size_t>(i)));
    }
}

void TMemoSource::InsertStrings(const std::vector<std::string>& lines, bool columnar)
{
    BeginUpdate(39);
    TSelKind kind = m_selKind;
    // The current selection is saved here and put back after the paste. Inserted strings therefore
    // leave the block as it was.
    TTextRect r = GetSelectionRect();
    bool wasSelecting = m_selecting;
    m_selecting = true;
    PasteBlockFromStringsEx(lines, nullptr, columnar);
    m_marks.SetSelection({r.left, r.top}, {r.right, r.bottom});
    m_selKind = kind;
    m_selecting = wasSelecting;
    EndUpdate();
}

void TMemoSource::InsertString(std::string_view text)
{
    InsertStrings(SplitLines(text), false);
}

// ---- Moving and duplicating ------------------------------------------------------------------

std::string TMemoSource::WriteBlockToStream() const
{
    // Count, then per line: text length, style length, text, style.
    std::vector<std::string> lines = GetSelectionStrings(false);
    // Styles are indexed in step with the lines. The counts and lengths written here are what
    // ReadBlockFromStreamEx checks.
    std::vector<std::string> styles = GetSelectionStrings(true);
    std::string out = std::to_string(lines.size()) + "\n";
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // Lengths come first, so the text and style bytes need no escaping, even when they contain
        // line breaks.
        out += std::to_string(lines[i].size()) + " " + std::to_string(styles[i].size()) + "\n";
        out += lines[i];
        out += styles[i];
    }
    return out;
}

void TMemoSource::ReadBlockFromStreamEx(std::string_view stream, bool columnar)
{
    // Reads decimal digits up to the stop character. Every character before the stop must be a
    // digit. On success, pos moves past the stop.
    auto readNumber = [&](std::size_t& pos, char stop, std::size_t& value) {
        std::size_t e = stream.find(stop, pos);
        if (e == std::string_view::npos) {
            return false;
        }
        auto [ptr, ec] = std::from_chars(stream.data() + pos, stream.data() + e, value);
        if (ec != std::errc() || ptr != stream.data() + e) {
            return false;
        }
        pos = e + 1;
        return true;
    };
    std::size_t pos = 0;
    std::size_t count = 0;
    if (!readNumber(pos, '\n', count)) {
        return;
    }
    std::vector<std::string> lines;
    std::vector<std::string> styles;
    for (std::size_t i = 0; i < count; ++i) {
        std::size_t tl = 0;
        std::size_t sl = 0;
        // Any malformed header or overlong length ends the read without pasting anything. Lines
        // already read are dropped.
        if (!readNumber(pos, ' ', tl) || !readNumber(pos, '\n', sl) || pos + tl + sl > stream.size()) {
            return;
        }
        lines.emplace_back(stream.substr(pos, tl));
        pos += tl;
        styles.emplace_back(stream.substr(pos, sl));
        pos += sl;
    }
    // Styles are passed on only if some line has a nonzero style byte.
    bool anyStyle = std::any_of(styles.begin(), styles.end(), [](const std::string& s) {
        return s.find_first_not_of('\0') != std::string::npos;
    });
    PasteBlockFromStringsEx(lines, anyStyle ? &styles : nullptr, columnar);
}

bool TMemoSource::MoveBlock()
{
    // Refuses when the caret is inside the block, and when there is no block.
    if (!HasSelection() || IsPosInBlock(GetCurChar(), GetCurLine())) {
        return false;
    }
    BeginUpdate(23);
    bool columnar = m_selKind == TSelKind::selColumn;
    std::string stream = WriteBlockToStream();
    // Deleting text ahead of the caret shifts it, so the caret is tracked through DeleteBlock
    // before the paste.
    TPosition* caret = CopyPosition(GetCaretPoint());
    DeleteBlock();
    TTextPoint p = caret->Point();
    FreePosition(caret);
    JumpTo(p.col, p.line);
    ReadBlockFromStreamEx(stream, columnar);
    EndUpdate();
    return true;
}

bool TMemoSource::CopyBlockToPos()
{
    // Same guard as MoveBlock. The copy is pasted at the caret without removing the block.
    if (!HasSelection() || IsPosInBlock(GetCurChar(), GetCurLine())) {
        return false;
    }
    BeginUpdate(23);
    bool columnar = m_selKind == TSelKind::selColumn;
    std::string stream = WriteBlockToStream();
    ReadBlockFromStreamEx(stream, columnar);
    EndUpdate();
    return true;
}

void TMemoSource::DuplicateBlock()
{
    if (!HasSelection()) {
        return;
    }
    BeginUpdate(69);
    bool columnar = m_selKind == TSelKind::selColumn;
    std::vector<std::string> lines = GetSelectionStrings(false);
    std::vector<std::string> styles = GetSelectionStrings(true);
    // The selection is dropped before the paste, and the text and styles are pasted at the caret.
    m_selKind = TSelKind::selNone;
    PasteBlockFromStringsEx(lines, StoreColorData() ? &styles : nullptr, columnar);
    EndUpdate();
}

// ---- Line transformations -------------------------------------------------------------------

void TMemoSource::DoWithBlockStr(int changeKind, bool restoreCaret, const TLineFunction& lineFunction)
{
    if (!HasSelection() || m_readOnly) {
        return;
    }
    BeginUpdate(changeKind);
    bool wasSelecting = m_selecting;
    m_selecting = true;
    TTextPoint caret = GetCaretPoint();
    bool keepStyles = StoreColorData();
    std::vector<std::string> lines = GetSelectionStrings(false);
    std::vector<std::string> styles = keepStyles ? GetSelectionStrings(true) : std::vector<std::string>();
    for (std::size_t i = 0; i < lines.size(); ++i) {
        lineFunction(lines[i], keepStyles ? &styles[i] : nullptr);
        if (keepStyles) {
            // After the function changes a line's length, its style is cut or padded with zero
            // bytes to match.
            styles[i].resize(lines[i].size(), '\0');
        }
    }
    TSelKind kind = m_selKind;
    // The rectangle and kind are read before DeleteBlock clears the selection. The new text is
    // pasted back at the block's top-left corner.
    TTextRect r = ClampedRect();
    DeleteBlock();
    JumpTo(r.left, r.top);
    PasteBlockFromStringsEx(lines, keepStyles ? &styles : nullptr, kind == TSelKind::selColumn);
    // The case operations pass true here, while indenting, outdenting and quoting pass false.
    if (restoreCaret) {
        JumpTo(caret.col, caret.line);
    }
    m_selecting = wasSelecting;
    EndUpdate();
}

void TMemoSource::DoWithBlock(int changeKind,
    bool restoreCaret,
    const std::function<void()>& blockFunction,
    const std::function<void()>& markFunction)
{
    TSelKind kind = m_selKind;
    // The selection is read before the bracket opens and restored after the callbacks, which run
    // mark first, then block.
    TTextPoint start = SelStart();
    TTextPoint end = SelEnd();
    BeginUpdate(changeKind);
    bool wasSelecting = m_selecting;
    m_selecting = true;
    TTextPoint caret = GetCaretPoint();
    markFunction();
    blockFunction();
    if (restoreCaret) {
        JumpTo(caret.col, caret.line);
    }
    m_marks.SetSelection(start, end);
    m_selKind = kind;
    m_selecting = wasSelecting;
    EndUpdate();
}

namespace {
void AdjustStylePrefix(std::string* style, std::size_t added, std::size_t removed)
{
    if (!style) {
        return;
    }
    if (removed) {
        // Removing more than the style holds empties it.
        style->erase(0, std::min(removed, style->size()));
    }
    if (added) {
        // New style bytes copy the first remaining byte, or zero if the style is empty.
        char s = style->empty() ? '\0' : (*style)[0];
        style->insert(0, added, s);
    }
}
} // namespace

void TMemoSource::IndentBlock(std::string_view unit)
{
    // An empty unit means m_blockIndent spaces. If that is zero, the unit is empty and nothing
    // happens.
    std::string u = unit.empty() ? std::string(static_cast<std::size_t>(m_blockIndent), ' ') : std::string(unit);
    if (u.empty()) {
        return;
    }
    DoWithBlockStr(65, false, [&u](std::string& line, std::string* style) {
        // Empty lines are not indented.
        if (line.empty()) {
            return;
        }
        line.insert(0, u);
        AdjustStylePrefix(style, u.size(), 0);
    });
}

void TMemoSource::OutDentBlock(std::string_view unit)
{
    std::size_t n = unit.empty() ? static_cast<std::size_t>(m_blockIndent) : unit.size();
    // Removes at most n leading blanks. With n = 4, "\t  x" loses three characters and becomes
    // "x".
    DoWithBlockStr(66, false, [n](std::string& line, std::string* style) {
        std::size_t blanks = 0;
        while (blanks < n && blanks < line.size() && IsBlankChar(line[blanks])) {
            ++blanks;
        }
        line.erase(0, blanks);
        AdjustStylePrefix(style, 0, blanks);
    });
}

void TMemoSource::UpperCaseBlock()
{
    DoWithBlockStr(25, true, [](std::string& line, std::string*) {
        line = UpperBufferText(line);
    });
}

void TMemoSource::LowerCaseBlock()
{
    DoWithBlockStr(26, true, [](std::string& line, std::string*) {
        line = LowerBufferText(line);
    });
}

void TMemoSource::ToggleBlockCase()
{
    DoWithBlockStr(27, true, [](std::string& line, std::string*) {
        line = InvertBufferCase(line);
    });
}

void TMemoSource::CapitalizeBlock()
{
    DoWithBlockStr(64, true, [this](std::string& line, std::string*) {
        line = CapitalizeBufferText(line, m_delimiters);
    });
}

void TMemoSource::QuoteBlock()
{
    // Unlike IndentBlock, even empty lines get the ">" prefix.
    DoWithBlockStr(67, false, [](std::string& line, std::string* style) {
        line.insert(0, ">");
        AdjustStylePrefix(style, 1, 0);
    });
}

} // namespace quillet
