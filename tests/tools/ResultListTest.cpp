/*
 * Checks that TResultList, which stores find results in compact form, reads each one back exactly
 * as the free functions build it. Line must equal FindResultLine, Excerpt must equal
 * FindResultExcerpt, Record must give the navigation text and document key, and PlainText must
 * join the lines with markers stripped. Matches builds an input set that stresses the storage, and
 * ExpectLines compares a list with it entry by entry. Other tests cover appending whole lists,
 * plain lines mixed with matches, sharing one stored line among several hits in a file, and a byte
 * budget beyond which only excerpts are kept whole.
 */
#include "tools/ResultList.h"

#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <vector>

namespace quillet {
namespace {

struct Match {
    std::string file;
    std::uint64_t key;
    std::size_t line, column, length;
    std::string text;
};

// Matches of several files, one after the other and interleaved, with text
// that crosses the storage blocks, numbers too big to pack and markup in the
// file name.
std::vector<Match> Matches()
{
    const std::string huge = std::string(300'000, 'a') + "NEEDLE" + std::string(300'000, 'z');
    // 4,294,967,300, just past 32 bits, used as both line and column.
    const std::size_t big = std::size_t{std::numeric_limits<std::uint32_t>::max()} + 5;
    std::vector<Match> out = {
        {"/x/u.pas", 0, 2, 7, 1, "if a = b then"},
        {"/x/u.pas", 0, 2, 9, 1, "if a = b then"},
        {"/x/a;b.c", 7, 0, 0, 0, ""},
        {"/x/u.pas", 0, 3, 0, 2, "ab"},
        {"/x/u.pas", 4, 3, 0, 2, "ab"}, // same name, other document
        {"min.js", 0, 0, 300'000, 6, huge},
        {"[(+b)]odd", 0, 1, 0, 3, "odd"},
        {"deep", 0, big, big, 2, "xy"},
        {"", 9, 5, 0, 1, "q"},
    };
    // 3,000 hits spread over seven file names in rotation, with line prefixes from 0 to 299 bytes.
    for (int i = 0; i < 3000; ++i) {
        out.push_back({"/t/f" + std::to_string(i % 7),
            0,
            static_cast<std::size_t>(i),
            3,
            4,
            std::string(static_cast<std::size_t>(i % 300), 'x') + "abc needle"});
    }
    return out;
}

void ExpectLines(const TResultList& list, const std::vector<Match>& matches)
{
    ASSERT_EQ(list.Count(), matches.size());
    std::string plain;
    for (std::size_t i = 0; i < matches.size(); ++i) {
        const Match& m = matches[i];
        SCOPED_TRACE(i);
        // The expected values are built by the free functions, so the list has to reproduce them
        // exactly.
        const std::string line = FindResultLine(m.file, m.line, m.column, m.length, m.text);
        ASSERT_EQ(list.Line(i), line);
        ASSERT_EQ(list.Excerpt(i), FindResultExcerpt(m.file, m.line, m.column, m.length, m.text));
        const TNavigationRecord record = list.Record(i);
        EXPECT_EQ(record.text, NavigationRecordText(m.column, m.line, m.file));
        EXPECT_EQ(record.documentKey, m.key);
        // Lines are joined with the separator between them, with no trailing one.
        plain += (i > 0 ? "\r\n" : "") + StripMarkers(line);
    }
    EXPECT_EQ(list.PlainText("\r\n"), plain);
}

TEST(ResultList, CompactMatchesReadBackAsTheirDisplayLinesAndRecords)
{
    const std::vector<Match> matches = Matches();
    TResultList list;
    for (const Match& m : matches) {
        list.AppendMatch(m.file, m.key, m.line, m.column, m.length, m.text);
    }
    ExpectLines(list, matches);

    // Copied over in batches of any size, and onto itself.
    TResultList joined;
    TResultList batch;
    for (std::size_t i = 0; i < matches.size(); ++i) {
        const Match& m = matches[i];
        batch.AppendMatch(m.file, m.key, m.line, m.column, m.length, m.text);
        // Flushes after entries 0, 5, 10 and so on, and after the last, so batches of 1 and of 5
        // entries both occur.
        if (i % 5 == 0 || i + 1 == matches.size()) {
            joined.Append(batch);
            batch.Clear();
        }
    }
    ExpectLines(joined, matches);
    // Appending a list to itself must yield every entry twice, in order.
    joined.Append(joined);
    std::vector<Match> twice = matches;
    twice.insert(twice.end(), matches.begin(), matches.end());
    ExpectLines(joined, twice);
}

TEST(ResultList, OtherLinesKeepTheirTextRecordAndDocument)
{
    const std::string longLine(200'000, 'c');
    TResultList list;
    // A plain line keeps embedded CR LF exactly as given.
    list.Append("gcc: error\r\nsecond row", {"4;10;/src/m.c", 0});
    // A default record has empty text and document key 0.
    list.Append("", {});
    // A 200 KB plain line is kept whole, with no bound applied.
    list.Append(longLine, {"x", 3});
    list.AppendMatch("f", 3, 0, 0, 1, "ab");
    list.Append("plain again", {"1;1;f", 3});

    TResultList copy;
    copy.Append(list);
    for (const TResultList* each : {&list, &copy}) {
        ASSERT_EQ(each->Count(), 5u);
        EXPECT_EQ(each->Line(0), "gcc: error\r\nsecond row");
        EXPECT_EQ(each->Record(0).text, "4;10;/src/m.c");
        EXPECT_EQ(each->Line(1), "");
        EXPECT_EQ(each->Record(1).text, "");
        EXPECT_EQ(each->Record(1).documentKey, 0u);
        EXPECT_EQ(each->Line(2), longLine);
        EXPECT_EQ(each->Record(2).documentKey, 3u);
        EXPECT_EQ(each->Line(3), "f(1:1): [(+b)]a[(-b)]b");
        EXPECT_EQ(each->Record(3).text, "0;0;f");
        EXPECT_EQ(each->Record(4).text, "1;1;f");
        EXPECT_EQ(each->Record(4).documentKey, 3u);
    }
    list.Clear();
    EXPECT_TRUE(list.IsEmpty());
    // Clearing one list leaves a list that was copied from it unchanged.
    list.Append("after clear");
    EXPECT_EQ(list.Line(0), "after clear");
    EXPECT_EQ(copy.Line(0), "gcc: error\r\nsecond row");
}

std::size_t Count(std::string_view text, std::string_view part)
{
    std::size_t n = 0;
    // The next search starts one byte after the previous hit, so overlapping occurrences are
    // counted too.
    for (std::size_t at = text.find(part); at != std::string_view::npos; at = text.find(part, at + 1)) {
        ++n;
    }
    return n;
}

TEST(ResultList, MatchesInOneLineKeepItWholeOnce)
{
    // A 50 KB line with three matches, then the same line number of another file.
    const std::size_t at[] = {100, 25'000, 49'000};
    std::string line = std::string(50'000, 'x');
    for (std::size_t column : at) {
        line.replace(column, 6, "NEEDLE");
    }
    TResultList list;
    for (std::size_t column : at) {
        list.AppendMatch("min.js", 0, 0, column, 6, line);
    }
    list.AppendMatch("other.js", 0, 0, 0, 1, line);
    // Three hits in min.js share one stored line, and other.js stores its own: 2 × 50,000 bytes.
    EXPECT_EQ(list.KeptBytes(), 2 * line.size()) << "one copy of the line per file";
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const std::string whole = list.Line(i);
        EXPECT_EQ(StripMarkers(whole), "min.js(1:" + std::to_string(at[i] + 1) + "): " + line);
        // The 50 KB line is under the bound, so it is never cut.
        EXPECT_EQ(Count(whole, "..."), 0u);
        EXPECT_LT(list.Excerpt(i).size(), 1000u) << "the list draws only the context";
    }
    TResultList copy;
    copy.Append(list);
    EXPECT_EQ(copy.KeptBytes(), list.KeptBytes()) << "copying keeps the sharing";
    EXPECT_EQ(copy.PlainText("\n"), list.PlainText("\n"));
}

TEST(ResultList, KeptTextStaysWithinTheBudget)
{
    // Lines of a minified tree: each 100 KB with one match in the middle.
    const std::string line = std::string(50'000, 'a') + "NEEDLE" + std::string(50'000, 'z');
    // The budget holds four lines at the full bound.
    constexpr std::size_t kBudget = 4 * kMaxKeptLine;
    TResultList direct(kBudget);
    TResultList viaBatches(kBudget); // as the result page gets them
    TResultList batch;
    for (std::size_t i = 0; i < 40; ++i) {
        direct.AppendMatch("f" + std::to_string(i), 0, 0, 50'000, 6, line);
        batch.AppendMatch("f" + std::to_string(i), 0, 0, 50'000, 6, line);
        if (i % 3 == 2) {
            viaBatches.Append(batch);
            batch.Clear();
        }
    }
    viaBatches.Append(batch);
    for (const TResultList* list : {&direct, &viaBatches}) {
        // Besides the budget, each of the 40 hits may keep at most its excerpt: two contexts plus
        // the match limit.
        EXPECT_LE(list->KeptBytes(), kBudget + 40 * (2 * kDisplayContext + kDisplayMatchLimit));
        EXPECT_EQ(list->Line(0), FindResultLine("f0", 0, 50'000, 6, line)) << "within the budget: the bounded line";
        for (std::size_t i = 0; i < list->Count(); ++i) {
            SCOPED_TRACE(i);
            // Past it: still the match with its context, marked as cut, and
            // drawn as before.
            EXPECT_EQ(list->Excerpt(i), FindResultExcerpt("f" + std::to_string(i), 0, 50'000, 6, line));
            EXPECT_NE(list->Line(i).find("a[(+b)]NEEDLE[(-b)]z"), std::string::npos);
        }
        // The last hit is past the budget, so its line ends at the context, marked as cut.
        EXPECT_TRUE(list->Line(39).ends_with("z..."));
    }
}

} // namespace
} // namespace quillet
