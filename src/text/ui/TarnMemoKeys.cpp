// Keyboard of the editor view: key events through the key mapping to view and
// buffer operations.
#include "core/LineChars.h"
#include "core/Translations.h"
#include "text/ui/TarnMemo.h"

#include <QInputDialog>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QUuid>

#include <algorithm>

namespace quillet {

namespace {

// The mapping's key code of a Qt key, or 0 for keys the mapping never binds
// (modifier keys among them, so they cannot end a prefix).
int MemoKeyOf(int key, Qt::KeyboardModifiers modifiers)
{
    // Keys with a fixed meaning map to the mapping's mk codes here; Backtab shares mkTab with Tab,
    // and keyPressEvent adds the Shift bit for it.
    switch (key) {
    case Qt::Key_Backspace:
        return mkBackspace;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return mkTab;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return mkEnter;
    case Qt::Key_Escape:
        return mkEscape;
    case Qt::Key_Insert:
        return mkInsert;
    case Qt::Key_Delete:
        return mkDelete;
    case Qt::Key_Home:
        return mkHome;
    case Qt::Key_End:
        return mkEnd;
    case Qt::Key_PageUp:
        return mkPageUp;
    case Qt::Key_PageDown:
        return mkPageDown;
    case Qt::Key_Left:
        return mkLeft;
    case Qt::Key_Up:
        return mkUp;
    case Qt::Key_Right:
        return mkRight;
    case Qt::Key_Down:
        return mkDown;
    case Qt::Key_BracketLeft:
        return '[';
    default:
        break;
    }
    // Function keys are read as an offset from F1, so Qt::Key_F3 yields mkF1 + 2; this relies on
    // F1 to F12 being consecutive in Qt's key enum.
    if (key >= Qt::Key_F1 && key <= Qt::Key_F12) {
        return mkF1 + (key - Qt::Key_F1);
    }
    if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9)) {
        return key; // Qt's codes are the ASCII upper-case letters and digits
    }
    // Qt reports Shift+digit as the symbol it produces, so the symbol is mapped back to its digit
    // before the mapping looks it up.
    if (modifiers & Qt::ShiftModifier) {
        // Shift turns the digit row into symbols; bindings name the digit.
        static const char* const symbols = ")!@#$%^&*(";
        // Position n of the string holds the symbol for digit n, so a key code equal to symbols[1]
        // comes back as '1'; no match falls through to 0.
        for (int n = 0; n < 10; ++n) {
            if (key == symbols[n]) {
                return '0' + n;
            }
        }
    }
    // Zero tells keyPressEvent to skip the mapping and try the key's text as typed characters
    // instead.
    return 0;
}

// Folds Shift, Alt and Ctrl into the mapping's ss bits; other modifiers add nothing.
std::uint8_t ShiftOf(Qt::KeyboardModifiers modifiers)
{
    std::uint8_t shift = 0;
    if (modifiers & Qt::ShiftModifier) {
        shift |= ssShift;
    }
    if (modifiers & Qt::AltModifier) {
        shift |= ssAlt;
    }
    if (modifiers & Qt::ControlModifier) {
        shift |= ssCtrl;
    }
    return shift;
}

} // namespace

