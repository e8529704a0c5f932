// The token readers of TSyntaxParser: what one token is in each lexical state.
#include "core/CharCase.h"
#include "syntax/SyntaxParser.h"

namespace quillet {

namespace {

bool IsAsciiPunctuation(unsigned char c)
{
    return (c >= 33 && c <= 47) || (c >= 58 && c <= 64) || (c >= 91 && c <= 94) || c == 96 || (c >= 123 && c <= 127);
}

} // namespace

// Reads the body of a comment or string that is already open, up to the closing delimiter
// `list.right[m_itemIndex]`, and sets `m_state` for what follows it. A closing delimiter that
// begins like an identifier counts only when no identifier character touches it on either side.
// For example, with the delimiter "end", the text "x blend" finds no match, so the rest of the
// line is taken and the block stays open.
void TSyntaxParser::ReadDelimited(const TCompiledTokens& list, int kind)
{
    m_tokenKind = kind;
    const std::string& right = list.right[static_cast<std::size_t>(m_itemIndex)];
    const TSyntaxBlock& b = m_cb->block;
    const bool identStart = StartsLikeIdent(*m_cb, right);
    for (;;) {
        const std::size_t at = Find(right);
        const std::size_t after = at + right.size();
        // Without a valid match the whole rest of the line belongs to the token. A single-line
        // string sets `m_pendingReset`, unless wrapping with the meta symbol is on and the line's
        // last byte is that symbol.
        if (at == std::string_view::npos || (identStart && (IsOther(after) || IsOtherBefore(*m_cb, at)))) {
            m_pos = m_end;
            if (m_state == lsString) {
                const bool wraps =
                    b.UseMetaSymbol && b.UseMetaToWrapLines && m_end > 0 && m_text[m_end - 1] == b.MetaSymbol;
                if (!wraps) {
                    m_pendingReset = true;
                }
            }
            return;
        }
        // Inside strings (never comments) a delimiter preceded by an odd run of meta symbols is
        // escaped. The run is counted back no further than `m_pos`. With '\' as the meta symbol,
        // `\"` is a run of 1, so the quote is escaped; `\\"` is a run of 2, so it closes the
        // string.
        if (m_state != lsComment && b.UseMetaSymbol && at > m_pos && m_text[at - 1] == b.MetaSymbol) {
            std::size_t run = 0;
            while (at - run > m_pos && m_text[at - run - 1] == b.MetaSymbol) {
                ++run;
            }
            if (run % 2 == 1) {
                // Escaped: the string goes on after the delimiter's first character.
                // At the line's end a multi-line string stays open into the
                // next line; a single-line string ends with its line.
                m_pos = NextChar(at);
                if (m_pos >= m_end) {
                    if (m_state != lsMultiLineString) {
                        m_state = lsNormal;
                    }
                    return;
                }
                continue;
            }
        }
        m_pos = after;
        // A multi-line comment that closes inside a line directive, with text still left on the
        // line, returns to the directive state. The rest of the line is then coloured as directive
        // again.
        if (m_state == lsComment) {
            m_state = m_directiveSeen && m_pos < m_end ? lsDirective : lsNormal;
        } else {
            m_state = lsNormal;
        }
        return;
    }
}

// Reads one token at `m_pos`, advances past it and sets `m_tokenKind`. An open comment or string
// goes to `ReadDelimited`, and a directive line is read up to its next comment. An open state
// whose item index is outside its list is dropped, and the position is read as normal text.
void TSyntaxParser::GetToken()
{
    const TCompiledBlock& cb = *m_cb;
    const TSyntaxBlock& b = cb.block;
    switch (m_state) {
    case lsComment:
        if (m_itemIndex < static_cast<int>(cb.multiLineComments.Size())) {
            ReadDelimited(cb.multiLineComments, tkMultiLineComment);
            return;
        }
        m_state = lsNormal; // stale state: read the text as normal
        break;
    case lsString:
        if (m_itemIndex < static_cast<int>(cb.singleLineStrings.Size())) {
            ReadDelimited(cb.singleLineStrings, tkSingleLineString);
            return;
        }
        m_state = lsNormal;
        break;
    case lsMultiLineString:
        if (m_itemIndex < static_cast<int>(cb.multiLineStrings.Size())) {
            ReadDelimited(cb.multiLineStrings, tkMultiLineString);
            return;
        }
        m_state = lsNormal;
        break;
    case lsDirective: {
        if (b.UseComments && ParseComment()) {
            return;
        }
        // The directive token always takes at least one character. It then takes every following
        // byte until a comment-start character that begins a character. The directive ends with
        // its line unless the line ends in the meta symbol with wrapping on.
        m_tokenKind = tkDirective;
        m_pos = NextChar(m_pos);
        // Nothing but a comment can interrupt a directive, so take the run up
        // to the next character that may start one.
        while (m_pos < m_end
            && !(b.UseComments && InSet(cb.commentStart, m_text[m_pos]) && (!m_utf8 || CharBoundary(m_pos)))) {
            ++m_pos;
        }
        if (m_pos >= m_end) {
            const bool wraps = b.UseMetaSymbol && b.UseMetaToWrapLines && m_text[m_end - 1] == b.MetaSymbol;
            if (!wraps) {
                m_state = lsNormal;
            }
        }
        return;
    }
    default:
        m_state = lsNormal;
        break;
    }

    // In the normal state the order of the tests decides the kind of a token. A run of bytes 1 to
    // 32 is plain text. Because the scheme's symbol set is tested before comments and strings, a
    // character that is in both starts a symbol run, never a comment or string.
    const unsigned char c = static_cast<unsigned char>(m_text[m_pos]);
    if (c >= 1 && c <= 32) {
        while (m_pos < m_end && static_cast<unsigned char>(m_text[m_pos]) >= 1
            && static_cast<unsigned char>(m_text[m_pos]) <= 32) {
            ++m_pos;
        }
        m_tokenKind = tkText;
        return;
    }
    const TCharSet& symbols = m_scheme.m_symbols;
    if (symbols.test(c)) {
        while (m_pos < m_end && InSet(symbols, m_text[m_pos])) {
            ++m_pos;
        }
        m_tokenKind = tkSymbol;
        return;
    }
    if (b.UseComments && ParseComment()) {
        return;
    }
    if (b.UseStrings && ParseString()) {
        return;
    }
    // Digits are always read as a number. With `UseNumbers` off they form only a run of digits, so
    // "1.5" becomes the integer "1", then '.', then "5".
    if (b.UseNumbers) {
        if (ParsePSNumber() || ParseFloatNumber()) {
            return;
        }
    } else if (ParseIntNumber()) {
        return;
    }
    if (b.UseLineDirectives && m_directiveAllowed && ParseLineDirective()) {
        return;
    }
    if (ParseIdentifiers()) {
        return;
    }
    // Nothing matched, so a single character (all its UTF-8 bytes) is taken. Only ASCII
    // punctuation sets the kind to symbol here.
    m_pos = NextChar(m_pos);
    if (IsAsciiPunctuation(c)) {
        m_tokenKind = tkSymbol;
    }
}

// The first byte is checked against the `commentStart` set first, which rejects quickly. Then the
// kinds are tried in a fixed order: multi-line, then full-line (only while `m_fullLineAllowed`),
// then single-line. Within each list the first matching item wins.
bool TSyntaxParser::ParseComment()
{
    const TCompiledBlock& cb = *m_cb;
    const TSyntaxBlock& b = cb.block;
    if (!cb.commentStart.test(static_cast<unsigned char>(m_text[m_pos]))) {
        return false;
    }
    // An opening delimiter that begins like an identifier must not run into one. For example,
    // "rem" opens a comment in "rem x" but not in "remark".
    auto counts = [this, &b](const std::string& left) {
        return MatchHere(left) && !(StartsLikeIdent(*m_cb, left) && IsOther(m_pos + left.size()));
    };
    if (b.UseMultiLineComments) {
        for (std::size_t i = 0; i < cb.multiLineComments.Size(); ++i) {
            if (counts(cb.multiLineComments.left[i])) {
                m_tokenKind = tkMultiLineComment;
                m_state = lsComment;
                m_itemIndex = static_cast<int>(i);
                m_pos += cb.multiLineComments.left[i].size();
                return true;
            }
        }
    }
    if (b.UseFullLineComments && m_fullLineAllowed) {
        for (std::size_t i = 0; i < cb.fullLineComments.Size(); ++i) {
            if (counts(cb.fullLineComments.left[i])) {
                m_tokenKind = tkFullLineComment;
                m_itemIndex = static_cast<int>(i);
                m_pos = m_end;
                return true;
            }
        }
    }
    // Full-line and single-line comments both end the scan of the line at `m_end`; they differ
    // only in token kind.
    if (b.UseSingleLineComments) {
        for (std::size_t i = 0; i < cb.singleLineComments.Size(); ++i) {
            if (counts(cb.singleLineComments.left[i])) {
                m_tokenKind = tkSingleLineComment;
                m_state = lsNormal;
                m_itemIndex = static_cast<int>(i);
                m_pos = m_end;
                return true;
            }
        }
    }
    return false;
}

// An empty prefix never matches. `m_directiveSeen` lets a multi-line comment inside the directive
// hand control back to it when it closes. The directive state is entered only if text follows the
// prefix, so a bare prefix at the line's end does not open one.
bool TSyntaxParser::ParseLineDirective()
{
    const std::string& prefix = m_cb->block.LineDirectivePrefix;
    if (prefix.empty() || !MatchHere(prefix)) {
        return false;
    }
    m_pos += prefix.size();
    m_directiveSeen = true;
    m_tokenKind = tkDirective;
    if (m_pos < m_end) {
        m_state = lsDirective;
    }
    return true;
}

// Multi-line strings are tried before single-line ones. A single-line opener is skipped only when
// it both begins and ends like an identifier and an identifier character follows it. As with
// directives, `lsString` is set only when text remains after the opener.
bool TSyntaxParser::ParseString()
{
    const TCompiledBlock& cb = *m_cb;
    const TSyntaxBlock& b = cb.block;
    if (!cb.stringStart.test(static_cast<unsigned char>(m_text[m_pos]))) {
        return false;
    }
    if (b.UseMultiLineStrings) {
        for (std::size_t i = 0; i < cb.multiLineStrings.Size(); ++i) {
            const std::string& left = cb.multiLineStrings.left[i];
            if (MatchHere(left) && !(StartsLikeIdent(cb, left) && IsOther(m_pos + left.size()))) {
                m_tokenKind = tkMultiLineString;
                m_state = lsMultiLineString;
                m_itemIndex = static_cast<int>(i);
                m_pos += left.size();
                return true;
            }
        }
    }
    if (b.UseSingleLineStrings) {
        for (std::size_t i = 0; i < cb.singleLineStrings.Size(); ++i) {
            const std::string& left = cb.singleLineStrings.left[i];
            if (!MatchHere(left)) {
                continue;
            }
            if (StartsLikeIdent(cb, left) && EndsLikeIdent(cb, left) && IsOther(m_pos + left.size())) {
                continue;
            }
            m_tokenKind = tkSingleLineString;
            m_itemIndex = static_cast<int>(i);
            m_pos += left.size();
            if (m_pos < m_end) {
                m_state = lsString;
            }
            return true;
        }
    }
    return false;
}

// Only ASCII '0' to '9' count as digits; nothing is consumed on failure.
bool TSyntaxParser::ParseIntNumber()
{
    if (!Digit(m_pos)) {
        return false;
    }
    while (Digit(m_pos)) {
        ++m_pos;
    }
    m_tokenKind = tkInteger;
    return true;
}

// A '.' after the digits always makes the token a float, even with no digits after it ("1." is a
// float). An exponent is kept only if digits follow it: in "2e" the position goes back to 'e' and
// "2" stays an integer, while "1.5e-3" is one float.
bool TSyntaxParser::ParseFloatNumber()
{
    if (!ParseIntNumber()) {
        return false;
    }
    if (m_pos < m_end && m_text[m_pos] == '.') {
        ++m_pos;
        while (Digit(m_pos)) {
            ++m_pos;
        }
        m_tokenKind = tkFloat;
    }
    if (m_pos < m_end && (m_text[m_pos] == 'e' || m_text[m_pos] == 'E')) {
        const std::size_t atE = m_pos;
        ++m_pos;
        if (m_pos < m_end && (m_text[m_pos] == '+' || m_text[m_pos] == '-')) {
            ++m_pos;
        }
        if (Digit(m_pos)) {
            while (Digit(m_pos)) {
                ++m_pos;
            }
            m_tokenKind = tkFloat;
        } else {
            m_pos = atE;
        }
    }
    return true;
}

// The first prefix in list order that matches is used. Digits after it are read as a number that
// may go on in hex, so with the prefix "0x" the text "0x1F" reads "1" as an integer and then "F"
// as hex. A prefix followed by no digit at all still counts, as a symbol token.
bool TSyntaxParser::ParseNumPrefix()
{
    if (m_pos >= m_end || !m_cb->numPrefixStart.test(static_cast<unsigned char>(m_text[m_pos]))) {
        return false;
    }
    for (const std::string& prefix : m_cb->numPrefixes.left) {
        if (!MatchHere(prefix)) {
            continue;
        }
        m_pos += prefix.size();
        if (Digit(m_pos)) {
            ParseFloatNumber();
            if (m_tokenKind == tkInteger && HexDigit(m_pos)) {
                while (HexDigit(m_pos)) {
                    ++m_pos;
                }
                m_tokenKind = tkHex;
            }
        } else if (HexDigit(m_pos)) {
            while (HexDigit(m_pos)) {
                ++m_pos;
            }
            m_tokenKind = tkHex;
        } else {
            m_tokenKind = tkSymbol;
        }
        return true;
    }
    return false;
}

// The suffix list is tried in order, so a suffix that begins another one must come after it, or
// the longer one is never taken whole.
bool TSyntaxParser::ParseNumSuffix()
{
    if (m_pos >= m_end || !m_cb->numSuffixStart.test(static_cast<unsigned char>(m_text[m_pos]))) {
        return false;
    }
    for (const std::string& suffix : m_cb->numSuffixes.left) {
        if (MatchHere(suffix)) {
            m_pos += suffix.size();
            return true;
        }
    }
    return false;
}

// There are three modes, and each restores `m_pos` if it fails. In the first, paired delimiters
// surround at least one hex digit. In the second, a prefix is composed with suffixes: one suffix,
// or more with `UseMultipleNumSuffixes`. In the third, a decimal or float number must be followed
// by a suffix, or the caller's `ParseFloatNumber` reads it again as a plain number.
bool TSyntaxParser::ParsePSNumber()
{
    const TCompiledBlock& cb = *m_cb;
    const TSyntaxBlock& b = cb.block;
    const std::size_t saved = m_pos;
    if (b.UsePrefixedSuffixedNumbers && !b.UsePSNumComposition) {
        for (std::size_t i = 0; i < cb.numPairs.Size(); ++i) {
            m_pos = saved;
            if (!MatchHere(cb.numPairs.left[i])) {
                continue;
            }
            m_pos += cb.numPairs.left[i].size();
            const std::size_t digits = m_pos;
            while (HexDigit(m_pos)) {
                ++m_pos;
            }
            if (m_pos > digits && MatchHere(cb.numPairs.right[i])) {
                m_pos += cb.numPairs.right[i].size();
                m_tokenKind = tkHex;
                m_itemIndex = static_cast<int>(i);
                return true;
            }
        }
        m_pos = saved;
    }
    if (b.UsePrefixedSuffixedNumbers && b.UsePSNumComposition) {
        if (ParseNumPrefix()) {
            if (ParseNumSuffix() && b.UseMultipleNumSuffixes) {
                while (ParseNumSuffix()) { }
            }
            return true;
        }
    } else if (b.UsePrefixedNumbers && ParseNumPrefix()) {
        return true;
    }
    if (b.UseSuffixedNumbers && Digit(m_pos)) {
        ParseFloatNumber();
        if (ParseNumSuffix()) {
            if (b.UseMultipleNumSuffixes) {
                while (ParseNumSuffix()) { }
            }
            return true;
        }
    }
    m_pos = saved;
    return false;
}

// Reads one `FirstIdentChars` character, then every `OtherIdentChars` character after it.
// Multi-byte UTF-8 characters advance by their full length.
bool TSyntaxParser::ReadIdentifier()
{
    const std::size_t first = IdentChar(*m_cb, true, m_pos);
    if (first == 0) {
        return false;
    }
    m_pos = IdentRunEnd(*m_cb, m_pos + first);
    return true;
}

// Forms are tried in this order: a paired prefix and suffix around an identifier, then a prefix,
// then a bare identifier. Any of these except the paired form may take a trailing suffix. The
// keyword test covers the whole span from `saved`, prefix and suffix included. A keyword match
// overwrites `m_itemIndex` with the keyword set's index.
bool TSyntaxParser::ParseIdentifiers()
{
    const TCompiledBlock& cb = *m_cb;
    const TSyntaxBlock& b = cb.block;
    const std::size_t saved = m_pos;
    bool found = false;
    bool paired = false;
    if (b.UsePrefixedSuffixedIdentifiers) {
        for (std::size_t i = 0; i < cb.identPairs.Size() && !found; ++i) {
            m_pos = saved;
            if (!MatchHere(cb.identPairs.left[i])) {
                continue;
            }
            m_pos += cb.identPairs.left[i].size();
            if (ReadIdentifier() && MatchHere(cb.identPairs.right[i])) {
                m_pos += cb.identPairs.right[i].size();
                m_itemIndex = static_cast<int>(i);
                found = paired = true;
            }
        }
        if (!found) {
            m_pos = saved;
        }
    }
    if (!found && b.UsePrefixedIdentifiers) {
        for (std::size_t i = 0; i < cb.identPrefixes.Size(); ++i) {
            if (!MatchHere(cb.identPrefixes.left[i])) {
                continue;
            }
            m_pos += cb.identPrefixes.left[i].size();
            if (ReadIdentifier()) {
                m_itemIndex = static_cast<int>(i);
                found = true;
                break;
            }
            // A prefix with no identifier after it leaves `m_pos` past the prefix and marks the
            // token as a symbol, then tries the next prefix from there. If nothing is found in the
            // end, `m_pos` goes back to `saved`.
            m_tokenKind = tkSymbol;
        }
    }
    if (!found) {
        found = ReadIdentifier();
    }
    if (found && !paired && b.UseSuffixedIdentifiers) {
        for (std::size_t i = 0; i < cb.identSuffixes.Size(); ++i) {
            if (MatchHere(cb.identSuffixes.left[i])) {
                m_pos += cb.identSuffixes.left[i].size();
                m_itemIndex = static_cast<int>(i);
                break;
            }
        }
    }
    if (!found) {
        m_pos = saved;
        return false;
    }
    m_tokenKind = b.UseKeywords && IsKeyword(saved, m_pos) ? tkKeyword : tkIdentifier;
    return true;
}

// The span is never empty, since `ParseIdentifiers` calls this only after reading at least one
// character. Cheap rejects by first character and by length come before the index lookup. On a
// match the index of the keyword set goes to `m_itemIndex`.
bool TSyntaxParser::IsKeyword(std::size_t from, std::size_t to)
{
    const TCompiledBlock& cb = *m_cb;
    if (cb.keywords.empty()) {
        return false;
    }
    std::string_view token = m_text.substr(from, to - from);
    const bool caseSensitive = cb.block.CaseSensitive;
    // Case folding of UTF-8 goes into `m_keyBuffer`. An ASCII first character is pre-checked
    // against `keywordFirst` so that most tokens skip folding.
    if (m_utf8 && !caseSensitive) {
        // Folding may change a character's length: the folded token is tested.
        const char first = token[0];
        if (static_cast<unsigned char>(first) < 0x80 && !InSet(cb.keywordFirst, AsciiLower(first))) {
            return false;
        }
        m_keyBuffer.clear();
        AppendFoldedUtf8(token, m_keyBuffer);
        token = m_keyBuffer;
    }
    unsigned char first = static_cast<unsigned char>(token[0]);
    if (!caseSensitive && !m_utf8) {
        first = LowerChar(first);
    }
    // Lengths are capped at 64. A token of 70 bytes tests the same bit as every keyword of 64
    // bytes or more, so only the index lookup tells them apart.
    if (!cb.keywordFirst.test(first) || !cb.keywordLengths.test(std::min<std::size_t>(token.size(), 64))) {
        return false;
    }
    // Without UTF-8 a case-insensitive lookup lowers each byte with `LowerChar` into `m_keyBuffer`
    // and searches that copy.
    if (!caseSensitive && !m_utf8) {
        m_keyBuffer.assign(token);
        for (char& c : m_keyBuffer) {
            c = static_cast<char>(LowerChar(static_cast<unsigned char>(c)));
        }
        token = m_keyBuffer;
    }
    const int set = cb.keywordIndex.Find(token);
    if (set < 0) {
        return false;
    }
    m_itemIndex = set;
    return true;
}

} // namespace quillet
