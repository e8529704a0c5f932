/*
 * Checks each shipped .def file: it must load through TSyntaxParser with no diagnostics, have a
 * name, save back to exactly its original bytes, compile every block to a valid one, and colour a
 * line of mixed text. FirstDifference turns a save mismatch into the first differing line.
 */
#include "support/TempDir.h"
#include "syntax/SyntaxParser.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace quillet {
namespace {

std::vector<std::filesystem::path> DefinitionFiles(const std::filesystem::path& folder)
{
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    // The error_code overload turns a missing folder into an empty list instead of an exception,
    // which the test then skips.
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        if (entry.is_regular_file() && entry.path().extension() == ".def") {
            files.push_back(entry.path());
        }
    }
    // Sorted so failures are reported in the same order each run.
    std::sort(files.begin(), files.end());
    return files;
}

// Reports the first line where the saved text departs from the file.
std::string FirstDifference(const std::string& file, const std::string& expected, const std::string& actual)
{
    // line counts from 1 and start is the offset where the current line begins; both move forward
    // at each newline shared by the two texts.
    std::size_t line = 1;
    std::size_t start = 0;
    for (std::size_t i = 0; i < std::min(expected.size(), actual.size()); ++i) {
        if (expected[i] != actual[i]) {
            const auto lineOf = [&](const std::string& text) {
                // When no newline follows, npos minus start is still larger than the rest of the
                // text, so substr takes everything to the end.
                return text.substr(start, text.find('\n', start) - start);
            };
            return file + ":" + std::to_string(line) + ": saving gives \"" + lineOf(actual) + "\" instead of \""
                + lineOf(expected) + "\"";
        }
        if (expected[i] == '\n') {
            ++line;
            start = i + 1;
        }
    }
    // Reached only when one text is a prefix of the other, so the sizes tell which one is longer.
    return file + ":" + std::to_string(line) + ": saved text is " + std::to_string(actual.size()) + " bytes, the file "
        + std::to_string(expected.size());
}

// Every definition we ship loads without a single skipped property, compiles,
// and saves back to exactly the bytes it was read from.
TEST(ShippedDefinitions, LoadCleanlyAndSaveByteForByte)
{
    const std::vector<std::filesystem::path> files = DefinitionFiles(test::SourcePath("Syntax Definitions"));
    if (files.empty()) {
        GTEST_SKIP() << "no definitions shipped yet";
    }
    for (const auto& file : files) {
        SCOPED_TRACE(file.filename().string());
        const std::string original = test::TTempDir::Read(file);
        TSyntaxParser parser;
        const TDefResult result = parser.LoadFromFile(file);
        EXPECT_TRUE(result.ok);
        // Any diagnostic counts as a failure, since shipped definitions must load without skipping
        // anything.
        for (const std::string& diagnostic : result.diagnostics) {
            ADD_FAILURE() << diagnostic;
        }
        if (!result.ok) {
            continue;
        }
        const TSyntaxScheme& scheme = parser.SyntaxScheme();
        EXPECT_FALSE(scheme.Name.empty()) << file.string() << ": definition has no name";
        const std::string saved = scheme.SaveToText();
        if (saved != original) {
            ADD_FAILURE() << FirstDifference(file.string(), original, saved);
        }
        // Compiled blocks are indexed like SyntaxBlocks, which is why the same index gives the
        // block's name in the message.
        for (std::size_t i = 0; i < scheme.CompiledBlocks().size(); ++i) {
            EXPECT_TRUE(scheme.CompiledBlocks()[i].valid)
                << file.string() << ": block \"" << scheme.SyntaxBlocks[i].Name
                << "\" cannot be reached (bad ID or parent)";
        }
        // A quick smoke run over a line of mixed text.
        std::vector<std::uint8_t> attrs;
        // Colours one line from state 0; this checks only that the compiled definition runs
        // without crashing.
        parser.ColorString("x = \"s\" /* c */ 12 // end", 0, attrs);
    }
}

} // namespace
} // namespace quillet
