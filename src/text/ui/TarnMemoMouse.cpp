// Mouse of the editor view: caret placement, selecting with auto-scroll,
// multiple clicks, dragging the selection, gutter and fold-mark clicks, hot strings.
#include "core/LineChars.h"
#include "core/Translations.h"
#include "text/ui/TarnMemo.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDesktopServices>
#include <QMenu>
#include <QMouseEvent>
#include <QStyleHints>
#include <QUrl>
#include <QWheelEvent>

#include <algorithm>
#include <cctype>

namespace quillet {

namespace {

// Same bits as the key handler's modifier fold, returned as an int so button bits can be added on
// top.
int ShiftBits(Qt::KeyboardModifiers m)
{
    int shift = 0;
    if (m & Qt::ShiftModifier) {
        shift |= ssShift;
    }
    if (m & Qt::AltModifier) {
        shift |= ssAlt;
    }
    if (m & Qt::ControlModifier) {
        shift |= ssCtrl;
    }
    return shift;
}

// Byte-by-byte case-insensitive prefix test; the unsigned char casts keep high bytes from reaching
// tolower as negative values.
bool StartsWithNoCase(std::string_view text, std::string_view prefix)
{
    if (text.size() < prefix.size()) {
        return false;
    }
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(text[i])) != std::tolower(static_cast<unsigned char>(prefix[i]))) {
            return false;
        }
    }
    return true;
}

// A column inside a character of more than one cell (a wide character; not
// a tab, whose inside columns are places of their own) becomes the edge of
// that character nearer to pixel x, so a click never lands inside it.
std::int64_t NearerCharEdge(std::string_view text, const TLineGeometry& geometry, std::int64_t x, std::int64_t col)
{
    // Column 0 and earlier are already a character edge.
    if (col <= 0) {
        return col;
    }
    const std::size_t pos = geometry.PositionOfColumn(text, col);
    // Past the text, or on a tab, the column is left as it is.
    if (pos >= text.size() || text[pos] == '\t') {
        return col;
    }
    const std::int64_t start = geometry.ColumnOfPosition(text, pos);
    // If the character starts at or after col, col is already on its left edge.
    if (start >= col) {
        return col;
    }
    // For a character spanning columns 4 to 6, drawn from pixel 28 to 42, the middle is 35: x = 37
    // gives 6 and x = 30 gives 4.
    const std::int64_t end = geometry.ColumnsOver(text, pos, NextLineChar(text, pos), start);
    const std::int64_t middle = (geometry.PixelOfColumn(text, start) + geometry.PixelOfColumn(text, end)) / 2;
    return x >= middle ? end : start;
}

} // namespace

