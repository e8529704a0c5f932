/*
 * Keeps the program's table of named text styles, loads and stores it in the settings store's
 * "Color Scheme" section, and copies it into a highlighter's attributes. Every setter finds its
 * style through At, so an index outside the table does nothing, then reports through Changed.
 * Changed either calls OnChanged at once or, inside a BeginParserUpdate bracket, only marks the
 * table as changed for the outermost EndParserUpdate to report. Presets and settings reading
 * change every style in one bracket, so listeners hear of it once. UpdateSyntaxParser only reads
 * the table and the editor font, and rebuilds the parser's scheme after editing its attribute
 * list.
 */
#include "syntax/TextStyles.h"

#include "core/SettingsStore.h"
#include "syntax/SyntaxParser.h"

#include <array>

namespace quillet {

namespace {

// The order matters: a name's position is its style's index and matches the kTextStyle* constants
// ("Url" at 12, "Plain Text" at 25). It also numbers the style's settings keys, so inserting a
// name here shifts every stored key after it.
constexpr std::array<std::string_view, kTextStylesCount> kStyleNames = {
    "Whitespace",
    "String",
    "Comment",
    "Identifier",
    "Integer",
    "Float",
    "Reserved words",
    "Delimiters",
    "Defines",
    "Assembler",
    "Html tags",
    "Html params",
    "Url",
    "BreakPoint",
    "Error line",
    "Marked Block",
    "Search Match",
    "Emphasis",
    "System Variable",
    "Script Whitespace",
    "Script Delimiters",
    "Script Comment",
    "Script String",
    "Script Number",
    "Script ResWord",
    "Plain Text",
    "Added Lines",
    "Deleted Lines",
    "Modified Lines",
};

constexpr std::string_view kSection = "Color Scheme";

// Settings key of one style property, e.g. Key(3, "Color") gives "3 Color".
std::string Key(int index, std::string_view what)
{
    return std::to_string(index) + " " + std::string(what);
}

// Preset bits and the settings letters carry no strike-out, so it is always cleared here.
void SetFontStyleBits(TFontSpec& font, std::uint8_t bits)
{
    font.bold = (bits & fsBold) != 0;
    font.italic = (bits & fsItalic) != 0;
    font.underline = (bits & fsUnderline) != 0;
    font.strikeOut = false;
}

// The background an attribute shows for a style: a style that follows the
// view's background shows the view's, which is the Plain Text style's.
TColor StyleBackground(const TTextStyles& styles, const TTextStyle& style)
{
    return style.UseMemoColor ? styles[kTextStylePlainText].Color : style.Color;
}

// Maps the emphasis flags back to engine style bits, strike-out included; the face, size and
// character set are left as they were.
void SetDefFontStyle(TDefFont& font, const TFontSpec& from)
{
    font.Color = from.color;
    font.Style = static_cast<std::uint8_t>((from.bold ? fsBold : 0) | (from.italic ? fsItalic : 0)
        | (from.underline ? fsUnderline : 0) | (from.strikeOut ? fsStrikeOut : 0));
}

// Sets only the face, size and character set; colour and emphasis stay, so it can be called before
// or after SetDefFontStyle.
void SetDefFontFace(TDefFont& font, const TEditorFont& editor)
{
    font.Name = editor.Name;
    font.SetPointSize(editor.Size);
    font.Charset = editor.Charset;
}

} // namespace

std::string_view TextStyleName(int index)
{
    return index >= 0 && index < kTextStylesCount ? kStyleNames[static_cast<std::size_t>(index)] : std::string_view{};
}

// Bold and underlined gives "BU", and plain gives an empty string; strike-out has no letter and so
// is not stored.
std::string FontStyleLetters(const TFontSpec& font)
{
    std::string letters;
    if (font.bold) {
        letters += 'B';
    }
    if (font.italic) {
        letters += 'I';
    }
    if (font.underline) {
        letters += 'U';
    }
    return letters;
}

void SetFontStyleLetters(TFontSpec& font, std::string_view letters)
{
    // Matches the capital or, by adding 32, its ASCII lower-case form, so "bu" reads like "BU";
    // other characters are ignored.
    auto has = [&](char c) {
        return letters.find(c) != std::string_view::npos
            || letters.find(static_cast<char>(c + 32)) != std::string_view::npos;
    };
    // Each flag is set or cleared, so an empty string gives plain text; strikeOut is left as it
    // was.
    font.bold = has('B');
    font.italic = has('I');
    font.underline = has('U');
}

TTextStyles::TTextStyles()
{
    // Names are set only here; no setter touches Name, so IndexOf keeps finding styles by these
    // names.
    m_styles.resize(kTextStylesCount);
    for (int i = 0; i < kTextStylesCount; ++i) {
        m_styles[static_cast<std::size_t>(i)].Name = std::string(kStyleNames[static_cast<std::size_t>(i)]);
    }
    // OnChanged is still empty at construction, so the preset's change reaches no one; the flag is
    // then cleared so the table starts with nothing pending.
    ApplyPreset(0);
    m_changed = false;
}

int TTextStyles::IndexOf(std::string_view name) const
{
    // Linear search over the 29 styles; the comparison is case-sensitive and the first match wins.
    for (std::size_t i = 0; i < m_styles.size(); ++i) {
        if (m_styles[i].Name == name) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

TTextStyle* TTextStyles::At(int index)
{
    // Null outside the table: every setter tests this and then does nothing, not even notify.
    return index >= 0 && index < Count() ? &m_styles[static_cast<std::size_t>(index)] : nullptr;
}

void TTextStyles::Changed()
{
    // Inside a bracket the change is only recorded; EndParserUpdate reports it when the count
    // drops back to zero.
    if (m_updateCount > 0) {
        m_changed = true;
        return;
    }
    m_changed = false;
    if (OnChanged) {
        OnChanged();
    }
}

void TTextStyles::SetColor(int index, TColor color)
{
    if (TTextStyle* s = At(index)) {
        s->Color = color;
        s->UseMemoColor = false;
        Changed();
    }
}

void TTextStyles::SetFont(int index, const TFontSpec& font)
{
    if (TTextStyle* s = At(index)) {
        s->Font = font;
        s->UseMemoFont = false;
        Changed();
    }
}

void TTextStyles::SetUpdateMemoColors(int index, TMemoColors update)
{
    if (TTextStyle* s = At(index)) {
        s->UpdateMemoColors = update;
        // A style that sets the view's colours cannot also follow them, so both follow flags go
        // off; setting mcNone leaves them as they were.
        if (update != TMemoColors::mcNone) {
            s->UseMemoColor = false;
            s->UseMemoFont = false;
        }
        Changed();
    }
}

bool TTextStyles::SetUseMemoColor(int index, bool on)
{
    TTextStyle* s = At(index);
    // Only switching on is refused for such a style; switching off is always allowed.
    if (s == nullptr || (on && s->UpdateMemoColors != TMemoColors::mcNone)) {
        return false;
    }
    if (on) {
        // The copy is a snapshot: a later SetViewBackground does not reach this style until the
        // flag is switched on again.
        s->Color = m_viewBack;
    }
    s->UseMemoColor = on;
    Changed();
    return true;
}

bool TTextStyles::SetUseMemoFont(int index, bool on)
{
    TTextStyle* s = At(index);
    if (s == nullptr || (on && s->UpdateMemoColors != TMemoColors::mcNone)) {
        return false;
    }
    if (on) {
        s->Font = m_viewFont;
    }
    s->UseMemoFont = on;
    Changed();
    return true;
}

void TTextStyles::SetUpperCase(int index, bool on)
{
    if (TTextStyle* s = At(index)) {
        s->UpperCase = on;
        Changed();
    }
}

void TTextStyles::ApplyPreset(int preset)
{
    // e.g. 7 or -1 applies preset 0.
    if (preset < 0 || preset >= kColorPresetCount) {
        preset = 0;
    }
    BeginParserUpdate();
    m_preset = preset;
    for (int i = 0; i < Count(); ++i) {
        const TPresetStyle& p = ColorPresetStyle(preset, i);
        TTextStyle& s = m_styles[static_cast<std::size_t>(i)];
        s.Font.color = p.fore;
        SetFontStyleBits(s.Font, p.fontStyle);
        s.Color = p.back;
        s.UpdateMemoColors = p.update;
        s.UseMemoColor = p.useMemoColor;
        // Presets give colours and emphasis only; the font face, size and UpperCase keep their
        // values, and the font stops following the view's.
        s.UseMemoFont = false;
    }
    // This only marks the change while inside the bracket, so EndParserUpdate below sends the
    // single notification.
    Changed();
    EndParserUpdate();
}

void TTextStyles::BeginParserUpdate()
{
    ++m_updateCount;
}

void TTextStyles::EndParserUpdate()
{
    // An unmatched End is ignored, so the count never goes below zero.
    if (m_updateCount == 0) {
        return;
    }
    if (--m_updateCount == 0 && m_changed) {
        Changed();
    }
}

void TTextStyles::ReadSettings(TSettingsStore& store)
{
    BeginParserUpdate();
    for (int i = 0; i < Count(); ++i) {
        // Missing keys fall back to preset 0 whatever preset is current; the stored preset number
        // is read only after the loop and does not choose the defaults.
        const TPresetStyle& p = ColorPresetStyle(0, i);
        TTextStyle& s = m_styles[static_cast<std::size_t>(i)];
        s.Color = static_cast<TColor>(store.ReadInteger(kSection, Key(i, "Color"), static_cast<std::int32_t>(p.back)));
        s.Font.color =
            static_cast<TColor>(store.ReadInteger(kSection, Key(i, "FontColor"), static_cast<std::int32_t>(p.fore)));
        TFontSpec defaultStyle;
        SetFontStyleBits(defaultStyle, p.fontStyle);
        SetFontStyleLetters(s.Font, store.ReadString(kSection, Key(i, "FontStyle"), FontStyleLetters(defaultStyle)));
        // A style's role is not stored; it always comes from preset 0.
        s.UpdateMemoColors = p.update;
        // A style that sets the view's own colours never follows the view.
        const bool fixed = p.update != TMemoColors::mcNone;
        s.UseMemoFont = !fixed && store.ReadBool(kSection, Key(i, "Foreground"), false);
        s.UseMemoColor = !fixed && store.ReadBool(kSection, Key(i, "Background"), p.useMemoColor);
    }
    m_preset = store.ReadIntegerInRange(kSection, "SpeedColorSetting", 0, 0, kColorPresetCount - 1);
    // The keys, defaults and ranges are the same as ReadTextStylesViewSettings uses, so both
    // readers agree on one editor font.
    m_editorFont.Name = store.ReadString(kSection, "FontName", "Courier New");
    m_editorFont.Size = store.ReadIntegerInRange(kSection, "FontSize", 10, 0, 200);
    m_editorFont.Charset = store.ReadIntegerInRange(kSection, "FontCharset", 1, 0, 255);
    if (m_editorFont.Name.empty()) {
        m_editorFont.Name = "Courier New";
    }
    // Reported unconditionally, so a read always produces one notification even when nothing
    // differed.
    Changed();
    EndParserUpdate();
}

bool TTextStyles::WriteSettings(TSettingsStore& store) const
{
    TSettingsBatch batch(store);
    bool ok = true;
    for (int i = 0; i < Count(); ++i) {
        const TTextStyle& s = m_styles[static_cast<std::size_t>(i)];
        // The write is called before ok is tested, so one failure does not skip the rest; ok ends
        // false if any write failed.
        ok = store.WriteInteger(kSection, Key(i, "Color"), static_cast<std::int32_t>(s.Color)) && ok;
        ok = store.WriteInteger(kSection, Key(i, "FontColor"), static_cast<std::int32_t>(s.Font.color)) && ok;
        ok = store.WriteString(kSection, Key(i, "FontStyle"), FontStyleLetters(s.Font)) && ok;
        ok = store.WriteBool(kSection, Key(i, "Foreground"), s.UseMemoFont) && ok;
        ok = store.WriteBool(kSection, Key(i, "Background"), s.UseMemoColor) && ok;
    }
    ok = store.WriteInteger(kSection, "SpeedColorSetting", m_preset) && ok;
    ok = store.WriteString(kSection, "FontName", m_editorFont.Name) && ok;
    ok = store.WriteInteger(kSection, "FontSize", m_editorFont.Size) && ok;
    ok = store.WriteInteger(kSection, "FontCharset", m_editorFont.Charset) && ok;
    return ok;
}

void UpdateSyntaxParser(TSyntaxParser& parser, const TTextStyles& styles, const TEditorFont& font)
{
    const TTextStyle& plain = styles[kTextStylePlainText];
    parser.BeginUpdate();
    // Starts from the parser's current default font so its other fields are kept.
    TDefFont defaultFont = parser.DefaultAttr().Font;
    SetDefFontFace(defaultFont, font);
    SetDefFontStyle(defaultFont, plain.Font);
    parser.SetDefaultFont(defaultFont);
    parser.SetDefaultBackColor(plain.Color);

    TSyntaxScheme& scheme = parser.SyntaxScheme();
    // URLs found in the text carry attribute byte 12. Unless the definition
    // has its own attribute 12, give them one that shows the "Url" style on
    // the Plain Text background, so the overlay follows the colour preset.
    if (scheme.FontTable.GetItemByID(kTextStyleUrl) == nullptr) {
        TAttrItem url;
        url.FontID = kTextStyleUrl;
        url.GlobalAttrID = std::string(TextStyleName(kTextStyleUrl));
        url.Font.Style = fsUnderline;
        url.Font.Color = styles[kTextStyleUrl].Font.color;
        // Appended once, because on later calls GetItemByID finds it. Its GlobalAttrID names the
        // Url style, so the loop below replaces this emphasis and colour with that style's own.
        scheme.FontTable.Items.push_back(url);
    }
    for (TAttrItem& item : scheme.FontTable.Items) {
        // Attributes whose GlobalAttrID names no style keep their own colours but still take the
        // editor font face.
        const int index = styles.IndexOf(item.GlobalAttrID);
        if (index >= 0) {
            const TTextStyle& style = styles[index];
            SetDefFontStyle(item.Font, style.Font);
            // A style that follows the view shows Plain Text's background: e.g. "Comment" with
            // UseMemoColor takes styles[25].Color.
            item.BackColor = StyleBackground(styles, style);
        }
        // UseDefBack wins over the style's background, even for a matched attribute.
        if (item.UseDefBack) {
            item.BackColor = plain.Color;
        }
        SetDefFontFace(item.Font, font);
    }
    // Recompiles through the parser while still inside its BeginUpdate bracket.
    scheme.SchemeChanged();
    parser.EndUpdate();
}

} // namespace quillet
