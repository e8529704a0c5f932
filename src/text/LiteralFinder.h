#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quillet {

// Finds a fixed byte string in text compared through a fold table (identity
// for case-sensitive search, an upper-casing table otherwise), sixteen start
// positions at a time: the text bytes that fold onto two of the needle's
// bytes are compared in parallel and only positions where both agree are
// checked in full (the "generic SIMD" filter of W. Mula). The two are the
// needle's rarest bytes by the letter frequencies of program text and prose,
// so that few positions need the full check. A fold under which more than
// two bytes meet at one of those needle bytes falls back to a plain byte
// loop. The needle is given already folded.
//
// Utf8IgnoringCase makes a finder of UTF-8 text under Unicode's simple case
// folding, where an occurrence may be longer or shorter than the needle
// ("K" and the Kelvin sign). It uses the same filter over the longest part
// of the needle whose characters have case variants of one length: byte k of
// that part can only be byte k of one of its variants, and two places with at
// most two such bytes are the anchors. Candidates are checked character by
// character, so an occurrence always starts and ends on character boundaries.
class TLiteralFinder {
public:
    TLiteralFinder() = default;
    TLiteralFinder(std::string_view foldedNeedle, const unsigned char (&fold)[256]);
    static TLiteralFinder Utf8IgnoringCase(std::string_view needle);

    bool Empty() const { return m_needle.empty(); }
    // Bytes of the shortest occurrence.
    std::size_t Size() const { return m_utf8Fold ? m_minLength : m_needle.size(); }
    // Bytes of the occurrence that starts at `position` (found by Find or MatchesAt).
    std::size_t MatchLength(std::string_view text, std::size_t position) const;
    // Bytes of the longest occurrence.
    std::size_t MaxLength() const { return m_utf8Fold ? m_maxLength : m_needle.size(); }
    // The folded needle.
    const std::string& Needle() const { return m_needle; }
    // False when the fold makes Find compare byte by byte, many times slower.
    bool ScansInParallel() const { return m_parallel; }

    // Position of the first occurrence starting at or after `from`, or npos.
    std::size_t Find(std::string_view text, std::size_t from = 0) const;
    // Whether an occurrence starts exactly at `position`.
    bool MatchesAt(std::string_view text, std::size_t position) const;

    static constexpr std::size_t npos = std::string_view::npos;

private:
    std::size_t FindPlain(std::string_view text, std::size_t from) const;
    std::size_t FindWide(std::string_view text, std::size_t from, std::size_t& at) const;
    void ChooseAnchors(const std::vector<int>& rank);
    // Whether an anchor candidate at `at` is an occurrence; sets its start.
    bool Confirms(std::string_view text, std::size_t from, std::size_t at, std::size_t& start) const
    {
        start = at;
        if (!m_utf8Fold) {
            return m_needle.size() <= 2 || MatchesAt(text, at);
        }
        return ConfirmsFolded(text, from, at, start);
    }
    bool MatchesFoldedAt(std::string_view text, std::size_t position) const;
    bool ConfirmsFolded(std::string_view text, std::size_t from, std::size_t at, std::size_t& start) const;
    // End of the needle's folded characters from `first` on, matched from
    // `position` on, or npos.
    std::size_t MatchFoldedFrom(std::string_view text, std::size_t position, std::size_t first) const;

    std::string m_needle;
    std::array<unsigned char, 256> m_fold{};
    // Offsets of the two anchor bytes in the needle and the text bytes that
    // fold onto each; when one byte only does, both entries hold it. Valid
    // when m_parallel.
    std::size_t m_offset1 = 0;
    std::size_t m_offset2 = 0;
    unsigned char m_first[2] = {0, 0};
    unsigned char m_last[2] = {0, 0};
    bool m_parallel = false;
    bool m_identity = false; // the fold changes no byte

    // Folding UTF-8: the encodings of every case variant of each needle
    // character (those of character k from m_variantStart[k] on), the
    // anchored part (characters m_partFirst.. of m_span bytes from the
    // anchors' origin) and the byte lengths of the shortest and the longest
    // occurrence. Comparing encodings needs no decoding: valid UTF-8 is
    // prefix-free, and a sequence starting with a lead byte always starts a
    // character. A byte outside valid sequences is its own only variant and
    // must not start a valid sequence in the text.
    struct TVariant {
        std::uint32_t bytes = 0; // as loaded from memory, zero past the encoding
        std::uint32_t mask = 0;
        std::uint8_t length = 0;
        bool invalid = false;
    };
    bool VariantAt(std::string_view text, std::size_t pos, const TVariant& v) const;
    bool VariantBefore(std::string_view text, std::size_t pos, const TVariant& v) const;
    bool m_utf8Fold = false;
    bool m_exact = false; // no needle character has another case
    std::vector<TVariant> m_variants;
    std::vector<std::uint32_t> m_variantStart;
    std::size_t m_partFirst = 0;
    std::size_t m_minLength = 0;
    std::size_t m_maxLength = 0;
    // Bytes from an anchor candidate's origin that the anchors reach over
    // (the needle's size when not folding UTF-8).
    std::size_t m_span = 0;
};

} // namespace quillet
