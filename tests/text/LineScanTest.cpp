/*
 * Checks ScanLines and CountLines against a byte-by-byte reference that ends a line at LF, CR or
 * CR LF and notes whether the line holds a tab. Fixed small cases pin down the edge results, and
 * random texts from a fixed seed put breaks, CR LF pairs and tabs at every offset, including texts
 * long enough for CountLines to add up its byte lanes.
 */
#include "text/LineScan.h"

#include <cstring>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace quillet {
namespace {

// One scanned line holds its text without the break and whether it contains a tab. The defaulted
// == lets whole vectors be compared.
struct TLine {
    std::string text;
    bool hasTab = false;
    bool operator==(const TLine&) const = default;
};

std::vector<TLine> Scanned(std::string_view text)
{
    std::vector<TLine> out;
    ScanLines(text.data(), text.size(), [&](const char* b, const char* e, bool hasTab) {
        // The callback's bounds are copied into a string, so each result owns its text.
        out.push_back({std::string(b, e), hasTab});
    });
    return out;
}

// The same split one byte at a time.
std::vector<TLine> Reference(std::string_view text)
{
    std::vector<TLine> out;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' || text[i] == '\r') {
            const std::string line(text.substr(start, i - start));
            out.push_back({line, line.find('\t') != std::string::npos});
            // A CR followed by LF is one break, so the LF is skipped rather than ending an empty
            // line.
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
                ++i;
            }
            start = i + 1;
        }
    }
    // Text after the last break forms a line, but a text ending in a break adds no empty line
    // after it.
    if (start < text.size()) {
        const std::string line(text.substr(start));
        out.push_back({line, line.find('\t') != std::string::npos});
    }
    return out;
}

TEST(LineScan, BreaksAndTabsOfSmallTexts)
{
    struct TCase {
        const char* text;
        std::vector<TLine> lines;
    };
    // In "a\r\rb\n\n" the second CR ends an empty line and the final LF ends another, giving four
    // lines.
    const TCase cases[] = {
        {"", {}},
        {"\n", {{"", false}}},
        {"a\r\nb", {{"a", false}, {"b", false}}},
        {"a\r\rb\n\n", {{"a", false}, {"", false}, {"b", false}, {"", false}}},
        {"\ta\n\r\nb\t", {{"\ta", true}, {"", false}, {"b\t", true}}},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(Scanned(c.text), c.lines) << c.text;
        // CountLines must give the same number as the scan, zero for an empty text.
        EXPECT_EQ(CountLines(c.text, std::strlen(c.text)), c.lines.size()) << c.text;
    }
}

// Breaks, CR LF pairs and tabs at every offset in and across the 64-byte
// blocks the scan and the count take at once.
TEST(LineScan, RandomTextsSplitAsByteByByte)
{
    std::mt19937 rng(5);
    const char alphabet[] = {'a', 'b', '\n', '\r', '\t', ' '};
    for (int round = 0; round < 2000; ++round) {
        // Some long enough for the count's byte lanes to be summed up on the way.
        std::string text(round % 100 == 0 ? 9000 + rng() % 9000 : rng() % 400, 'x');
        // A spread of 6 to 65 varies how dense breaks and tabs are, because picks past the
        // alphabet become 'x'.
        const unsigned spread = 6 + rng() % 60;
        for (char& c : text) {
            const unsigned pick = rng() % spread;
            c = pick < sizeof alphabet ? alphabet[pick] : 'x';
        }
        const std::vector<TLine> reference = Reference(text);
        ASSERT_EQ(Scanned(text), reference) << "round " << round;
        ASSERT_EQ(CountLines(text.data(), text.size()), reference.size()) << "round " << round;
    }
}

} // namespace
} // namespace quillet
