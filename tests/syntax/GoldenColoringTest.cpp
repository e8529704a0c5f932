/*
 * Golden tests for colouring. Each data folder names a definition, and each of its case files is
 * coloured line by line, with each line's end state passed in as the next line's start state. The
 * resulting text is compared with a stored .expected file; on a mismatch the actual text is
 * written to the build folder and the first differing line is reported. A second test maps sample
 * files to shipped definitions through their extension masks and checks that recolouring each line
 * alone, from its recorded start state, gives what the forward pass gave.
 */
#include "SchemeFixtures.h"
#include "support/TempDir.h"

#include <algorithm>
#include <fstream>
#include <gtest/gtest.h>

namespace quillet {
namespace {

namespace fs = std::filesystem;

// Folders of golden cases, one per language, plus a samples folder.
const fs::path kGoldenRoot = test::DataPath("syntax");
// Shipped definitions, used when a case folder has no local copy of its named definition.
const fs::path kDefinitions = test::SourcePath("Syntax Definitions");
// Actual output on a mismatch goes here, under the build folder and not the source tree.
const fs::path kActualRoot = test::BinaryPath("syntax-golden");

// Attribute bytes as one character each: 0-9, A-Z, a-z for 0-61, "~" for 255.
std::string GoldenAttrs(const std::vector<std::uint8_t>& attrs)
{
    std::string text;
    for (std::uint8_t a : attrs) {
        // For example, 11 maps to 'B' and 40 to 'e'. Values 62 to 254 all map to '?', so they are
        // not told apart in the golden text.
        text += a < 10 ? static_cast<char>('0' + a)
            : a < 36   ? static_cast<char>('A' + a - 10)
            : a < 62   ? static_cast<char>('a' + a - 36)
            : a == 255 ? '~'
                       : '?';
    }
    return text;
}

std::vector<std::string> SplitLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    // A final newline does not add an empty last line, and empty text gives no lines.
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        std::string line = text.substr(start, end - start);
        // Stripping CR lets CR LF and LF files produce the same lines.
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        lines.push_back(std::move(line));
        start = end + 1;
    }
    return lines;
}

// "T <text>" then "A <attribute characters> <end state in hex>" per line.
std::string GoldenText(TSyntaxParser& parser, const std::vector<std::string>& lines)
{
    std::string out;
    std::uint32_t state = 0;
    std::vector<std::uint8_t> attrs;
    for (const std::string& line : lines) {
        // The state returned for one line is the start state of the next, so constructs that run
        // across lines show up in the recorded states.
        state = parser.ColorString(line, state, attrs);
        char hex[16];
        // Zero-padded uppercase hex, eight digits, so every state has the same width in the golden
        // file.
        std::snprintf(hex, sizeof hex, "%08X", state);
        out += "T " + line + "\n";
        out += "A " + GoldenAttrs(attrs) + " " + hex + "\n";
    }
    return out;
}

std::string ReadFirstLine(const fs::path& file)
{
    // An empty file gives an empty name.
    std::string line = SplitLines(test::TTempDir::Read(file)).empty() ? "" : SplitLines(test::TTempDir::Read(file))[0];
    // Trailing blanks are trimmed so a name file edited by hand still resolves.
    while (!line.empty() && (line.back() == ' ' || line.back() == '\t')) {
        line.pop_back();
    }
    return line;
}

