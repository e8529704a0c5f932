/*
 * Colours one line at a time. ColorString unpacks the state it is given into a block stack, a
 * state and an item. It then alternates between two steps: BlockTransitions enters child blocks
 * through their left delimiters and pops them at their right ones, and GetToken's readers produce
 * tokens whose attribute bytes FillAttrs and TokenAttr write. In a root block without child
 * entries, ColorQuickTokens colours runs from their first character alone. The end situation is
 * packed into the returned state, and BeginUpdate and EndUpdate fold several changes into one
 * ParserChanged.
 */
#include "syntax/SyntaxParser.h"

#include "core/CharCase.h"
#include "core/LineChars.h"
#include "syntax/HighlighterState.h"

#include <algorithm>
#include <cstring>

namespace quillet {

namespace {

// Block transitions at one position can chain (a block entered whose child
// starts at the same place); the stack limit ends such chains, and this bound
// makes sure nothing else can keep the position from moving.
constexpr int kMaxPassesPerPosition = 2 * TSyntaxScheme::kMaxStacks;

// Characters 1-32, which the highlighter reads as blanks.
const TCharSet kBlanks = [] {
    TCharSet set;
    for (std::size_t c = 1; c <= 32; ++c) {
        set.set(c);
    }
    return set;
}();

// Sets n bytes at p to value. Tokens are mostly a few bytes long, where two
// overlapping stores inside the span cost less than a call to memset.
inline void FillAttrs(std::uint8_t* p, std::size_t n, std::uint8_t value)
{
    // Multiplying by 0x0101010101010101 copies value into all eight bytes, so one 8- or 4-byte
    // store writes it eight or four times.
    const std::uint64_t v = 0x0101010101010101ull * value;
    if (n >= 16) {
        std::memset(p, value, n);
    } else if (n >= 8) {
        // For n from 8 to 15 the two stores overlap and cover the span: n = 11 writes bytes 0-7
        // and 3-10.
        std::memcpy(p, &v, 8);
        std::memcpy(p + n - 8, &v, 8);
    } else if (n >= 4) {
        const auto w = static_cast<std::uint32_t>(v);
        std::memcpy(p, &w, 4);
        std::memcpy(p + n - 4, &w, 4);
    } else if (n > 0) {
        // Three stores cover one to three bytes: n = 2 writes bytes 0, 1 and 1.
        p[0] = value;
        p[n / 2] = value;
        p[n - 1] = value;
    }
}

} // namespace

TSyntaxParser::TSyntaxParser()
{
    m_scheme.m_parser = this;
    m_defaultAttr.Font.Name = "Courier New";
    m_defaultAttr.Font.SetPointSize(10);
    m_defaultAttr.BackColor = clWindow;
    // Compiles the scheme and starts in the root stack's normal state.
    InitParser();
}

void TSyntaxParser::SetSyntaxScheme(const TSyntaxScheme& scheme)
{
    // Assigning the scheme to itself would clear the source before copying it.
    if (&scheme == &m_scheme) {
        return;
    }
    m_scheme.ClearContents();
    m_scheme.Assign(scheme);
}

TDefResult TSyntaxParser::LoadFromFile(const std::filesystem::path& file)
{
    return m_scheme.LoadFromFile(file);
}

void TSyntaxParser::SetDefaultFont(const TDefFont& font)
{
    m_defaultAttr.Font = font;
    ParserChanged();
}

void TSyntaxParser::SetDefaultBackColor(TColor color)
{
    m_defaultAttr.BackColor = color;
    ParserChanged();
}

void TSyntaxParser::SetUseGlobalOptions(bool use)
{
    if (m_scheme.m_useGlobalOptions != use) {
        m_scheme.m_useGlobalOptions = use;
        ParserChanged();
    }
}

void TSyntaxParser::InitParser()
{
    m_scheme.InitScheme();
    SelectStack(0);
    m_state = lsNormal;
    m_itemIndex = 0;
    m_tokenKind = tkText;
    ParserChanged();
}

void TSyntaxParser::ParserChanged()
{
    // Inside BeginUpdate and EndUpdate only the change is noted; the last EndUpdate rebuilds the
    // attribute hash and notifies once.
    if (m_updateCount > 0) {
        m_changedInUpdate = true;
        return;
    }
    m_scheme.CreateAttrIDHash(m_defaultAttr);
    NotifyChanged();
}

void TSyntaxParser::BeginUpdate()
{
    ++m_updateCount;
}

void TSyntaxParser::EndUpdate()
{
    // An EndUpdate without a matching BeginUpdate does nothing, so the count never goes below
    // zero.
    if (m_updateCount > 0 && --m_updateCount == 0 && m_changedInUpdate) {
        m_changedInUpdate = false;
        ParserChanged();
    }
}

std::optional<TFontSpec> TSyntaxParser::GetFont(std::uint8_t attr) const
{
    return m_scheme.ResolvedAttr(attr).font;
}

std::optional<TColor> TSyntaxParser::GetBackColor(std::uint8_t attr) const
{
    return m_scheme.ResolvedAttr(attr).back;
}

void TSyntaxParser::SelectStack(int index)
{
    const auto& stacks = m_scheme.m_stacks;
    const auto& blocks = m_scheme.m_compiled;
    // An unknown stack index falls back to stack 0, and a stack naming an unknown block falls back
    // to block 0, so m_cb points at a compiled block whenever any exist.
    if (index < 0 || index >= static_cast<int>(stacks.size())) {
        index = 0;
    }
    const TBlockInfo& info = stacks[static_cast<std::size_t>(index)];
    m_stackIndex = index;
    m_blockIndex = info.BlockIndex >= 0 && info.BlockIndex < static_cast<int>(blocks.size()) ? info.BlockIndex : 0;
    m_cb = blocks.empty() ? nullptr : &blocks[static_cast<std::size_t>(m_blockIndex)];
    m_delimIndex = info.DelimiterIndex;
    m_state = lsNormal;
    m_caseSensitive = m_cb != nullptr && m_cb->block.CaseSensitive;
    m_partOfBlock = false;
    // Only a child block entered through a known delimiter can have its delimiters read as part of
    // it; the root never does.
    if (m_cb != nullptr && m_blockIndex != 0 && m_delimIndex >= 0
        && m_delimIndex < static_cast<int>(m_cb->delimiters.size())) {
        m_partOfBlock = m_cb->delimiters[static_cast<std::size_t>(m_delimIndex)].partOfBlock;
    }
}

void TSyntaxParser::SetFromCode(std::uint32_t code)
{
    // Decodes the entry code built in AddChildEntries: bit 0x20000 is the part-of-block flag, bit
    // 0x10000 the child's case sensitivity, and the low byte the delimiter index.
    m_partOfBlock = (code & 0x20000u) != 0;
    m_caseSensitive = (code & 0x10000u) != 0;
    m_delimIndex = static_cast<int>(code & 0xFFu);
}

bool TSyntaxParser::Push(std::uint32_t code)
{
    const int block = static_cast<int>((code >> 8) & 0xFFu);
    const int delimiter = static_cast<int>(code & 0xFFu);
    // The block index sits in bits 8-15: code 0x20301 pushes block 3 through its delimiter 1.
    const int index = m_scheme.PushStack(m_stackIndex, block, delimiter);
    if (index < 0) {
        return false; // nesting deeper than a line state can name: stay where we are
    }
    SelectStack(index);
    // SelectStack sets these flags from the stack entry; the entry code then overrides them.
    SetFromCode(code);
    return true;
}

void TSyntaxParser::Pop()
{
    SelectStack(m_scheme.PopStack(m_stackIndex));
}

std::size_t TSyntaxParser::Find(std::string_view delimiter) const
{
    // Case-sensitive search with string_view::find over the text before m_end. With UTF-8, a hit
    // must start and end on character boundaries; otherwise the search resumes one byte after it.
    if (m_cb->block.CaseSensitive) {
        const std::string_view coloured = m_text.substr(0, m_end);
        for (std::size_t from = m_pos;; ++from) {
            const std::size_t at = coloured.find(delimiter, from);
            if (at == std::string_view::npos || !m_utf8 || (CharBoundary(at) && CharBoundary(at + delimiter.size()))) {
                return at;
            }
            from = at;
        }
    }
    // Otherwise every position is tried with a case-insensitive MatchAt, giving npos when none
    // matches.
    for (std::size_t at = m_pos; at + delimiter.size() <= m_end; ++at) {
        if (MatchAt(at, delimiter, false)) {
            return at;
        }
    }
    return std::string_view::npos;
}

bool TSyntaxParser::FindBlockEnd()
{
    // The root has no end, and a block without a known delimiter or with an empty right delimiter
    // never ends here.
    if (m_blockIndex == 0 || m_delimIndex < 0 || m_delimIndex >= static_cast<int>(m_cb->delimiters.size())) {
        return false;
    }
    const std::string& right = m_cb->delimiters[static_cast<std::size_t>(m_delimIndex)].right;
    if (right.empty()) {
        return false;
    }
    const bool identStart = StartsLikeIdent(*m_cb, right);
    if (m_partOfBlock) {
        // The delimiter was read as this block's text and ends here.
        if (m_pos < right.size()) {
            return false;
        }
        // Example: right "end" with m_pos 10 is matched from 7; when the delimiter starts like an
        // identifier, IsOtherBefore can still reject the match.
        const std::size_t start = m_pos - right.size();
        if (!MatchAt(start, right, m_cb->block.CaseSensitive)) {
            return false;
        }
        if (identStart && IsOtherBefore(*m_cb, start)) {
            return false;
        }
    } else {
        // The delimiter starts here and is read as the parent's text.
        if (!MatchAt(m_pos, right, m_scheme.m_compiled[0].block.CaseSensitive)) {
            return false;
        }
        if (identStart && IsOther(m_pos + right.size())) {
            return false;
        }
    }
    // Ending selects the stack that PopStack returns.
    Pop();
    return true;
}

bool TSyntaxParser::BlockTransitions()
{
    // A pass that has just found the end at this position skips the check; otherwise the check
    // runs before any entry is tried.
    if (!m_endSeen && m_blockIndex != 0) {
        m_endSeen = FindBlockEnd();
    }
    // The entries are read from the block current at the start, even after a Push changes m_cb.
    const TCompiledBlock* block = m_cb;
    bool enteredOuter = false;
    bool endedAtOnce = false;
    bool entered = false;
    // Outer entries match a left delimiter that ends at m_pos, already coloured as the parent's
    // text. Only the first match is taken, even if Push fails at the stack limit.
    for (const TBlockEntry& entry : block->outerEntries) {
        const std::string& left = entry.delimiter;
        if (m_pos < left.size()) {
            continue;
        }
        const std::size_t start = m_pos - left.size();
        if (!MatchAt(start, left, block->block.CaseSensitive)) {
            continue;
        }
        if (StartsLikeIdent(*block, left) && IsOtherBefore(*block, start)) {
            continue;
        }
        if (Push(entry.code)) {
            enteredOuter = entered = true;
            // A child whose right delimiter also matches here ends at once.
            endedAtOnce = FindBlockEnd();
        }
        break;
    }
    // Inner entries match a left delimiter that starts at m_pos and is read as the child's text,
    // compared with the current case flag.
    for (const TBlockEntry& entry : block->innerEntries) {
        const std::string& left = entry.delimiter;
        if (!MatchAt(m_pos, left, m_caseSensitive)) {
            continue;
        }
        const std::size_t after = m_pos + left.size();
        if (StartsLikeIdent(*block, left) && IdentChar(*block, false, after) != 0) {
            continue;
        }
        if (Push(entry.code)) {
            entered = true;
        }
        break;
    }
    // Another pass is needed after entering an outer child that did not end, or after leaving a
    // block without entering one. m_endSeen then keeps the next pass from repeating the end check
    // just made.
    bool again = false;
    if (enteredOuter) {
        again = !endedAtOnce;
    } else if (!entered && !m_endSeen && m_blockIndex != 0) {
        again = FindBlockEnd();
    }
    m_endSeen = again;
    return again;
}

std::uint8_t TSyntaxParser::TokenAttr() const
{
    const TCompiledBlock& cb = *m_cb;
    const TSyntaxBlock& b = cb.block;
    // The item attribute from the token's list, or 255 when the index is out of range.
    auto item = [this](const TCompiledTokens& list) -> std::uint8_t {
        return m_itemIndex >= 0 && m_itemIndex < static_cast<int>(list.Size())
            ? list.attr[static_cast<std::size_t>(m_itemIndex)]
            : std::uint8_t{255};
    };
    std::uint8_t attr = cb.text;
    switch (m_tokenKind) {
    case tkSingleLineComment:
        attr = item(cb.singleLineComments);
        break;
    case tkMultiLineComment:
        attr = item(cb.multiLineComments);
        break;
    case tkDirective:
        attr = b.UseLineDirectives ? cb.directive : cb.text;
        break;
    case tkFullLineComment:
        attr = item(cb.fullLineComments);
        break;
    case tkSingleLineString:
        attr = item(cb.singleLineStrings);
        break;
    case tkMultiLineString:
        attr = item(cb.multiLineStrings);
        break;
    case tkInteger:
        attr = b.UseNumbers ? cb.intNum : cb.text;
        break;
    case tkFloat:
        attr = b.UseNumbers ? cb.floatNum : cb.text;
        break;
    case tkHex:
        attr = b.UseNumbers ? cb.hexNum : cb.text;
        break;
    case tkIdentifier:
        attr = cb.wordAttr;
        break;
    case tkKeyword:
        attr = cb.KeywordAttr(m_itemIndex);
        break;
    case tkSymbol:
        attr = cb.symbolAttr;
        break;
    default:
        break;
    }
    // 255 means no attribute of its own, so the block's text byte is used.
    return attr == 255 ? cb.text : attr;
}

// Colours, from m_pos on, the tokens whose first character tells all there is
// to know (see TQuickStart), and stops at the first that needs the token
// readers. Only for the normal state of a block that no delimiter enters or
// leaves, where nothing happens between two tokens.
void TSyntaxParser::ColorQuickTokens(std::uint8_t* attrs)
{
    const TCompiledBlock& cb = *m_cb;
    const TCharSet& symbols = m_scheme.m_symbols;
    const TCharSet& other = cb.block.OtherIdentChars;
    const bool keywords = cb.block.UseKeywords && !cb.keywords.empty();
    const char* const text = m_text.data();
    const std::size_t end = m_end;
    std::size_t pos = m_pos;
    bool onlyText = true; // only blanks and plain text so far
    // Always takes the first character, which quickStart has already matched, then extends while
    // the set holds.
    const auto skipRun = [text, end, &pos](const TCharSet& set) {
        do {
            ++pos;
        } while (pos < end && InSet(set, text[pos]));
    };
    const bool utf8 = m_utf8;
    while (pos < end) {
        const auto first = static_cast<unsigned char>(text[pos]);
        TQuickStart kind = cb.quickStart[first];
        if (kind == qsOther) {
            break;
        }
        std::size_t length = 1;
        if (first >= 0x80 && utf8) {
            // A character beyond ASCII no reader claims: a word or plain text.
            const TUtf8Char c = DecodeUtf8(m_text, pos);
            length = static_cast<std::size_t>(c.length);
            if (cb.Utf8IdentChar(true, c.code, c.valid)) {
                // With identifier suffixes in use the readers must see the word, so the quick path
                // stops here.
                if (!cb.plainWords) {
                    break;
                }
                kind = qsWord;
            } else {
                kind = qsLoneText;
            }
        }
        const std::size_t start = pos;
        std::uint8_t attr = cb.text;
        switch (kind) {
        case qsBlanks:
            skipRun(kBlanks);
            break;
        case qsSymbols:
            skipRun(symbols);
            attr = cb.symbolAttr;
            onlyText = false;
            break;
        case qsWord:
            if (utf8) {
                pos = IdentRunEnd(cb, pos + length);
            } else {
                skipRun(other);
            }
            attr = cb.wordAttr;
            // Words are looked up in the keyword table only when the block uses keywords and has
            // any.
            if (keywords && IsKeyword(start, pos)) {
                attr = cb.KeywordAttr(m_itemIndex);
            }
            onlyText = false;
            break;
        case qsLoneSymbol:
            ++pos;
            attr = cb.symbolAttr;
            onlyText = false;
            break;
        default: // qsLoneText
            pos += length;
            break;
        }
        FillAttrs(attrs + start, pos - start, attr);
    }
    m_pos = pos;
    // Any token other than blanks or plain text rules out a line directive and a full-line comment
    // for the rest of the line, as the same flags do after GetToken.
    if (!onlyText) {
        m_directiveAllowed = false;
        m_fullLineAllowed = false;
    }
}

std::uint32_t TSyntaxParser::ColorString(
    std::string_view text, std::uint32_t startState, std::vector<std::uint8_t>& attrs)
{
    // Every byte is written below (each token fills its own), so only the
    // size is set here, not a zero fill.
    attrs.resize(text.size());
    // Without compiled blocks every byte gets attribute 0 and the state passes through unchanged.
    if (m_scheme.m_compiled.empty()) {
        std::fill(attrs.begin(), attrs.end(), std::uint8_t{0});
        return startState;
    }
    m_text = text;
    m_utf8 = BufferIsUtf8();
    if (m_utf8 != m_scheme.m_keywordsUtf8) {
        // The buffer's charset changed since the scheme was compiled.
        m_scheme.CompileKeywords(m_utf8);
    }
    // Colouring stops at the first NUL byte; the rest of the line gets the text byte of the block
    // current at the end.
    const void* nul = std::memchr(text.data(), 0, text.size());
    m_end = nul == nullptr ? text.size() : static_cast<std::size_t>(static_cast<const char*>(nul) - text.data());

    const THighlighterState start = THighlighterState::Unpack(startState);
    SelectStack(start.stack);
    m_partOfBlock = start.partOfBlock;
    m_caseSensitive = start.caseSensitive;
    m_delimIndex = start.delimIndex;
    // A state value past lsDirective is read as lsNormal.
    m_state = start.state > lsDirective ? lsNormal : start.state;
    m_itemIndex = start.item;
    // Directives and full-line comments stay possible until a token rules them out.
    m_directiveAllowed = true;
    m_fullLineAllowed = true;
    m_directiveSeen = false;
    m_pendingReset = false;
    m_endSeen = false;
    m_pos = 0;

    for (;;) {
        if (m_pos < m_end) {
            m_tokenKind = tkText;
        }
        // The fast path runs only in the root block's normal state with no child entries, where no
        // transition can happen between tokens.
        if (m_state == lsNormal && m_blockIndex == 0 && m_cb->outerEntries.empty() && m_cb->innerEntries.empty()) {
            m_endSeen = false; // nothing to enter or leave here
            ColorQuickTokens(attrs.data());
        } else if (m_state == lsNormal) {
            int passes = 0;
            // Transitions repeat while they report more to do, up to kMaxPassesPerPosition passes.
            while (BlockTransitions() && ++passes < kMaxPassesPerPosition) {
                if (m_pos < m_end) {
                    m_tokenKind = tkText;
                }
            }
        }
        // A pending reset returns to the normal state only after this position's transitions,
        // before the next token.
        if (m_pendingReset) {
            m_pendingReset = false;
            m_state = lsNormal;
        }
        if (m_pos >= m_end) {
            break;
        }
        const std::size_t tokenStart = m_pos;
        GetToken();
        // Guarantees progress: a reader that stays put or runs past m_end yields one character of
        // text, so the loop always ends.
        if (m_pos <= tokenStart || m_pos > m_end) {
            // A rule that did not advance: its character is plain text.
            m_pos = std::min(NextChar(tokenStart), m_end);
            m_tokenKind = tkText;
        } else if (m_utf8 && !CharBoundary(m_pos)) {
            // A token never ends inside a character.
            m_pos = std::min(NextUtf8Char(m_text, m_pos), m_end);
        }
        // Token kinds up to tkDirective in enum order keep directives possible; only tkText keeps
        // full-line comments possible.
        m_directiveAllowed = m_directiveAllowed && m_tokenKind <= tkDirective;
        m_fullLineAllowed = m_fullLineAllowed && m_tokenKind == tkText;
        FillAttrs(attrs.data() + tokenStart, m_pos - tokenStart, TokenAttr());
    }
    if (m_end < text.size()) {
        std::memset(attrs.data() + m_end, m_cb->text, text.size() - m_end);
    }
    // Fields that mean nothing in the current situation are written as 0, so
    // that equal situations give equal states and recolouring stops early.
    const bool inRoot = m_blockIndex == 0;
    const bool itemUsed = m_state == lsComment || m_state == lsString || m_state == lsMultiLineString;
    THighlighterState end;
    end.stack = m_stackIndex;
    end.partOfBlock = m_partOfBlock && !inRoot;
    end.caseSensitive = m_caseSensitive;
    end.delimIndex = inRoot ? 0 : m_delimIndex;
    end.state = m_state;
    end.item = itemUsed ? m_itemIndex : 0;
    return end.Pack();
}

} // namespace quillet