// Key presses go through three stages in turn: the key mapping, then typed text, then the base
// class for whatever neither of them used.
void TTarnMemo::keyPressEvent(QKeyEvent* event)
{
    const int key = MemoKeyOf(event->key(), event->modifiers());
    if (key != 0) {
        std::uint8_t shift = ShiftOf(event->modifiers());
        // Backtab is Qt's key for Shift+Tab, and the modifier flag may not come with it, so Shift
        // is forced on to let bindings see Shift+Tab either way.
        if (event->key() == Qt::Key_Backtab) {
            shift |= ssShift;
        }
        // The mapping receives the want-tabs and want-returns flags along with the key, so whether
        // Tab and Enter are consumed can depend on them.
        const auto result = m_keys.Press(key, shift, m_wantTabs, m_wantReturns);
        if (result.consumed) {
            // A consumed key whose command is None is still swallowed, with no command run.
            if (result.command != TMemoCommand::None) {
                ExecuteCommand(result.command);
            }
            event->accept();
            return;
        }
    }
    const QString text = event->text();
    const Qt::KeyboardModifiers mods = event->modifiers();
    // Ctrl and Alt held together count as AltGr, so characters made with AltGr are still typed,
    // while text that comes with Ctrl or Alt alone is not inserted.
    const bool ctrlOrAlt = (mods & (Qt::ControlModifier | Qt::AltModifier)) != 0;
    const bool altGr = (mods & Qt::ControlModifier) && (mods & Qt::AltModifier);
    if (!text.isEmpty() && m_keys.AcceptsCharacters() && (!ctrlOrAlt || altGr)) {
        // Acceptance depends only on the converted bytes being non-empty, not on InsertTypedText's
        // result; a key with text on a read-only buffer is therefore still accepted.
        const std::string bytes = ToSystemText(text);
        InsertTypedText(bytes);
        if (!bytes.empty()) {
            event->accept();
            return;
        }
    }
    // Keys not consumed by the mapping and not inserted as text reach QAbstractScrollArea.
    QAbstractScrollArea::keyPressEvent(event);
}

void TTarnMemo::inputMethodEvent(QInputMethodEvent* event)
{
    // Only the committed text enters the buffer; what the input method is
    // still composing stays in its own window.
    const QString commit = event->commitString();
    if (!commit.isEmpty()) {
        // replacementStart is negative here when it reaches left of the caret; each step back
        // counts one whole character, so -2 steps back over two characters.
        if (event->replacementLength() > 0) {
            // The method takes back characters left of the caret it typed before.
            const int line = m_source->GetCurLine();
            const std::string_view raw = m_source->GetRawLine(line);
            // ColToRaw may give a negative offset, so it is raised to 0 and then capped at the
            // line's byte length before any stepping starts.
            std::size_t end = static_cast<std::size_t>(std::max(0, m_source->ColToRaw(line, m_source->GetCurChar())));
            end = std::min(end, raw.size());
            std::size_t from = end;
            // The walk stops early at the start of the line, so a replacement reaching past it
            // removes only what the line holds.
            for (int k = event->replacementStart(); k < 0 && from > 0; ++k) {
                from = PrevLineChar(raw, from);
            }
            // from < end means at least one character lies in the span; on a read-only buffer
            // nothing is deleted, and InsertTypedText then refuses the commit too.
            if (from < end && !m_source->ReadOnly()) {
                m_source->SetSelection(TSelKind::selStream,
                    m_source->RawToCol(line, static_cast<int>(from)),
                    line,
                    m_source->GetCurChar(),
                    line);
                m_source->DeleteBlock();
            }
        }
        // Committed text takes the same path as typed keys, so control characters are filtered out
        // and overwrite mode replaces whole characters.
        InsertTypedText(ToSystemText(commit));
    }
    // The event is accepted even when nothing is committed, so preedit-only updates do not reach
    // the base class.
    event->accept();
}

// Gives the input method the caret's position, the view's font, whether input is possible and the
// kind of text expected.
QVariant TTarnMemo::inputMethodQuery(Qt::InputMethodQuery query) const
{
    switch (query) {
    case Qt::ImCursorRectangle:
    case Qt::ImAnchorRectangle:
        // The caret rectangle is shifted by the viewport's offset inside the widget before it is
        // handed back.
        return CaretRect().translated(viewport()->pos());
    case Qt::ImFont:
        return m_font;
    case Qt::ImEnabled:
        // A read-only buffer turns input methods off for the view.
        return !m_source->ReadOnly();
    case Qt::ImHints:
        return static_cast<int>(Qt::ImhMultiLine | Qt::ImhNoAutoUppercase);
    default:
        return QAbstractScrollArea::inputMethodQuery(query);
    }
}