// Turns a viewport point into a caret position, following wrapped rows, horizontal scroll and
// space beyond the file's end.
TTextPoint TTarnMemo::MouseToTextPoint(QPoint pos) const
{
    // StepRows and RowAt are not const, so this const query calls them through a cast.
    auto* self = const_cast<TTarnMemo*>(this);
    const int count = m_source->GetStrCount();
    const int lh = std::max(1, m_lineHeight);
    // Floor division for points above the view: with lh = 16, y = -16 gives row -1 and y = -17
    // gives row -2.
    int rowIndex = pos.y() < 0 ? -1 - (-pos.y() - 1) / lh : pos.y() / lh;
    int line = m_topLine;
    int sub = m_topSub;
    const int moved = self->StepRows(line, sub, rowIndex);
    // StepRows reports how many rows it actually moved; fewer than asked for below the top means
    // the point lies past the last row.
    const bool belowLast = rowIndex > 0 && moved < rowIndex;
    if (count == 0) {
        return {0, 0};
    }
    if (belowLast && m_source->HasOption(soBeyondFileEnd)) {
        line = std::min(count - 1 + (rowIndex - moved), INT32_MAX - 1);
        sub = 0;
    }
    const std::string_view text = m_source->GetRawLine(line);
    const TLineGeometry geometry = Geometry();
    // Without wrapping, the origin is the horizontal scroll in pixels; a virtual line past the end
    // keeps that origin too.
    std::int64_t originX = static_cast<std::int64_t>(m_leftCol) * m_charWidth;
    std::int64_t startCol = 0;
    bool lastOfLine = true;
    std::size_t rawEnd = text.size();
    if (m_wordWrap && line < count) {
        const TRow row = self->RowAt(line, sub);
        startCol = geometry.ColumnOfPosition(text, row.rawStart);
        originX = geometry.PixelOfColumn(text, startCol);
        lastOfLine = row.lastOfLine;
        rawEnd = row.rawEnd;
    }
    std::int64_t x = pos.x() - m_layout.textLeft;
    if (m_wordWrap) {
        x = std::max<std::int64_t>(0, x); // clamped to the text area
    }
    const bool limitEol = m_source->HasOption(soLimitEOL);
    // With soLimitEOL the column is limited by the line's end; otherwise space past it counts.
    std::int64_t col = geometry.ColumnOfPixel(text, originX + x, limitEol);
    col = NearerCharEdge(text, geometry, originX + x, col);
    col = std::max(col, startCol);
    // A row that is not its line's last may not reach rawEnd, which belongs to the next row.
    if (!lastOfLine && rawEnd > 0) {
        col = std::min(col, geometry.ColumnOfPosition(text, rawEnd - 1));
    }
    if (belowLast && !m_source->HasOption(soBeyondFileEnd)) {
        // Below the last line: its end.
        col = std::max(col, static_cast<std::int64_t>(0));
    }
    // Capped one below INT32_MAX when narrowed to int.
    return {static_cast<int>(std::min<std::int64_t>(col, INT32_MAX - 1)), line};
}

// Hit-tests gutter images on a line; each image is as wide as the smallest of the line height, 16
// and the gutter width minus one, and -1 means none.
int TTarnMemo::GutterImageAt(int line, int x) const
{
    const int imageSize = std::min({m_lineHeight, 16, std::max(1, m_layout.gutterWidth - 1)});
    for (const auto& [index, left] : GutterImagesOf(line)) {
        if (x >= left && x < left + imageSize) {
            return index;
        }
    }
    return -1;
}

// Only works when URLs are highlighted and the line exists; a hot string's span is half-open, so
// its end offset is outside it.
bool TTarnMemo::HotStringAt(TTextPoint point, std::string& url) const
{
    if (!m_source->HighlightUrls() || point.line < 0 || point.line >= m_source->GetStrCount()) {
        return false;
    }
    const std::string_view text = m_source->GetRawLine(point.line);
    const int raw = m_source->ColToRaw(point.line, point.col);
    for (const auto& [start, end] : TMemoSource::FindHotStrings(text)) {
        if (raw >= start && raw < end) {
            url = std::string(text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start)));
            return true;
        }
    }
    return false;
}

void TTarnMemo::OpenUrl(const std::string& hotString)
{
    std::string url = hotString;
    if (StartsWithNoCase(url, "www.")) {
        url = "http://" + url; // a bare host name is a web address
    } else if (url.find('@') != std::string::npos && !StartsWithNoCase(url, "mailto:")
        && url.find("://") == std::string::npos) {
        url = "mailto:" + url;
    }
    bool handled = false;
    if (OnJumpToUrl) {
        OnJumpToUrl(*this, url, handled);
    }
    if (handled) {
        return;
    }
    if (OnOpenUrl) {
        OnOpenUrl(url);
        return;
    }
    // Through the desktop's URL handler: the text never reaches a shell.
    QDesktopServices::openUrl(QUrl(FromSystemText(url), QUrl::TolerantMode));
}

