// Caret movement of TMemoSource: relative moves, jumps, and the cursor keys
// with their tab and line-end options.
#include "core/LineChars.h"
#include "text/MemoSource.h"

#include <algorithm>

namespace quillet {

void TMemoSource::Navigate(int deltaLine, int deltaChar)
{
    // This is not a jump, so NavigateImpl does not expand a collapsed fold that hides the target
    // line.
    NavigateImpl(deltaLine, deltaChar, false);
}

void TMemoSource::NavigateImpl(int deltaLine, int deltaChar, bool jump)
{
    if (m_activeNotifier && !m_replaying) {
        m_activeNotifier->AdjustNavigate(*this, deltaLine, deltaChar);
    }
    int line = GetCurLine();
    int col = GetCurChar();
    // The sums are formed in long long, so a delta such as INT_MAX from a positive column cannot
    // overflow before being clamped to 0..INT_MAX.
    long long tl = static_cast<long long>(line) + deltaLine;
    long long tc = static_cast<long long>(col) + deltaChar;
    tl = std::clamp<long long>(tl, 0, INT_MAX);
    tc = std::clamp<long long>(tc, 0, INT_MAX);
    // While replaying, every option-driven adjustment is skipped, so that the recorded deltas
    // reproduce the exact caret position.
    if (!HasOption(soBeyondFileEnd) && !m_replaying) {
        tl = std::min<long long>(tl, std::max(GetStrCount() - 1, 0));
    }
    int targetLine = static_cast<int>(tl);
    int targetCol = static_cast<int>(tc);
    if (HasOption(soLimitEOL) && !m_replaying) {
        targetCol = std::min(targetCol, LineLength(targetLine));
    }
    // A column inside a tab's span snaps to the nearer edge, with ties going to the start: for a
    // tab covering 4 to 8, column 6 gives 4 and column 7 gives 8.
    if (HasOption(soCursorAlwaysOnTabs) && !m_replaying && targetLine < GetStrCount()) {
        std::string_view raw = GetRawLine(targetLine);
        int spanStart = 0;
        int ri = tabs::ColToRaw(raw, targetCol, m_tabStops, &spanStart);
        if (ri < static_cast<int>(raw.size()) && raw[static_cast<std::size_t>(ri)] == '\t' && spanStart < targetCol) {
            int spanEnd = m_tabStops.NextStop(spanStart);
            targetCol = (targetCol - spanStart <= spanEnd - targetCol) ? spanStart : spanEnd;
        }
    }
    if (!m_replaying && targetLine < GetStrCount()) {
        targetCol = CaretStopAt(targetLine, targetCol);
    }
    int dl = targetLine - line;
    int dc = targetCol - col;
    // When m_forceCaretReport is set, a zero move still passes through BeginUpdate and EndUpdate,
    // but no undo record is added.
    if (dl == 0 && dc == 0 && !m_forceCaretReport) {
        return;
    }
    BeginUpdate(2);
    // Leaving a line trims its trailing blanks unless they are kept; moves within a line keep
    // them.
    if (dl != 0 && !m_keepTrailingBlanks && !m_replaying) {
        TrimTrailingBlanks(line);
    }
    if (dl != 0 || dc != 0) {
        AddUndo(TUndoKind::Navigate, dl, dc);
    }
    m_marks.Caret().Set({targetCol, targetLine});
    // Walks up through the fold body lines to the nearest collapsed header and expands it; the
    // walk stops at the first line that is neither body nor header.
    if ((jump || m_replaying) && targetLine < GetStrCount() && !GetLineVisible(targetLine)) {
        for (int l = targetLine - 1; l >= 0; --l) {
            if (GetLineState(l) & lsFoldCollapsed) {
                SetCollapseState(l, csExpanded);
                break;
            }
            if (!(GetLineState(l) & lsFoldBody)) {
                break;
            }
        }
    }
    EndUpdate();
}

int TMemoSource::CaretStopAt(int line, int col) const
{
    // Only the UTF-8 mode has characters wider than a cell other than tabs.
    if (!BufferIsUtf8()) {
        return col;
    }
    std::string_view raw = GetRawLine(line);
    int spanStart = 0;
    const int at = tabs::ColToRaw(raw, col, m_tabStops, &spanStart);
    // A column inside a non-tab character wider than one cell moves back to its start; tabs are
    // left alone so that their spans stay reachable cell by cell.
    if (at < static_cast<int>(raw.size()) && spanStart < col && raw[static_cast<std::size_t>(at)] != '\t') {
        return spanStart;
    }
    return col;
}

void TMemoSource::JumpTo(int col, int line)
{
    NavigateImpl(line - GetCurLine(), col - GetCurChar(), true);
}

void TMemoSource::JumpToChar(int col)
{
    JumpTo(col, GetCurLine());
}

void TMemoSource::JumpToLine(int line)
{
    JumpTo(GetCurChar(), line);
}

void TMemoSource::JumpToLineBegin()
{
    Navigate(0, -GetCurChar());
}

void TMemoSource::JumpToLineEnd()
{
    int line = GetCurLine();
    // Stops after the last non-blank character unless trailing blanks are kept.
    int end = m_keepTrailingBlanks ? LineLength(line) : TrimmedLineLength(line);
    Navigate(0, end - GetCurChar());
}

void TMemoSource::JumpToFileBegin()
{
    BeginUpdate(2);
    Navigate(-GetCurLine(), -GetCurChar());
    EndUpdate();
}

void TMemoSource::JumpToFileEnd()
{
    // Moves the line first, so that the column step can be measured against the last line's
    // length; the update bracket joins both steps into one update.
    BeginUpdate(2);
    int last = std::max(GetStrCount() - 1, 0);
    Navigate(last - GetCurLine(), 0);
    Navigate(0, LineLength(last) - GetCurChar());
    EndUpdate();
}

void TMemoSource::CursorUp()
{
    Navigate(-1, 0);
}

void TMemoSource::CursorDown()
{
    Navigate(1, 0);
}

void TMemoSource::CursorLeft()
{
    int col = GetCurChar();
    if (col == 0) {
        return;
    }
    const bool tabOptions = HasOption(soCursorOnTabs) || HasOption(soCursorAlwaysOnTabs);
    // The fast path applies only when no tab option is set and the buffer is not UTF-8.
    if (!tabOptions && !BufferIsUtf8()) {
        Navigate(0, -1); // every character is one cell, a tab is passed cell by cell
        return;
    }
    std::string_view raw = GetRawLine(GetCurLine());
    int spanStart = 0;
    const int at = tabs::ColToRaw(raw, col - 1, m_tabStops, &spanStart);
    const bool onTab = at < static_cast<int>(raw.size()) && raw[static_cast<std::size_t>(at)] == '\t';
    // With a tab option set, a tab left of the caret is crossed in one step to its start; in UTF-8
    // mode, a wider character is crossed to its start.
    if (!onTab || tabOptions) {
        // Over the whole character left of the caret (a tab cell by cell
        // unless the options say otherwise).
        Navigate(0, spanStart - col);
        return;
    }
    Navigate(0, -1);
}

void TMemoSource::CursorRight()
{
    int line = GetCurLine();
    int col = GetCurChar();
    // At the line end under soLimitEOL, the caret wraps to column 0 of the next line, except in a
    // column selection or on the last line.
    if (HasOption(soLimitEOL) && col >= LineLength(line)) {
        if (m_selKind != TSelKind::selColumn && line + 1 < GetStrCount()) {
            BeginUpdate(2);
            Navigate(1, -col);
            EndUpdate();
        }
        return;
    }
    const bool tabOptions = HasOption(soCursorOnTabs) || HasOption(soCursorAlwaysOnTabs);
    if (!tabOptions && !BufferIsUtf8()) {
        Navigate(0, 1);
        return;
    }
    std::string_view raw = GetRawLine(line);
    int spanStart = 0;
    const int ri = tabs::ColToRaw(raw, col, m_tabStops, &spanStart);
    if (ri < static_cast<int>(raw.size())) {
        if (raw[static_cast<std::size_t>(ri)] == '\t') {
            if (tabOptions) {
                // With a tab option set, the caret jumps from anywhere in a tab to the stop that
                // ends it.
                Navigate(0, m_tabStops.NextStop(spanStart) - col);
                return;
            }
        } else if (BufferIsUtf8()) {
            // Over the whole character and the combining marks after it.
            int length = 1;
            const int cells = tabs::CharCells(raw, static_cast<std::size_t>(ri), spanStart, m_tabStops, &length);
            Navigate(0, spanStart + cells - col);
            return;
        }
    }
    // This fallback steps one cell, which covers a caret past the line end and a tab when no tab
    // option is set.
    Navigate(0, 1);
}

void TMemoSource::TabCursorLeft()
{
    Navigate(0, m_tabStops.PrevStop(GetCurChar()) - GetCurChar());
}

void TMemoSource::TabCursorRight()
{
    Navigate(0, m_tabStops.NextStop(GetCurChar()) - GetCurChar());
}

} // namespace quillet
