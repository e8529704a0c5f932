#pragma once

#include <QFont>
#include <QHash>
#include <QPointF>
#include <QRawFont>
#include <QString>
#include <QStringView>

#include <memory>
#include <vector>

namespace quillet {

// One glyph of a character cell: the font that has it (the style's own font
// or a fallback font Qt found for it), its index there, and where it stands
// relative to the cell's left edge on the baseline.
struct TCellGlyph {
    const QRawFont* font = nullptr;
    quint32 index = 0;
    QPointF offset;
};

// Glyphs of characters beyond the prepared table of a style, shaped once per
// character or cluster (a letter with its combining marks) and then reused:
// missing characters come from the fonts Qt falls back to (CJK, emoji). Each
// is centred in its cells and shrunk when it would be wider, so the columns of
// a fixed-pitch view line up whatever the fallback font's advances are.
class TCellGlyphCache {
public:
    TCellGlyphCache(const QFont& font, int cellWidth);

    // Glyphs of one character occupying `cells` cells.
    const std::vector<TCellGlyph>& Char(char32_t code, int cells);
    // Glyphs of a cluster of characters occupying `cells` cells.
    const std::vector<TCellGlyph>& Cluster(QStringView text, int cells);

private:
    std::vector<TCellGlyph> Shape(const QString& text, int cells);
    const QRawFont* Keep(const QRawFont& font);

    QFont m_font;
    int m_cellWidth;
    QHash<char32_t, std::vector<TCellGlyph>> m_chars;
    QHash<QString, std::vector<TCellGlyph>> m_clusters;
    std::vector<std::unique_ptr<QRawFont>> m_fonts; // stable addresses for glyph batches
};

} // namespace quillet