// Gutter and fold-cell presses are only recorded here and acted on at release; text presses set
// the caret or start a drag.
void TTarnMemo::mousePressEvent(QMouseEvent* event)
{
    const bool wasFocused = hasFocus();
    setFocus(Qt::MouseFocusReason);
    m_source->SetActiveNotifier(this);
    const QPoint pos = event->position().toPoint();
    m_lastMousePos = pos;
    m_lastModifiers = event->modifiers();
    m_pressModifiers = event->modifiers();
    m_dragMoved = false;
    // With no fold cell, everything left of the text counts as gutter.
    m_pressInGutter = pos.x() < m_layout.foldCellLeft || (m_layout.foldCellWidth == 0 && pos.x() < m_layout.textLeft);
    m_pressInFoldCell = m_layout.foldCellWidth > 0 && pos.x() >= m_layout.foldCellLeft
        && pos.x() < m_layout.foldCellLeft + m_layout.foldCellWidth;
    // A left click that brings focus to the view drops the old selection first.
    if (event->button() == Qt::LeftButton && !wasFocused) {
        m_source->ClearSelection();
    }
    if (m_pressInGutter || m_pressInFoldCell) {
        return; // acted on at release
    }
    // A middle click that PastePrimarySelection does not use ends at the next check, since only
    // left and right buttons go further.
    if (event->button() == Qt::MiddleButton && PastePrimarySelection(pos)) {
        return;
    }
    const bool left = event->button() == Qt::LeftButton;
    const bool right = event->button() == Qt::RightButton;
    // A right click inside the selection leaves caret and selection alone, so a context menu can
    // act on them.
    if (!left && !(right && !HasOption(m_options, moDisableRightClickMove))) {
        return;
    }
    const TTextPoint point = MouseToTextPoint(pos);
    if (right) {
        if (!m_source->IsPosInBlock(point.col, point.line)) {
            m_source->BeginUpdate(1);
            m_source->JumpTo(point.col, point.line);
            m_source->EndUpdate();
        }
        return;
    }

    // A click shortly after a double click: triple click selects the line.
    if (m_dblClickTime.isValid() && HasOption(m_options, moTripleClick) && !HasOption(m_options, moDblClickLine)
        && m_dblClickTime.elapsed() < QApplication::doubleClickInterval()
        && (pos - m_dblClickPos).manhattanLength() <= QApplication::styleHints()->startDragDistance()) {
        // Invalidating the double-click time means a fourth click starts over as a plain click.
        m_dblClickTime.invalidate();
        m_source->BeginUpdate(1);
        m_source->JumpTo(0, point.line);
        m_source->MarkLine();
        m_source->EndUpdate();
        // MultiClick makes pointer moves leave the marked line alone.
        m_dragState = TDragState::MultiClick;
        return;
    }

    // Pressing inside the selection, without Shift, on a writable buffer with dragging allowed
    // starts a text drag.
    const bool inSelection = m_source->HasSelection() && m_source->IsPosInBlock(point.col, point.line);
    if (inSelection && !HasOption(m_options, moDisableDrag) && !m_source->ReadOnly()
        && !(event->modifiers() & Qt::ShiftModifier)) {
        m_dragState = TDragState::DraggingText;
    } else {
        m_dragState = TDragState::Selecting;
        if (event->modifiers() & Qt::ShiftModifier) {
            // Extend from the previous caret to the click.
            const TSelKind kind = (event->modifiers() & Qt::AltModifier) ? TSelKind::selColumn : TSelKind::selStream;
            m_source->UnivMark(kind, [&] {
                m_source->JumpTo(point.col, point.line);
            });
        } else {
            m_source->BeginUpdate(1);
            m_source->ClearSelection();
            m_source->JumpTo(point.col, point.line);
            m_source->EndUpdate();
        }
    }
    // The timer keeps the selection growing while the pointer stays outside the view;
    // OnSelectTimer stops it.
    m_selectTimer.start();
}

