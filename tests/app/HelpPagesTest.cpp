// The shipped help pages link to one another: every link to a page of the
// help folder names a page that exists and, with a "#", an id on it.
#include "support/TempDir.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <regex>
#include <sstream>
#include <string>

namespace {

std::string ReadAll(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

bool HasId(const std::string& page, const std::string& id)
{
    return page.find("id=\"" + id + "\"") != std::string::npos;
}

TEST(HelpPages, LinksBetweenPagesArrive)
{
    const std::filesystem::path docs = quillet::test::SourcePath("Docs");
    const std::regex link(R"re(href="([^"]*)")re");
    int pages = 0;
    for (const auto& entry : std::filesystem::directory_iterator(docs)) {
        if (entry.path().extension() != ".html") {
            continue;
        }
        ++pages;
        const std::string text = ReadAll(entry.path());
        for (std::sregex_iterator it(text.begin(), text.end(), link), end; it != end; ++it) {
            const std::string target = (*it)[1];
            if (target.find(':') != std::string::npos) {
                continue; // a web address or another scheme: the desktop opens it
            }
            SCOPED_TRACE(entry.path().filename().string() + " -> " + target);
            const std::size_t hash = target.find('#');
            const std::string file = target.substr(0, hash);
            const std::filesystem::path page = file.empty() ? entry.path() : docs / file;
            ASSERT_TRUE(std::filesystem::is_regular_file(page));
            if (hash != std::string::npos) {
                EXPECT_TRUE(HasId(ReadAll(page), target.substr(hash + 1)));
            }
        }
    }
    EXPECT_GE(pages, 2);
}

} // namespace