bool TTarnMemo::InsertTypedText(std::string_view bytes)
{
    // Character by character, each with all its bytes: overwriting replaces
    // whole characters and no sequence is ever split.
    bool any = false;
    for (std::size_t i = 0; i < bytes.size();) {
        const std::size_t next = NextLineChar(bytes, i);
        // A one-byte character goes through InsertChar, which drops control bytes; a longer
        // sequence is typed as a unit in its own update group. For "a" followed by a two-byte
        // character, 'a' takes the first path and both bytes of the second take the other.
        if (next == i + 1) {
            any = InsertChar(static_cast<unsigned char>(bytes[i])) || any;
        } else if (!m_source->ReadOnly()) {
            m_source->BeginUpdate(5);
            m_source->TypeText(bytes.substr(i, next - i));
            m_source->EndUpdate();
            any = true;
        }
        i = next;
    }
    return any;
}

// Types one printable byte and reports whether it was inserted.
bool TTarnMemo::InsertChar(unsigned char c)
{
    // Bytes below 32 and DEL are rejected, so the tab or carriage-return text that some key events
    // carry is never inserted as a raw byte.
    if (c < 32 || c == 127) {
        return false;
    }
    if (m_source->ReadOnly()) {
        return false;
    }
    const char ch = static_cast<char>(c);
    m_source->BeginUpdate(5);
    m_source->TypeText(std::string_view(&ch, 1));
    m_source->EndUpdate();
    return true;
}

// Leaves the selection in place when blocks are persistent, and does nothing when no selection
// exists.
void TTarnMemo::DropSelectionUnlessPersistent()
{
    if (!m_source->HasOption(soPersistentBlocks) && m_source->SelectionKind() != TSelKind::selNone) {
        m_source->ClearSelection();
    }
}

// Moves the caret by whole lines, or by pixel-kept visual rows, depending on whether wrapping, a
// proportional font or the retain-column option makes columns and pixels differ.
void TTarnMemo::MoveVertical(int rows, bool mark, TSelKind kind)
{
    // Only an unwrapped line in a monospaced font without soRetainColumn takes the simple path;
    // every other case keeps the caret's pixel offset inside its row.
    const bool byPixels = m_wordWrap || !m_useMonoFont || m_source->HasOption(soRetainColumn);
    if (!byPixels) {
        // Steps one line at a time and stops as soon as a step leaves the line unchanged, so a
        // request past the first or last line ends at that line.
        auto step = [&] {
            for (int i = 0; i < std::abs(rows); ++i) {
                const int before = m_source->GetCurLine();
                if (rows < 0) {
                    m_source->CursorUp();
                } else {
                    m_source->CursorDown();
                }
                if (m_source->GetCurLine() == before) {
                    break;
                }
            }
        };
        // When marking, UnivMark extends a selection of the given kind around the move; a plain
        // move runs inside its own update group.
        if (mark) {
            m_source->UnivMark(kind, step);
        } else {
            m_source->BeginUpdate(1);
            step();
            m_source->EndUpdate();
        }
        return;
    }
    // Keep the caret's pixel x inside the row across the move.
    const int line0 = std::min(m_source->GetCurLine(), std::max(0, m_source->GetStrCount() - 1));
    const int col0 = m_source->GetCurChar();
    int sub = line0 == m_source->GetCurLine() ? CaretSubRow() : 0;
    const TLineGeometry geometry = Geometry();
    // A non-negative m_preferredX from an earlier move is reused. Otherwise the offset is the
    // caret's pixel minus its row's first pixel: a caret at pixel 130 on a row starting at pixel
    // 80 keeps x = 50.
    std::int64_t x = m_preferredX;
    if (x < 0) {
        const TRow row = RowAt(line0, sub);
        const std::string_view text0 = m_source->GetRawLine(line0);
        x = geometry.PixelOfColumn(text0, col0)
            - geometry.PixelOfColumn(text0, geometry.ColumnOfPosition(text0, row.rawStart));
    }
    int line = line0;
    // StepRows moves line and sub together across wrapped rows, so rows counts visual rows, not
    // lines.
    StepRows(line, sub, rows);
    const TRow row = RowAt(line, sub);
    const std::string_view text = m_source->GetRawLine(line);
    const std::int64_t startCol = geometry.ColumnOfPosition(text, row.rawStart);
    const std::int64_t originX = geometry.PixelOfColumn(text, startCol);
    // The target column lies at the same pixel offset from the new row's start, and never before
    // that start.
    std::int64_t col = geometry.ColumnOfPixel(text, originX + x);
    col = std::max(col, startCol);
    if (!row.lastOfLine) {
        // Stay on this row: its end position already belongs to the next row.
        const std::int64_t lastCol = geometry.ColumnOfPosition(text, row.rawEnd - 1);
        col = std::min(col, lastCol);
    }
    // JumpTo takes an int, so a very wide column is capped before the jump.
    const int targetCol = static_cast<int>(std::min<std::int64_t>(col, INT32_MAX));
    auto jump = [&] {
        m_source->JumpTo(targetCol, line);
    };
    if (mark) {
        m_source->UnivMark(kind, jump);
    } else {
        m_source->BeginUpdate(1);
        jump();
        m_source->EndUpdate();
    }
    // The offset is stored, so the next vertical move lands at the same pixel even after passing
    // through shorter rows.
    m_preferredX = x;
}

