/*
 * Implements TTarnMemo, a scroll area that shows the lines of a TMemoSource with a gutter,
 * optional word wrapping and folded (hidden) lines. The scroll state is m_topLine, m_topSub (the
 * wrapped row within that line) and m_leftCol. Scroll bar moves and scroll requests are routed
 * through SetScrollPosition, and row walking goes through StepRows, which skips hidden lines and
 * counts each wrapped row. Many setters call UpdateLayout, then UpdateScrollBars, then a viewport
 * update, because the gutter layout feeds the wrap width and the scroll ranges. The source reports
 * edits, caret moves and highlighter changes through SourceChanged, which updates cached widths
 * and wrap breaks, keeps the top line shown and repaints as little as it can.
 */
#include "text/ui/TarnMemo.h"

#include "core/Translations.h"

#include <QApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>
#include <QStyle>
#include <QToolTip>

#include <algorithm>
#include <climits>

namespace quillet {

// Measures the width of 'x' as the average character width and the line height, each at least 1 so
// that later divisions by them are never by zero. It also stores the advance of each of the first
// 256 code points.
void TTarnMemo::TQtFontMeasure::Reset(const QFont& font)
{
    const QFontMetrics fm(font);
    m_avg = std::max(1, fm.horizontalAdvance(QLatin1Char('x')));
    m_height = std::max(1, fm.height());
    m_ascent = fm.ascent();
    for (int c = 0; c < 256; ++c) {
        m_widths[c] = fm.horizontalAdvance(QChar(static_cast<char16_t>(c)));
    }
}

TTarnMemo::TTarnMemo(QWidget* parent)
    : QAbstractScrollArea(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    // Input methods commit composed text (inputMethodEvent).
    setAttribute(Qt::WA_InputMethodEnabled, true);
    viewport()->setCursor(Qt::IBeamCursor);
    viewport()->setMouseTracking(true);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_styles = DefaultTextStyles();
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setStyleHint(QFont::Monospace);
    m_font = font;
    // m_ownSource holds a buffer owned by the view until SetMemoSource installs another one.
    // m_source points at whichever buffer is current.
    m_ownSource = std::make_unique<TMemoSource>();
    m_source = m_ownSource.get();
    m_source->RegisterNotifier(this, false);
    m_lastLineCount = m_source->GetStrCount();
    UpdateFontMetrics();

    // Each toggle lasts half the platform flash time, so one on-off cycle lasts a full flash
    // period, with a floor of 100 ms. A flash time of 1000 ms gives 500 ms toggles.
    m_caretTimer.setInterval(std::max(100, QApplication::cursorFlashTime() / 2));
    connect(&m_caretTimer, &QTimer::timeout, this, [this] {
        m_caretOn = !m_caretOn;
        // Each blink repaints only the caret rectangle, widened by one pixel on each side.
        viewport()->update(CaretRect().adjusted(-1, 0, 1, 0));
    });
    m_selectTimer.setInterval(30);
    connect(&m_selectTimer, &QTimer::timeout, this, &TTarnMemo::OnSelectTimer);
    // Zero-interval single-shot timers run their slot once control returns to the event loop, so
    // several requests made while one event is handled collapse into one call.
    m_primaryTimer.setSingleShot(true);
    m_primaryTimer.setInterval(0);
    connect(&m_primaryTimer, &QTimer::timeout, this, &TTarnMemo::OfferPrimarySelection);
    m_colourTimer.setSingleShot(true);
    m_colourTimer.setInterval(0);
    connect(&m_colourTimer, &QTimer::timeout, this, &TTarnMemo::OnColourTimer);
    // The slider value is a shown-line index. Under folding it is mapped to the real line before
    // "Line n" is shown with a 1-based number. OnHintPopup may rewrite the hint, and an empty hint
    // hides the tooltip.
    connect(verticalScrollBar(), &QScrollBar::sliderMoved, this, [this](int value) {
        if (HasOption(m_options, moShowScrollHint)) {
            const int line = Folding() ? m_source->VisibleToRealIndex(value) : value;
            QString hint = QString::fromStdString(LangStr("ScrollHintLine", "Line")) + QLatin1Char(' ')
                + QString::number(line + 1);
            if (OnHintPopup) {
                OnHintPopup(*this, hint);
            }
            if (hint.isEmpty()) {
                QToolTip::hideText();
            } else {
                QToolTip::showText(QCursor::pos(), hint, verticalScrollBar());
            }
        }
    });
    UpdateLayout();
    UpdateScrollBars();
}

TTarnMemo::~TTarnMemo()
{
    // Clears the active notifier only when it is this view, so another view on the same buffer
    // keeps that role.
    if (m_source != nullptr) {
        m_source->UnregisterNotifier(this);
        if (m_source->ActiveNotifier() == this) {
            m_source->SetActiveNotifier(nullptr);
        }
    }
}

void TTarnMemo::SetMemoSource(TMemoSource* source)
{
    // A null source means "go back to an owned buffer", and one is created if none is held.
    if (source == nullptr) {
        if (!m_ownSource) {
            m_ownSource = std::make_unique<TMemoSource>();
        }
        source = m_ownSource.get();
    }
    if (source == m_source) {
        return;
    }
    m_source->UnregisterNotifier(this);
    if (m_source->ActiveNotifier() == this) {
        m_source->SetActiveNotifier(nullptr);
    }
    m_source = source;
    // This runs after the old source has been detached, because the old source may be this very
    // owned buffer.
    if (source != m_ownSource.get()) {
        m_ownSource.reset();
    }
    // The scroll position and the caches built from the old text (wrap breaks, resolved styles,
    // longest line, pending colouring) are all reset here.
    m_topLine = 0;
    m_topSub = 0;
    m_leftCol = 0;
    m_wrap.Clear();
    m_resolved = {};
    m_longestSeen = -1;
    m_colourTarget = -1;
    m_colourTimer.stop();
    m_lastLineCount = m_source->GetStrCount();
    m_source->RegisterNotifier(this, true);
    // Only a focused view becomes the active notifier here; an unfocused one becomes it later in
    // focusInEvent.
    if (hasFocus()) {
        m_source->SetActiveNotifier(this);
    }
    UpdateLayout();
    UpdateScrollBars();
    viewport()->update();
}

void TTarnMemo::SetOptions(TMemoOptions options)
{
    if (options == m_options) {
        return;
    }
    // XOR keeps only the bits that changed, so only the caches those options affect are dropped:
    // resolved styles for the colouring options, and wrap breaks for margin wrapping and hidden
    // lines.
    const TMemoOptions changed = options ^ m_options;
    m_options = options;
    if (changed & (moColorSyntax | moColoredLineStyle)) {
        m_resolved = {};
    }
    if (changed & (moBreakWordAtMargin | moHideInvisibleLines)) {
        m_wrap.Clear();
    }
    if ((changed & moHideInvisibleLines) && !LineShown(m_topLine)) {
        const int shown = PrevShownLine(m_topLine);
        m_topLine = shown >= 0 ? shown : std::max(0, NextShownLine(m_topLine));
        m_topSub = 0;
    }
    UpdateLayout();
    UpdateScrollBars();
    viewport()->update();
}

void TTarnMemo::SetKeyMapping(const std::string& name)
{
    m_keyMappingName = name;
    m_keys = TKeyDispatcher(TKeyMapping::Create(name));
}

void TTarnMemo::SetEditorFont(const QFont& font)
{
    m_font = font;
    UpdateFontMetrics();
}

void TTarnMemo::SetUseMonoFont(bool mono)
{
    m_useMonoFont = mono;
    m_wrap.Clear();
    UpdateFontMetrics();
}

// Recomputes everything that depends on the font in dependency order. The layout and scroll ranges
// come last because they use m_charWidth and m_lineHeight.
void TTarnMemo::UpdateFontMetrics()
{
    m_measure.Reset(m_font);
    m_charWidth = m_measure.AverageCharWidth();
    m_lineHeight = m_measure.LineHeight();
    m_resolved = {};
    m_plainGlyphs = TResolvedStyle();
    m_plainGlyphs.font = m_font;
    PrepareGlyphs(m_plainGlyphs);
    // Half-height digits for the hexadecimal value of invalid bytes.
    m_hexGlyphs = TResolvedStyle();
    m_hexGlyphs.font = m_font;
    m_hexGlyphs.font.setBold(false);
    m_hexGlyphs.font.setItalic(false);
    // A 20-pixel row gives (20-3)*25/36 = 11 pixels, and the size never goes below 5.
    m_hexGlyphs.font.setPixelSize(std::max(5, (m_lineHeight - 3) * 25 / 36)); // digits of half the row
    PrepareGlyphs(m_hexGlyphs);
    m_wrap.Clear();
    UpdateLayout();
    UpdateScrollBars();
    viewport()->update();
}

void TTarnMemo::SetWordWrap(bool wrap)
{
    if (wrap == m_wordWrap) {
        return;
    }
    // Old sub rows may not exist under the new setting, so the sub row and left column restart at
    // 0, and a wrapped view has no horizontal scroll bar.
    m_wordWrap = wrap;
    m_wrap.Clear();
    m_topSub = 0;
    m_leftCol = 0;
    setHorizontalScrollBarPolicy(wrap ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
    UpdateLayout();
    UpdateScrollBars();
    // This runs after the layout and scroll bars are current, so the caret row is found among the
    // new rows.
    EnsureCaretVisible();
    viewport()->update();
}

void TTarnMemo::SetScrollBarsBoth(bool both)
{
    setHorizontalScrollBarPolicy(both && !m_wordWrap ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
}

void TTarnMemo::SetMarginPos(int column)
{
    m_marginPos = std::max(0, column);
    // Only margin-based wrapping depends on the margin column, so only then is the layout, and
    // with it the wrap width, refreshed.
    if (m_wordWrap && HasOption(m_options, moBreakWordAtMargin)) {
        UpdateLayout();
    }
    viewport()->update();
}

void TTarnMemo::SetGutterWidth(int width)
{
    m_gutterWidth = std::max(0, width);
    UpdateLayout();
    viewport()->update();
}

void TTarnMemo::SetGutterLineIndent(int pixels)
{
    m_gutterLineIndent = std::max(0, pixels);
    UpdateLayout();
    viewport()->update();
}

void TTarnMemo::SetLeftIndent(int pixels)
{
    m_leftIndent = std::max(0, pixels);
    UpdateLayout();
    viewport()->update();
}

void TTarnMemo::SetHorzMaxPos(int columns)
{
    m_horzMaxPos = std::max(0, columns);
    UpdateScrollBars();
}

void TTarnMemo::SetHideCaret(bool hide)
{
    m_hideCaret = hide;
    viewport()->update();
}

void TTarnMemo::SetColors(const TColors& colors)
{
    m_colors = colors;
    m_resolved = {};
    viewport()->update();
}

void TTarnMemo::SetTextStyles(std::vector<TMemoTextStyle> styles)
{
    m_styles = std::move(styles);
    // Each entry is copied into m_colors only when the list reaches that index, so a short list
    // leaves the matching colours unchanged.
    if (m_styles.size() > kStylePlainText) {
        const TMemoTextStyle& plain = m_styles[kStylePlainText];
        m_colors.text = plain.fontColor;
        m_colors.back = plain.color;
    }
    if (m_styles.size() > kStyleMarkedBlock) {
        m_colors.selText = m_styles[kStyleMarkedBlock].fontColor;
        m_colors.selBack = m_styles[kStyleMarkedBlock].color;
    }
    if (m_styles.size() > kStyleSearchMatch) {
        m_colors.match = m_styles[kStyleSearchMatch].fontColor;
        m_colors.matchBack = m_styles[kStyleSearchMatch].color;
    }
    m_resolved = {};
    viewport()->update();
}

void TTarnMemo::SetSpecialSymbols(const TSpecialSymbols& symbols)
{
    m_symbols = symbols;
    // Symbols are drawn only with moDrawSpecialSymbols, so without that option no repaint is
    // needed; the margin pen below follows the same rule with moDrawMargin.
    if (HasOption(m_options, moDrawSpecialSymbols)) {
        viewport()->update();
    }
}

void TTarnMemo::SetLineHighlight(const TLineHighlight& highlight)
{
    m_lineHighlight = highlight;
    viewport()->update();
}

void TTarnMemo::SetLineSeparator(const TLineSeparator& separator)
{
    m_lineSeparator = separator;
    viewport()->update();
}

void TTarnMemo::SetGutterImages(std::vector<TGutterImage> images)
{
    m_gutterImages = std::move(images);
    UpdateLayout();
    viewport()->update();
}

void TTarnMemo::SetGutterImagesAlign(TGutterImagesAlign align)
{
    m_gutterImagesAlign = align;
    // Alignment affects only the gutter, so only that strip is repainted.
    viewport()->update(QRect(0, 0, m_layout.gutterWidth, viewport()->height()));
}

void TTarnMemo::SetMarginPenStyle(int style)
{
    m_marginPenStyle = style;
    if (HasOption(m_options, moDrawMargin)) {
        viewport()->update();
    }
}

// Returns (image index, x offset) pairs for one line. Set bits 0–15 pick images by index, and each
// bookmark on the line adds every image whose bookmarkIndex equals its number modulo 10. Images
// with a null glyph are skipped and take no slot.
std::vector<std::pair<int, int>> TTarnMemo::GutterImagesOf(int line) const
{
    std::vector<std::pair<int, int>> shown;
    if (m_layout.gutterWidth <= 0 || line < 0 || line >= m_source->GetStrCount()) {
        return shown;
    }
    const std::uint16_t bits = m_source->GetImageBits(line);
    const bool bookmarked = m_source->GetBookmarkFromRange(line, line) != 0;
    if (bits == 0 && !bookmarked) {
        return shown;
    }
    const int imageSize = std::min({m_lineHeight, 16, std::max(1, m_layout.gutterWidth - 1)});
    auto add = [&](std::size_t index) {
        if (!m_gutterImages[index].glyph.isNull()) {
            shown.emplace_back(static_cast<int>(index), 0);
        }
    };
    // Only the first 16 images can be chosen by bits, because the bits value is 16 bits wide.
    for (std::size_t n = 0; n < m_gutterImages.size() && n < 16; ++n) {
        if ((bits >> n) & 1u) {
            add(n);
        }
    }
    if (bookmarked) {
        for (const auto& bm : m_source->GetBookmarksFromRange(line, line)) {
            for (std::size_t n = 0; n < m_gutterImages.size(); ++n) {
                if (m_gutterImages[n].bookmarkIndex == bm.number % 10) {
                    add(n);
                }
            }
        }
    }
    // Side by side from the left edge, or from the right edge (left of the
    // gutter's border line) going left.
    for (std::size_t k = 0; k < shown.size(); ++k) {
        // With an image size of 16 and a gutter 40 pixels wide, right alignment puts the first
        // image at 40-1-16 = 23 and the second at 7.
        const int offset = static_cast<int>(k) * imageSize;
        shown[k].second =
            m_gutterImagesAlign == TGutterImagesAlign::Left ? offset : m_layout.gutterWidth - 1 - imageSize - offset;
    }
    return shown;
}

// A linear search by name. It returns the first match when names repeat, and -1 when no image has
// the name.
int TTarnMemo::GutterImageIndex(const std::string& name) const
{
    for (std::size_t i = 0; i < m_gutterImages.size(); ++i) {
        if (m_gutterImages[i].name == name) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Draws one breakpoint circle with bookmarkIndex -1, so no bookmark selects it, and ten bookmark
// images labelled 0–9 whose bookmarkIndex matches their digit, the value GutterImagesOf compares
// against. The size is raised to at least 6 pixels.
std::vector<TGutterImage> TTarnMemo::StandardGutterImages(int size)
{
    size = std::max(6, size);
    std::vector<TGutterImage> images;
    {
        QPixmap pm(size, size);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QColor(128, 0, 0));
        p.setBrush(QColor(220, 0, 0));
        p.drawEllipse(QRectF(1, 1, size - 2, size - 2));
        images.push_back({"BreakPoint", pm, -1});
    }
    for (int n = 0; n <= 9; ++n) {
        QPixmap pm(size, size);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setPen(QColor(0, 0, 128));
        p.setBrush(QColor(255, 255, 160));
        p.drawRect(0, 0, size - 1, size - 1);
        QFont f = p.font();
        f.setPixelSize(std::max(6, size - 3));
        f.setBold(true);
        p.setFont(f);
        p.drawText(QRect(0, 0, size, size), Qt::AlignCenter, QString::number(n));
        images.push_back({"Bookmark" + std::to_string(n), pm, n});
    }
    return images;
}

// ---- Geometry ------------------------------------------------------------------

void TTarnMemo::UpdateLayout()
{
    TGutterInput in;
    in.options = m_options;
    in.gutterWidth = m_gutterWidth;
    in.gutterLineIndent = m_gutterLineIndent;
    in.leftIndent = m_leftIndent;
    in.avgCharWidth = m_charWidth;
    in.lineHeight = m_lineHeight;
    // At least 1, so an empty buffer still sizes the number column for one line.
    in.lineCount = static_cast<std::size_t>(std::max(1, m_source->GetStrCount()));
    in.imageWidth = m_gutterImages.empty() ? 0 : std::min(m_lineHeight, 16);
    // Lines down to one past the page bottom are counted, so a line that is about to come into
    // view can widen the number column.
    in.lastShowableLine = static_cast<std::size_t>(std::max(0, m_topLine)) + PageRows() + 1;
    if (OnGetLineNumber) {
        // The callback may set digits; the value stays -1 when it leaves it alone.
        int digits = -1;
        OnGetLineNumber(*this, digits);
        in.digitsOverride = digits;
    }
    const TGutterLayout layout = ComputeGutterLayout(in);
    // Only a change of the text start repaints here; callers repaint for anything else.
    const bool textMoved = layout.textLeft != m_layout.textLeft;
    m_layout = layout;
    // The wrap width depends on the new text start, so the layout must be current before any row
    // is measured.
    m_wrap.SetWidth(WrapWidth());
    if (textMoved) {
        viewport()->update();
    }
}

std::int64_t TTarnMemo::WrapWidth() const
{
    if (HasOption(m_options, moBreakWordAtMargin)) {
        // With margin wrapping, margin 80 and 8-pixel characters give 640 pixels, whatever the
        // viewport width.
        return static_cast<std::int64_t>(m_marginPos) * m_charWidth;
    }
    return viewport()->width() - m_layout.textLeft;
}

int TTarnMemo::PageRows() const
{
    // Both this and VisibleColumns return at least 1, even in a viewport smaller than one row or
    // column.
    return std::max(1, viewport()->height() / std::max(1, m_lineHeight));
}

int TTarnMemo::VisibleColumns() const
{
    return std::max(1, (viewport()->width() - m_layout.textLeft) / std::max(1, m_charWidth));
}

bool TTarnMemo::LineShown(int line) const
{
    // Without folding every line counts as shown.
    return !Folding() || m_source->GetRealLineVisible(line);
}

int TTarnMemo::NextShownLine(int line) const
{
    const int count = m_source->GetStrCount();
    for (int l = line + 1; l < count; ++l) {
        if (LineShown(l)) {
            return l;
        }
    }
    return -1;
}

int TTarnMemo::PrevShownLine(int line) const
{
    // The scan starts below min(line, count), so a line past the end searches from the last line.
    // It returns -1 when no shown line lies above.
    for (int l = std::min(line, m_source->GetStrCount()) - 1; l >= 0; --l) {
        if (LineShown(l)) {
            return l;
        }
    }
    return -1;
}

int TTarnMemo::RowsOfLine(int line)
{
    // Without wrapping, and for lines outside the buffer, a line is one row. Otherwise it has one
    // row more than it has breaks, so two breaks make three rows.
    if (!m_wordWrap || line < 0 || line >= m_source->GetStrCount()) {
        return 1;
    }
    const TLineGeometry geometry = Geometry();
    const auto& breaks =
        m_wrap.Breaks(static_cast<std::size_t>(line), m_source->GetRawLine(line), geometry, [this](unsigned char c) {
            return m_source->IsDelimiter(c);
        });
    return static_cast<int>(breaks.size()) + 1;
}

TTarnMemo::TRow TTarnMemo::RowAt(int line, int sub)
{
    TRow row;
    row.line = line;
    row.sub = sub;
    const std::string_view text = m_source->GetRawLine(line);
    // Returns the raw byte span of one row. Without wrapping, or past the last line, that span is
    // the whole line.
    if (!m_wordWrap || line >= m_source->GetStrCount()) {
        row.rawEnd = text.size();
        return row;
    }
    const TLineGeometry geometry = Geometry();
    const auto& breaks = m_wrap.Breaks(static_cast<std::size_t>(line), text, geometry, [this](unsigned char c) {
        return m_source->IsDelimiter(c);
    });
    // Sub is clamped to the existing rows, so asking for row 5 of a three-row line gives row 2.
    sub = std::clamp(sub, 0, static_cast<int>(breaks.size()));
    row.sub = sub;
    row.rawStart = TWrapTable::RowStart(breaks, static_cast<std::size_t>(sub));
    row.rawEnd = TWrapTable::RowEnd(breaks, static_cast<std::size_t>(sub), text.size());
    row.lastOfLine = sub == static_cast<int>(breaks.size());
    return row;
}

// Moves (line, sub) by rows, down for positive and up for negative, and returns the signed number
// of rows actually moved. It stops early at either end, so a result of 0 means no move was
// possible. Moving up into a line lands on that line's last row.
int TTarnMemo::StepRows(int& line, int& sub, int rows)
{
    int moved = 0;
    const int count = std::max(1, m_source->GetStrCount());
    while (rows > 0) {
        if (sub + 1 < RowsOfLine(line)) {
            ++sub;
        } else {
            const int next = NextShownLine(line);
            if (next < 0 || next >= count) {
                break;
            }
            line = next;
            sub = 0;
        }
        --rows;
        ++moved;
    }
    while (rows < 0) {
        if (sub > 0) {
            --sub;
        } else {
            const int prev = PrevShownLine(line);
            if (prev < 0) {
                break;
            }
            line = prev;
            sub = RowsOfLine(prev) - 1;
        }
        ++rows;
        --moved;
    }
    return moved;
}

// Converts the caret column to a raw byte offset and finds the wrapped row that holds it. It
// returns 0 when not wrapping or when the caret is past the last line.
int TTarnMemo::CaretSubRow()
{
    if (!m_wordWrap) {
        return 0;
    }
    const int line = m_source->GetCurLine();
    if (line >= m_source->GetStrCount()) {
        return 0;
    }
    const std::string_view text = m_source->GetRawLine(line);
    const TLineGeometry geometry = Geometry();
    const auto& breaks = m_wrap.Breaks(static_cast<std::size_t>(line), text, geometry, [this](unsigned char c) {
        return m_source->IsDelimiter(c);
    });
    const int raw = m_source->ColToRaw(line, m_source->GetCurChar());
    return static_cast<int>(TWrapTable::RowOfPosition(breaks, static_cast<std::size_t>(std::max(0, raw))));
}

// Counts rows from the top of the view to (line, sub), walking at most limit rows. It returns
// nullopt when the row is above the top, beyond the limit or past the end. For a hidden line it
// returns the count at which the walk first passes that line.
std::optional<int> TTarnMemo::RowsFromTop(int line, int sub, int limit)
{
    if (line < m_topLine || (line == m_topLine && sub < m_topSub)) {
        return std::nullopt;
    }
    int l = m_topLine;
    int s = m_topSub;
    for (int rows = 0; rows <= limit; ++rows) {
        if (l == line && s == sub) {
            return rows;
        }
        if (l > line) {
            return rows; // the line is hidden: its place is here
        }
        if (StepRows(l, s, 1) == 0) {
            return std::nullopt;
        }
    }
    return std::nullopt;
}

std::int64_t TTarnMemo::ColumnX(std::string_view text, std::int64_t column) const
{
    return Geometry().PixelOfColumn(text, column);
}

void TTarnMemo::UpdateScrollBars()
{
    // Setting the bar values below would otherwise come back through scrollContentsBy as a scroll.
    m_settingScrollBars = true;
    const int count = m_source->GetStrCount();
    const int shownCount = Folding() ? count - static_cast<int>(m_source->HiddenLines().size()) : count;
    const int page = PageRows();
    QScrollBar* v = verticalScrollBar();
    v->setPageStep(page);
    v->setSingleStep(1);
    // Without wrapping the range ends where the last page is full, so 100 shown lines and 30 rows
    // give 0..70. With wrapping, rows differ from lines, so the range runs to the last shown line.
    v->setRange(0, m_wordWrap ? std::max(0, shownCount - 1) : std::max(0, shownCount - page));
    // Under folding the bar counts shown lines, so the real top line is converted to its shown
    // index.
    v->setValue(Folding() ? m_source->RealToVisibleIndex(m_topLine) : m_topLine);

    QScrollBar* h = horizontalScrollBar();
    // Reach at least the longest line, so text beyond HorzMaxPos stays reachable.
    if (m_longestSeen < 0) {
        m_longestSeen = m_source->LongestLineLength();
    }
    const int longest = m_wordWrap ? 0 : m_longestSeen;
    // HorzMaxPos 80 with a 120-column longest line gives 121 columns, and with 40 visible columns
    // the range is 0..81.
    const int maxColumns = std::max(m_horzMaxPos, longest + 1);
    h->setPageStep(VisibleColumns());
    h->setSingleStep(1);
    h->setRange(0, m_wordWrap ? 0 : std::max(0, maxColumns - VisibleColumns()));
    h->setValue(m_leftCol);
    m_settingScrollBars = false;
}

void TTarnMemo::scrollContentsBy(int, int)
{
    if (m_settingScrollBars) {
        return;
    }
    // Qt's pixel deltas are ignored and both bars are read directly. The sub row is kept only when
    // the top line did not change.
    const int v = verticalScrollBar()->value();
    const int line = Folding() ? m_source->VisibleToRealIndex(v) : v;
    SetScrollPosition(line, line == m_topLine ? m_topSub : 0, horizontalScrollBar()->value(), true);
}

void TTarnMemo::SetScrollPosition(int line, int sub, int leftCol, bool report)
{
    const int count = m_source->GetStrCount();
    // The line is clamped to the buffer and moved off a hidden line, then sub is clamped to that
    // line's rows. A wrapped view always uses column 0.
    line = std::clamp(line, 0, std::max(0, count - 1));
    if (!LineShown(line)) {
        const int prev = PrevShownLine(line);
        line = prev >= 0 ? prev : std::max(0, NextShownLine(line));
        sub = 0;
    }
    sub = std::clamp(sub, 0, RowsOfLine(line) - 1);
    leftCol = m_wordWrap ? 0 : std::max(0, leftCol);
    if (line == m_topLine && sub == m_topSub && leftCol == m_leftCol) {
        return;
    }
    int deltaRows = 0;
    if (report && (OnMemoScroll || OnVerticalScroll)) {
        // Rows between the old and new top, counted as shown (bounded walk).
        int l = m_topLine;
        int s = m_topSub;
        const bool down = line > m_topLine || (line == m_topLine && sub > m_topSub);
        // The walk stops when it reaches the target, when a step fails, after 100000 steps, or
        // when it steps past the target line.
        for (int guard = 0; guard < 100000 && !(l == line && s == sub); ++guard) {
            if (StepRows(l, s, down ? 1 : -1) == 0) {
                break;
            }
            deltaRows += down ? 1 : -1;
            if (down ? (l > line) : (l < line)) {
                break;
            }
        }
    }
    const int deltaCols = leftCol - m_leftCol;
    m_topLine = line;
    m_topSub = sub;
    m_leftCol = leftCol;
    UpdateLayout(); // the number column may widen when larger numbers come into view
    UpdateScrollBars();
    viewport()->update();
    // Callbacks run after the state and repaint are updated, so handlers see the new position.
    if (report && OnMemoScroll && (deltaRows != 0 || deltaCols != 0)) {
        OnMemoScroll(*this, deltaRows, deltaCols);
    }
    if (report && OnVerticalScroll && deltaRows != 0) {
        OnVerticalScroll(*this, deltaRows);
    }
}

int TTarnMemo::ScrollRows(int rows)
{
    int line = m_topLine;
    int sub = m_topSub;
    const int moved = StepRows(line, sub, rows);
    // The bar maximum is in shown lines. Starting from index 60 with a maximum of 66, a request
    // for 10 rows lands at 70 and is redone as a request for 6.
    if (!m_wordWrap && moved > 0) {
        // Without wrapping the last page stays full.
        const int maxTop = verticalScrollBar()->maximum();
        const int index = Folding() ? m_source->RealToVisibleIndex(line) : line;
        if (index > maxTop) {
            return ScrollRows(rows - (index - maxTop));
        }
    }
    if (moved != 0) {
        SetScrollPosition(line, sub, m_leftCol, true);
    }
    return moved;
}

void TTarnMemo::SetTopLine(int line, int subRow)
{
    SetScrollPosition(line, subRow, m_leftCol, true);
}

void TTarnMemo::SetLeftColumn(int column)
{
    SetScrollPosition(m_topLine, m_topSub, column, true);
}

void TTarnMemo::ScrollToRow(int line, int sub)
{
    SetScrollPosition(line, sub, m_leftCol, true);
}

void TTarnMemo::EnsureCaretVisible()
{
    const int count = m_source->GetStrCount();
    int line = std::min(m_source->GetCurLine(), std::max(0, count - 1));
    // A caret on a hidden line is shown through the nearest shown line above it.
    if (!LineShown(line)) {
        const int prev = PrevShownLine(line);
        line = prev >= 0 ? prev : line;
    }
    const int sub = CaretSubRow();
    const int page = PageRows();
    int top = m_topLine;
    int topSub = m_topSub;
    // A caret above the top becomes the top row. A caret below the page makes the view walk back
    // page-1 rows from it, so the caret sits on the last row.
    if (line < m_topLine || (line == m_topLine && sub < m_topSub)) {
        top = line;
        topSub = sub;
    } else if (!RowsFromTop(line, sub, page - 1)) {
        // Below the page: put the caret row on the last full row.
        top = line;
        topSub = sub;
        StepRows(top, topSub, -(page - 1));
    }
    int left = m_leftCol;
    if (!m_wordWrap) {
        const int col = m_source->GetCurChar();
        const int columns = VisibleColumns();
        // The jump leaves a margin of a quarter page. With 80 columns, left 0 and the caret at
        // 100, left becomes 100-80+1+20 = 41.
        if (col < m_leftCol) {
            left = std::max(0, col - columns / 4);
        } else if (col >= m_leftCol + columns) {
            left = col - columns + 1 + columns / 4;
        }
        // In proportional text, column counts can understate the pixel position, so the caret's
        // pixel x is checked as well. Left then advances by the overflow in average widths, plus
        // the same margin.
        if (!m_useMonoFont) {
            // Measured text: keep the caret's pixel inside the text area.
            const std::string_view text = m_source->GetRawLine(m_source->GetCurLine());
            const std::int64_t x = ColumnX(text, col) - static_cast<std::int64_t>(left) * m_charWidth;
            const int width = viewport()->width() - m_layout.textLeft;
            if (x >= width) {
                left += static_cast<int>((x - width) / m_charWidth) + 1 + columns / 4;
            }
        }
    }
    SetScrollPosition(top, topSub, left, true);
}

void TTarnMemo::CenterScreenOnLine()
{
    int line = m_source->GetCurLine();
    if (!LineShown(line)) {
        const int prev = PrevShownLine(line);
        line = prev >= 0 ? prev : line;
    }
    int sub = CaretSubRow();
    // Walks back half a page of rows, so wrapped rows and hidden lines are counted correctly.
    StepRows(line, sub, -(PageRows() / 2));
    SetScrollPosition(line, sub, m_leftCol, true);
}

void TTarnMemo::CenteredJumpTo(int column, int line)
{
    m_source->BeginUpdate(2);
    m_source->JumpTo(column, line);
    m_source->EndUpdate();
    // Centring keeps the left column, so EnsureCaretVisible follows to bring the caret's column
    // into view.
    CenterScreenOnLine();
    EnsureCaretVisible();
}

void TTarnMemo::InvalidateLines(int first, int last)
{
    // The arguments may come in either order. Rows are walked from the top for at most a page plus
    // one, and only the band of rows belonging to lines first..last is repainted.
    if (last < first) {
        std::swap(first, last);
    }
    if (last < m_topLine) {
        return;
    }
    const int page = PageRows();
    int y0 = -1;
    int y1 = -1;
    int l = m_topLine;
    int s = m_topSub;
    for (int row = 0; row <= page; ++row) {
        if (l >= first && l <= last) {
            if (y0 < 0) {
                y0 = row;
            }
            y1 = row;
        }
        if (l > last || StepRows(l, s, 1) == 0) {
            break;
        }
    }
    if (y0 < 0) {
        return;
    }
    viewport()->update(QRect(0, y0 * m_lineHeight, viewport()->width(), (y1 - y0 + 1) * m_lineHeight));
}

void TTarnMemo::WordWrapLines(int first, int last)
{
    // Drops the wrap breaks of the range with no change in line count, then repaints it.
    m_wrap.TextChanged(static_cast<std::size_t>(std::max(0, first)), static_cast<std::size_t>(std::max(0, last)), 0);
    InvalidateLines(first, last);
}

// ---- Buffer reports --------------------------------------------------------------------

void TTarnMemo::SourceChanged(TMemoSource& source, const TChangeReport& report)
{
    (void)source;
    const std::uint32_t flags = report.flags;
    const int count = m_source->GetStrCount();
    // Positive for inserted lines and negative for removed ones, measured against the count from
    // the previous report.
    const int lineDelta = count - m_lastLineCount;
    m_lastLineCount = count;
    const int oldTop = m_topLine;
    const int oldSub = m_topSub;
    const int oldLeft = m_leftCol;
    bool repaintAll = false;

    if (flags & (chTextChanged | chLineCount)) {
        // The scroll range only grows with edits: measuring the changed lines
        // keeps a keystroke independent of the document's length.
        const int first = std::max(0, report.firstLine);
        const int last = std::min(count - 1, std::max(report.firstLine, report.lastLine));
        // Changes of up to 1001 lines are measured line by line. Anything larger marks the width
        // unknown, so UpdateScrollBars measures the whole buffer again.
        if (m_longestSeen >= 0 && last - first <= 1000) {
            for (int l = first; l <= last; ++l) {
                m_longestSeen = std::max(m_longestSeen, m_source->LineLength(l));
            }
        } else {
            m_longestSeen = -1;
        }
        m_wrap.TextChanged(static_cast<std::size_t>(std::max(0, report.firstLine)),
            static_cast<std::size_t>(std::max(report.firstLine, report.lastLine)),
            lineDelta);
        // A change in line count shifts every row below it, so the whole view is repainted.
        if (lineDelta != 0) {
            repaintAll = true;
        }
    }
    if (flags & chHighlighter) {
        m_resolved = {};
        repaintAll = true;
    }
    if ((flags & chSelection) && hasFocus() && m_source->HasSelection()) {
        // The zero-delay timer makes a run of selection changes produce a single offer.
        m_primaryTimer.start();
    }
    if (flags & (chSelection | chLineCount)) {
        // Folding may have hidden the top line.
        if (m_topLine >= count || !LineShown(m_topLine)) {
            SetScrollPosition(std::min(m_topLine, std::max(0, count - 1)), 0, m_leftCol, true);
        }
    }
    if (flags & chLineCount) {
        UpdateLayout();
        UpdateScrollBars();
    } else if (flags & chTextChanged) {
        UpdateScrollBars(); // the longest line may have grown
    }
    // Only the active notifier, which is the focused view, follows the caret, so other views on
    // the same buffer stay where they are.
    if ((flags & (chCaretMoved | chTextChanged)) && m_source->ActiveNotifier() == this) {
        EnsureCaretVisible();
        m_caretOn = true;
    }
    if (flags & chCaretMoved) {
        m_preferredX = -1;
    }
    if (OnStateChange) {
        OnStateChange(*this, flags);
    }
    if ((flags & (chCaretMoved | chSelection)) && OnSelectionChange) {
        OnSelectionChange(*this);
    }
    if (repaintAll || oldTop != m_topLine || oldSub != m_topSub || oldLeft != m_leftCol
        || (flags & (chSelection | chReadOnly | chFoundText | chOverwrite | chHighlighter))) {
        viewport()->update();
    } else if (flags & (chTextChanged | chCaretMoved)) {
        InvalidateLines(report.firstLine, report.lastLine);
        viewport()->update(CaretRect().adjusted(-2, 0, 2, 0));
        if (m_lineHighlight.visible && m_highlightedLine != m_source->GetCurLine()) {
            // The highlight leaves the old caret line and marks the new one.
            InvalidateLines(m_highlightedLine, m_highlightedLine);
            InvalidateLines(m_source->GetCurLine(), m_source->GetCurLine());
        }
    }
    // Recorded after repainting, so the next report knows which line carries the highlight.
    m_highlightedLine = m_source->GetCurLine();
    if ((flags & chTextChanged) && OnChange) {
        OnChange(*this);
    }
}

// Raises the target to the furthest line requested and starts the timer only when it is idle, so
// requests made while painting gather into one pass.
void TTarnMemo::RequestColouring(int line)
{
    m_colourTarget = std::max(m_colourTarget, line);
    if (!m_colourTimer.isActive()) {
        m_colourTimer.start();
    }
}

void TTarnMemo::OnColourTimer()
{
    if (m_colourTarget < 0) {
        return;
    }
    // Without folding or wrapping, rows map one to one to lines, so the target is capped at one
    // past the bottom of the page.
    if (!Folding() && !m_wordWrap) {
        // The view may have moved up since the line was painted.
        m_colourTarget = std::min(m_colourTarget, m_topLine + PageRows() + 1);
    }
    // One slice: a few chunks of lines, stopping after about 10 ms so that
    // input waiting in the queue is handled before the next slice.
    constexpr int kChunkLines = 2048;
    constexpr qint64 kSliceNs = 10'000'000;
    QElapsedTimer clock;
    clock.start();
    bool done = false;
    do {
        // Each call handles up to 2048 lines, and a true result ends the work.
        done = m_source->ColourTowards(m_colourTarget, kChunkLines);
    } while (!done && clock.nsecsElapsed() < kSliceNs);
    if (done) {
        m_colourTarget = -1;
        viewport()->update(); // painting asks again when lines are still missing
    } else {
        // The target is not reached yet, so the zero-interval timer is restarted to continue after
        // pending events.
        m_colourTimer.start();
    }
}

std::pair<int, int> TTarnMemo::LinesInView() const
{
    // A hidden view reports the empty range {0, -1}. Without folding the last line is the top plus
    // a page, which may lie past the end of the buffer; with folding it is reached by stepping
    // through shown lines.
    if (!isVisible()) {
        return {0, -1};
    }
    int last = m_topLine;
    if (Folding()) {
        for (int row = 1; row < PageRows(); ++row) {
            const int next = NextShownLine(last);
            if (next < 0) {
                break;
            }
            last = next;
        }
    } else {
        last += PageRows();
    }
    return {m_topLine, last};
}

void TTarnMemo::AdjustNavigate(TMemoSource& source, int& deltaLine, int& deltaChar)
{
    (void)deltaChar;
    if (!Folding() || deltaLine == 0) {
        return;
    }
    // Vertical moves step over hidden lines: count shown lines instead.
    const int from = source.GetCurLine();
    int line = from;
    int steps = deltaLine;
    while (steps != 0) {
        const int next = steps > 0 ? NextShownLine(line) : PrevShownLine(line);
        if (next < 0) {
            break;
        }
        line = next;
        steps += steps > 0 ? -1 : 1;
    }
    deltaLine = line - from;
}

// ---- Widget events -------------------------------------------------------------------------

void TTarnMemo::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    // A resize changes the page rows, the visible columns and the wrap width.
    UpdateLayout();
    UpdateScrollBars();
    viewport()->update();
}

void TTarnMemo::focusInEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusInEvent(event);
    // Gaining focus makes this view the buffer's active notifier, which SourceChanged checks
    // before following the caret.
    m_source->SetActiveNotifier(this);
    m_caretOn = true;
    m_caretTimer.start();
    viewport()->update();
}

void TTarnMemo::focusOutEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusOutEvent(event);
    m_caretTimer.stop();
    m_keys.Reset();
    viewport()->update();
}

void TTarnMemo::changeEvent(QEvent* event)
{
    QAbstractScrollArea::changeEvent(event);
    // The enabled state and the palette feed the resolved colours, so those are dropped.
    if (event->type() == QEvent::EnabledChange || event->type() == QEvent::PaletteChange) {
        m_resolved = {};
        viewport()->update();
    }
}

bool TTarnMemo::focusNextPrevChild(bool next)
{
    // Returning false stops Tab and Backtab from moving focus, so they arrive as key presses
    // instead.
    if (m_wantTabs) {
        return false; // Tab is text here
    }
    return QAbstractScrollArea::focusNextPrevChild(next);
}

} // namespace quillet
