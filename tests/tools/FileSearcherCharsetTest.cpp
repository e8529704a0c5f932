// Find in files reads each file as a document window would: with a UTF-8
// buffer a file that is not UTF-8 is searched in its detected charset.
#include "core/CodePages.h"
#include "support/SystemCodePageGuard.h"
#include "support/TempDir.h"
#include "tools/FileSearcher.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace quillet {
namespace {

using namespace std::string_literals;

TEST(FileSearcherCharset, Utf8BufferSearchesFilesInTheirDetectedCharset)
{
    // The search runs as with a UTF-8 buffer; text that does not read as UTF-8 is taken in the
    // fallback code page set by the second guard.
    test::TSystemCodePageGuard utf8(kCpUtf8);
    test::TFallbackCodePageGuard fallback(kCpWindows1250);
    test::TTempDir dir;
    struct Case {
        const char* name;
        std::string bytes;
        std::size_t line;
    };
    // Each case stores the same word in another encoding; line is the zero-based line where
    // exactly one hit is expected.
    const Case cases[] = {
        {"UTF-8",
            "x\n\xC5\x81\xC3\xB3"
            "d\xC5\xBA\n",
            1},
        {"Windows-1250 fallback",
            "\xA3\xF3"
            "d\x9F\n",
            0},
        {"UTF-8 with a mark",
            "\xEF\xBB\xBF\xC5\x81\xC3\xB3"
            "d\xC5\xBA",
            0},
        {"UCS-2LE with a mark", "\xFF\xFE\n\0A\x01\xF3\0d\0z\x01"s, 1},
    };
    // The pattern is UTF-8, case sensitive, with a blank as the only delimiter.
    TFileSearcher searcher("\xC5\x81\xC3\xB3"
                           "d\xC5\xBA",
        TMatchFlags{true, false, false},
        MakeDelimiters(" "));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<TFileMatch> found;
        // Each case writes its bytes to the same file name before searching; returning true keeps
        // the search going.
        EXPECT_TRUE(searcher.SearchFile(dir.Write("f.txt", c.bytes), [&](const TFileMatch& m) {
            found.push_back({m.line, m.column, m.length, {}});
            return true;
        }));
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(found[0].line, c.line);
        // Column 0 in every case, so a leading mark never shifts the reported column.
        EXPECT_EQ(found[0].column, 0u);
    }
}

} // namespace
} // namespace quillet
