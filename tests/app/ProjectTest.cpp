/*
 * Tests how a project keeps its member files: names are absolute in memory and relative to the
 * project folder on disk, so a saved project whose folder is copied or moved still finds its
 * members. TProject instances are built with New and Add, written with SaveTo, and read back with
 * Load from disk or Parse from text. The tests then check each entry's name, open flag, type and
 * code page, the active entry and the modified flag, and the raw text that was written. Entries
 * are numbered from 1, and 0 stands for no active entry. Other tests check foreign and damaged
 * files, removal, failed saves, name rules and unreadable paths.
 */
#include "app/Project.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace quillet {
namespace {

namespace fs = std::filesystem;
using test::TTempDir;

// Each case checks both directions against the folder "/home/u/p". A name that does not start with
// '/' resolves under the folder, so the stored name "Untitled1" is expected to resolve to
// "/home/u/p/Untitled1".
TEST(Project, NamesOnDiskAreRelativeToTheProjectFolder)
{
    struct Case {
        const char* name;
        std::string absolute;
        std::string stored;
    };
    // The stored form climbs one ".." for each folder level left. For example, "/usr/include/x.h"
    // leaves p, u and home to reach the root, which gives three "..".
    const Case cases[] = {
        {"inside the folder", "/home/u/p/src/x.c", "src/x.c"},
        {"in the folder itself", "/home/u/p/a.c", "a.c"},
        {"in a sibling folder", "/home/u/lib/y.h", "../lib/y.h"},
        {"in the parent folder", "/home/u/z.txt", "../z.txt"},
        {"two folders up", "/home/x/y.cpp", "../../x/y.cpp"},
        {"up to the root and down again", "/usr/include/x.h", "../../../usr/include/x.h"},
        {"an untitled name stays as it is", "Untitled1", "Untitled1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RelativeProjectName(c.absolute, "/home/u/p"), c.stored);
        EXPECT_EQ(AbsoluteProjectName(c.stored, "/home/u/p"),
            c.absolute.front() == '/' ? c.absolute : "/home/u/p/" + c.absolute);
    }
}

// Resolving against "/p/q" treats backslashes as separators and drops "." segments and doubled
// slashes. Each ".." removes one segment but never climbs past the root, so four ".." from a
// two-level folder still give "/x.c".
TEST(Project, StoredNamesOfOtherSystemsResolveCleanly)
{
    struct Case {
        const char* name;
        std::string stored;
        std::string absolute;
    };
    const Case cases[] = {
        {"backslashes", "src\\x.c", "/p/q/src/x.c"},
        {"dot segments", "./a/./b.c", "/p/q/a/b.c"},
        {"dot-dot pairs with the segment before it", "a/../b.c", "/p/q/b.c"},
        {"dot-dot above the root stays at the root", "../../../../x.c", "/x.c"},
        {"an absolute name is only cleaned", "/r//s/../t.c", "/r/t.c"},
        {"empty stays empty", "", ""},
        {"a trailing dot-dot leaves no slash", "..", "/p"},
        {"a trailing slash is dropped", "a/", "/p/q/a"},
        {"the root stays the root", "../..", "/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(AbsoluteProjectName(c.stored, "/p/q"), c.absolute);
    }
}

// A project saved, its folder copied elsewhere and opened there finds every
// member in the new place.
TEST(Project, SavedTreeCopiedElsewhereResolvesEveryMember)
{
    TTempDir temp;
    const fs::path from = temp.Path() / "work" / "p";
    fs::create_directories(from / "src");
    fs::create_directories(temp.Path() / "work" / "lib");
    TProject project = TProject::New("demo");
    // The first and last entries are added open, and the first carries a code page, so the checks
    // after loading show that both survive the round trip.
    project.Add((from / "src" / "x.c").string(), true, kProjectText, "windows-1250");
    project.Add((temp.Path() / "work" / "lib" / "y.h").string(), false, kProjectText, "");
    project.Add("/usr/include/stdio.h", false, kProjectText, "");
    project.Add((from / "data.bin").string(), true, kProjectBinary, "");
    // Entry 4 is data.bin, the binary member.
    project.SetActiveFile(4);
    ASSERT_TRUE(project.SaveTo(from / "a.qpr"));
    // A successful save clears the modified flag.
    EXPECT_FALSE(project.IsModified());
    const std::string text = TTempDir::Read(from / "a.qpr");
    EXPECT_NE(text.find("Name=src/x.c"), std::string::npos) << text;
    EXPECT_NE(text.find("Name=../lib/y.h"), std::string::npos) << text;
    // Even "/usr/include/stdio.h" is written relative, as a run of ".." up to the root.
    EXPECT_EQ(text.find("Name=/"), std::string::npos) << "no member is stored absolute\n" << text;
    EXPECT_EQ(project.Name(1), (from / "src" / "x.c").string()) << "names stay absolute in memory";

    const fs::path to = temp.Path() / "moved" / "p";
    fs::create_directories(to.parent_path());
    // The whole work tree is copied, so the sibling lib folder moves with p. The new folder has
    // the same depth, so the ".." run for stdio.h still lands on the root.
    fs::copy(temp.Path() / "work", temp.Path() / "moved", fs::copy_options::recursive);
    const std::optional<TProject> moved = TProject::Load(to / "a.qpr");
    ASSERT_TRUE(moved);
    ASSERT_EQ(moved->Count(), 4);
    EXPECT_EQ(moved->Name(1), (to / "src" / "x.c").string());
    EXPECT_EQ(moved->Name(2), (temp.Path() / "moved" / "lib" / "y.h").string());
    EXPECT_EQ(moved->Name(3), "/usr/include/stdio.h");
    EXPECT_TRUE(moved->IsOpen(1));
    EXPECT_FALSE(moved->IsOpen(2));
    EXPECT_EQ(moved->CodePage(1), "windows-1250");
    EXPECT_EQ(moved->CodePage(2), "");
    EXPECT_EQ(moved->Type(4), kProjectBinary);
    EXPECT_EQ(moved->ActiveFile(), 4);
    EXPECT_FALSE(moved->IsModified());
    // GetProjectIndex returns the 1-based entry number of an exact name, or -1 if no entry has it.
    EXPECT_EQ(moved->GetProjectIndex((to / "data.bin").string()), 4);
    EXPECT_EQ(moved->GetProjectIndex((to / "Data.bin").string()), -1) << "names compare exactly";
}

// Members two and three folders above the project are stored with ".." and
// found again after the whole tree moved to another place and depth; names
// stored absolute by earlier versions are still read.
TEST(Project, MembersFarAboveTheProjectMoveWithTheTree)
{
    TTempDir temp;
    const fs::path tree = temp.Path() / "tree";
    const fs::path folder = tree / "one" / "two" / "proj";
    fs::create_directories(folder);
    temp.Write("tree/one/x/y.cpp", "int y;\n");
    temp.Write("tree/z.h", "#pragma once\n");
    TProject project = TProject::New("far");
    project.Add((tree / "one" / "x" / "y.cpp").string(), true, kProjectText, "utf-8");
    project.Add((tree / "z.h").string(), false, kProjectText, "");
    ASSERT_TRUE(project.SaveTo(folder / "far.qpr"));
    const std::string text = TTempDir::Read(folder / "far.qpr");
    EXPECT_NE(text.find("Name=../../x/y.cpp"), std::string::npos) << text;
    EXPECT_NE(text.find("Name=../../../z.h"), std::string::npos) << text;

    // The tree moves two levels deeper. Only names climbing past the moved tree's top would change
    // meaning, and none of these do.
    const fs::path moved = temp.Path() / "elsewhere" / "deeper" / "tree";
    fs::create_directories(moved.parent_path());
    fs::rename(tree, moved);
    const fs::path movedFolder = moved / "one" / "two" / "proj";
    const std::optional<TProject> reopened = TProject::Load(movedFolder / "far.qpr");
    ASSERT_TRUE(reopened);
    ASSERT_EQ(reopened->Count(), 2);
    EXPECT_EQ(reopened->Name(1), (moved / "one" / "x" / "y.cpp").string());
    EXPECT_EQ(reopened->Name(2), (moved / "z.h").string());
    // The resolved names point at the real files in the moved tree, not just at matching strings.
    EXPECT_TRUE(fs::is_regular_file(reopened->Name(1)));
    EXPECT_TRUE(fs::is_regular_file(reopened->Name(2)));

    // An entry an earlier version stored absolute reads as it is and is
    // written relative at the next save.
    temp.Write((movedFolder / "old.qpr").string(),
        "[General]\nSignature=Quillet project file\nFilesCount=1\n[File1]\nName=" + (moved / "z.h").string()
            + "\nOpen=0\nType=0\n");
    // This file was written by hand with an absolute Name, which Load takes as it stands.
    std::optional<TProject> old = TProject::Load(movedFolder / "old.qpr");
    ASSERT_TRUE(old);
    EXPECT_EQ(old->Name(1), (moved / "z.h").string());
    ASSERT_TRUE(old->SaveTo(movedFolder / "old.qpr"));
    EXPECT_NE(TTempDir::Read(movedFolder / "old.qpr").find("Name=../../../z.h"), std::string::npos);
}

// Parse takes the project file's own path so that names resolve against its folder, here "/p".
// Without a signature that matches, ignoring case, it gives no project. The count that can be
// trusted is the smaller of FilesCount and the [FileN] sections present, and is 0 when FilesCount
// is negative or not a number. An active entry outside that count becomes 0.
TEST(Project, ForeignAndDamagedFilesOpenWhatTheyCan)
{
    struct Case {
        const char* name;
        std::string text;
        bool isProject;
        int count;
        int active;
    };
    const Case cases[] = {
        {"CR LF, lower-case section, backslash names",
            "[general]\r\nsignature=QUILLET PROJECT "
            "FILE\r\nFilesCount=1\r\nActiveFile=1\r\n[file1]\r\nName=src\\a.c\r\nOpen=1\r\n",
            true,
            1,
            1},
        {"no signature", "[General]\nFilesCount=1\n[File1]\nName=a.c\n", false, 0, 0},
        {"another signature", "[General]\nSignature=Some other file\n", false, 0, 0},
        {"negative count", "[General]\nSignature=Quillet project file\nFilesCount=-1\n[File1]\nName=a\n", true, 0, 0},
        {"count far above the sections",
            "[General]\nSignature=Quillet project "
            "file\nFilesCount=99999\nActiveFile=5\n[File1]\nName=a\n[File2]\nName=b\n",
            true,
            2,
            0},
        {"count not a number",
            "[General]\nSignature=Quillet project file\nFilesCount=lots\n[File1]\nName=a\n",
            true,
            0,
            0},
        {"active entry out of range",
            "[General]\nSignature=Quillet project file\nFilesCount=1\nActiveFile=7\n[File1]\nName=a\n",
            true,
            1,
            0},
        {"sections above the count are ignored",
            "[General]\nSignature=Quillet project file\nFilesCount=1\n[File1]\nName=a\n[File2]\nName=b\n",
            true,
            1,
            0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<TProject> project = TProject::Parse(c.text, "/p/x.qpr");
        ASSERT_EQ(project.has_value(), c.isProject);
        if (project) {
            EXPECT_EQ(project->Count(), c.count);
            EXPECT_EQ(project->ActiveFile(), c.active);
            EXPECT_FALSE(project->IsModified());
            // Asking for a name one past the last entry gives an empty string.
            EXPECT_EQ(project->Name(c.count + 1), "");
        }
    }
    // The first case is parsed again to check that its backslash name resolved under "/p" and its
    // open flag was read.
    const std::optional<TProject> foreign = TProject::Parse(cases[0].text, "/p/x.qpr");
    EXPECT_EQ(foreign->Name(1), "/p/src/a.c");
    EXPECT_TRUE(foreign->IsOpen(1));
}

TEST(Project, RemovingMovesLaterEntriesUpAndErasesTheLastSection)
{
    TProject project = TProject::New("p");
    project.Add("/a", true, kProjectText, "utf-8");
    project.Add("/b", false, kProjectBinary, "");
    project.Add("/c", true, kProjectText, "windows-1252");
    // The flag is cleared first, so the check after Remove shows that Remove itself sets it.
    project.SetModified(false);
    project.Remove(2);
    EXPECT_TRUE(project.IsModified());
    ASSERT_EQ(project.Count(), 2);
    EXPECT_EQ(project.Name(2), "/c");
    EXPECT_TRUE(project.IsOpen(2));
    EXPECT_EQ(project.CodePage(2), "windows-1252");
    // The underlying sections are renumbered: FilesCount drops to 2 and the now-surplus [File3]
    // section is erased, not left behind.
    EXPECT_EQ(*project.Ini().Find("General", "FilesCount"), "2");
    EXPECT_FALSE(project.Ini().HasKeys("File3"));
    // A later add does not inherit the old third entry's keys.
    project.Add("/d", false, kProjectText, "");
    EXPECT_EQ(project.CodePage(3), "");
    EXPECT_FALSE(project.IsOpen(3));
    // Removing the active entry leaves none active; a later one moves up.
    project.SetActiveFile(3);
    project.Remove(1);
    EXPECT_EQ(project.ActiveFile(), 2);
    project.Remove(2);
    EXPECT_EQ(project.ActiveFile(), 0);
    project.Remove(9); // out of range: nothing
    EXPECT_EQ(project.Count(), 1);
}

// A place where no file can be made (a file stands where the folder should
// be, which stops root too): the save fails and the project keeps its state.
TEST(Project, FailedSaveKeepsNamesFileAndModifiedFlag)
{
    // The first save fixes the project's file name. The add after it makes the project modified
    // again before the failing save.
    TTempDir temp;
    TProject project = TProject::New("p");
    project.Add((temp.Path() / "a.c").string(), true, kProjectText, "");
    ASSERT_TRUE(project.SaveTo(temp.Path() / "p.qpr"));
    project.Add((temp.Path() / "b.c").string(), false, kProjectText, "");
    // Write makes a regular file and returns its path, and using that file as a folder makes the
    // new file impossible to create.
    const fs::path blocked = temp.Write("file", "x") / "other.qpr";
    const TDocumentFileResult result = project.SaveTo(blocked);
    EXPECT_FALSE(result);
    EXPECT_FALSE(result.reason.empty());
    // A failed save leaves the modified flag set, keeps the earlier file name and keeps the entry
    // added since.
    EXPECT_TRUE(project.IsModified());
    EXPECT_EQ(project.FileName(), temp.Path() / "p.qpr");
    EXPECT_EQ(project.Name(2), (temp.Path() / "b.c").string());
}

TEST(Project, ValidNames)
{
    // Names are rejected when empty or when they hold a slash, a backslash or one of the
    // characters < > " ? * |, while spaces are allowed.
    for (const char* bad : {"", "a/b", "a<b", "a>b", "a\"b", "a?b", "a*b", "a|b", "a\\b"}) {
        EXPECT_FALSE(IsValidProjectName(bad)) << bad;
    }
    EXPECT_TRUE(IsValidProjectName("Untitled Project"));
}

// Load must return no project, without hanging, for a missing path, a FIFO with no writer, a
// directory and an endless device.
TEST(Project, UnreadableFilesAreNoProjects)
{
    TTempDir temp;
    // A pipe without a writer or an endless device would block or never end.
    ASSERT_EQ(::mkfifo((temp.Path() / "pipe.qpr").c_str(), 0600), 0);
    for (const fs::path& file :
        {temp.Path() / "missing.qpr", temp.Path() / "pipe.qpr", temp.Path(), fs::path("/dev/zero")}) {
        EXPECT_FALSE(TProject::Load(file)) << file;
    }
}

} // namespace
} // namespace quillet