// Scrolls the view by one page, then moves the caret by the same number of rows, so it keeps its
// place on the screen.
void TTarnMemo::MovePage(int direction, bool mark, TSelKind kind)
{
    const int page = PageRows();
    // The preferred x is saved and put back after ScrollRows, so the caret's pixel offset survives
    // the scroll.
    const std::int64_t keepX = m_preferredX;
    ScrollRows(direction * page);
    m_preferredX = keepX;
    MoveVertical(direction * page, mark, kind);
}

// Targets the top visible row, or the row PageRows() - 1 below it, as the caret's new row.
void TTarnMemo::JumpToScreenEdge(bool bottom, bool mark, TSelKind kind)
{
    int line = m_topLine;
    int sub = m_topSub;
    if (bottom) {
        StepRows(line, sub, PageRows() - 1);
    }
    // Count the rows between the caret and that row and move by them.
    int caretLine = m_source->GetCurLine();
    int caretSub = CaretSubRow();
    int rows = 0;
    // RowsFromTop looks at most one page plus one row down from the top. With 30 rows to a page
    // and the caret 12 rows down, a bottom jump moves 29 - 12 = 17 rows.
    if (const auto fromTop = RowsFromTop(caretLine, caretSub, PageRows() + 1)) {
        rows = (bottom ? PageRows() - 1 : 0) - *fromTop;
    } else {
        // Caret off screen: jump straight to the row.
        const TRow row = RowAt(line, sub);
        const std::string_view text = m_source->GetRawLine(line);
        const int col = static_cast<int>(Geometry().ColumnOfPosition(text, row.rawStart));
        auto jump = [&] {
            m_source->JumpTo(col, line);
        };
        if (mark) {
            m_source->UnivMark(kind, jump);
        } else {
            // This direct jump opens no update group of its own; RunRowMove's group covers a plain
            // move.
            jump();
        }
        return;
    }
    (void)caretLine;
    // Zero rows means the caret is already on the target row.
    if (rows != 0) {
        MoveVertical(rows, mark, kind);
    }
}

// Without wrapping this goes to the whole line's begin or end; with wrapping it goes to the edges
// of the caret's visual row.
void TTarnMemo::JumpToRowEdge(bool end, bool mark)
{
    auto move = [&] {
        if (!m_wordWrap) {
            if (end) {
                m_source->JumpToLineEnd();
            } else {
                m_source->JumpToLineBegin();
            }
            return;
        }
        const int line = m_source->GetCurLine();
        const TRow row = RowAt(line, CaretSubRow());
        const std::string_view text = m_source->GetRawLine(line);
        const TLineGeometry geometry = Geometry();
        std::size_t raw = row.rawStart;
        if (end) {
            // A row that is not the line's last ends at its final character, since rawEnd already
            // starts the next row; an empty row stays at its start, and the last row ends at the
            // line's end.
            raw = row.lastOfLine ? text.size() : (row.rawEnd > row.rawStart ? row.rawEnd - 1 : row.rawStart);
        }
        m_source->JumpTo(static_cast<int>(geometry.ColumnOfPosition(text, raw)), line);
    };
    // Marking always extends a stream selection; a plain move drops a selection that does not
    // persist.
    if (mark) {
        m_source->UnivMark(TSelKind::selStream, move);
    } else {
        m_source->BeginUpdate(1);
        DropSelectionUnlessPersistent();
        move();
        m_source->EndUpdate();
    }
}

