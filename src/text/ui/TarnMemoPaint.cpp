// Painting of the editor view: gutter, line numbers, fold marks, then the text
// row by row in runs of equal style.
#include "core/CharCase.h"
#include "core/LineChars.h"
#include "core/Unicode.h"
#include "text/ui/TarnMemo.h"

#include <QGlyphRun>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cstdio>
#include <limits>

namespace quillet {

namespace {

// A run of byte values as the characters of the system code page.
QString Shown(const QString& bytes)
{
    QString out(bytes.size(), QChar());
    for (qsizetype k = 0; k < bytes.size(); ++k) {
        out[k] = SystemChar(static_cast<unsigned char>(bytes[k].unicode() & 0xFF));
    }
    return out;
}

QColor Mix(const QColor& a, const QColor& b)
{
    return QColor((a.red() + b.red()) / 2, (a.green() + b.green()) / 2, (a.blue() + b.blue()) / 2);
}

// Text of the blank symbols and line-end strings, which the settings keep as
// 8-bit bytes: in a UTF-8 buffer bytes that are not UTF-8 read as Latin-1.
QString SymbolText(const std::string& bytes)
{
    if (BufferIsUtf8() && !IsValidUtf8(bytes)) {
        return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
    }
    return FromSystemText(bytes);
}

// Control characters, shown as blank cells.
bool IsControlCode(char32_t code)
{
    return code < 0x20 || code == 0x7F || (code >= 0x80 && code < 0xA0);
}

// Whether a character starting at column col and spanning span columns is
// inside the column range [first, second). A wide character counts when any
// of its cells is, as a columnar selection cut through one copies and deletes
// it whole; a tab counts by its first column, as it always has.
bool InColumns(std::int64_t col, std::int64_t span, bool tab, std::int64_t first, std::int64_t second)
{
    if (tab || span <= 1) {
        return col >= first && col < second;
    }
    return col < second && col + span > first;
}

} // namespace

void TTarnMemo::paintEvent(QPaintEvent* event)
{
    QPainter painter(viewport());
    QRect rect = event->rect();
    if (m_useMonoFont) {
        // Whole character cells, so runs are never cut through a glyph.
        const int cw = std::max(1, m_charWidth);
        const int left = m_layout.textLeft + ((rect.left() - m_layout.textLeft) / cw - 1) * cw;
        rect.setLeft(std::max(0, std::min(rect.left(), left)));
        rect.setRight(rect.right() + cw);
    }
    PaintArea(painter, rect);
}

// One paint pass over the view. The values every row needs are fixed when the
// pass starts; each row is then painted in steps: background, text runs, the
// row end, the row's decorations, its gutter cells and its fold cell.
class TTarnMemoPainter {
public:
    TTarnMemoPainter(TTarnMemo& memo, QPainter& p, const QRect& clip);
    void Paint();

private:
    // How a run of characters is shown.
    enum class TRunKind { None, Plain, Selected, Found };
    // Run attributes besides style bytes: no run collected yet, a tab or a
    // shown space just ended the run, and the attribute with which the owner's
    // colour hook asks to choose the font itself.
    static constexpr int kNoRunAttr = -2;
    static constexpr int kAfterBlankAttr = -3;
    static constexpr int kOwnerStyleAttr = -1;
    // Shown spaces and the owner's text behind the line end.
    static constexpr TColor kFaintTextColor = clGrayText;

    // One row being painted; x and col end where the text ended.
    struct TRowPaint {
        TTarnMemo::TRow row;
        int line = 0;
        int y = 0;
        QRect rect;
        std::string_view text;
        const TMemoTextStyle* styleOfLine = nullptr;
        std::int64_t originX = 0;
        std::pair<int, int> sel{0, 0};
        std::int64_t x = 0;
        std::int64_t col = 0;
    };
    // One character of a UTF-8 run with its combining marks: its UTF-16
    // units in the run's text, its cells and its pixel x in the line.
    struct TRunChar {
        char32_t code = 0;
        qsizetype from = 0;
        qsizetype length = 0;
        int cells = 1;
        std::int64_t x = 0;
    };
    struct TRun {
        QString text; // 8-bit mode: byte values; UTF-8 mode: the characters
        std::vector<TRunChar> chars; // UTF-8 mode
        int attr = kNoRunAttr;
        TRunKind kind = TRunKind::None;
        std::int64_t x = 0;
        std::int64_t endX = 0;
    };
    // A character of a row with the combining marks that follow it.
    struct TCluster {
        char32_t code = 0;
        std::size_t end = 0;
        bool invalid = false; // a byte outside any UTF-8 sequence
        bool marks = false;
    };

    void UsePen(const QColor& colour);
    void ForgetPen() { m_pen = QColor(); }
    void PaintColumnBackgrounds();
    void PaintEndOfFileRow(const QRect& rowRect, bool& eofDrawn);
    void PaintRow(int line, int sub, int y);
    void PaintRowBackground(const TRowPaint& row);
    void PaintTextRuns(TRowPaint& row);
    TCluster ClusterAt(std::string_view text, std::size_t i, std::size_t end) const;
    void AppendToRun(TRun& run,
        std::string_view text,
        std::size_t i,
        const TCluster& cluster,
        const TResolvedStyle* style,
        std::int64_t x,
        int advance) const;
    void PaintBlank(const TRowPaint& row, unsigned char c, TRunKind kind, int advance);
    void PaintInvalidByte(const TRowPaint& row, char32_t byte, TRunKind kind, int advance);
    void FlushRun(const TRowPaint& row, TRun& run);
    void PaintGlyphs(const TRowPaint& row, const TRun& run, const TResolvedStyle& style, bool own, const QColor& fg);
    void PaintCells(const TRowPaint& row, const TRun& run, const TResolvedStyle& style, bool own, const QColor& fg);
    void PaintRowEnd(const TRowPaint& row);
    void PaintRowDecorations(const TRowPaint& row);
    void PaintGutterCells(const TRowPaint& row);
    void PaintLineNumber(const TRowPaint& row);
    void PaintFoldCell(const TRowPaint& row);
    void PaintOverlays();
    bool InFound(int line, std::int64_t col, std::int64_t span, bool tab) const;

