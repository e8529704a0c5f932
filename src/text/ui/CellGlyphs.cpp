/*
 * Shapes single characters and clusters with Qt's text layout and caches the glyph lists, keyed by
 * code point or by cluster string, so each is shaped only once. Char and Cluster each look in
 * their own hash and call Shape on a miss. Shape lays the text out on one unwrapped line, then
 * scales and centres it into `cells` times the cell width. It passes every glyph run's raw font
 * through Keep, which owns one copy per distinct font, so the font pointers stored in glyphs stay
 * valid as long as the cache does.
 */
#include "text/ui/CellGlyphs.h"

#include <QGlyphRun>
#include <QTextLayout>
#include <QTextOption>

#include <algorithm>

namespace quillet {

TCellGlyphCache::TCellGlyphCache(const QFont& font, int cellWidth)
    : m_font(font)
    , m_cellWidth(std::max(1, cellWidth))
{
}

const std::vector<TCellGlyph>& TCellGlyphCache::Char(char32_t code, int cells)
{
    // The key is the code alone, so the cell count of the first request fixes the stored layout;
    // later calls with another `cells` get that same layout.
    auto it = m_chars.find(code);
    if (it == m_chars.end()) {
        const char32_t text[1] = {code};
        it = m_chars.insert(code, Shape(QString::fromUcs4(text, 1), cells));
    }
    return *it;
}

const std::vector<TCellGlyph>& TCellGlyphCache::Cluster(QStringView text, int cells)
{
    // Keyed by the cluster text only; as with Char, the first cell count wins.
    const QString key = text.toString();
    auto it = m_clusters.find(key);
    if (it == m_clusters.end()) {
        it = m_clusters.insert(key, Shape(key, cells));
    }
    return *it;
}

std::vector<TCellGlyph> TCellGlyphCache::Shape(const QString& text, int cells)
{
    // Qt lays the text out in the style's font and picks fallback fonts for
    // what that font lacks; the glyphs it chose are kept with their fonts.
    QTextLayout layout(text, m_font);
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    layout.endLayout();
    std::vector<TCellGlyph> glyphs;
    // A layout that produced no line caches an empty glyph list, so the miss is not shaped again.
    if (!line.isValid()) {
        return glyphs;
    }
    const qreal width = line.horizontalAdvance();
    const qreal room = static_cast<qreal>(std::max(0, cells) * m_cellWidth);
    // Too wide for its cells: drawn smaller, so it never covers a neighbour.
    const qreal scale = cells > 0 && width > room + 0.5 ? room / width : 1.0;
    const qreal left = cells > 0 ? (room - width * scale) / 2 : 0;
    const qreal baseline = line.ascent();
    for (const QGlyphRun& run : line.glyphRuns()) {
        QRawFont font = run.rawFont();
        if (scale != 1.0) {
            font.setPixelSize(font.pixelSize() * scale);
        }
        const QRawFont* kept = Keep(font);
        const QList<quint32> indexes = run.glyphIndexes();
        const QList<QPointF> positions = run.positions();
        for (qsizetype k = 0; k < indexes.size() && k < positions.size(); ++k) {
            const QPointF at = positions[k];
            // Offsets are measured from the baseline, so glyph y values above it come out
            // negative.
            glyphs.push_back({kept, indexes[k], QPointF(left + at.x() * scale, (at.y() - baseline) * scale)});
        }
    }
    return glyphs;
}

const QRawFont* TCellGlyphCache::Keep(const QRawFont& font)
{
    for (const auto& kept : m_fonts) {
        if (*kept == font) {
            return kept.get();
        }
    }
    m_fonts.push_back(std::make_unique<QRawFont>(font));
    return m_fonts.back().get();
}

} // namespace quillet
