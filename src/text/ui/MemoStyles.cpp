/*
 * Converts text between the buffer's bytes and Qt strings, builds per-font glyph tables for
 * drawing byte values cell by cell, and supplies the view's default text styles and pen styles.
 * SystemChar keeps a 256-entry table for the system code page, and FromSystemText,
 * ToSystemTextWith and PrepareGlyphs each ask BufferIsUtf8 whether to take the UTF-8 path or the
 * single-byte path through that table. In UTF-8 mode an undecodable byte comes in as
 * kInvalidByteBase plus its value, and ToSystemTextWith turns that value back into the same byte.
 */
#include "text/ui/MemoStyles.h"

#include "core/CharsetConversion.h"
#include "core/CodePages.h"
#include "core/LineChars.h"
#include "core/Unicode.h"
#include "syntax/ui/StyleQt.h"

namespace quillet {

// Maps one code-page byte to one UTF-16 unit. A conversion result of 0, or one at or above
// 0x10000, falls back to the byte value itself, so a byte 0x81 that converts to 0 shows as U+0081.
QChar SystemChar(unsigned char byte)
{
    // One table per run of the program's code page, rebuilt if it changes.
    static int tableCodePage = -1;
    // These are function statics, so every caller shares one table. tableCodePage starts at -1,
    // which makes the first call build the table.
    static std::array<char16_t, 256> table{};
    const int codePage = GetSystemCodePage();
    // The code page is compared on every call, so a change of system code page between calls
    // rebuilds all 256 entries.
    if (codePage != tableCodePage) {
        for (int c = 0; c < 256; ++c) {
            const char32_t u = SingleByteToUnicode(codePage, static_cast<unsigned char>(c));
            table[static_cast<std::size_t>(c)] =
                u > 0 && u < 0x10000 ? static_cast<char16_t>(u) : static_cast<char16_t>(c);
        }
        tableCodePage = codePage;
    }
    return QChar(table[byte]);
}

QString FromSystemText(std::string_view text)
{
    QString out;
    // In both modes the UTF-16 length is never larger than the byte count, so this reserve covers
    // the whole result.
    out.reserve(static_cast<qsizetype>(text.size()));
    if (!BufferIsUtf8()) {
        for (char c : text) {
            out.append(SystemChar(static_cast<unsigned char>(c)));
        }
        return out;
    }
    for (std::size_t pos = 0; pos < text.size();) {
        const TLineChar c = LineCharAt(text, pos);
        if (c.valid) {
            const char32_t code[1] = {c.code};
            out.append(QString::fromUcs4(code, 1));
        } else {
            // With kInvalidByteBase 0xDC00, a stray byte 0xC3 becomes the lone surrogate U+DCC3,
            // and ToSystemTextWith turns it back into 0xC3.
            out.append(QChar(static_cast<char16_t>(kInvalidByteBase + c.code)));
        }
        pos += static_cast<std::size_t>(c.length);
    }
    return out;
}

std::string ToSystemText(const QString& text)
{
    return ToSystemTextWith(text, '?');
}

// Walks the UTF-16 units and joins a valid surrogate pair into one code point, while a lone
// surrogate keeps its own value. In 8-bit mode ASCII passes through unchanged, and any other code
// point goes through UnicodeToSingleByte, with missing written wherever that returns a negative
// value.
std::string ToSystemTextWith(const QString& text, char missing)
{
    const int codePage = GetSystemCodePage();
    const bool utf8 = BufferIsUtf8();
    std::string out;
    out.reserve(static_cast<std::size_t>(text.size()));
    for (qsizetype k = 0; k < text.size(); ++k) {
        char32_t u = text[k].unicode();
        if (QChar::isHighSurrogate(u) && k + 1 < text.size() && text[k + 1].isLowSurrogate()) {
            u = QChar::surrogateToUcs4(static_cast<char16_t>(u), text[++k].unicode());
        }
        if (utf8) {
            // Only 0x80–0xFF is restored, because a byte below 0x80 is always a valid UTF-8
            // character. U+DCE9 becomes the single byte 0xE9 instead of a three-byte encoding.
            if (u >= kInvalidByteBase + 0x80 && u <= kInvalidByteBase + 0xFF) {
                out.push_back(static_cast<char>(u - kInvalidByteBase));
            } else {
                AppendUtf8(out, u);
            }
            continue;
        }
        const int byte = u < 128 ? static_cast<int>(u) : UnicodeToSingleByte(codePage, u);
        out.push_back(byte >= 0 ? static_cast<char>(byte) : missing);
    }
    return out;
}

void PrepareGlyphs(TResolvedStyle& style)
{
    // Drops any cache built for an earlier font. If the font has no valid raw form, the function
    // returns with glyphs left as they were.
    style.cellGlyphs.reset();
    style.rawFont = QRawFont::fromFont(style.font);
    if (!style.rawFont.isValid()) {
        return;
    }
    // Indexed by byte value in the 8-bit mode, by code point below 256 in the
    // UTF-8 mode.
    const bool utf8 = BufferIsUtf8();
    // Collects all 256 characters into one string and looks up their indexes in a single call, so
    // entry c of the result belongs to byte or code point c.
    QString all;
    for (int c = 0; c < 256; ++c) {
        // Control characters show as blanks rather than missing-glyph boxes.
        const bool control = c < 32 || c == 127 || (utf8 && c >= 0x80 && c < 0xA0);
        all.append(control ? QChar(u' ')
                : utf8     ? QChar(static_cast<char16_t>(c))
                           : SystemChar(static_cast<unsigned char>(c)));
    }
    const QList<quint32> indexes = style.rawFont.glyphIndexesForString(all);
    // The size check covers a result shorter than 256 entries; any entries past it keep their
    // earlier values.
    for (int c = 0; c < 256 && c < indexes.size(); ++c) {
        style.glyphs[static_cast<std::size_t>(c)] = indexes[c];
    }
}

Qt::PenStyle PenStyleOf(int style)
{
    switch (style) {
    case 1:
        return Qt::DashLine;
    case 2:
        return Qt::DotLine;
    case 3:
        return Qt::DashDotLine;
    case 4:
        return Qt::DashDotDotLine;
    case 5:
        return Qt::NoPen;
    default:
        return Qt::SolidLine;
    }
}

QColor ToQColor(TColor color)
{
    return StyleColor(color);
}

// Rows are listed in the order of the kStyle constants, so row 12 is Url and row 25 is Plain Text,
// and lookups such as m_styles[kStylePlainText] find the right entry.
std::vector<TMemoTextStyle> DefaultTextStyles()
{
    // The values use the 0x00BBGGRR layout, which is why blue is 0xFF0000 and red is 0x0000FF.
    // window uses the system-colour form 0x800000nn.
    constexpr TColor black = 0x000000, maroon = 0x000080, green = 0x008000, gray = 0x808080, blue = 0xFF0000,
                     teal = 0x808000, red = 0x0000FF, navy = 0x800000, lime = 0x00FF00, window = 0x80000005;
    struct Row {
        const char* name;
        TColor fg;
        TColor bg;
        const char* emphasis;
        bool view;
    };
    const Row rows[kTextStyleCount] = {
        {"Whitespace", black, window, "", true},
        {"String", maroon, window, "", true},
        {"Comment", gray, window, "I", true},
        {"Identifier", black, window, "", true},
        {"Integer", green, window, "", true},
        {"Float", green, window, "", true},
        {"Reserved words", blue, window, "", true},
        {"Delimiters", black, window, "", true},
        {"Defines", green, window, "", true},
        {"Assembler", green, window, "", true},
        {"Html tags", blue, window, "", true},
        {"Html params", blue, window, "", true},
        {"Url", blue, window, "U", true},
        {"BreakPoint", window, red, "", false},
        {"Error line", window, maroon, "", false},
        {"Marked Block", window, navy, "", false},
        {"Search Match", lime, black, "", false},
        {"Emphasis", black, window, "B", true},
        {"System Variable", blue, window, "", true},
        {"Script Whitespace", teal, window, "", true},
        {"Script Delimiters", black, window, "", true},
        {"Script Comment", gray, window, "I", true},
        {"Script String", maroon, window, "", true},
        {"Script Number", blue, window, "", true},
        {"Script ResWord", black, window, "B", true},
        {"Plain Text", black, window, "", false},
        {"Added Lines", black, 0xF0CCA8, "", false},
        {"Deleted Lines", black, 0xBB77FF, "", false},
        {"Modified Lines", black, 0x6FFB8A, "", false},
    };
    std::vector<TMemoTextStyle> styles;
    styles.reserve(kTextStyleCount);
    for (const Row& r : rows) {
        TMemoTextStyle s;
        s.name = r.name;
        s.fontColor = r.fg;
        s.color = r.bg;
        const std::string emphasis = r.emphasis;
        s.bold = emphasis.find('B') != std::string::npos;
        s.italic = emphasis.find('I') != std::string::npos;
        s.underline = emphasis.find('U') != std::string::npos;
        // Syntax rows take the view's background, while marker rows such as BreakPoint and Search
        // Match keep their own background.
        s.useMemoColor = r.view;
        s.useMemoFont = false;
        styles.push_back(s);
    }
    return styles;
}

} // namespace quillet