    TTarnMemo& m;
    QPainter& p;
    const QRect m_clip;
    const int m_width;
    const int m_height;
    const int m_lh;
    const int m_cw;
    const int m_textLeft;
    const int m_count;
    const bool m_focused;
    const int m_ascent;
    QColor m_viewBack;
    const QColor m_viewText;
    const QColor m_selText;
    const QColor m_selBack;
    const QColor m_matchText;
    const QColor m_matchBack;
    const QColor m_lineNumColour;
    const bool m_showSelection;
    const TSelKind m_selKind;
    const TTextPoint m_s0;
    const TTextPoint m_s1;
    const bool m_foundShown;
    const TTextRect m_found;
    const bool m_symbols;
    const int m_caretLine;
    const TLineGeometry m_geometry;
    const bool m_drawGutter;
    const bool m_utf8;
    QColor m_pen; // pen changes cost; runs of one colour share the pen
    std::vector<TTarnMemo::TGlyphBatch> m_runBatches; // glyphs of a run drawn at once, per font
};

TTarnMemoPainter::TTarnMemoPainter(TTarnMemo& memo, QPainter& painter, const QRect& clip)
    : m(memo)
    , p(painter)
    , m_clip(clip)
    , m_width(memo.viewport()->width())
    , m_height(memo.viewport()->height())
    , m_lh(std::max(1, memo.m_lineHeight))
    , m_cw(std::max(1, memo.m_charWidth))
    , m_textLeft(memo.m_layout.textLeft)
    , m_count(memo.m_source->GetStrCount())
    , m_focused(memo.hasFocus())
    , m_ascent(memo.m_measure.Ascent())
    , m_viewBack(ToQColor(memo.m_colors.back))
    , m_viewText(ToQColor(memo.m_colors.text))
    , m_selText(ToQColor(memo.m_colors.selText))
    , m_selBack(ToQColor(memo.m_colors.selBack))
    , m_matchText(ToQColor(memo.m_colors.match))
    , m_matchBack(ToQColor(memo.m_colors.matchBack))
    , m_lineNumColour(ToQColor(memo.m_colors.lineNum))
    , m_showSelection(!(memo.m_hideSelection && !m_focused) && memo.m_source->SelectionKind() != TSelKind::selNone)
    , m_selKind(memo.m_source->SelectionKind())
    , m_s0(std::min(memo.m_source->SelStart(), memo.m_source->SelEnd()))
    , m_s1(std::max(memo.m_source->SelStart(), memo.m_source->SelEnd()))
    , m_foundShown(memo.m_source->FoundVisible())
    , m_found(memo.m_source->FoundRect())
    , m_symbols(HasOption(memo.m_options, moDrawSpecialSymbols))
    , m_caretLine(memo.m_source->GetCurLine())
    , m_geometry(memo.Geometry())
    , m_drawGutter(memo.m_layout.gutterWidth > 0)
    , m_utf8(BufferIsUtf8())
{
    if (!memo.isEnabled()) {
        m_viewBack = ToQColor(memo.m_colors.disabled);
    } else if (memo.m_source->ReadOnly() && HasOption(memo.m_options, moUseReadOnlyColor)) {
        m_viewBack = ToQColor(memo.m_colors.readOnly);
    }
}

void TTarnMemoPainter::UsePen(const QColor& colour)
{
    if (colour != m_pen || !m_pen.isValid()) {
        m_pen = colour;
        p.setPen(colour);
    }
}

void TTarnMemoPainter::Paint()
{
    p.setClipRect(m_clip);
    // Glyphs of every plain run are collected per font and colour and drawn
    // together after the row backgrounds: a handful of draw calls per paint
    // instead of one per run.
    for (TTarnMemo::TGlyphBatch& batch : m.m_glyphBatches) {
        batch.glyphs.resize(0);
        batch.positions.resize(0);
    }
    PaintColumnBackgrounds();

    int line = m.m_topLine;
    int sub = m.m_topSub;
    bool done = m_count == 0;
    const int firstRow = std::max(0, m_clip.top() / m_lh);
    const int lastRow = std::min(m_height / m_lh + 1, m_clip.bottom() / m_lh + 1);
    // Step to the first row the clip needs.
    for (int r = 0; r < firstRow && !done; ++r) {
        if (m.StepRows(line, sub, 1) == 0) {
            done = true;
        }
    }
    int y = firstRow * m_lh;
    bool eofDrawn = false;
    for (int r = firstRow; r <= lastRow; ++r, y += m_lh) {
        if (done) {
            PaintEndOfFileRow(QRect(m_textLeft, y, std::max(0, m_width - m_textLeft), m_lh), eofDrawn);
            continue;
        }
        PaintRow(line, sub, y);
        if (m.StepRows(line, sub, 1) == 0) {
            done = true;
        }
    }

    for (TTarnMemo::TGlyphBatch& batch : m.m_glyphBatches) {
        if (!batch.glyphs.isEmpty()) {
            ForgetPen(); // DrawBatch sets its own pen
            m.DrawBatch(p, batch, false, false);
        }
    }
    PaintOverlays();
}

void TTarnMemoPainter::PaintColumnBackgrounds()
{
    const TGutterLayout& layout = m.m_layout;
    if (m_drawGutter && m_clip.left() < layout.gutterWidth) {
        p.fillRect(QRect(0, 0, layout.gutterWidth, m_height), ToQColor(m.m_colors.gutterBack));
    }
    if (layout.lineNumWidth > 0 && !layout.numbersInGutter) {
        p.fillRect(QRect(layout.lineNumLeft, 0, layout.lineNumWidth, m_height), ToQColor(m.m_colors.lineNumBack));
    }
    if (m_textLeft > layout.gutterWidth) {
        const int from = layout.gutterWidth + (layout.numbersInGutter ? 0 : layout.lineNumWidth);
        if (m_textLeft > from) {
            p.fillRect(QRect(from, 0, m_textLeft - from, m_height), m_viewBack);
        }
    }
}

void TTarnMemoPainter::PaintEndOfFileRow(const QRect& rowRect, bool& eofDrawn)
{
    p.fillRect(rowRect, m_viewBack);
    if (m_symbols && !eofDrawn && m_count > 0) {
        // The end-of-file symbol stands on the row after the last line.
        eofDrawn = true;
        const TResolvedStyle& symbol = m.StyleFor(0); // symbols take attribute byte 0
        p.setFont(symbol.font);
        UsePen(symbol.foreground.isValid() ? symbol.foreground : m_viewText);
        p.drawText(m_textLeft - m.m_leftCol * m_cw, rowRect.y() + m_ascent, SymbolText(m.m_symbols.eofString));
    }
}

void TTarnMemoPainter::PaintRow(int line, int sub, int y)
{
    TRowPaint row;
    row.row = m.RowAt(line, sub);
    row.line = line;
    row.y = y;
    row.rect = QRect(m_textLeft, y, std::max(0, m_width - m_textLeft), m_lh);
    row.text = m.m_source->GetRawLine(line);
    const int lineStyle = m.m_source->GetLineTextStyle(line);
    if (lineStyle > 0 && lineStyle < static_cast<int>(m.m_styles.size())) {
        row.styleOfLine = &m.m_styles[static_cast<std::size_t>(lineStyle)];
    }
    PaintRowBackground(row);
    PaintTextRuns(row);
    if (row.row.lastOfLine) {
        PaintRowEnd(row);
    }
    PaintRowDecorations(row);
    if (row.row.sub == 0) {
        PaintGutterCells(row);
    }
}

void TTarnMemoPainter::PaintRowBackground(const TRowPaint& row)
{
    QColor back = m_viewBack;
    if (row.styleOfLine != nullptr) {
        back = ToQColor(row.styleOfLine->color);
    } else if (m.m_lineHighlight.visible && row.line == m_caretLine) {
        back = ToQColor(m.m_lineHighlight.brush);
    }
    p.fillRect(row.rect, back);
}

bool TTarnMemoPainter::InFound(int line, std::int64_t col, std::int64_t span, bool tab) const
{
    if (!m_foundShown || line < m_found.top || line > m_found.bottom) {
        return false;
    }
    const std::int64_t first = line == m_found.top ? m_found.left : std::numeric_limits<std::int64_t>::min() / 2;
    const std::int64_t second = line == m_found.bottom ? m_found.right : std::numeric_limits<std::int64_t>::max() / 2;
    return InColumns(col, span, tab, first, second);
}

void TTarnMemoPainter::PaintTextRuns(TRowPaint& row)
{
    const std::string_view text = row.text;
    const TLineGeometry& geometry = m_geometry;
    const std::int64_t rowStartCol = geometry.ColumnOfPosition(text, row.row.rawStart);
    row.originX =
        m.m_wordWrap ? geometry.PixelOfColumn(text, rowStartCol) : static_cast<std::int64_t>(m.m_leftCol) * m_cw;
    const int firstVisibleCol = m.m_wordWrap ? 0 : m.m_leftCol;
    const std::int64_t lastVisibleX = row.originX + (m_width - m_textLeft);
    std::string styles;
    if (row.row.rawEnd > row.row.rawStart && !m.m_source->GetScreenColorData(row.line, styles)) {
        m.RequestColouring(row.line);
    }
    if (m_showSelection) {
        row.sel = m.m_source->SelectionBounds(row.line);
    }

    std::size_t i = row.row.rawStart;
    std::int64_t col = rowStartCol;
    std::int64_t x = geometry.PixelOfColumn(text, col);
    if (m.m_useMonoFont && !m.m_wordWrap && firstVisibleCol > col) {
        // Straight to the first character in view (a tab cut by the left
        // edge is drawn from its start).
        const std::size_t first = std::min(geometry.PositionOfColumn(text, firstVisibleCol), row.row.rawEnd);
        if (first > i) {
            col = geometry.ColumnsOver(text, i, first, col);
            i = first;
            x = geometry.PixelOfColumn(text, col);
        }
    }
    // Skip what lies left of the window.
    while (i < row.row.rawEnd && !m.m_wordWrap && col + geometry.CharColumns(text, i, col) <= firstVisibleCol) {
        x += geometry.CharAdvance(text, i, col);
        col += geometry.CharColumns(text, i, col);
        i = m_utf8 ? NextLineChar(text, i) : i + 1;
    }
    const int avg = std::max(1, geometry.Font().AverageCharWidth());
    TRun run;
    run.x = x;
    while (i < row.row.rawEnd) {
        if (x - row.originX > lastVisibleX - row.originX + m_cw) {
            break;
        }
        const unsigned char c = static_cast<unsigned char>(text[i]);
        const TCluster cluster = ClusterAt(text, i, row.row.rawEnd);
        const bool single = cluster.end == i + 1;
        const std::int64_t span =
            single ? geometry.CharColumns(text, i, col) : geometry.ColumnsOver(text, i, cluster.end, col) - col;
        // Every character but a tab takes whole cells in a fixed-pitch view.
        const int advance =
            single || !m.m_useMonoFont ? geometry.CharAdvance(text, i, col) : static_cast<int>(span) * avg;
        int attr = i < styles.size() ? static_cast<unsigned char>(styles[i]) : 0;
        if (m.OnGetColorStyle) {
            m.OnGetColorStyle(m, row.line, static_cast<int>(i), attr);
        }
        const bool tab = c == '\t';
        const bool selected = InColumns(col, span, tab, row.sel.first, row.sel.second);
        const TRunKind kind = selected          ? TRunKind::Selected
            : InFound(row.line, col, span, tab) ? TRunKind::Found
                                                : TRunKind::Plain;
        if (tab || cluster.invalid || attr != run.attr || kind != run.kind) {
            FlushRun(row, run);
            run.attr = attr;
            run.kind = kind;
            run.x = x;
        }
        if (tab || (c == ' ' && m_symbols) || cluster.invalid) {
            row.x = x;
            if (!tab) {
                FlushRun(row, run);
            }
            if (cluster.invalid) {
                PaintInvalidByte(row, cluster.code, kind, advance);
            } else {
                PaintBlank(row, c, kind, advance);
            }
            run.attr = kAfterBlankAttr; // start a fresh run after the blank
            run.x = x + advance;
        } else {
            const TResolvedStyle* st = attr >= 0 ? &m.StyleFor(attr) : nullptr;
            AppendToRun(run, text, i, cluster, st, x, advance);
        }
        x += advance;
        col += span;
        i = cluster.end;
    }
    FlushRun(row, run);
    row.x = x;
    row.col = col;
}

TTarnMemoPainter::TCluster TTarnMemoPainter::ClusterAt(std::string_view text, std::size_t i, std::size_t end) const
{
    TCluster cluster;
    const auto c = static_cast<unsigned char>(text[i]);
    if (!m_utf8 || c < 0x80) {
        cluster.code = c;
        cluster.end = i + 1;
    } else {
        const TLineChar lc = LineCharAt(text, i);
        cluster.code = lc.code;
        cluster.end = i + static_cast<std::size_t>(lc.length);
        cluster.invalid = !lc.valid;
    }
    if (!m_utf8 || cluster.invalid || IsControlCode(cluster.code)) {
        return cluster;
    }
    // Combining marks (no cells of their own) are drawn with their letter.
    while (cluster.end < end && static_cast<unsigned char>(text[cluster.end]) >= 0x80) {
        const TLineChar mark = LineCharAt(text, cluster.end);
        if (!mark.valid || mark.cells != 0) {
            break;
        }
        cluster.end += static_cast<std::size_t>(mark.length);
        cluster.marks = true;
    }
    return cluster;
}

void TTarnMemoPainter::AppendToRun(TRun& run,
    std::string_view text,
    std::size_t i,
    const TCluster& cluster,
    const TResolvedStyle* style,
    std::int64_t x,
    int advance) const
{
    const bool upper = style != nullptr && style->upperCase;
    run.endX = x + advance;
    if (!m_utf8) {
        // The run keeps byte values; they become characters of the system
        // code page when drawn.
        const auto c = static_cast<unsigned char>(cluster.code);
        run.text.append(QChar(static_cast<char16_t>(upper ? UpperChar(c) : c)));
        return;
    }
    TRunChar ch;
    ch.code = upper ? ToUpperSimple(cluster.code) : cluster.code;
    ch.from = run.text.size();
    ch.cells = LineCharAt(text, i).cells; // the glyphs' room; combining marks add none
    ch.x = x;
    run.text.append(QChar::fromUcs4(ch.code));
    for (std::size_t k = NextLineChar(text, i); k < cluster.end; k = NextLineChar(text, k)) {
        run.text.append(QChar::fromUcs4(LineCharAt(text, k).code));
    }
    ch.length = run.text.size() - ch.from;
    run.chars.push_back(ch);
}

void TTarnMemoPainter::PaintBlank(const TRowPaint& row, unsigned char c, TRunKind kind, int advance)
{
    const int px = m_textLeft + static_cast<int>(row.x - row.originX);
    const int y = row.y;
    if (c == '\t') {
        // A tab is blank across its span, in the selection colours when selected.
        if (kind == TRunKind::Selected || kind == TRunKind::Found) {
            p.fillRect(QRect(px, y, advance, m_lh), kind == TRunKind::Selected ? m_selBack : m_matchBack);
        }
        if (m_symbols) {
            p.setFont(m.m_font);
            UsePen(kind == TRunKind::Selected ? m_selText : m_viewText);
            const QString sym = SymbolText(std::string(1, static_cast<char>(m.m_symbols.tabChar)));
            p.drawText(px + (advance - m_cw) / 2, y + m_ascent, sym);
        }
        return;
    }
    // A shown space: its symbol in the faint colour.
    const QColor back = kind == TRunKind::Selected ? m_selBack : kind == TRunKind::Found ? m_matchBack : QColor();
    if (back.isValid()) {
        p.fillRect(QRect(px, y, advance, m_lh), back);
    }
    p.setFont(m.m_font);
    UsePen(kind == TRunKind::Selected ? m_selText : ToQColor(kFaintTextColor));
    const unsigned char sym = m.m_symbols.spaceChar;
    const QString glyph =
        sym == 0 || sym == 255 ? QString(QChar(0x00B7)) : SymbolText(std::string(1, static_cast<char>(sym)));
    p.drawText(px, y + m_ascent, glyph);
}

void TTarnMemoPainter::FlushRun(const TRowPaint& row, TRun& run)
{
    if (run.text.isEmpty()) {
        return;
    }
    std::optional<TResolvedStyle> custom;
    const TResolvedStyle* chosen = nullptr;
    if (run.attr == kOwnerStyleAttr && m.OnGetFontFromStyle) {
        custom.emplace();
        custom->font = m.m_font;
        custom->foreground = m_viewText;
        m.OnGetFontFromStyle(m, -1, *custom);
        if (m.m_useMonoFont) {
            PrepareGlyphs(*custom);
        }
        chosen = &*custom;
    } else {
        chosen = &m.StyleFor(run.attr < 0 ? 0 : run.attr);
    }
    const TResolvedStyle& style = *chosen;
    QColor fg = style.foreground.isValid() ? style.foreground : m_viewText;
    QColor bg = style.background;
    if (row.styleOfLine != nullptr && HasOption(m.m_options, moColoredLineStyle)) {
        fg = ToQColor(row.styleOfLine->fontColor);
        bg = QColor();
    }
    if (run.kind == TRunKind::Selected) {
        if (HasOption(m.m_options, moDisableInvertedSel) || fg == m_viewText) {
            fg = m_selText;
        } else {
            fg = Mix(fg, m_selText);
        }
        bg = m_selBack;
    } else if (run.kind == TRunKind::Found) {
        fg = m_matchText;
        bg = m_matchBack;
    }
    const int px = m_textLeft + static_cast<int>(run.x - row.originX);
    const int runWidth = m_utf8 ? static_cast<int>(run.endX - run.x)
        : m.m_useMonoFont       ? static_cast<int>(run.text.size()) * m_cw
                                : QFontMetrics(style.font).horizontalAdvance(Shown(run.text));
    if (bg.isValid()) {
        p.fillRect(QRect(px, row.y, runWidth, m_lh), bg);
    }
    if (m_utf8) {
        PaintCells(row, run, style, custom.has_value(), fg);
    } else {
        PaintGlyphs(row, run, style, custom.has_value(), fg);
    }
    run.text.clear();
    run.chars.clear();
}

void TTarnMemoPainter::PaintGlyphs(
    const TRowPaint& row, const TRun& run, const TResolvedStyle& style, bool own, const QColor& fg)
{
    const int px = m_textLeft + static_cast<int>(run.x - row.originX);
    const int baseline = row.y + m_ascent;
    if (m.m_useMonoFont && style.rawFont.isValid()) {
        // One glyph per cell, placed by us: no shaping, and bold or odd
        // glyphs never shift the columns.
        TTarnMemo::TGlyphBatch& oneRun = m.m_oneRun;
        const bool decorated = style.font.underline() || style.font.strikeOut();
        TTarnMemo::TGlyphBatch& batch = own || decorated ? oneRun : m.BatchFor(style.rawFont, fg);
        if (&batch == &oneRun) {
            oneRun.font = &style.rawFont;
            oneRun.colour = fg;
        }
        batch.glyphs.reserve(batch.glyphs.size() + run.text.size());
        batch.positions.reserve(batch.positions.size() + run.text.size());
        for (qsizetype k = 0; k < run.text.size(); ++k) {
            const char16_t u = run.text[k].unicode();
            batch.glyphs.append(style.glyphs[u < 256 ? u : '?']);
            batch.positions.append(QPointF(static_cast<qreal>(px + k * m_cw), static_cast<qreal>(baseline)));
        }
        if (&batch == &oneRun) {
            // Underline and strike-out span the whole run, so such runs are
            // drawn on their own, at once.
            m.DrawBatch(p, oneRun, style.font.underline(), style.font.strikeOut());
        }
    } else if (m.m_useMonoFont) {
        p.setFont(style.font);
        UsePen(fg);
        for (qsizetype k = 0; k < run.text.size(); ++k) {
            p.drawText(px + static_cast<int>(k) * m_cw, baseline, Shown(run.text.mid(k, 1)));
        }
    } else {
        p.setFont(style.font);
        UsePen(fg);
        p.drawText(px, baseline, Shown(run.text));
    }
}

void TTarnMemoPainter::PaintCells(
    const TRowPaint& row, const TRun& run, const TResolvedStyle& style, bool own, const QColor& fg)
{
    const int baseline = row.y + m_ascent;
    const auto cellX = [&](const TRunChar& ch) {
        return m_textLeft + static_cast<int>(ch.x - row.originX);
    };
    if (!m.m_useMonoFont || !style.rawFont.isValid()) {
        // Measured text, or no raw font: each character drawn by Qt at its place.
        p.setFont(style.font);
        UsePen(fg);
        for (const TRunChar& ch : run.chars) {
            if (!IsControlCode(ch.code)) {
                p.drawText(cellX(ch), baseline, run.text.mid(ch.from, ch.length));
            }
        }
        return;
    }
    // One glyph run per font: the style's own glyphs, then those of fallback
    // fonts, each placed in its character's cells. Runs of the owner's style
    // (whose fonts live only for this run) and decorated runs are drawn at once.
    const bool decorated = style.font.underline() || style.font.strikeOut();
    const bool now = own || decorated;
    if (!style.cellGlyphs) {
        style.cellGlyphs = std::make_shared<TCellGlyphCache>(style.font, m_cw);
    }
    const auto add = [&](const QRawFont* font, quint32 glyph, QPointF at) {
        TTarnMemo::TGlyphBatch* batch = nullptr;
        if (now) {
            for (TTarnMemo::TGlyphBatch& b : m_runBatches) {
                batch = b.font == font ? &b : batch;
            }
            if (batch == nullptr) {
                batch = &m_runBatches.emplace_back();
                batch->font = font;
                batch->colour = fg;
            }
        } else {
            batch = &m.BatchFor(*font, fg);
        }
        batch->glyphs.append(glyph);
        batch->positions.append(at);
    };
    for (const TRunChar& ch : run.chars) {
        const qreal left = cellX(ch);
        const bool plain = ch.length == 1 && ch.code < 256;
        if (IsControlCode(ch.code)) {
            continue; // a blank cell
        }
        if (plain && style.glyphs[ch.code] != 0) {
            add(&style.rawFont, style.glyphs[ch.code], QPointF(left, baseline));
            continue;
        }
        const std::vector<TCellGlyph>& glyphs = ch.length > (ch.code > 0xFFFF ? 2 : 1)
            ? style.cellGlyphs->Cluster(QStringView(run.text).mid(ch.from, ch.length), ch.cells)
            : style.cellGlyphs->Char(ch.code, ch.cells);
        for (const TCellGlyph& g : glyphs) {
            add(g.font, g.index, QPointF(left + g.offset.x(), baseline + g.offset.y()));
        }
    }
    if (now) {
        for (TTarnMemo::TGlyphBatch& batch : m_runBatches) {
            m.DrawBatch(p, batch, false, false);
        }
        m_runBatches.clear();
        ForgetPen();
        if (decorated) {
            const qreal left = m_textLeft + static_cast<qreal>(run.x - row.originX);
            const qreal right = m_textLeft + static_cast<qreal>(run.endX - row.originX);
            TTarnMemo::DrawDecorations(p,
                style.rawFont,
                fg,
                QLineF(left, baseline, right, baseline),
                style.font.underline(),
                style.font.strikeOut());
        }
    }
}

void TTarnMemoPainter::PaintInvalidByte(const TRowPaint& row, char32_t byte, TRunKind kind, int advance)
{
    // A byte outside any UTF-8 sequence: its hexadecimal value small in a
    // faint box, so it is seen and kept rather than shown as some character.
    const int px = m_textLeft + static_cast<int>(row.x - row.originX);
    const QColor back = kind == TRunKind::Selected ? m_selBack : kind == TRunKind::Found ? m_matchBack : QColor();
    if (back.isValid()) {
        p.fillRect(QRect(px, row.y, advance, m_lh), back);
    }
    const QColor ink = kind == TRunKind::Selected ? m_selText
        : kind == TRunKind::Found                 ? m_matchText
                                                  : Mix(ToQColor(kFaintTextColor), m_viewText);
    // A filled box leaves the whole cell's width to the digits.
    const QRect box(px, row.y + 1, std::max(2, advance - 1), std::max(4, m_lh - 2));
    p.fillRect(box, back.isValid() ? Mix(back, Mix(back, ink)) : Mix(m_viewBack, ToQColor(kFaintTextColor)));
    // The two digits one above the other, centred in the box, collected
    // with the text's glyphs.
    const QRawFont& font = m.m_hexGlyphs.rawFont;
    if (!font.isValid()) {
        return;
    }
    TTarnMemo::TGlyphBatch& batch = m.BatchFor(font, ink);
    const char* const digits = "0123456789ABCDEF";
    const qreal half = box.height() / 2.0;
    const qreal capHeight = font.capHeight();
    for (int k = 0; k < 2; ++k) {
        const auto digit = static_cast<unsigned char>(digits[k == 0 ? (byte >> 4) & 0xF : byte & 0xF]);
        const quint32 glyph = m.m_hexGlyphs.glyphs[digit];
        const QList<QPointF> advances = font.advancesForGlyphIndexes(QList<quint32>{glyph});
        const qreal width = advances.isEmpty() ? 0 : advances.front().x();
        const qreal baseline = box.top() + k * half + (half + capHeight) / 2;
        batch.glyphs.append(glyph);
        batch.positions.append(QPointF(box.left() + (box.width() - width) / 2, baseline));
    }
}

void TTarnMemoPainter::PaintRowEnd(const TRowPaint& row)
{
    // The selection beyond the text, the line-end symbol and the owner's text.
    const int y = row.y;
    const std::int64_t endX = m_textLeft + (row.x - row.originX);
    const bool selectedToEdge = m_showSelection && m_selKind == TSelKind::selStream && row.line >= m_s0.line
        && row.line < m_s1.line && !HasOption(m.m_options, moSelectOnlyText);
    if (selectedToEdge) {
        p.fillRect(QRect(static_cast<int>(std::max<std::int64_t>(endX, m_textLeft)), y, m_width, m_lh), m_selBack);
    } else if (m_showSelection && m_selKind == TSelKind::selColumn && row.sel.second > row.col) {
        // Columnar selection (or stream past the line's end) beyond the text.
        const std::int64_t from = std::max<std::int64_t>(row.col, row.sel.first);
        const std::int64_t x0 = row.x + (from - row.col) * m_cw;
        const std::int64_t x1 = row.x + (row.sel.second - row.col) * m_cw;
        p.fillRect(
            QRect(m_textLeft + static_cast<int>(x0 - row.originX), y, static_cast<int>(x1 - x0), m_lh), m_selBack);
    }
    std::int64_t afterX = endX;
    if (m_symbols) {
        const TResolvedStyle& symbol = m.StyleFor(0); // symbols take attribute byte 0
        p.setFont(symbol.font);
        UsePen(symbol.foreground.isValid() ? symbol.foreground : m_viewText);
        const QString eol = SymbolText(m.m_symbols.eolString);
        p.drawText(static_cast<int>(endX), y + m_ascent, eol);
        afterX += QFontMetrics(symbol.font).horizontalAdvance(eol);
    }
    if (m.OnCustomString) {
        QString extra;
        m.OnCustomString(m, row.line, extra);
        if (!extra.isEmpty()) {
            p.setFont(m.m_font);
            UsePen(ToQColor(kFaintTextColor));
            p.drawText(static_cast<int>(afterX) + m_cw, y + m_ascent, extra);
        }
    }
}

void TTarnMemoPainter::PaintRowDecorations(const TRowPaint& row)
{
    // Line bookmarks, separators, the current line's frame, the owner's drawing.
    const int y = row.y;
    const int lh = m_lh;
    if (HasOption(m.m_options, moDrawLineBookmarks) && row.row.sub == 0
        && m.m_source->GetBookmarkFromRange(row.line, row.line) != 0) {
        p.fillRect(QRect(m_textLeft, y + lh - 2, m_width - m_textLeft, 2), ToQColor(m.m_colors.lineBookmark));
    }
    const auto& separator = m.m_lineSeparator;
    if ((separator.betweenLines && row.row.lastOfLine) || (separator.betweenWrappedRows && !row.row.lastOfLine)) {
        p.setPen(QPen(ToQColor(separator.color), 1, PenStyleOf(separator.penStyle)));
        ForgetPen();
        p.drawLine(m_textLeft, y + lh - 1, m_width, y + lh - 1);
    }
    const auto& highlight = m.m_lineHighlight;
    if (highlight.visible && row.line == m_caretLine && row.styleOfLine == nullptr) {
        p.setPen(QPen(ToQColor(highlight.pen), 1, PenStyleOf(highlight.penStyle)));
        ForgetPen();
        if (highlight.shape == TLineHighlightShape::DoubleLine) {
            p.drawLine(m_textLeft, y, m_width, y);
        }
        p.drawLine(m_textLeft, y + lh - 1, m_width, y + lh - 1);
    }
    if (m.OnCustomDraw) {
        // The owner draws over the finished row, text included.
        for (TTarnMemo::TGlyphBatch& batch : m.m_glyphBatches) {
            m.DrawBatch(p, batch, false, false);
        }
        p.save();
        m.OnCustomDraw(m, p, row.rect, row.line, row.row.sub);
        p.restore();
        ForgetPen();
    }
}

void TTarnMemoPainter::PaintGutterCells(const TRowPaint& row)
{
    const int gutterWidth = m.m_layout.gutterWidth;
    if (m_drawGutter) {
        bool handled = false;
        if (m.OnDrawGutter) {
            m.OnDrawGutter(m, p, QRect(0, row.y, gutterWidth - 1, m_lh), row.line, handled);
            ForgetPen(); // the handler may have changed the pen
        }
        if (!handled) {
            const int imageSize = std::min({m_lh, 16, std::max(1, gutterWidth - 1)});
            for (const auto& [index, left] : m.GutterImagesOf(row.line)) {
                p.drawPixmap(QRect(left, row.y + (m_lh - imageSize) / 2, imageSize, imageSize),
                    m.m_gutterImages[static_cast<std::size_t>(index)].glyph);
            }
        }
    }
    if (m.m_layout.lineNumWidth > 0) {
        PaintLineNumber(row);
    }
    if (m.m_layout.foldCellWidth > 0) {
        PaintFoldCell(row);
    }
}

void TTarnMemoPainter::PaintLineNumber(const TRowPaint& row)
{
    const TGutterLayout& layout = m.m_layout;
    const QRect numRect(layout.lineNumLeft, row.y, layout.lineNumWidth - (layout.numbersInGutter ? 0 : m_cw / 2), m_lh);
    if (m.m_useMonoFont && m.m_plainGlyphs.rawFont.isValid()) {
        // Digits in whole cells, collected with the text's glyphs.
        char digits[16];
        const int n = std::snprintf(digits, sizeof digits, "%d", row.line + 1);
        const int left = m.m_lineNumAlign == TLineNumAlign::Right ? numRect.right() + 1 - n * m_cw : numRect.left();
        TTarnMemo::TGlyphBatch& batch = m.BatchFor(m.m_plainGlyphs.rawFont, m_lineNumColour);
        for (int k = 0; k < n; ++k) {
            batch.glyphs.append(m.m_plainGlyphs.glyphs[static_cast<unsigned char>(digits[k])]);
            batch.positions.append(QPointF(left + k * m_cw, row.y + m_ascent));
        }
        return;
    }
    p.setFont(m.m_font);
    UsePen(m_lineNumColour);
    p.drawText(numRect,
        (m.m_lineNumAlign == TLineNumAlign::Right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter,
        QString::number(row.line + 1));
}

void TTarnMemoPainter::PaintFoldCell(const TRowPaint& row)
{
    // A box with a minus on an expanded fold header, with a plus on a collapsed one.
    const int state = m.m_source->GetCollapseState(row.line);
    const TGutterLayout& layout = m.m_layout;
    const QRect cell(layout.foldCellLeft, row.y, layout.foldCellWidth, m_lh);
    p.fillRect(cell, m_viewBack);
    if (state != csCollapsed && state != csExpanded) {
        return;
    }
    const int box = std::max(5, std::min(m_lh, layout.foldCellWidth) - 6) | 1;
    const QRect r(cell.center().x() - box / 2, cell.center().y() - box / 2, box, box);
    UsePen(ToQColor(m.m_colors.gutterLine));
    p.setBrush(Qt::NoBrush);
    p.drawRect(r);
    p.drawLine(r.left() + 2, r.center().y(), r.right() - 2, r.center().y());
    if (state == csCollapsed) {
        p.drawLine(r.center().x(), r.top() + 2, r.center().x(), r.bottom() - 2);
    }
}

void TTarnMemoPainter::PaintOverlays()
{
    // The gutter's edge, the right margin and the caret, over everything else.
    if (m_drawGutter) {
        UsePen(ToQColor(m.m_colors.gutterLine));
        p.drawLine(m.m_layout.gutterWidth - 1, 0, m.m_layout.gutterWidth - 1, m_height);
    }
    if (HasOption(m.m_options, moDrawMargin) && (!m.m_wordWrap || HasOption(m.m_options, moBreakWordAtMargin))) {
        const int mx = m_textLeft + (m.m_marginPos - (m.m_wordWrap ? 0 : m.m_leftCol)) * m_cw;
        if (mx >= m_textLeft && mx < m_width) {
            p.setPen(QPen(ToQColor(m.m_colors.margin), 1, PenStyleOf(m.m_marginPenStyle)));
            ForgetPen();
            p.drawLine(mx, 0, mx, m_height);
        }
    }
    if (m.m_caretOn && m_focused) {
        const QRect caret = m.CaretRect();
        if (!caret.isEmpty()) {
            p.fillRect(caret, m_viewText);
        }
    }
}

void TTarnMemo::PaintArea(QPainter& p, const QRect& clip)
{
    TTarnMemoPainter(*this, p, clip).Paint();
}

QRect TTarnMemo::CaretRect() const
{
    auto* self = const_cast<TTarnMemo*>(this);
    const int line = m_source->GetCurLine();
    const int col = m_source->GetCurChar();
    const auto pos = self->TextToPixelPoint({col, line});
    if (!pos) {
        return {};
    }
    if (m_hideCaret) {
        return QRect(pos->x(), pos->y(), 1, 1);
    }
    int w = 2;
    if (TMemoSource::GetOverwrite() && HasOption(m_options, moOverwriteCaret)) {
        const std::string_view text = m_source->GetRawLine(line);
        const std::size_t raw = static_cast<std::size_t>(std::max(0, m_source->ColToRaw(line, col)));
        const TLineGeometry geometry = Geometry();
        if (raw >= text.size()) {
            w = m_charWidth;
        } else if (m_useMonoFont && text[raw] != '\t') {
            // Whole cells: two over a wide character.
            w = static_cast<int>(geometry.CharColumns(text, raw, col)) * m_charWidth;
        } else {
            w = geometry.CharAdvance(text, raw, col);
        }
    }
    return QRect(pos->x(), pos->y(), std::max(1, w), m_lineHeight);
}

std::optional<QPoint> TTarnMemo::TextToPixelPoint(TTextPoint point) const
{
    auto* self = const_cast<TTarnMemo*>(this);
    int line = point.line;
    if (line < 0) {
        return std::nullopt;
    }
    const std::string_view text = m_source->GetRawLine(line);
    const TLineGeometry geometry = Geometry();
    int sub = 0;
    std::int64_t originX = static_cast<std::int64_t>(m_leftCol) * m_charWidth;
    if (m_wordWrap && line < m_source->GetStrCount()) {
        const auto& breaks =
            self->m_wrap.Breaks(static_cast<std::size_t>(line), text, geometry, [this](unsigned char c) {
                return m_source->IsDelimiter(c);
            });
        const int raw = m_source->ColToRaw(line, point.col);
        sub = static_cast<int>(TWrapTable::RowOfPosition(breaks, static_cast<std::size_t>(std::max(0, raw))));
        const std::size_t start = TWrapTable::RowStart(breaks, static_cast<std::size_t>(sub));
        originX = geometry.PixelOfColumn(text, geometry.ColumnOfPosition(text, start));
    }
    const auto rows = self->RowsFromTop(line, sub, PageRows() + 1);
    if (!rows) {
        return std::nullopt;
    }
    const std::int64_t x = geometry.PixelOfColumn(text, point.col) - originX;
    return QPoint(
        m_layout.textLeft + static_cast<int>(std::clamp<std::int64_t>(x, -100000, 1000000)), *rows * m_lineHeight);
}

} // namespace quillet