// Each call scrolls one row or column toward a pointer outside the text area, then clamps the
// point into it before mapping it to text.
void TTarnMemo::ExtendMouseSelection(QPoint pos, Qt::KeyboardModifiers modifiers)
{
    const QRect area = viewport()->rect();
    // Outside the window the view scrolls toward the pointer.
    if (pos.y() < 0) {
        ScrollRows(-1);
    } else if (pos.y() >= area.height()) {
        ScrollRows(1);
    }
    if (!m_wordWrap) {
        if (pos.x() < m_layout.textLeft && m_leftCol > 0) {
            SetLeftColumn(m_leftCol - 1);
        } else if (pos.x() >= area.width()) {
            SetLeftColumn(m_leftCol + 1);
        }
    }
    QPoint clamped(std::clamp(pos.x(), m_layout.textLeft, std::max(m_layout.textLeft, area.width() - 1)),
        std::clamp(pos.y(), 0, std::max(0, area.height() - 1)));
    const TTextPoint point = MouseToTextPoint(clamped);
    if (m_dragState == TDragState::Selecting) {
        // No mark happens when the caret already sits at the point.
        if (point == m_source->GetCaretPoint()) {
            return;
        }
        // Alt chooses a columnar selection (held at the press or now).
        const bool alt = ((modifiers | m_pressModifiers) & Qt::AltModifier) != 0;
        const TSelKind kind = alt ? TSelKind::selColumn : TSelKind::selStream;
        m_source->UnivMark(kind, [&] {
            m_source->JumpTo(point.col, point.line);
        });
    } else if (m_dragState == TDragState::DraggingText) {
        if (point != m_source->GetCaretPoint()) {
            m_dragMoved = true;
            // The caret follows the pointer; the selection stays (a caret move
            // keeps the block only while blocks are persistent).
            const TStringsOptions options = m_source->Options();
            // soPersistentBlocks is set only for the jump, so moving the caret keeps the block;
            // the old options are restored right after.
            m_source->SetOptions(options | soPersistentBlocks);
            m_source->BeginUpdate(1);
            m_source->JumpTo(point.col, point.line);
            m_source->EndUpdate();
            m_source->SetOptions(options);
        }
        const bool overSelection = m_source->IsPosInBlock(point.col, point.line);
        // The forbidden pointer shows that a drop inside the selection would do nothing.
        viewport()->setCursor(overSelection ? Qt::ForbiddenCursor : Qt::DragMoveCursor);
    }
}

// The timer stops once the left button is up and no selecting or dragging gesture is active.
void TTarnMemo::OnSelectTimer()
{
    if (!(QApplication::mouseButtons() & Qt::LeftButton) && m_dragState != TDragState::Selecting
        && m_dragState != TDragState::DraggingText) {
        m_selectTimer.stop();
        return;
    }
    const QPoint pos = m_lastMousePos;
    // Only outside the window does the timer keep scrolling on its own.
    if (!viewport()->rect().contains(pos)) {
        ExtendMouseSelection(pos, m_lastModifiers);
    }
}

// With no button held, the pointer shape shows the gutter, a hot string or plain text.
void TTarnMemo::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    m_lastMousePos = pos;
    m_lastModifiers = event->modifiers();
    if ((event->buttons() & Qt::LeftButton)
        && (m_dragState == TDragState::Selecting || m_dragState == TDragState::DraggingText)) {
        ExtendMouseSelection(pos, event->modifiers());
        return;
    }
    if (event->buttons() == Qt::NoButton) {
        if (pos.x() < m_layout.textLeft) {
            viewport()->setCursor(Qt::ArrowCursor);
            return;
        }
        std::string url;
        const bool hot = HotStringAt(MouseToTextPoint(pos), url);
        viewport()->setCursor(hot ? Qt::PointingHandCursor : Qt::IBeamCursor);
    }
}

