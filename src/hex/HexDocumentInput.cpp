// The hex editor's cursor, selection, keys, typing, mouse, markers and the
// look of each painted cell.
#include "hex/HexDocument.h"

#include <algorithm>

namespace quillet {

// ---- selection -----------------------------------------------------------------------

std::int64_t THexDocument::GetSelStart() const
{
    // The start is the anchor, the byte the selection began from, not its lower bound; without a
    // selection start and end both report the cursor byte.
    return m_anchor == -1 ? CursorOffset() : m_anchor;
}

std::int64_t THexDocument::GetSelEnd() const
{
    if (m_anchor == -1) {
        return CursorOffset();
    }
    // Returns the bound opposite the anchor: anchor 10 with range [4, 10] gives 4, and anchor 10
    // with [10, 15] gives 15.
    return m_anchor == m_selEnd ? m_selStart : m_selEnd;
}

std::int64_t THexDocument::GetSelCount() const
{
    // The range is inclusive, so [4, 10] counts 7; no selection counts 0.
    return m_anchor == -1 ? 0 : std::max<std::int64_t>(0, m_selEnd - m_selStart + 1);
}

void THexDocument::ClearSelection()
{
    // Repaints only when a selection existed; callers send StateChanged themselves.
    if (m_anchor != -1) {
        m_anchor = -1;
        Repaint();
    }
}

void THexDocument::SetSelection(std::int64_t anchor, std::int64_t start, std::int64_t end)
{
    m_anchor = anchor;
    m_selStart = start;
    m_selEnd = end;
    // Stores the bounds as given; start <= end is up to the caller, and no state notification is
    // sent here.
    Repaint();
}

void THexDocument::SetSelStart(std::int64_t pos)
{
    // Valid positions are 0 .. size - 1, so on an empty document every call throws.
    if (pos < 0 || static_cast<std::uint64_t>(pos) >= m_size) {
        throw THexArgumentError("Invalid SelStart");
    }
    m_anchor = -1;
    // Drops the selection and puts the cursor on pos in its current field, on the high digit in
    // the hex field.
    PlaceCursor(pos, InCharField());
    Repaint();
    StateChanged();
}

void THexDocument::SetSelEnd(std::int64_t pos)
{
    if (pos < 0 || static_cast<std::uint64_t>(pos) >= m_size) {
        throw THexArgumentError("Invalid SelEnd");
    }
    const std::int64_t at = CursorOffset();
    // The anchor is the cursor byte, which does not move; the range covers both ends in whichever
    // order they come.
    SetSelection(at, std::min(at, pos), std::max(at, pos));
    StateChanged();
}

void THexDocument::ExtendSelection(std::int64_t oldPos, std::int64_t g)
{
    const bool insert = GetIsInsertMode();
    if (m_anchor == -1) {
        // In insert mode the cursor stands between bytes, so the byte under it
        // is not part of the selection.
        std::int64_t anchor = oldPos;
        // Example: moving left from 5 to 3 gives anchor 4 and range [3, 4]; moving right from 5 to
        // 8 gives [5, 7].
        if (insert) {
            if (g < anchor) {
                --anchor;
            } else if (anchor < g) {
                --g;
            }
        }
        SetSelection(anchor, std::min(g, anchor), std::max(g, anchor));
        return;
    }
    // With an anchor already set, the range runs from it to the new byte on either side; in insert
    // mode the byte right of the cursor is again left out, so coming back onto the anchor from the
    // right leaves [a, a - 1], a count of 0.
    if (g < m_anchor) {
        SetSelection(m_anchor, g, m_anchor);
    } else {
        SetSelection(m_anchor, m_anchor, insert ? g - 1 : g);
    }
}

// ---- cursor --------------------------------------------------------------------------

std::int64_t THexDocument::GetCursorPos() const
{
    // On an empty document last is 0, so the result is 0 though no byte exists; an offset past the
    // end reads as the last byte.
    const std::int64_t last = std::max<std::int64_t>(0, static_cast<std::int64_t>(m_size) - 1);
    return std::clamp<std::int64_t>(CursorOffset(), 0, last);
}

void THexDocument::PlaceCursor(std::int64_t pos, bool charField, int nibble)
{
    // nibble picks the low digit column (1) in the hex field; the character field has one column
    // per byte and ignores it.
    m_cursor = m_grid.CellAtPos(pos, charField);
    if (!charField) {
        m_cursor.col += nibble;
    }
}

void THexDocument::ClampCursor()
{
    // With no bytes the only cell is row 0 of the current field's first column.
    if (m_size == 0) {
        m_cursor = {InCharField() ? m_grid.FirstCharCol() : 2, 0};
        return;
    }
    // Otherwise only a cursor past the end moves, to the last byte in the same field, on its high
    // digit.
    if (static_cast<std::uint64_t>(CursorOffset()) >= m_size) {
        PlaceCursor(static_cast<std::int64_t>(m_size) - 1, InCharField());
    }
}

bool THexDocument::SelectCell(THexCell target, bool shiftDown, bool leftButton)
{
    // Columns 0 and 1 hold the offset and the markers, so the target is pulled into the byte
    // columns.
    target.col = std::clamp<std::int64_t>(target.col, 2, m_grid.ColCount() - 1);
    target.row = std::max<std::int64_t>(target.row, 0);
    // An empty document accepts only its home cell at column 2, row 0.
    if (m_size == 0 && !(target.col == 2 && target.row == 0)) {
        return false;
    }
    // A keyboard move without Shift drops any selection first; mouse calls keep it until the
    // m_selecting check below.
    if (!shiftDown && !leftButton) {
        ClearSelection();
    }
    // The gap column between the fields holds no byte: a keyboard step onto it is refused, a click
    // lands on the column left of it.
    if (target.col == m_grid.GapCol()) {
        if (!leftButton) {
            return false;
        }
        target.col = m_grid.GapCol() - 1;
    }
    // A cell past the end, such as a lower row of the short last line, becomes the last byte in
    // the same field.
    if (m_size > 0 && static_cast<std::uint64_t>(m_grid.PosAtCell(target)) >= m_size) {
        target = m_grid.CellAtPos(static_cast<std::int64_t>(m_size) - 1, m_grid.IsCharCol(target.col));
    }
    const std::int64_t oldPos = CursorOffset();
    m_cursor = target;
    // Extending depends on m_selecting alone; shiftDown only spared the selection above.
    if (m_selecting) {
        ExtendSelection(oldPos, CursorOffset());
    } else {
        ClearSelection();
    }
    Repaint();
    StateChanged();
    return true;
}

void THexDocument::SetViewRows(std::int64_t topRow, std::int64_t visibleRows)
{
    // With at least one visible row, the page keys step by visibleRows - 1 rows, zero for a
    // one-row view and never negative.
    m_topRow = std::max<std::int64_t>(0, topRow);
    m_visibleRows = std::max<std::int64_t>(1, visibleRows);
}

// ---- keys ----------------------------------------------------------------------------

void THexDocument::MoveHorizontal(bool right, bool shift)
{
    const std::int64_t pos = CursorOffset();
    const std::int64_t last = static_cast<std::int64_t>(m_size) - 1;
    // In the character field a step is one byte and is ignored at either end of the data.
    if (InCharField()) {
        const std::int64_t next = right ? pos + 1 : pos - 1;
        if (next >= 0 && next <= last) {
            SelectCell(m_grid.CellAtPos(next, true), shift, false);
        }
        return;
    }
    // In the hex field each byte has two columns, the high digit at an even distance from column 2
    // and the low digit after it.
    const bool high = (m_cursor.col - 2) % 2 == 0;
    // Right from a high digit goes to the low digit of the same byte; right from a low digit to
    // the next byte's high digit, if there is one.
    if (right && high) {
        SelectCell({m_cursor.col + 1, m_cursor.row}, shift, false);
    } else if (right && pos + 1 <= last) {
        SelectCell(m_grid.CellAtPos(pos + 1, false), shift, false);
    } else if (!right && !high) {
        SelectCell({m_cursor.col - 1, m_cursor.row}, shift, false);
    } else if (!right && pos > 0) {
        // Left from a high digit lands on the previous byte's low digit, one column right of its
        // high digit.
        THexCell cell = m_grid.CellAtPos(pos - 1, false);
        cell.col += 1;
        SelectCell(cell, shift, false);
    }
}

void THexDocument::KeyDown(THexKey key, unsigned modifiers)
{
    const bool shift = (modifiers & hmShift) != 0;
    const bool ctrl = (modifiers & hmCtrl) != 0;
    if (key == THexKey::Shift) {
        // A bare Shift press starts a selecting run; a new run clears the old selection, a repeat
        // while already selecting keeps it.
        if (modifiers == hmShift || modifiers == hmNone) {
            if (!m_selecting) {
                ClearSelection();
            }
            m_selecting = true;
        }
        return;
    }
    // Any other unmodified key outside insert mode drops the selection before it acts.
    if (modifiers == hmNone && !GetIsInsertMode()) {
        ClearSelection();
    }
    if (shift && !m_selecting) {
        m_selecting = true; // Shift went down before the editor had the focus
    }
    const bool charField = InCharField();
    const std::int64_t rows = RowCount();
    switch (key) {
    case THexKey::Insert:
        m_insertFlag = !m_insertFlag;
        // Changed-byte marks are cleared on each mode switch; CellLook shows them only in
        // overwrite mode.
        m_marks.Clear();
        Repaint();
        StateChanged();
        break;
    case THexKey::Backspace:
        // Insert mode first removes a selection, then puts the cursor on the byte before it with
        // no selection and calls DeleteSelection: with the cursor at 5 it goes to 4 and, on
        // success, stays at 4 or on the last byte when fewer remain.
        if (GetIsInsertMode() && !m_readOnlyView) {
            if (m_anchor != -1) {
                DeleteSelection();
            }
            // Read after the selection deletion, so it is the cursor offset that deletion left.
            const std::int64_t at = CursorOffset();
            if (at > 0 && m_size > 0) {
                m_anchor = -1;
                PlaceCursor(at - 1, charField);
                if (DeleteSelection()) {
                    PlaceCursor(std::min<std::int64_t>(at - 1, static_cast<std::int64_t>(m_size) - 1), charField);
                }
            }
        } else {
            // Otherwise Backspace only steps one column left, one digit in the hex field, stopping
            // at the field's first column.
            const std::int64_t first = charField ? m_grid.FirstCharCol() : 2;
            const std::int64_t col = m_cursor.col - 1;
            if (col >= first) {
                SelectCell({col, m_cursor.row}, shift, false);
            }
        }
        break;
    case THexKey::Delete:
        if (m_readOnlyView || m_size == 0) {
            break;
        }
        // Outside insert mode Delete edits only with Ctrl held.
        if (ctrl || GetIsInsertMode()) {
            DeleteSelection();
        }
        break;
    case THexKey::Left:
    case THexKey::Right:
        if (ctrl && key == THexKey::Right) {
            // The move rule turns the last column of a short row into its last byte.
            const std::int64_t lastCol = charField ? m_grid.ColCount() - 1 : m_grid.GapCol() - 1;
            SelectCell({lastCol, m_cursor.row}, shift, false);
        } else {
            MoveHorizontal(key == THexKey::Right, shift);
        }
        break;
    case THexKey::Up:
        if (m_cursor.row > 0) {
            SelectCell({m_cursor.col, m_cursor.row - 1}, shift, false);
        }
        break;
    case THexKey::Down:
        if (m_cursor.row + 1 < rows) {
            SelectCell({m_cursor.col, m_cursor.row + 1}, shift, false);
        }
        break;
    case THexKey::PageUp:
        if (ctrl) {
            SelectCell({m_cursor.col, m_topRow}, shift, false);
        } else {
            // Page keys move by visibleRows - 1, keeping one row of overlap: with 20 visible rows,
            // top row 50 and cursor row 60, PageUp gives top 31 and cursor row 41.
            m_topRow = std::max<std::int64_t>(0, m_topRow - m_visibleRows + 1);
            SelectCell({m_cursor.col, std::max<std::int64_t>(0, m_cursor.row - m_visibleRows + 1)}, shift, false);
        }
        break;
    case THexKey::PageDown:
        if (ctrl) {
            // Ctrl+PageDown goes to the last visible row, bounded by the last row of data.
            SelectCell({m_cursor.col, std::min(rows - 1, m_topRow + m_visibleRows - 1)}, shift, false);
        } else {
            // The top row never passes rows - visibleRows, so the last page stays full, and never
            // goes below 0 for short documents.
            m_topRow = std::min(std::max<std::int64_t>(0, rows - m_visibleRows), m_topRow + m_visibleRows - 1);
            SelectCell({m_cursor.col, std::min(rows - 1, m_cursor.row + m_visibleRows - 1)}, shift, false);
        }
        break;
    case THexKey::Home:
        SelectCell({charField ? m_grid.FirstCharCol() : 2, ctrl ? 0 : m_cursor.row}, shift, false);
        break;
    case THexKey::End: {
        // Without Ctrl, End goes to the last byte of the cursor row: row 2 with 16 bytes per line
        // gives 47, cut to size - 1 on the short last row; an empty document gives -1 and nothing
        // moves.
        const std::int64_t rowEnd = ctrl ? static_cast<std::int64_t>(m_size) - 1
                                         : std::min<std::int64_t>((m_cursor.row + 1) * m_grid.bytesPerLine - 1,
                                             static_cast<std::int64_t>(m_size) - 1);
        if (rowEnd >= 0) {
            SelectCell(m_grid.CellAtPos(rowEnd, charField), shift, false);
        }
        break;
    }
    case THexKey::T:
        if (!ctrl) {
            break;
        }
        // Ctrl+T acts as Tab; a plain T does nothing here.
        [[fallthrough]];
    case THexKey::Tab:
        if (m_size > 0) {
            // Jumps to the same byte's cell in the other field; shiftDown false drops any
            // selection before the move.
            SelectCell({m_grid.TwinCol(m_cursor.col), m_cursor.row}, false, false);
        }
        break;
    case THexKey::Shift:
    case THexKey::Other:
        break;
    }
}

void THexDocument::KeyUp(THexKey key)
{
    // While a mouse drag runs, releasing Shift does not end the selecting.
    if (key == THexKey::Shift && !m_mouseDown) {
        m_selecting = false;
    }
}

// ---- typing --------------------------------------------------------------------------

void THexDocument::TypeChar(std::uint8_t ch, bool afterAlt)
{
    if (m_readOnlyView) {
        return;
    }
    const std::int64_t a = CursorOffset();
    // Overwrite needs a byte under the cursor; insert mode may type at the end, also into an empty
    // document.
    if (static_cast<std::uint64_t>(a) >= m_size && !GetIsInsertMode()) {
        return;
    }
    if (InCharField()) {
        // Numeric-keypad entry arrives as the code itself and is taken whatever it is.
        if (afterAlt || ch >= 32) {
            TypeCharacter(ch);
        }
        return;
    }
    // In the hex field only hex digits of either case count; every other character is dropped.
    int value = -1;
    if (ch >= '0' && ch <= '9') {
        value = ch - '0';
    } else if (ch >= 'a' && ch <= 'f') {
        value = ch - 'a' + 10;
    } else if (ch >= 'A' && ch <= 'F') {
        value = ch - 'A' + 10;
    }
    if (value >= 0) {
        TypeHexDigit(value);
    }
}

void THexDocument::TypeCharacter(std::uint8_t ch)
{
    const std::int64_t a = CursorOffset();
    // Overwrite drops any selection and changes the byte under the cursor from its cached value.
    if (!GetIsInsertMode()) {
        ClearSelection();
        ChangeByte(CachedByte(a), ch, a);
    } else if (m_anchor != -1) {
        ReplaceSelection(&ch, 1);
    } else {
        InsertBuffer(&ch, 1, a);
    }
    StepAfterTyping();
}

void THexDocument::TypeHexDigit(int v)
{
    const std::int64_t a = CursorOffset();
    const bool insert = GetIsInsertMode();
    const bool high = (m_cursor.col - 2) % 2 == 0;
    const bool selection = m_anchor != -1;
    const std::uint8_t old = static_cast<std::uint64_t>(a) < m_size ? CachedByte(a) : 0;
    // A high-digit column, or any selection, replaces the high nibble, a low-digit column the low
    // one: old 0x3C with 'A' gives 0xAC in the high column and 0x3A in the low one.
    const auto newByte = static_cast<std::uint8_t>(high || selection ? v * 16 + old % 16 : old / 16 * 16 + v);
    // In place when overwriting, or in insert mode on a low digit with no selection, which
    // completes the byte a high digit inserted.
    if (!insert || (!high && !selection)) {
        ChangeByte(old, newByte, a);
        // In insert mode the low digit of the last byte appends a zero byte instead of stepping.
        if (insert && static_cast<std::uint64_t>(a) + 1 == m_size) {
            const std::uint8_t zero = 0;
            AppendBuffer(&zero, 1);
        } else {
            StepAfterTyping();
        }
        return;
    }
    // Otherwise a new byte with the typed high nibble and a zero low nibble goes in, and the step
    // lands on its low digit: 'A' then '5' inserts 0xA0, then changes it to 0xA5.
    const auto byte = static_cast<std::uint8_t>(v * 16);
    // An empty document has no byte at the cursor, so the byte is appended.
    if (m_size == 0) {
        AppendBuffer(&byte, 1);
    } else if (selection) {
        ReplaceSelection(&byte, 1);
    } else {
        InsertBuffer(&byte, 1, a);
    }
    StepAfterTyping();
}

// Typing moves the cursor on without selecting, also while Shift is held for
// an upper-case letter: the step must not take the byte just typed into a
// selection that the next character would replace.
void THexDocument::StepAfterTyping()
{
    // m_selecting is restored so that a held Shift still extends on the next arrow key.
    const bool selecting = m_selecting;
    m_selecting = false;
    MoveHorizontal(true, false);
    m_selecting = selecting;
}

// ---- mouse and focus -----------------------------------------------------------------

void THexDocument::MouseDown(THexCell cell, bool doubleClick)
{
    // A single press starts a drag selection; a double click leaves m_selecting as it was.
    if (!doubleClick) {
        ClearSelection();
        m_selecting = true;
    }
    m_mouseDown = true;
    // The press itself places the cursor; only the drag extends.
    const bool selecting = m_selecting;
    m_selecting = false;
    // With m_selecting off, SelectCell drops any selection, so a double click clears one too.
    SelectCell(cell, false, true);
    m_selecting = selecting;
}

void THexDocument::MouseMove(THexCell cell)
{
    // leftButton true keeps the selection at the start of SelectCell and snaps the gap column
    // left.
    if (m_mouseDown && cell != m_cursor) {
        SelectCell(cell, false, true);
    }
}

void THexDocument::MouseUp()
{
    m_mouseDown = false;
    m_selecting = false;
}

void THexDocument::FocusLost()
{
    // Ends a drag whose button release the editor will not receive.
    MouseUp();
}

// ---- markers -------------------------------------------------------------------------

std::int64_t THexDocument::GetMarker(int index) const
{
    return index >= 0 && index <= 9 ? m_markers[static_cast<std::size_t>(index)] : -1;
}

void THexDocument::SetMarker(int index, std::int64_t row)
{
    if (index < 0 || index > 9) {
        throw THexArgumentError("SetMarker : Invalid marker index");
    }
    auto& marker = m_markers[static_cast<std::size_t>(index)];
    if (marker != row) {
        // Any negative row is stored as -1, the unset value; a repaint follows only when row
        // differs from the stored value.
        marker = row < 0 ? -1 : row;
        Repaint();
    }
}

void THexDocument::ToggleMarker(std::int64_t row)
{
    int freeIndex = -1;
    int holding = -1;
    // Markers are scanned 1 to 9, then 0, recording the first free one and the first one holding
    // row.
    for (int i : {1, 2, 3, 4, 5, 6, 7, 8, 9, 0}) {
        const std::int64_t value = m_markers[static_cast<std::size_t>(i)];
        if (value == -1 && freeIndex == -1) {
            freeIndex = i;
        }
        if (value == row && holding == -1) {
            holding = i;
        }
    }
    // A marked row loses its marker; otherwise the first free marker takes it; with all ten in use
    // nothing changes.
    if (holding != -1) {
        SetMarker(holding, -1);
    } else if (freeIndex != -1) {
        SetMarker(freeIndex, row);
    }
}

// ---- properties ----------------------------------------------------------------------

void THexDocument::SetBytesPerLine(int count)
{
    if (count < 1 || count > 256) {
        throw THexArgumentError("Invalid BytesPerLine argument");
    }
    const std::int64_t pos = CursorOffset();
    const bool charField = InCharField();
    // The cursor keeps its byte and its digit column across the new layout.
    const int nibble = charField ? 0 : static_cast<int>((m_cursor.col - 2) % 2);
    m_grid.bytesPerLine = count;
    // A column may not hold more bytes than a line.
    m_grid.bytesPerColumn = std::clamp(m_grid.bytesPerColumn, 1, count);
    PlaceCursor(pos, charField, nibble);
    InvalidateCache();
    Repaint();
}

void THexDocument::SetBytesPerColumn(int count)
{
    // Counts out of range are clamped to 1..bytesPerLine, not rejected as in SetBytesPerLine.
    m_grid.bytesPerColumn = std::clamp(count, 1, m_grid.bytesPerLine);
    Repaint();
}

void THexDocument::SetOffsetDisplay(TOffsetDisplay display)
{
    m_grid.offsetDisplay = display;
    Repaint();
}

void THexDocument::SetMaskWhiteSpaces(bool on)
{
    m_maskWhiteSpaces = on;
    Repaint();
}

void THexDocument::SetAllowInsertMode(bool on)
{
    m_allowInsertMode = on;
    // GetIsInsertMode reads this flag, so listeners learn the effective mode may have changed.
    StateChanged();
}

// ---- painting ------------------------------------------------------------------------

THexCellLook THexDocument::CellLook(THexCell cell)
{
    THexCellLook look;
    look.textColor = THexColorRole::Font;
    // With no bytes each cell is blank in the offset colour, except column 0, which shows offset
    // zero in the format picked by offsetDisplay.
    if (m_size == 0) {
        look.textColor = THexColorRole::Offset;
        look.text = "   ";
        if (cell.col == 0) {
            static const char* const kEmpty[] = {"0x0:", "0:", "o 0:", "   "};
            look.text = kEmpty[m_grid.offsetDisplay];
        }
        return look;
    }
    const std::int64_t rows = RowCount();
    if (cell.col == 0) {
        look.text = m_grid.OffsetText(cell.row, rows);
        look.textColor = THexColorRole::Offset;
        return look;
    }
    if (cell.col == 1) {
        look.text = " ";
        // The lowest-numbered marker on the row is shown.
        for (int k = 0; k <= 9; ++k) {
            if (m_markers[static_cast<std::size_t>(k)] == cell.row) {
                look.text = std::string(1, static_cast<char>('0' + k));
                look.textColor = THexColorRole::PositionText;
                look.backColor = THexColorRole::PositionBackground;
                look.marker = true;
                break;
            }
        }
        return look;
    }
    const std::int64_t pos = m_grid.PosAtCell(cell);
    // The gap column and cells past the last byte on the short last row are blank.
    if (cell.col == m_grid.GapCol() || static_cast<std::uint64_t>(pos) >= m_size) {
        look.text = " ";
        return look;
    }
    const std::uint8_t byte = CachedByte(pos);
    const bool hexField = m_grid.IsHexCol(cell.col);
    if (hexField) {
        static constexpr char kDigits[] = "0123456789ABCDEF";
        look.text = std::string(1, kDigits[(cell.col - 2) % 2 == 0 ? byte >> 4 : byte & 15]);
    } else {
        // With masking on, control bytes below 32 show as '.'.
        look.text = std::string(1, static_cast<char>(m_maskWhiteSpaces && byte < 32 ? '.' : byte));
    }
    const bool changed = !GetIsInsertMode() && m_marks.Test(static_cast<std::uint64_t>(pos));
    // An even GroupOf counts as odd, so the first group, 0, takes OddColumn.
    const bool oddGroup = m_grid.GroupOf(cell.col) % 2 == 0;
    if (changed) {
        look.textColor = THexColorRole::ChangedText;
        look.backColor = THexColorRole::ChangedBackground;
    } else if (hexField) {
        look.textColor = oddGroup ? THexColorRole::OddColumn : THexColorRole::EvenColumn;
    }
    // Selection swaps text and background; an unchanged hex cell then takes its group's complement
    // colour as text, while a character cell is drawn in Background on Font.
    if (IsSelected(pos)) {
        std::swap(look.textColor, look.backColor);
        if (!changed && hexField) {
            look.textColor = oddGroup ? THexColorRole::OddComplement : THexColorRole::EvenComplement;
        }
    }
    return look;
}

} // namespace quillet
