// InitScheme: turns the persistent blocks into the lists the highlighter walks.
#include "core/CharCase.h"
#include "core/LineChars.h"
#include "syntax/SyntaxParser.h"
#include "syntax/SyntaxScheme.h"

#include <cctype>
#include <map>
#include <utility>

namespace quillet {

namespace {

// Longest delimiter the highlighter compares; longer ones are dropped.
constexpr std::size_t kMaxDelimiter = 255;
// Item indexes travel in 8 bits of the line state.
constexpr std::size_t kMaxItems = 256;

// Keeps the low eight bits of a font id: -1 gives 255, which TokenAttr and orText in
// ClassifyQuickStarts replace by the block's text byte, and 300 gives 44.
std::uint8_t AttrByte(int fontId)
{
    return static_cast<std::uint8_t>(fontId & 0xFF);
}

bool UsableDelimiter(const std::string& d)
{
    // An empty delimiter would match at every position without consuming anything, and one over
    // kMaxDelimiter bytes is longer than the highlighter compares.
    return !d.empty() && d.size() <= kMaxDelimiter;
}

// Single delimiters without a closing side. right gets an empty string so that left, right, attr
// and position stay parallel, one entry per kept item. position holds the index in the source
// list, so a kept item still names its definition when earlier ones were skipped. Filling stops at
// kMaxItems.
void AddLine(TCompiledTokens& out, const TLineTokenList& list)
{
    for (std::size_t i = 0; i < list.size() && out.Size() < kMaxItems; ++i) {
        const TLineToken& t = list[i];
        if (t.UseToken && UsableDelimiter(t.LeftDelimiter)) {
            out.left.push_back(t.LeftDelimiter);
            out.right.emplace_back();
            out.attr.push_back(AttrByte(t.FontID));
            out.position.push_back(static_cast<int>(i));
        }
    }
}

// Token pairs the highlighter searches for a closing delimiter: both sides must
// be usable, or a token could end without advancing.
void AddDelimited(TCompiledTokens& out, const TBlockTokenList& list)
{
    for (std::size_t i = 0; i < list.size() && out.Size() < kMaxItems; ++i) {
        const TBlockToken& t = list[i];
        if (t.UseToken && UsableDelimiter(t.LeftDelimiter) && UsableDelimiter(t.RightDelimiter)) {
            out.left.push_back(t.LeftDelimiter);
            out.right.push_back(t.RightDelimiter);
            out.attr.push_back(AttrByte(t.FontID));
            out.position.push_back(static_cast<int>(i));
        }
    }
}

// Number and identifier pairs: every item, active or not; the run between the
// delimiters must be non-empty, so empty delimiters cannot stall.
void AddPairs(TCompiledTokens& out, const TBlockTokenList& list)
{
    for (std::size_t i = 0; i < list.size() && out.Size() < kMaxItems; ++i) {
        const TBlockToken& t = list[i];
        // Only over-long delimiters drop an item here.
        if (t.LeftDelimiter.size() <= kMaxDelimiter && t.RightDelimiter.size() <= kMaxDelimiter) {
            out.left.push_back(t.LeftDelimiter);
            out.right.push_back(t.RightDelimiter);
            out.attr.push_back(AttrByte(t.FontID));
            out.position.push_back(static_cast<int>(i));
        }
    }
}

// Adds the first character of a delimiter to starts, in both cases unless
// the block is case-sensitive.
void AddFirstChar(TCharSet& starts, std::string_view left, bool caseSensitive)
{
    // Reads left[0] without a check: every caller passes a delimiter already known to be
    // non-empty.
    const unsigned char first = static_cast<unsigned char>(left[0]);
    starts.set(first);
    // Only ASCII bytes get their other case, so "rem" in a case-insensitive block marks both 'r'
    // and 'R', while a UTF-8 lead byte is marked as it is.
    if (!caseSensitive && first < 128) {
        starts.set(static_cast<unsigned char>(std::tolower(first)));
        starts.set(static_cast<unsigned char>(std::toupper(first)));
    }
}

// Every byte of text stops being a free symbol, not only its first.
void RemoveFromSymbols(TCharSet& symbols, std::string_view text)
{
    for (char c : text) {
        symbols.reset(static_cast<unsigned char>(c));
    }
}

void RemoveLine(TCharSet& symbols, const TLineTokenList& list)
{
    for (const TLineToken& t : list) {
        if (t.UseToken) {
            RemoveFromSymbols(symbols, t.LeftDelimiter);
        }
    }
}

// Takes both sides of each pair; with activeOnly false it also takes items that are switched off.
void RemoveBlock(TCharSet& symbols, const TBlockTokenList& list, bool activeOnly = true)
{
    for (const TBlockToken& t : list) {
        if (t.UseToken || !activeOnly) {
            RemoveFromSymbols(symbols, t.LeftDelimiter);
            RemoveFromSymbols(symbols, t.RightDelimiter);
        }
    }
}

// The ASCII bytes from 33 to 127 that are neither digits, letters nor the underscore.
TCharSet AsciiPunctuation()
{
    TCharSet set;
    for (int c = 33; c <= 47; ++c) {
        set.set(c);
    }
    for (int c = 58; c <= 64; ++c) {
        set.set(c);
    }
    for (int c = 91; c <= 94; ++c) {
        set.set(c);
    }
    set.set(96);
    for (int c = 123; c <= 127; ++c) {
        set.set(c);
    }
    return set;
}

// Marks the blocks the tree can reach: a usable, unique ID and a parent chain
// that arrives at the root without a cycle. Others are never entered, so a
// broken definition cannot make a block re-enter itself forever.
void MarkReachable(const std::vector<TSyntaxBlock>& blocks, std::vector<TCompiledBlock>& compiled)
{
    const std::size_t count = compiled.size();
    std::map<int, std::size_t> indexOfId;
    // The first block with a given ID in 0..255 owns it; a later block with the same ID cannot be
    // anyone's parent and is marked invalid below.
    for (std::size_t i = 0; i < count; ++i) {
        const int id = blocks[i].ID;
        if (id >= 0 && id <= 255 && indexOfId.find(id) == indexOfId.end()) {
            indexOfId[id] = i;
        }
    }
    // Follows parent IDs from block i; count + 1 steps are more than any chain without a cycle
    // needs. Example: blocks 1 and 2 that name each other as parent alternate until the bound and
    // are unreachable.
    auto reachesRoot = [&](std::size_t i) {
        std::size_t at = i;
        for (std::size_t steps = 0; steps <= count; ++steps) {
            if (at == 0) {
                return true;
            }
            const TSyntaxBlock& block = blocks[at];
            auto found = indexOfId.find(block.ParentID);
            // A parent ID that no block owns, or a block that is its own parent, ends the walk.
            if (found == indexOfId.end() || found->second == at) {
                return false;
            }
            at = found->second;
        }
        return false;
    };
    for (std::size_t i = 0; i < count; ++i) {
        const int id = blocks[i].ID;
        const bool uniqueId = id >= 0 && id <= 255 && indexOfId[id] == i;
        // Block 0 is the root and is always valid, whatever its ID.
        compiled[i].valid = i == 0 || (uniqueId && reachesRoot(i));
    }
}

// The tables of one block; cb.block holds the block's definition.
void CompileBlock(TCompiledBlock& cb)
{
    const TSyntaxBlock& b = cb.block;
    // The attribute byte of each token kind, from the block's font id for it.
    using TKindByte = std::pair<std::uint8_t TCompiledBlock::*, int TSyntaxBlock::*>;
    // Member pointers pair each compiled byte with its font id field, so one loop fills all seven.
    static constexpr TKindByte kKindBytes[] = {
        {&TCompiledBlock::text, &TSyntaxBlock::FIText},
        {&TCompiledBlock::intNum, &TSyntaxBlock::FIIntNum},
        {&TCompiledBlock::floatNum, &TSyntaxBlock::FIFloatNum},
        {&TCompiledBlock::hexNum, &TSyntaxBlock::FIHexNum},
        {&TCompiledBlock::directive, &TSyntaxBlock::FIDirective},
        {&TCompiledBlock::symbol, &TSyntaxBlock::FISymbol},
        {&TCompiledBlock::identifier, &TSyntaxBlock::FIIdentifier},
    };
    for (const auto& [byte, fontId] : kKindBytes) {
        cb.*byte = AttrByte(b.*fontId);
    }
    // Multi-line comment and string pairs go through AddDelimited and need both sides; single
    // delimiters and prefixes need only the left.
    AddLine(cb.singleLineComments, b.SingleLineCommentDelimiters);
    AddDelimited(cb.multiLineComments, b.MultiLineCommentDelimiters);
    AddLine(cb.fullLineComments, b.FullLineCommentDelimiters);
    AddDelimited(cb.singleLineStrings, b.SingleLineStringDelimiters);
    AddDelimited(cb.multiLineStrings, b.MultiLineStringDelimiters);
    AddLine(cb.numPrefixes, b.NumPrefixes);
    AddLine(cb.numSuffixes, b.NumSuffixes);
    AddPairs(cb.numPairs, b.NumPrefixesSuffixes);
    AddLine(cb.identPrefixes, b.IdentPrefixes);
    AddLine(cb.identSuffixes, b.IdentSuffixes);
    AddPairs(cb.identPairs, b.IdentPrefixesSuffixes);
    // Collects the first characters of each list's left delimiters. commentStart merges the three
    // comment kinds and stringStart the two string kinds, for use by ClassifyQuickStarts.
    auto addStarts = [&b](TCharSet& starts, const TCompiledTokens& list) {
        for (const std::string& left : list.left) {
            AddFirstChar(starts, left, b.CaseSensitive);
        }
    };
    addStarts(cb.commentStart, cb.multiLineComments);
    addStarts(cb.commentStart, cb.fullLineComments);
    addStarts(cb.commentStart, cb.singleLineComments);
    addStarts(cb.stringStart, cb.multiLineStrings);
    addStarts(cb.stringStart, cb.singleLineStrings);
    addStarts(cb.numPrefixStart, cb.numPrefixes);
    addStarts(cb.numSuffixStart, cb.numSuffixes);
    // An over-long directive prefix is cleared, not cut. b refers to cb.block, so later reads see
    // it empty and ClassifyQuickStarts skips it.
    if (cb.block.LineDirectivePrefix.size() > kMaxDelimiter) {
        cb.block.LineDirectivePrefix.clear();
    }
    // True when the set holds any ASCII letter in either case.
    auto holdsLetters = [](const TCharSet& set) {
        for (int c = 'A'; c <= 'Z'; ++c) {
            if (set.test(static_cast<std::size_t>(c)) || set.test(static_cast<std::size_t>(c - 'A' + 'a'))) {
                return true;
            }
        }
        return false;
    };
    cb.firstLetters = holdsLetters(b.FirstIdentChars);
    cb.otherLetters = holdsLetters(b.OtherIdentChars);
    // Only the first kMaxBlockDelimiters are compiled, so index d here equals the index into
    // BlockDelimiters that AddChildEntries and the entry codes use. Left delimiters are not
    // stored; AddChildEntries reads them from the definition.
    const std::size_t delimiters = std::min<std::size_t>(b.BlockDelimiters.size(), TSyntaxScheme::kMaxBlockDelimiters);
    for (std::size_t d = 0; d < delimiters; ++d) {
        const TDelimiters& delimiter = b.BlockDelimiters[d];
        TCompiledDelimiters compiled;
        // An over-long right delimiter is left empty, so FindBlockEnd never ends the block through
        // it.
        if (delimiter.RightDelimiter.size() <= kMaxDelimiter) {
            compiled.right = delimiter.RightDelimiter;
        }
        compiled.partOfBlock = delimiter.DelimitersArePartOfBlock;
        cb.delimiters.push_back(std::move(compiled));
    }
}

// The keyword tables of a block. A block that ignores case holds its keywords
// lower-cased: by the system code page's rules in the 8-bit mode, by Unicode's
// case folding when the buffer holds UTF-8 (utf8).
void CompileBlockKeywords(TCompiledBlock& cb, bool utf8)
{
    const TSyntaxBlock& b = cb.block;
    // Everything is reset, as this runs again whenever the buffer's charset changes.
    cb.keywords.clear();
    cb.keywordIndex = TKeywordTable();
    cb.keywordFirst.reset();
    cb.keywordLengths.reset();
    for (const TKeywordSet& set : b.KeywordSets) {
        // Inactive sets take no index, so a keyword's set number counts compiled sets only; sets
        // past kMaxItems are dropped.
        if (!set.UseToken || cb.keywords.size() >= kMaxItems) {
            continue;
        }
        TCompiledKeywords words;
        words.attr = AttrByte(set.FontID);
        std::string text;
        if (b.CaseSensitive) {
            text = set.Keywords;
        } else if (utf8) {
            AppendFoldedUtf8(set.Keywords, text);
        } else {
            text = LowerText(set.Keywords);
        }
        // Empty pieces of the split text are dropped, so word[0] below always exists.
        for (std::string& word : SplitKeywords(text)) {
            if (!word.empty()) {
                words.words.insert(std::move(word));
            }
        }
        for (const std::string& word : words.words) {
            // Insert keeps the first set: a word in sets 0 and 2 is found as set 0.
            cb.keywordIndex.Insert(word, static_cast<int>(cb.keywords.size()));
            cb.keywordFirst.set(static_cast<unsigned char>(word[0]));
            // Lengths are recorded up to 64; every longer word shares bit 64, e.g. a word of 100
            // bytes.
            cb.keywordLengths.set(std::min<std::size_t>(word.size(), 64));
        }
        cb.keywords.push_back(std::move(words));
    }
}

// Ways into each block's children, in block order then delimiter order.
void AddChildEntries(std::vector<TCompiledBlock>& compiled)
{
    const std::size_t count = compiled.size();
    for (std::size_t i = 0; i < count; ++i) {
        TCompiledBlock& parent = compiled[i];
        // A parent must be reachable and own a usable ID, since children find it by ParentID.
        if (!parent.valid || parent.block.ID < 0 || parent.block.ID > 255) {
            continue;
        }
        // Starting at 1 keeps the root from ever being a child.
        for (std::size_t c = 1; c < count; ++c) {
            const TCompiledBlock& child = compiled[c];
            if (c == i || !child.valid || child.block.ParentID != parent.block.ID) {
                continue;
            }
            for (std::size_t d = 0; d < child.delimiters.size(); ++d) {
                // d indexes both lists alike, as CompileBlock kept them in step.
                const TDelimiters& delimiter = child.block.BlockDelimiters[d];
                // Inactive or empty left delimiters and over-long right ones give no way in.
                if (!delimiter.UseToken || !UsableDelimiter(delimiter.LeftDelimiter)
                    || delimiter.RightDelimiter.size() > kMaxDelimiter) {
                    continue;
                }
                TBlockEntry entry;
                entry.delimiter = delimiter.LeftDelimiter;
                // Packs the flags and indexes for Push and SetFromCode. Child 3 through delimiter
                // 1, with delimiters part of the block and case-insensitive, gives 0x20000 + 768 +
                // 1 = 0x20301.
                entry.code = (delimiter.DelimitersArePartOfBlock ? 0x20000u : 0u)
                    + (child.block.CaseSensitive ? 0x10000u : 0u) + static_cast<std::uint32_t>(c) * 256u
                    + static_cast<std::uint32_t>(d);
                (delimiter.DelimitersArePartOfBlock ? parent.innerEntries : parent.outerEntries)
                    .push_back(std::move(entry));
            }
        }
    }
}

// Punctuation that no rule of any block uses can be taken in runs.
TCharSet FreeSymbols(const std::vector<TSyntaxBlock>& blocks)
{
    // m_symbols is shared by every block, so a character used by any block's rule is removed for
    // all of them.
    TCharSet symbols = AsciiPunctuation();
    for (const TSyntaxBlock& b : blocks) {
        // Identifier characters of any block are never free symbols.
        symbols &= ~b.FirstIdentChars;
        symbols &= ~b.OtherIdentChars;
        if (b.UseMetaSymbol) {
            symbols.reset(static_cast<unsigned char>(b.MetaSymbol));
        }
        // Only rules that are switched on count; a switched-off delimiter leaves its characters
        // free.
        for (const TDelimiters& d : b.BlockDelimiters) {
            if (d.UseToken) {
                RemoveFromSymbols(symbols, d.LeftDelimiter);
                RemoveFromSymbols(symbols, d.RightDelimiter);
            }
        }
        if (b.UseComments) {
            if (b.UseSingleLineComments) {
                RemoveLine(symbols, b.SingleLineCommentDelimiters);
            }
            if (b.UseMultiLineComments) {
                RemoveBlock(symbols, b.MultiLineCommentDelimiters);
            }
            if (b.UseFullLineComments) {
                RemoveLine(symbols, b.FullLineCommentDelimiters);
            }
        }
        if (b.UseStrings) {
            if (b.UseSingleLineStrings) {
                RemoveBlock(symbols, b.SingleLineStringDelimiters);
            }
            if (b.UseMultiLineStrings) {
                RemoveBlock(symbols, b.MultiLineStringDelimiters);
            }
        }
        if (b.UseNumbers) {
            if (b.UsePrefixedNumbers) {
                RemoveLine(symbols, b.NumPrefixes);
            }
            if (b.UseSuffixedNumbers) {
                RemoveLine(symbols, b.NumSuffixes);
            }
            if (b.UsePrefixedSuffixedNumbers) {
                RemoveBlock(symbols, b.NumPrefixesSuffixes);
            }
        }
        if (b.UsePrefixedIdentifiers) {
            RemoveLine(symbols, b.IdentPrefixes);
        }
        if (b.UseSuffixedIdentifiers) {
            RemoveLine(symbols, b.IdentSuffixes);
        }
        if (b.UsePrefixedSuffixedIdentifiers) {
            RemoveBlock(symbols, b.IdentPrefixesSuffixes);
        }
        // The whole directive prefix, not only its first byte, is removed.
        if (b.UseLineDirectives) {
            RemoveFromSymbols(symbols, b.LineDirectivePrefix);
        }
    }
    return symbols;
}

// Fills the block's table of what a first character tells, in the order in
// which the highlighter tries its token readers in the normal state: blanks,
// symbols, then comments, strings, numbers, line directives and identifiers.
// A character stays qsOther wherever one of those readers might take it.
void ClassifyQuickStarts(TCompiledBlock& cb, const TCharSet& symbols)
{
    const TSyntaxBlock& b = cb.block;
    // readers gathers every first character that some token reader might take in this block.
    TCharSet readers;
    bool everywhere = false; // an empty pair delimiter matches at any character
    auto addFirst = [&](const std::vector<std::string>& lefts) {
        for (const std::string& left : lefts) {
            if (left.empty()) {
                everywhere = true;
            } else {
                AddFirstChar(readers, left, b.CaseSensitive);
            }
        }
    };
    if (b.UseComments) {
        readers |= cb.commentStart;
    }
    if (b.UseStrings) {
        readers |= cb.stringStart;
    }
    // Digits are handed to the readers even when numbers are off.
    for (int c = '0'; c <= '9'; ++c) {
        readers.set(static_cast<std::size_t>(c));
    }
    if (b.UseNumbers) {
        readers |= cb.numPrefixStart;
        if (b.UsePrefixedSuffixedNumbers && !b.UsePSNumComposition) {
            addFirst(cb.numPairs.left);
        }
    }
    if (b.UseLineDirectives && !b.LineDirectivePrefix.empty()) {
        AddFirstChar(readers, b.LineDirectivePrefix, b.CaseSensitive);
    }
    if (b.UsePrefixedSuffixedIdentifiers) {
        addFirst(cb.identPairs.left);
    }
    if (b.UsePrefixedIdentifiers) {
        addFirst(cb.identPrefixes.left);
    }
    // A suffix may follow an identifier, so then the readers decide.
    const bool plainWords = !(b.UseSuffixedIdentifiers && cb.identSuffixes.Size() > 0);
    // Stored for ColorQuickTokens, which applies the same rule to UTF-8 identifier characters.
    cb.plainWords = plainWords;
    const TCharSet punctuation = AsciiPunctuation();
    // The tests run in priority order: blanks and free symbols first, then anything a reader might
    // take. For example '#' used as a directive prefix is qsOther, and a letter that no reader
    // starts with is qsWord when plainWords holds.
    for (std::size_t c = 0; c < cb.quickStart.size(); ++c) {
        TQuickStart start = qsOther;
        if (c >= 1 && c <= 32) {
            start = qsBlanks;
        } else if (symbols.test(c)) {
            start = qsSymbols;
        } else if (c == 0 || everywhere || readers.test(c)) {
            start = qsOther;
        } else if (b.FirstIdentChars.test(c)) {
            start = plainWords ? qsWord : qsOther;
        } else {
            // Other punctuation is a single symbol; anything else is a single byte of text.
            start = punctuation.test(c) ? qsLoneSymbol : qsLoneText;
        }
        cb.quickStart[c] = start;
    }
    // A kind that is off, or whose byte is 255, takes the block's text byte.
    auto orText = [&cb](bool use, std::uint8_t attr) {
        return use && attr != 255 ? attr : cb.text;
    };
    cb.symbolAttr = orText(b.UseSymbols, cb.symbol);
    cb.wordAttr = orText(b.UseIdentifiers, cb.identifier);
}

} // namespace

void TSyntaxScheme::InitScheme()
{
    UpdateSchemeVersion();
    ResetStacks();

    // Blocks past kMaxBlocks are not compiled.
    const std::size_t count = std::min<std::size_t>(SyntaxBlocks.size(), kMaxBlocks);
    m_compiled.assign(count, TCompiledBlock{});
    // Runs first on the definitions themselves, so each block's valid flag is set before its copy
    // is compiled. AddChildEntries needs every flag and every block's delimiters, so it follows
    // the loop.
    MarkReachable(SyntaxBlocks, m_compiled);
    for (std::size_t i = 0; i < count; ++i) {
        m_compiled[i].block = SyntaxBlocks[i];
        CompileBlock(m_compiled[i]);
    }
    AddChildEntries(m_compiled);
    // Free symbols depend on all blocks and feed each block's quick-start table.
    m_symbols = FreeSymbols(SyntaxBlocks);
    for (TCompiledBlock& cb : m_compiled) {
        ClassifyQuickStarts(cb, m_symbols);
    }
    // Keywords come last and use the buffer's current charset.
    CompileKeywords(BufferIsUtf8());
}

void TSyntaxScheme::CompileKeywords(bool utf8)
{
    for (TCompiledBlock& cb : m_compiled) {
        CompileBlockKeywords(cb, utf8);
    }
    // Recording the charset lets ColorString recompile the keywords when it changes.
    m_keywordsUtf8 = utf8;
}

} // namespace quillet