// Each folder tests/data/syntax/<language>/ names its definition in a file
// "definition" (a file of the shipped definitions, or one beside it); every
// other file without ".expected" is a case coloured from state 0 and compared
// with <case>.expected. A mismatch leaves <case>.actual in the build folder for
// review; tests/update-expected.sh copies reviewed files over.
TEST(GoldenColoring, CasesMatchTheirExpectedAttributes)
{
    int cases = 0;
    for (const auto& folder : fs::directory_iterator(kGoldenRoot)) {
        const fs::path definitionFile = folder.path() / "definition";
        // Folders without a definition file, such as samples, are not golden case folders.
        if (!folder.is_directory() || !fs::exists(definitionFile)) {
            continue;
        }
        const std::string language = folder.path().filename().string();
        const std::string name = ReadFirstLine(definitionFile);
        const fs::path local = folder.path() / name;
        // A definition placed beside the cases takes priority over the shipped one of the same
        // name.
        const fs::path def = fs::exists(local) ? local : kDefinitions / name;
        TSyntaxParser parser;
        const TDefResult loaded = parser.LoadFromFile(def);
        ASSERT_TRUE(loaded.ok) << def.string() << (loaded.diagnostics.empty() ? "" : ": " + loaded.diagnostics[0]);

        std::vector<fs::path> files;
        for (const auto& entry : fs::directory_iterator(folder.path())) {
            const fs::path& p = entry.path();
            // Only case inputs are kept: expected outputs, local definitions and the name file are
            // left out.
            if (entry.is_regular_file() && p.extension() != ".expected" && p.extension() != ".def"
                && p.filename() != "definition") {
                files.push_back(p);
            }
        }
        // Sorting makes the order of cases, and so of reported failures, the same on every
        // platform.
        std::sort(files.begin(), files.end());
        for (const fs::path& file : files) {
            ++cases;
            const std::string actual = GoldenText(parser, SplitLines(test::TTempDir::Read(file)));
            fs::path expectedFile = file;
            expectedFile += ".expected";
            const std::string expected = test::TTempDir::Read(expectedFile);
            if (actual == expected) {
                continue;
            }
            const fs::path actualFile = kActualRoot / language / (file.filename().string() + ".actual");
            fs::create_directories(actualFile.parent_path());
            std::ofstream(actualFile, std::ios::binary) << actual;
            const std::vector<std::string> want = SplitLines(expected);
            const std::vector<std::string> got = SplitLines(actual);
            std::size_t line = 0;
            // Finds the first line where expected and actual differ, for the failure message.
            while (line < want.size() && line < got.size() && want[line] == got[line]) {
                ++line;
            }
            // The line is reported 1-based, and "<end>" marks the side that ran out of lines
            // first.
            ADD_FAILURE() << expectedFile.string() << ":" << line + 1 << ": expected \""
                          << (line < want.size() ? want[line] : "<end>") << "\", got \""
                          << (line < got.size() ? got[line] : "<end>") << "\"; see " << actualFile.string();
        }
    }
    // Guards against a wrong data path making the test pass with nothing checked.
    EXPECT_GT(cases, 0);
}

// The definition whose Extensions masks name the extension of file.
const fs::path* DefinitionFor(
    const std::vector<std::pair<fs::path, std::vector<std::string>>>& masks, const fs::path& file)
{
    // The lowercased mask for the extension, e.g. "Foo.PAS" gives "*.pas". The first definition in
    // the sorted list that has it wins.
    std::string ext = "*" + file.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) {
        return std::tolower(c);
    });
    for (const auto& [def, list] : masks) {
        if (std::find(list.begin(), list.end(), ext) != list.end()) {
            return &def;
        }
    }
    return nullptr;
}

// Over the sample of every language: colouring lines again in reverse order
// from their stored start states gives what colouring top to bottom gave.
TEST(GoldenColoring, SamplesColourTheSameLineByLine)
{
    std::vector<std::pair<fs::path, std::vector<std::string>>> masks;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(kDefinitions, ec)) {
        if (entry.path().extension() != ".def") {
            continue;
        }
        TSyntaxScheme scheme;
        if (!scheme.LoadFromFile(entry.path()).ok) {
            continue; // reported by the shipped-definitions test
        }
        std::vector<std::string> list;
        for (const std::string& extension : scheme.Extensions) {
            // The masks follow the first '|', as in "alpha files (*.a)|*.a;*.aa", which gives
            // "*.a" and "*.aa". Commas are treated like semicolons.
            const std::size_t bar = extension.find('|');
            std::string rest = bar == std::string::npos ? "" : extension.substr(bar + 1);
            std::replace(rest.begin(), rest.end(), ',', ';');
            std::size_t start = 0;
            // Using <= keeps the last segment after the final separator; an empty rest still adds
            // one empty mask.
            while (start <= rest.size()) {
                const std::size_t end = std::min(rest.find(';', start), rest.size());
                std::string mask = rest.substr(start, end - start);
                std::transform(mask.begin(), mask.end(), mask.begin(), [](unsigned char c) {
                    return std::tolower(c);
                });
                list.push_back(mask);
                start = end + 1;
            }
        }
        masks.emplace_back(entry.path(), list);
    }
    // Sorting by path makes the choice among definitions that share a mask the same on every run.
    std::sort(masks.begin(), masks.end());
    for (const auto& entry : fs::directory_iterator(kGoldenRoot / "samples", ec)) {
        const fs::path* def = DefinitionFor(masks, entry.path());
        if (def == nullptr) {
            continue;
        }
        SCOPED_TRACE(entry.path().filename().string() + " with " + def->filename().string());
        TSyntaxParser parser;
        ASSERT_TRUE(parser.LoadFromFile(*def).ok);
        const std::vector<std::string> lines = SplitLines(test::TTempDir::Read(entry.path()));
        const test::TColoredLines whole = test::ColorLines(parser, lines);
        // Going bottom to top means each call depends only on the stored start state, not on state
        // left by the line coloured just before.
        for (std::size_t i = lines.size(); i-- > 0;) {
            std::vector<std::uint8_t> attrs;
            EXPECT_EQ(parser.ColorString(lines[i], whole.startStates[i], attrs), whole.endStates[i])
                << "line " << i + 1;
            EXPECT_EQ(test::AttrText(attrs), whole.attrs[i]) << "line " << i + 1;
        }
    }
}

} // namespace
} // namespace quillet
