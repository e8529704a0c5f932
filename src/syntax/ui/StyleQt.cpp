/*
 * Turns the engine's colours and fonts into Qt ones. System colours are read from the application
 * palette, and font size 0 is taken from the desktop's fixed-width font.
 */
#include "syntax/ui/StyleQt.h"

#include <QApplication>
#include <QFontDatabase>
#include <QPalette>

#include <algorithm>

namespace quillet {

QColor StyleColor(TColor color)
{
    if (color == clNone) {
        return {};
    }
    // A high byte of 0x80 marks a system colour; its low byte picks the palette role, and any
    // unlisted number falls back to the window colour.
    if ((color & 0xFF000000u) == 0x80000000u) {
        const QPalette palette = QApplication::palette();
        switch (color & 0xFF) {
        case 5: // window
            return palette.color(QPalette::Base);
        case 8: // window text
            return palette.color(QPalette::Text);
        case 13: // highlight
            return palette.color(QPalette::Highlight);
        case 14: // highlighted text
            return palette.color(QPalette::HighlightedText);
        case 15: // button face
            return palette.color(QPalette::Button);
        case 16: // button shadow
            return palette.color(QPalette::Mid);
        case 17: // grey text
            return palette.color(QPalette::Disabled, QPalette::Text);
        case 18: // button text
            return palette.color(QPalette::ButtonText);
        default:
            return palette.color(QPalette::Window);
        }
    }
    // Red is in the low byte: 0x00336699 gives red 0x99, green 0x66 and blue 0x33.
    return QColor(
        static_cast<int>(color & 0xFF), static_cast<int>((color >> 8) & 0xFF), static_cast<int>((color >> 16) & 0xFF));
}

QFont StyleFont(const TFontSpec& from)
{
    QFont font;
    // An empty name keeps QFont's default family.
    if (!from.name.empty()) {
        font.setFamily(QString::fromStdString(from.name));
    }
    font.setPointSize(EditorPointSize(from.size));
    font.setBold(from.bold);
    font.setItalic(from.italic);
    font.setUnderline(from.underline);
    font.setStrikeOut(from.strikeOut);
    return font;
}

QFont EditorQFont(const TEditorFont& font)
{
    QFont result(QString::fromStdString(font.Name));
    result.setPointSize(EditorPointSize(font.Size));
    // Lets Qt pick a fixed-width face when the named one is not installed.
    result.setStyleHint(QFont::Monospace);
    return result;
}

int EditorPointSize(int points)
{
    if (points != 0) {
        // e.g. 500 gives 400 and -3 gives 1.
        return std::clamp(points, 1, 400);
    }
    // A desktop that sizes its fixed font in pixels reports no point size.
    const int desktop = QFontDatabase::systemFont(QFontDatabase::FixedFont).pointSize();
    // Falls back to 10 when the desktop gives no point size.
    return desktop > 0 ? desktop : 10;
}

} // namespace quillet
