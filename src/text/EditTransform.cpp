// Line rewriting for the Edit commands: sort, tab conversions, comments, and
// the text of quick templates.
#include "text/EditTransform.h"

#include "core/CharCase.h"
#include "core/LineChars.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

namespace quillet {

namespace {

// The lines a transformation works on: all of them, or all but an empty
// closing piece.
std::size_t WorkingCount(const TLines& lines, bool closingBreak)
{
    // A single empty line still counts as a working line, since only a piece after at least one
    // other line is dropped; for {"b", "a", ""} with closingBreak the count is 2.
    if (closingBreak && lines.size() > 1 && lines.back().empty()) {
        return lines.size() - 1;
    }
    return lines.size();
}

// CR LF is checked first so "x\r\n" loses both bytes, while "x\n\n" loses only its last break and
// keeps one.
void StripOneTrailingBreak(std::string_view& text)
{
    if (text.ends_with("\r\n")) {
        text.remove_suffix(2);
    } else if (text.ends_with('\n') || text.ends_with('\r')) {
        text.remove_suffix(1);
    }
}

} // namespace

int ClampSpacesInTab(int spacesInTab)
{
    // For example, 0 and 11 both give 8, while 4 stays 4.
    return spacesInTab <= 0 || spacesInTab > 10 ? 8 : spacesInTab;
}

int CompareLinesForSort(std::string_view a, std::string_view b)
{
    return CompareBufferTextIgnoreCase(a, b);
}

void SortLines(TLines& lines, TSortOrder order, bool closingBreak)
{
    // Sorting a million lines calls the comparison some twenty million times,
    // so every line is folded once into a key (the same form
    // CompareBufferTextIgnoreCase compares) and the keys are compared with
    // memcmp. The original position breaks ties, which keeps equal lines in
    // order. The first sixteen key bytes, packed big-endian and zero-padded
    // into two integers, settle most comparisons without touching the key
    // text (indentation alone often fills the first eight).
    const std::size_t count = WorkingCount(lines, closingBreak);
    // The table is built once so the 8-bit path folds each byte with a lookup rather than a
    // LowerChar call per byte.
    std::array<unsigned char, 256> fold{};
    for (int c = 0; c < 256; ++c) {
        fold[static_cast<std::size_t>(c)] = LowerChar(static_cast<unsigned char>(c));
    }
    struct TKey {
        std::uint64_t prefix[2];
        std::size_t offset;
        std::size_t length;
        std::size_t index;
    };
    std::vector<TKey> keys(count);
    std::string folded;
    if (BufferIsUtf8()) {
        // Folding may change a character's length: the keys are built one by one.
        for (std::size_t i = 0; i < count; ++i) {
            const std::string key = FoldBufferText(lines[i]);
            // The offset is taken before the key is appended, so each key's text sits at
            // folded[offset, offset + length).
            keys[i] = {{0, 0}, folded.size(), key.size(), i};
            folded += key;
        }
    } else {
        // In 8-bit text folding keeps each byte, so all offsets are known up front and `folded` is
        // allocated once before it is filled in place.
        std::size_t total = 0;
        for (std::size_t i = 0; i < count; ++i) {
            keys[i] = {{0, 0}, total, lines[i].size(), i};
            total += lines[i].size();
        }
        folded.assign(total, '\0');
        for (std::size_t i = 0; i < count; ++i) {
            char* out = folded.data() + keys[i].offset;
            for (unsigned char c : lines[i]) {
                *out++ = static_cast<char>(fold[c]);
            }
        }
    }
    for (std::size_t i = 0; i < count; ++i) {
        for (std::size_t half = 0; half < 2; ++half) {
            std::uint64_t prefix = 0;
            // Bytes are shifted in from the left, so integer order matches memcmp order of the
            // first sixteen bytes; key "ab" gives prefix[0] = 0x6162000000000000 and prefix[1] =
            // 0.
            for (std::size_t k = half * 8; k < half * 8 + 8; ++k) {
                const unsigned char c = k < keys[i].length ? static_cast<unsigned char>(folded[keys[i].offset + k]) : 0;
                prefix = prefix << 8 | c;
            }
            keys[i].prefix[half] = prefix;
        }
    }
    const char* base = folded.data();
    std::sort(keys.begin(), keys.end(), [base](const TKey& a, const TKey& b) {
        if (a.prefix[0] != b.prefix[0]) {
            return a.prefix[0] < b.prefix[0];
        }
        if (a.prefix[1] != b.prefix[1]) {
            return a.prefix[1] < b.prefix[1];
        }
        // Zero padding cannot tell "a" from "a" followed by a NUL byte, so equal prefixes fall
        // through to the full memcmp and then to the length.
        const int r = std::memcmp(base + a.offset, base + b.offset, std::min(a.length, b.length));
        if (r != 0) {
            return r < 0;
        }
        if (a.length != b.length) {
            return a.length < b.length;
        }
        // std::sort is not stable, so the original index is the final tie-break that keeps equal
        // lines in their order.
        return a.index < b.index;
    });
    // Reversing after the sort also reverses the order of equal lines.
    if (order == TSortOrder::Descending) {
        std::reverse(keys.begin(), keys.end());
    }
    TLines sorted;
    sorted.reserve(lines.size());
    for (const TKey& key : keys) {
        // `base` needs no further care here because `folded` is not touched after the keys are
        // sorted.
        sorted.push_back(std::move(lines[key.index]));
    }
    // The dropped closing piece is appended after the sorted lines, so it stays last.
    for (std::size_t i = count; i < lines.size(); ++i) {
        sorted.push_back(std::move(lines[i]));
    }
    lines.swap(sorted);
}

void TabsToSpaces(TLines& lines, int spacesInTab)
{
    const std::size_t n = static_cast<std::size_t>(ClampSpacesInTab(spacesInTab));
    for (std::string& line : lines) {
        // Tab-free lines are skipped without a copy, and each tab grows the line by n - 1 bytes,
        // which gives the exact reserve.
        const auto tabs = static_cast<std::size_t>(std::count(line.begin(), line.end(), '\t'));
        if (tabs == 0) {
            continue;
        }
        std::string out;
        out.reserve(line.size() + tabs * (n - 1));
        for (char c : line) {
            if (c == '\t') {
                out.append(n, ' ');
            } else {
                out += c;
            }
        }
        line = std::move(out);
    }
}

void SpacesToTabs(TLines& lines, int spacesInTab)
{
    const std::size_t n = static_cast<std::size_t>(ClampSpacesInTab(spacesInTab));
    const std::string run(n, ' ');
    for (std::string& line : lines) {
        // Lines without a full run of n spaces stay untouched.
        if (line.find(run) == std::string::npos) {
            continue;
        }
        // Replacing the leftmost run never creates a new one, so one pass over
        // each maximal run of spaces gives the same result as repeating.
        std::string out;
        out.reserve(line.size());
        std::size_t i = 0;
        while (i < line.size()) {
            if (line[i] != ' ') {
                out += line[i++];
                continue;
            }
            std::size_t k = 0;
            while (i + k < line.size() && line[i + k] == ' ') {
                ++k;
            }
            // For example, with n = 4 a run of 10 spaces becomes 2 tabs followed by 2 spaces.
            out.append(k / n, '\t');
            out.append(k % n, ' ');
            i += k;
        }
        line = std::move(out);
    }
}

void CommentLines(TLines& lines, std::string_view marker, bool closingBreak)
{
    if (marker.empty()) {
        return;
    }
    // Only commenting honours closingBreak; the empty closing piece would otherwise receive a
    // marker.
    const std::size_t count = WorkingCount(lines, closingBreak);
    for (std::size_t i = 0; i < count; ++i) {
        lines[i].insert(0, marker);
    }
}

void UncommentLines(TLines& lines, std::string_view marker)
{
    if (marker.empty()) {
        return;
    }
    // Every line is visited, but an empty closing piece cannot contain a non-empty marker, so it
    // stays unchanged.
    for (std::string& line : lines) {
        // The first match anywhere in the line is removed, not only a marker at the start of the
        // line.
        const std::size_t at = line.find(marker);
        if (at != std::string::npos) {
            line.erase(at, marker.size());
        }
    }
}

TLines SplitTextLines(std::string_view text)
{
    TLines lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r' && text[i] != '\n') {
            continue;
        }
        lines.emplace_back(text.substr(start, i - start));
        // The LF of a CR LF is skipped, so the pair ends one line, while a lone CR or a lone LF
        // each end a line of their own.
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            ++i;
        }
        start = i + 1;
    }
    // The last piece is always added, even when it is empty, so the result is never empty and
    // back() is valid for callers.
    lines.emplace_back(text.substr(start));
    return lines;
}