// Jumps to the numbered bookmark.
void TTarnMemo::BookmarkJump(int n)
{
    const int oldTop = m_topLine;
    m_source->GoToBookMarkKey(n);
    // Centering happens when the option asks for it or when the jump already scrolled the view; a
    // bookmark that was already on screen otherwise leaves the view still.
    if (HasOption(m_options, moCenterOnBookmark) || oldTop != m_topLine) {
        CenterScreenOnLine();
    }
}

// Selects the helper that RunRowMove calls: MoveVertical, MovePage or JumpToScreenEdge.
enum class TRowMove : std::uint8_t { Rows, Page, ScreenEdge };

namespace {

using C = TMemoCommand;

// Commands that are one call of the buffer, with no view state involved.
struct TSourceCommand {
    TMemoCommand command;
    // Member function invoked on the buffer with no arguments.
    void (TMemoSource::*run)();
};
// Searched linearly by FindCommand; each command appears once, so the first match is the only
// match.
constexpr TSourceCommand kSourceCommands[] = {
    {C::JumpToFileBegin, &TMemoSource::JumpToFileBegin},
    {C::JumpToFileEnd, &TMemoSource::JumpToFileEnd},
    {C::JumpWordLeft, &TMemoSource::JumpWordLeft},
    {C::JumpWordRight, &TMemoSource::JumpWordRight},
    {C::MemoMarkLeft, &TMemoSource::MarkLeft},
    {C::MarkRight, &TMemoSource::MarkRight},
    {C::MarkToFileBegin, &TMemoSource::MarkToFileBegin},
    {C::MarkToFileEnd, &TMemoSource::MarkToFileEnd},
    {C::MarkWordLeft, &TMemoSource::MarkWordLeft},
    {C::MarkWordRight, &TMemoSource::MarkWordRight},
    {C::MarkColLeft, &TMemoSource::MarkColLeft},
    {C::MarkColRight, &TMemoSource::MarkColRight},
    {C::MarkColToLineBegin, &TMemoSource::MarkColToLineBegin},
    {C::MarkColToLineEnd, &TMemoSource::MarkColToLineEnd},
    {C::MarkColToFileBegin, &TMemoSource::MarkColToFileBegin},
    {C::MarkColToFileEnd, &TMemoSource::MarkColToFileEnd},
    {C::MarkColWordLeft, &TMemoSource::MarkColWordLeft},
    {C::MarkColWordRight, &TMemoSource::MarkColWordRight},
    {C::PressEnter, &TMemoSource::PressEnter},
    {C::PressTab, &TMemoSource::PressTab},
    {C::PressShiftTab, &TMemoSource::PressShiftTab},
    {C::DeleteCharLeft, &TMemoSource::DeleteCharLeft},
    {C::DeleteCharRight, &TMemoSource::DeleteCharRight},
    {C::DeleteWordLeft, &TMemoSource::DeleteWordLeft},
    {C::Undo, &TMemoSource::Undo},
    {C::Redo, &TMemoSource::Redo},
    {C::ToggleInsMode, &TMemoSource::ToggleInsMode},
    {C::DeleteBlock, &TMemoSource::DeleteBlock},
    {C::SelectAll, &TMemoSource::SelectAll},
    {C::DeleteLine, &TMemoSource::DeleteLine},
    {C::DeleteToLineEnd, &TMemoSource::DeleteToLineEnd},
    {C::CorrectDeleteWordRight, &TMemoSource::CorrectDeleteWordRight},
    {C::QuoteBlock, &TMemoSource::QuoteBlock},
    {C::FindNextBracket, &TMemoSource::FindNextBracket},
    {C::MarkBlockBegin, &TMemoSource::MarkBlockBegin},
    {C::MarkBlockEnd, &TMemoSource::MarkBlockEnd},
    {C::DuplicateBlock, &TMemoSource::DuplicateBlock},
    {C::MarkLine, &TMemoSource::MarkLine},
    {C::UpperCaseBlock, &TMemoSource::UpperCaseBlock},
    {C::LowerCaseBlock, &TMemoSource::LowerCaseBlock},
    {C::MarkWord, &TMemoSource::MarkWord},
    {C::LowerCaseWord, &TMemoSource::LowerCaseWord},
    {C::UpperCaseWord, &TMemoSource::UpperCaseWord},
    {C::ToggleBlockCase, &TMemoSource::ToggleBlockCase},
};

// Moves by rows that the view works out (wrapped rows, pages, screen edges),
// plain or extending a stream or column selection.
struct TRowMoveCommand {
    TMemoCommand command;
    TRowMove move;
    int direction; // -1 up, 1 down
    // True extends a selection of kind; false drops a selection that does not persist before
    // moving.
    bool mark;
    TSelKind kind;
};
constexpr TSelKind kStream = TSelKind::selStream;
constexpr TSelKind kColumn = TSelKind::selColumn;
// Plain single-row cursor moves are not listed here: ExecuteViewCommand handles them because of
// the hidden-caret case.
constexpr TRowMoveCommand kRowMoves[] = {
    {C::PageUp, TRowMove::Page, -1, false, kStream},
    {C::PageDown, TRowMove::Page, 1, false, kStream},
    {C::JumpToScreenTop, TRowMove::ScreenEdge, -1, false, kStream},
    {C::JumpToScreenBottom, TRowMove::ScreenEdge, 1, false, kStream},
    {C::MemoMarkUp, TRowMove::Rows, -1, true, kStream},
    {C::MemoMarkDown, TRowMove::Rows, 1, true, kStream},
    {C::MarkPageUp, TRowMove::Page, -1, true, kStream},
    {C::MarkPageDown, TRowMove::Page, 1, true, kStream},
    {C::MarkToTop, TRowMove::ScreenEdge, -1, true, kStream},
    {C::MarkToBottom, TRowMove::ScreenEdge, 1, true, kStream},
    {C::MarkColUp, TRowMove::Rows, -1, true, kColumn},
    {C::MarkColDown, TRowMove::Rows, 1, true, kColumn},
    {C::MarkColPageUp, TRowMove::Page, -1, true, kColumn},
    {C::MarkColPageDown, TRowMove::Page, 1, true, kColumn},
    {C::MarkColToTop, TRowMove::ScreenEdge, -1, true, kColumn},
    {C::MarkColToBottom, TRowMove::ScreenEdge, 1, true, kColumn},
};

// Linear search with the array size deduced from the table; returns the first entry for the
// command, or nullptr.
template <typename T, std::size_t N> const T* FindCommand(const T (&table)[N], TMemoCommand command)
{
    for (const T& entry : table) {
        if (entry.command == command) {
            return &entry;
        }
    }
    return nullptr;
}

} // namespace