// The drag state is reset before any early return, so every release leaves the view idle.
void TTarnMemo::mouseReleaseEvent(QMouseEvent* event)
{
    m_selectTimer.stop();
    const QPoint pos = event->position().toPoint();
    const TDragState state = m_dragState;
    m_dragState = TDragState::Idle;
    viewport()->setCursor(Qt::IBeamCursor);

    if (m_pressInGutter || m_pressInFoldCell) {
        const bool fold = m_pressInFoldCell;
        m_pressInGutter = false;
        m_pressInFoldCell = false;
        // Gutter clicks choose the line by y alone, mapped as if at the text's left edge.
        const TTextPoint point = MouseToTextPoint(QPoint(m_layout.textLeft, pos.y()));
        if (point.line >= m_source->GetStrCount()) {
            return;
        }
        // Only collapsed or expanded lines toggle, and OnCollapseStateChanging can veto the
        // change.
        if (fold) {
            const int state = m_source->GetCollapseState(point.line);
            if (state == csCollapsed || state == csExpanded) {
                const int newState = state == csExpanded ? csCollapsed : csExpanded;
                if (OnCollapseStateChanging && !OnCollapseStateChanging(*this, point.line, newState)) {
                    return;
                }
                m_source->SetCollapseState(point.line, newState);
                if (OnCollapseStateChanged) {
                    OnCollapseStateChanged(*this, point.line);
                }
            }
            return;
        }
        if (OnClickGutter) {
            int shift = ShiftBits(event->modifiers());
            // The button is added above the modifier bits: 8 for left, 16 for right, 32 for any
            // other.
            shift |= event->button() == Qt::LeftButton ? 8 : event->button() == Qt::RightButton ? 16 : 32;
            OnClickGutter(*this, point.line, GutterImageAt(point.line, pos.x()), shift);
        }
        return;
    }
    if (event->button() != Qt::LeftButton) {
        return;
    }
    // A caret that ends at neither end of the selection clears it; a plain click with no selection
    // opens the hot string under it.
    if (state == TDragState::Selecting) {
        const TTextPoint caret = m_source->GetCaretPoint();
        if (m_source->SelectionKind() != TSelKind::selNone && caret != m_source->SelStart()
            && caret != m_source->SelEnd()) {
            m_source->ClearSelection();
        }
        if (!m_source->HasSelection()) {
            std::string url;
            if (HotStringAt(MouseToTextPoint(pos), url)) {
                OpenUrl(url);
            }
        }
        return;
    }
    // A drag that never moved, or that ends inside the block, cancels the drop and puts the caret
    // at the release point.
    if (state == TDragState::DraggingText) {
        const TTextPoint drop = m_source->GetCaretPoint();
        if (!m_dragMoved || m_source->IsPosInBlock(drop.col, drop.line)) {
            // Dropped onto itself: nothing moves, the selection goes.
            m_source->BeginUpdate(1);
            m_source->ClearSelection();
            const TTextPoint p = MouseToTextPoint(pos);
            m_source->JumpTo(p.col, p.line);
            m_source->EndUpdate();
            return;
        }
        // Ctrl at release copies the block; otherwise it moves.
        MoveBlockToPosEx(!(event->modifiers() & Qt::ControlModifier));
    }
}

// Moves or copies the selection to the caret; returns false when the buffer is read-only, nothing
// is selected or the caret is inside the block.
bool TTarnMemo::MoveBlockToPosEx(bool move)
{
    if (m_source->ReadOnly() || !m_source->HasSelection()) {
        return false;
    }
    const TTextPoint drop = m_source->GetCaretPoint();
    if (m_source->IsPosInBlock(drop.col, drop.line)) {
        return false;
    }
    return move ? m_source->MoveBlock() : m_source->CopyBlockToPos();
}

