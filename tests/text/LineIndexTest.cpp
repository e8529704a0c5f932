#include "text/LineIndex.h"

#include "core/CodePages.h"
#include "support/SystemCodePageGuard.h"
#include "text/TabStops.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace quillet {
namespace {

// Each record as (offset into the text, length), and the widest line.
std::pair<std::vector<std::pair<std::size_t, std::size_t>>, int> Indexed(const std::string& text, bool split, bool trim)
{
    static const TTabStops stops;
    TLineIndexOptions options;
    options.trim = trim;
    options.tabStops = &stops;
    options.parallelFrom = split ? 0 : SIZE_MAX;
    TLineIndex index = IndexLines(text.data(), text.size(), options);
    std::vector<std::pair<std::size_t, std::size_t>> spans;
    EXPECT_GE(index.recs.size(), index.count + TLineStore::SpareRecords(index.count));
    for (std::size_t i = 0; i < index.count; ++i) {
        const std::string_view line = index.recs[i].Text();
        spans.emplace_back(static_cast<std::size_t>(line.data() - text.data()), line.size());
    }
    return {spans, index.longest};
}

// Indexing the two halves of a text at once gives the records of one pass,
// wherever the middle falls: inside a CR LF, on a line feed, inside a run of
// CRs without a line feed after it, in a tab-indented line, at a final break;
// also where more lines come than estimated.
TEST(LineIndex, HalvesIndexedAtOnceMatchOnePass)
{
    std::vector<std::string> texts = {
        "ab\r\ncd\r\nef\r\ngh",
        "abc\n\nde\n",
        "a\nb\rc\rd\re\rf",
        "x\n\t\tindented line\n\tmore\t \n  \t",
        "\n\n\n\n",
        "no break at all",
        "one\r\n",
    };
    std::mt19937 rng(5);
    for (int t = 0; t < 40; ++t) {
        std::string random;
        const std::size_t length = 1 + rng() % 300;
        for (std::size_t i = 0; i < length; ++i) {
            random.push_back("ab \t\r\n"[rng() % 6]);
        }
        texts.push_back(random);
    }
    // Long lines first and a run of empty lines after them: the line counts
    // estimated from each part's first megabyte fall short.
    std::string shortEstimate;
    while (shortEstimate.size() < (2200u << 10)) {
        shortEstimate += std::string(999, 'x') + "\n";
    }
    shortEstimate += std::string(800u << 10, '\n');
    texts.push_back(shortEstimate);
    for (const std::string& text : texts) {
        for (const bool trim : {false, true}) {
            EXPECT_EQ(Indexed(text, true, trim), Indexed(text, false, trim))
                << "trim " << trim << " text " << text.substr(0, 300);
        }
    }
}

// In the UTF-8 mode the widest line is counted in cells, not bytes, also
// where bytes outside any sequence make a line wider than its bound.
TEST(LineIndex, Utf8WidestLineInCells)
{
    struct Case {
        const char* name;
        std::string text;
        int longest;
    };
    const std::vector<Case> cases = {
        {"Cyrillic is one cell a letter", "\xD0\xB6\xD1\x83\xD0\xBA\xD0\xB6\xD1\x83\xD0\xBA\nabcd", 6},
        {"CJK two cells a character", "ab\n\xE6\xBC\xA2\xE5\xAD\x97\xE6\xBC\xA2\n\xD0\xB6\xD1\x83\xD0\xBA", 6},
        {"combining marks none",
            "e\xCC\x81\xCC\x81\xCC\x81\xCC\x81"
            "e\nabc",
            3},
        {"lone continuation bytes one each", "ab\n\x80\x80\x80\x80\x80\n\xD0\xB6", 5},
        {"tabs to their stop", "\xE6\xBC\xA2\tx", 10},
    };
    test::TSystemCodePageGuard guard(kCpUtf8);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (bool split : {false, true}) {
            EXPECT_EQ(Indexed(c.text, split, false).second, c.longest);
        }
    }
}

} // namespace
} // namespace quillet