// Plain moves run inside one update group together with dropping the selection; marking moves
// leave the grouping to UnivMark inside the helpers.
void TTarnMemo::RunRowMove(TRowMove move, int direction, bool mark, TSelKind kind)
{
    // A plain move drops a selection that does not persist; a marking one extends it.
    if (!mark) {
        m_source->BeginUpdate(1);
        DropSelectionUnlessPersistent();
    }
    switch (move) {
    case TRowMove::Rows:
        MoveVertical(direction, mark, kind);
        break;
    case TRowMove::Page:
        MovePage(direction, mark, kind);
        break;
    case TRowMove::ScreenEdge:
        JumpToScreenEdge(direction > 0, mark, kind);
        break;
    }
    if (!mark) {
        m_source->EndUpdate();
    }
}

// Dispatch order is bookmark ranges, the buffer table, the row-move table, then view commands; the
// result is true when the command was handled.
bool TTarnMemo::ExecuteCommand(TMemoCommand command)
{
    TMemoSource& s = *m_source;
    const int n = static_cast<int>(command);
    // The ranges depend on the ten bookmark commands being consecutive in the enum: GoToBookMark3
    // gives bookmark 3.
    if (command >= C::GoToBookMark0 && command <= C::GoToBookMark9) {
        BookmarkJump(n - static_cast<int>(C::GoToBookMark0));
        return true;
    }
    if (command >= C::ToggleBookMark0 && command <= C::ToggleBookMark9) {
        s.ToggleBookMarkKey(n - static_cast<int>(C::ToggleBookMark0));
        return true;
    }
    if (const TSourceCommand* entry = FindCommand(kSourceCommands, command)) {
        (s.*entry->run)();
        return true;
    }
    if (const TRowMoveCommand* entry = FindCommand(kRowMoves, command)) {
        RunRowMove(entry->move, entry->direction, entry->mark, entry->kind);
        return true;
    }
    // Commands in neither table go to the view's own switch.
    return ExecuteViewCommand(command);
}