// Double clicks outside the text, or with other buttons, are handled as presses; time and place
// are kept for a triple click.
void TTarnMemo::mouseDoubleClickEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    if (event->button() != Qt::LeftButton || pos.x() < m_layout.textLeft) {
        mousePressEvent(event);
        return;
    }
    setFocus(Qt::MouseFocusReason);
    const TTextPoint point = MouseToTextPoint(pos);
    m_source->BeginUpdate(1);
    m_source->JumpTo(point.col, point.line);
    if (HasOption(m_options, moDblClickLine)) {
        m_source->MarkLine();
    } else {
        m_source->MarkWordWithType(m_wordSelectionType);
    }
    m_source->EndUpdate();
    m_dblClickTime.start();
    m_dblClickPos = pos;
    m_dragState = TDragState::MultiClick;
}

void TTarnMemo::wheelEvent(QWheelEvent* event)
{
    // Qt reports 120 units per notch, so 120 / 40 = 3 rows; deltas smaller than 40 give no steps.
    const int steps = event->angleDelta().y() / 40; // three rows per notch
    if (steps != 0) {
        ScrollRows(-steps);
    }
    const int hsteps = event->angleDelta().x() / 40;
    // Horizontal wheel movement scrolls columns only without wrapping; a positive delta moves the
    // view left.
    if (hsteps != 0 && !m_wordWrap) {
        SetLeftColumn(m_leftCol - hsteps);
    }
    event->accept();
}

// A custom menu takes priority, then the default menu; otherwise the event is ignored so a parent
// can handle it.
void TTarnMemo::contextMenuEvent(QContextMenuEvent* event)
{
    if (m_popupMenu != nullptr) {
        m_popupMenu->popup(event->globalPos());
        event->accept();
        return;
    }
    if (m_useDefaultMenu) {
        PrepareDefaultMenu()->popup(event->globalPos());
        event->accept();
        return;
    }
    event->ignore();
}

// One menu is created and rebuilt on each call; entries with a null key become separators, and
// enabled states reflect the buffer at that moment.
QMenu* TTarnMemo::PrepareDefaultMenu()
{
    struct TEntry {
        const char* key;
        const char* caption;
        TMemoCommand command;
    };
    static const TEntry kEntries[] = {
        {"MemoMenuUndo", "&Undo", TMemoCommand::Undo},
        {nullptr, nullptr, TMemoCommand::Undo},
        {"MemoMenuCut", "Cu&t", TMemoCommand::CutToClipboard},
        {"MemoMenuCopy", "&Copy", TMemoCommand::CopyToClipboard},
        {"MemoMenuPaste", "&Paste", TMemoCommand::PasteFromClipboard},
        {"MemoMenuDelete", "&Delete", TMemoCommand::DeleteBlock},
        {nullptr, nullptr, TMemoCommand::Undo},
        {"MemoMenuSelectAll", "Select &All", TMemoCommand::SelectAll},
    };
    if (m_defaultMenu == nullptr) {
        m_defaultMenu = new QMenu(this);
    }
    m_defaultMenu->clear();
    const TMemoSource& source = *m_source;
    const bool writable = !source.ReadOnly();
    const bool selected = source.HasSelection();
    for (const TEntry& entry : kEntries) {
        if (entry.key == nullptr) {
            m_defaultMenu->addSeparator();
            continue;
        }
        QAction* action = m_defaultMenu->addAction(QString::fromStdString(LangStr(entry.key, entry.caption)));
        const TMemoCommand command = entry.command;
        switch (command) {
        case TMemoCommand::Undo:
            action->setEnabled(writable && source.UndoAvailable());
            break;
        case TMemoCommand::CutToClipboard:
        case TMemoCommand::DeleteBlock:
            action->setEnabled(writable && selected);
            break;
        case TMemoCommand::CopyToClipboard:
            action->setEnabled(selected);
            break;
        case TMemoCommand::PasteFromClipboard:
            action->setEnabled(writable && source.CanPaste());
            break;
        default:
            break;
        }
        // Each action carries its own command and runs it through ExecuteCommand, the same
        // dispatch that keys use.
        connect(action, &QAction::triggered, this, [this, command] {
            ExecuteCommand(command);
        });
    }
    return m_defaultMenu;
}

} // namespace quillet