std::string JoinLinesCrLf(const TLines& lines)
{
    std::size_t size = 0;
    for (const std::string& line : lines) {
        // The reserve counts two bytes per line, two more than needed because the last line gets
        // no break.
        size += line.size() + 2;
    }
    std::string out;
    out.reserve(size);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) {
            out += "\r\n";
        }
        out += lines[i];
    }
    return out;
}

TQuickTemplateResult ApplyQuickTemplate(std::string_view templateText, std::string_view selectedText)
{
    StripOneTrailingBreak(templateText);
    StripOneTrailingBreak(selectedText);
    TQuickTemplateResult result;
    // Only the first "|" is replaced; any later one stays in the text.
    const std::size_t bar = templateText.find('|');
    if (bar == std::string_view::npos) {
        result.text.reserve(selectedText.size() + templateText.size());
        result.text.append(selectedText).append(templateText);
    } else {
        result.hasBar = true;
        // The last split piece of the text before the bar gives the column; for "if (\r\n|)" the
        // pieces are "if (" and "", so barLine is 1 and barColumn is 0.
        const TLines before = SplitTextLines(templateText.substr(0, bar));
        result.barLine = before.size() - 1;
        result.barColumn = before.back().size();
        // The size is one less than the template because the bar itself is dropped.
        result.text.reserve(templateText.size() - 1 + selectedText.size());
        result.text.append(templateText.substr(0, bar)).append(selectedText).append(templateText.substr(bar + 1));
    }
    // Both counts cover the joined result, selected text included; for "a\r\nbc" lineCount is 2
    // and lastLineLength is 2.
    const TLines resultLines = SplitTextLines(result.text);
    result.lineCount = resultLines.size();
    result.lastLineLength = resultLines.back().size();
    return result;
}

} // namespace quillet