// Runs commands that need view state, dialogs or host callbacks, and returns false for anything it
// does not know.
bool TTarnMemo::ExecuteViewCommand(TMemoCommand command)
{
    TMemoSource& s = *m_source;
    switch (command) {
    case C::MemoCursorUp:
    case C::MemoCursorDown:
        // With the caret hidden, the arrow keys scroll the view by one row or column instead of
        // moving the caret.
        if (m_hideCaret) {
            ScrollRows(command == C::MemoCursorUp ? -1 : 1);
        } else {
            RunRowMove(TRowMove::Rows, command == C::MemoCursorUp ? -1 : 1, false, TSelKind::selStream);
        }
        return true;
    case C::MemoCursorLeft:
        if (m_hideCaret) {
            SetLeftColumn(m_leftCol - 1);
        } else if (s.GetCurChar() == 0 && s.GetCurLine() > 0 && HasOption(m_options, moNotePadCursorStyle)) {
            s.BeginUpdate(1);
            s.JumpTo(s.LineLength(s.GetCurLine() - 1), s.GetCurLine() - 1);
            s.EndUpdate();
        } else {
            s.CursorLeft();
        }
        return true;
    case C::MemoCursorRight:
        if (m_hideCaret) {
            SetLeftColumn(m_leftCol + 1);
        } else {
            s.CursorRight();
        }
        return true;
    case C::MemoJumpToLineBegin:
    case C::MemoJumpToLineEnd:
        JumpToRowEdge(command == C::MemoJumpToLineEnd, false);
        return true;
    case C::MemoMarkToLineBegin:
    case C::MemoMarkToLineEnd:
        JumpToRowEdge(command == C::MemoMarkToLineEnd, true);
        return true;
    case C::ScrollUp:
    case C::ScrollDown:
        ScrollRows(command == C::ScrollUp ? -1 : 1);
        return true;
    // Escape during a selecting or dragging gesture cancels it: the auto-scroll timer stops and
    // the pointer returns to the I-beam. Otherwise the host callback decides, and the result is
    // false when none is set.
    case C::ProcessEscape:
        if (m_dragState == TDragState::DraggingText || m_dragState == TDragState::Selecting) {
            m_selectTimer.stop();
            m_dragState = TDragState::Idle;
            viewport()->setCursor(Qt::IBeamCursor);
            return true;
        }
        return OnExternalCommand ? OnExternalCommand(*this, command) : false;
    case C::CutToClipboard:
        CutToClipboard();
        return true;
    case C::CopyToClipboard:
        CopyToClipboard();
        return true;
    case C::PasteFromClipboard:
        PasteFromClipboard();
        return true;
    // The caret is put back where it was before the break, so the new line opens below it.
    case C::InsertLine: {
        s.BeginUpdate(3);
        const TTextPoint caret = s.GetCaretPoint();
        s.BreakLine();
        s.JumpTo(caret.col, caret.line);
        s.EndUpdate();
        return true;
    }
    case C::IndentBlock:
        s.IndentBlock();
        return true;
    case C::OutDentBlock:
        s.OutDentBlock();
        return true;
    // The GUID is inserted upper-case with braces; a read-only buffer still reports the command as
    // handled.
    case C::InsertGUID:
        if (!s.ReadOnly()) {
            s.InsertString(QUuid::createUuid().toString(QUuid::WithBraces).toUpper().toStdString());
        }
        return true;
    case C::KeyMoveBlock:
        s.MoveBlock();
        return true;
    case C::JumpToBlockBegin:
    case C::JumpToBlockEnd:
        // The selection's anchor can be at either end, so both ends are ordered before the earlier
        // or later one is picked; with no selection nothing moves.
        if (s.SelectionKind() != TSelKind::selNone) {
            const TTextPoint a = std::min(s.SelStart(), s.SelEnd());
            const TTextPoint b = std::max(s.SelStart(), s.SelEnd());
            const TTextPoint p = command == C::JumpToBlockBegin ? a : b;
            s.BeginUpdate(1);
            s.JumpTo(p.col, p.line);
            s.EndUpdate();
        }
        return true;
    case C::PromptedGotoLine:
        PromptedGotoLine();
        return true;
    // Search, replace and templates belong to the host; without OnExternalCommand they report
    // unhandled.
    case C::KeyFindNext:
    case C::ShowSearchDialog:
    case C::ShowReplaceDialog:
    case C::ShowCodeTemplates:
        return OnExternalCommand ? OnExternalCommand(*this, command) : false;
    default:
        return false;
    }
}

