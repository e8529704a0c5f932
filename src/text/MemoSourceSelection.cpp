// Selection of TMemoSource: storing and filtering it, reading it as lines, and
// extending it by caret moves.
#include "platform/IClipboard.h"
#include "text/MemoSource.h"

#include <algorithm>

namespace quillet {

// ---- Selection state ------------------------------------------------------------------------

TSelKind TMemoSource::FilterKind(TSelKind kind) const
{
    // The block option narrows the kind first; OnGetSelectionType, when set, is then called with
    // the already narrowed kind. The const_cast lets that handler receive the source from a const
    // method.
    kind = FilterSelectionKind(m_blockOption, kind);
    if (OnGetSelectionType) {
        OnGetSelectionType(const_cast<TMemoSource&>(*this), kind);
    }
    return kind;
}

TTextRect TMemoSource::GetSelectionRect() const
{
    const TTextPoint start = SelStart();
    const TTextPoint end = SelEnd();
    return {start.col, start.line, end.col, end.line};
}

TTextRect TMemoSource::ClampedRect() const
{
    // Readers never look below the last line, whatever the stored ends say.
    TTextRect r = GetSelectionRect();
    int last = GetStrCount() - 1;
    if (r.bottom > last) {
        r.bottom = last;
        if (m_selKind == TSelKind::selStream) {
            r.right = last >= 0 ? LineLength(last) : 0;
        }
    }
    if (r.top > last) {
        // Setting top one past bottom marks the rect as empty; GetSelectionStrings checks for
        // bottom < top.
        r.top = last + 1; // empty
    }
    return r;
}

bool TMemoSource::IsBlockEmpty(TSelKind kind) const
{
    return TSelection::IsEmpty(kind, GetSelectionRect());
}

void TMemoSource::StoreSelection(TSelKind kind, TTextRect r)
{
    // Corners are normalized for the given kind before they become the stored ends, and the kind
    // is stored with them.
    r = TSelection::Normalized(kind, r);
    m_marks.SetSelection({r.left, r.top}, {r.right, r.bottom});
    m_selKind = kind;
    m_selectionSet = true;
}

void TMemoSource::SetSelection(TSelKind kind, int left, int top, int right, int bottom)
{
    BeginUpdate(31);
    // Unlike SetSelectionRect, which keeps m_selKind as it is, this passes the requested kind
    // through FilterKind.
    StoreSelection(FilterKind(kind), {left, top, right, bottom});
    EndUpdate();
}

void TMemoSource::SetSelectionRect(TTextRect rect)
{
    BeginUpdate(17);
    StoreSelection(m_selKind, rect);
    EndUpdate();
}

void TMemoSource::SetSelectionType(TSelKind kind)
{
    BeginUpdate(13);
    // Only the kind changes. The stored ends stay where they are, so the same two corners are read
    // as a stream or as a column.
    m_selKind = FilterKind(kind);
    EndUpdate();
}

void TMemoSource::ClearSelection()
{
    // With no selection this returns before BeginUpdate, so nothing is recorded as changed.
    if (m_selKind == TSelKind::selNone) {
        return;
    }
    BeginUpdate(13);
    m_selKind = TSelKind::selNone;
    EndUpdate();
}

bool TMemoSource::CanPaste() const
{
    return m_clipboard && m_clipboard->HasText();
}

void TMemoSource::SelectAll()
{
    // The bkNone block option turns select-all off completely.
    if (m_blockOption == TBlockOption::bkNone) {
        return;
    }
    BeginUpdate(18);
    // The two jumps are used only to read the first and last caret points. m_selecting stays
    // raised and the kind stays cleared while they run, and the caret ends up at the file end.
    m_selecting = true;
    m_selKind = TSelKind::selNone;
    JumpToFileBegin();
    TTextPoint start = GetCaretPoint();
    JumpToFileEnd();
    TTextPoint end = GetCaretPoint();
    StoreSelection(FilterKind(TSelKind::selStream), {start.col, start.line, end.col, end.line});
    m_selecting = false;
    EndUpdate();
}

void TMemoSource::MarkLine()
{
    BeginUpdate(19);
    int line = GetCurLine();
    // The selection runs from column 0 of the current line to column 0 of the next line, so the
    // line break is included. On the last line, line + 1 lies below the text, and ClampedRect
    // trims it when the selection is read.
    StoreSelection(FilterKind(TSelKind::selStream), {0, line, 0, line + 1});
    EndUpdate();
}

void TMemoSource::MarkBlockBegin()
{
    BeginUpdate(11);
    // Only the start end moves. Without a selection the kind becomes the filtered stream kind, so
    // the new end pairs with whatever end was stored before.
    m_marks.SelStart().Set({GetCurChar(), GetCurLine()});
    if (m_selKind == TSelKind::selNone) {
        m_selKind = FilterKind(TSelKind::selStream);
    }
    EndUpdate();
}

void TMemoSource::MarkBlockEnd()
{
    BeginUpdate(12);
    m_marks.SelEnd().Set({GetCurChar(), GetCurLine()});
    if (m_selKind == TSelKind::selNone) {
        m_selKind = FilterKind(TSelKind::selStream);
    }
    EndUpdate();
}

std::pair<int, int> TMemoSource::SelectionBounds(int line) const
{
    return Selection().Bounds(line);
}

bool TMemoSource::IsPosInBlock(int col, int line) const
{
    return Selection().Contains(col, line);
}

std::vector<std::string> TMemoSource::GetSelectionStrings(bool styles) const
{
    std::vector<std::string> out;
    if (m_selKind == TSelKind::selNone || IsBlockEmpty(m_selKind)) {
        return out;
    }
    TTextRect r = ClampedRect();
    if (r.bottom < r.top) {
        return out;
    }
    // The cut lambda turns display columns into raw offsets through the tab stops and treats toCol
    // INT_MAX as the end of the line. b is never below a. Style bytes are cut at the same offsets
    // as the text. Example for a column of width 4 on the line "ab": a = b = 2 and have = 0, so
    // four spaces are appended, or four zero bytes when styles are asked for.
    auto cut = [&](int line, int fromCol, int toCol, bool pad) {
        std::string_view raw = GetRawLine(line);
        std::string style = styles ? GetStoredColorData(line) : std::string();
        int a = std::min(tabs::ColToRaw(raw, fromCol, m_tabStops), static_cast<int>(raw.size()));
        // A columnar edge through a wide character takes it whole: the left
        // edge from its start, the right edge to its end.
        const int end = pad ? tabs::ColToRawEnd(raw, toCol, m_tabStops) : tabs::ColToRaw(raw, toCol, m_tabStops);
        int b = toCol == INT_MAX ? static_cast<int>(raw.size()) : std::min(end, static_cast<int>(raw.size()));
        b = std::max(a, b);
        std::string piece = styles
            ? style.substr(static_cast<std::size_t>(a), static_cast<std::size_t>(b - a))
            : std::string(raw.substr(static_cast<std::size_t>(a), static_cast<std::size_t>(b - a)));
        if (pad) {
            int width = toCol - fromCol;
            // have is the display width covered from raw offset a to raw offset b.
            int have = tabs::DisplayLength(raw.substr(0, static_cast<std::size_t>(b)), m_tabStops)
                - tabs::RawToCol(raw, a, m_tabStops);
            if (have < width) {
                piece.append(static_cast<std::size_t>(width - have), styles ? '\0' : ' ');
            }
        }
        return piece;
    };
    for (int line = r.top; line <= r.bottom; ++line) {
        if (m_selKind == TSelKind::selColumn) {
            // A column's right edge is inclusive, hence the +1. A stream cuts from left to right
            // on a single line; otherwise the first line runs from left to the line end, middle
            // lines are taken whole and the last line runs from 0 to right.
            out.push_back(cut(line, r.left, r.right + 1, true));
        } else if (r.top == r.bottom) {
            out.push_back(cut(line, r.left, r.right, false));
        } else if (line == r.top) {
            out.push_back(cut(line, r.left, INT_MAX, false));
        } else if (line == r.bottom) {
            out.push_back(cut(line, 0, r.right, false));
        } else {
            out.push_back(cut(line, 0, INT_MAX, false));
        }
    }
    return out;
}

std::string TMemoSource::GetSelectedText() const
{
    // Every piece is followed by CRLF, and at most two trailing CR or LF bytes are removed
    // afterwards. Example: "a","b" gives "a\r\nb". The pieces from MarkLine, "a","", give "a\r\n",
    // so that line's break is kept.
    std::string out;
    for (const std::string& l : GetSelectionStrings()) {
        out += l;
        out += "\r\n";
    }
    for (int i = 0; i < 2 && !out.empty() && (out.back() == '\r' || out.back() == '\n'); ++i) {
        out.pop_back();
    }
    return out;
}

// ---- Extending by caret moves ---------------------------------------------------------------

void TMemoSource::UnivMark(TSelKind kind, TMove move)
{
    // Each TMove is mapped to one caret call; None runs no call, so the selection is built from an
    // unmoved caret.
    UnivMark(kind, [this, move] {
        switch (move) {
        case TMove::Left:
            CursorLeft();
            break;
        case TMove::Right:
            CursorRight();
            break;
        case TMove::Up:
            CursorUp();
            break;
        case TMove::Down:
            CursorDown();
            break;
        case TMove::LineBegin:
            JumpToLineBegin();
            break;
        case TMove::LineEnd:
            JumpToLineEnd();
            break;
        case TMove::FileBegin:
            JumpToFileBegin();
            break;
        case TMove::FileEnd:
            JumpToFileEnd();
            break;
        case TMove::WordLeft:
            JumpWordLeft();
            break;
        case TMove::WordRight:
            JumpWordRight();
            break;
        case TMove::None:
            break;
        }
    });
}

void TMemoSource::UnivMark(TSelKind kind, const std::function<void()>& move)
{
    // When a selection exists and the caret sits on one of its ends, the move drags that end.
    // Otherwise a new selection is spanned from the old caret point to the new one. m_selecting is
    // saved and restored around the move.
    kind = FilterKind(kind);
    BeginUpdate(16);
    bool wasSelecting = m_selecting;
    m_selecting = true;
    TTextPoint c0 = GetCaretPoint();
    TTextRect r = GetSelectionRect();
    bool atEnd = false;
    bool atStart = false;
    if (m_selKind == TSelKind::selStream) {
        atStart = c0 == SelStart();
        atEnd = c0 == SelEnd();
    } else if (m_selKind == TSelKind::selColumn) {
        // For a column selection, the caret standing on any of the four corners counts as being on
        // an end.
        atEnd = (c0.line == r.top || c0.line == r.bottom) && (c0.col == r.left || c0.col == r.right);
    }
    if (m_selKind != TSelKind::selNone && (atStart || atEnd) && kind != TSelKind::selNone) {
        move();
        TTextPoint c1 = GetCaretPoint();
        if (kind == TSelKind::selColumn) {
            // A zero-width edge follows the direction the caret went; otherwise the caret's old
            // side decides. Example: left 2, right 5, caret at col 5 moving to 6 sets right to 6;
            // with the caret at col 2, left is set instead.
            if (r.left == r.right) {
                (r.left < c1.col ? r.right : r.left) = c1.col;
            } else {
                (r.left < c0.col ? r.right : r.left) = c1.col;
            }
            if (r.top == r.bottom) {
                (r.top < c1.line ? r.bottom : r.top) = c1.line;
            } else {
                (r.top < c0.line ? r.bottom : r.top) = c1.line;
            }
        } else {
            if (atStart) {
                r.left = c1.col;
                r.top = c1.line;
            } else {
                r.right = c1.col;
                r.bottom = c1.line;
            }
        }
        StoreSelection(kind, r);
    } else {
        move();
        TTextPoint c1 = GetCaretPoint();
        // The new selection starts as the old caret point, and the new point becomes its top/left
        // or bottom/right side, whichever comes first. With kind selNone the caret moves and the
        // selection is cleared.
        TTextRect n{c0.col, c0.line, c0.col, c0.line};
        if (c1.line == c0.line) {
            (c1.col > c0.col ? n.right : n.left) = c1.col;
        } else if (c1.line < c0.line) {
            n.left = c1.col;
            n.top = c1.line;
        } else {
            n.right = c1.col;
            n.bottom = c1.line;
        }
        if (kind == TSelKind::selNone) {
            m_selKind = TSelKind::selNone;
        } else {
            StoreSelection(kind, n);
        }
    }
    m_selecting = wasSelecting;
    EndUpdate();
}

} // namespace quillet