// Asks for a 1-based line number and centers the view on the start of that line; a cancelled
// prompt does nothing.
void TTarnMemo::PromptedGotoLine()
{
    std::optional<int> line;
    if (OnPromptLineNumber) {
        line = OnPromptLineNumber(*this);
    } else {
        bool ok = false;
        // On an empty buffer the dialog still offers the range 1 to 1.
        const int count = std::max(1, m_source->GetStrCount());
        const int value = QInputDialog::getInt(this,
            QString::fromStdString(LangStr("GotoLineCaption", "Go to line Number")),
            QString::fromStdString(LangStr("GotoLinePrompt", "&Enter new line number:")),
            m_source->GetCurLine() + 1,
            1,
            count,
            1,
            &ok);
        if (ok) {
            line = value;
        }
    }
    if (!line) {
        return;
    }
    const int target = std::clamp(*line - 1, 0, std::max(0, m_source->GetStrCount() - 1));
    CenteredJumpTo(0, target);
}

// Clipboard work is left to the buffer's block operations.
void TTarnMemo::CopyToClipboard()
{
    m_source->CopyBlock();
}

void TTarnMemo::CutToClipboard()
{
    m_source->CutBlock();
}

void TTarnMemo::PasteFromClipboard()
{
    m_source->PasteBlock();
}

// Toggles a gutter image and a line text style of the same name together on the caret's line.
void TTarnMemo::ToggleImageAndTextStyle(const std::string& name)
{
    const int image = GutterImageIndex(name);
    int style = -1;
    for (std::size_t i = 0; i < m_styles.size(); ++i) {
        if (m_styles[i].name == name) {
            style = static_cast<int>(i);
            break;
        }
    }
    const int line = m_source->GetCurLine();
    // The image index must fall in 0..15, a style with that name must exist, and the caret must be
    // on an existing line; otherwise nothing changes.
    if (image < 0 || image >= 16 || style < 0 || line >= m_source->GetStrCount()) {
        return;
    }
    const bool on = !m_source->GetImageBit(line, image);
    m_source->BeginUpdate(8);
    m_source->SetImageBit(line, image, on);
    // Turning the image off resets the line to style 0, whatever style it had before.
    m_source->SetLineTextStyle(line, on ? style : 0);
    m_source->EndUpdate();
}

} // namespace quillet
