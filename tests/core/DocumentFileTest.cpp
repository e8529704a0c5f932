/*
 * Exercises reading and writing documents on disk. A probe of a file's first bytes reports binary
 * content, byte order marks and project signatures. LoadTextDocument uses the mark or an asked
 * list index to convert a file into the system code page, and SaveTextDocument converts back,
 * adding a mark where the charset has one. WriteFileSafely must keep the file's mode and symlinks,
 * leave no temporary files, and keep the old content when it fails. The remaining tests cover
 * timestamps, open kind, backup extensions, filter-driven extension changes and untitled names,
 * and then a UTF-8 buffer that detects unmarked charsets and keeps malformed bytes so a save
 * writes the file back unchanged.
 */
#include "core/DocumentFile.h"

#include "core/CodePages.h"
#include "support/HonouredPermissions.h"
#include "support/SystemCodePageGuard.h"
#include "support/TempDir.h"

#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quillet {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;
using test::THonouredPermissions;
using test::TTempDir;

using test::TFallbackCodePageGuard;
using test::TSystemCodePageGuard;

// The probe reads only the first 50 bytes, so a control byte at offset 50 goes unseen. Within
// those bytes, a form feed or an escape makes the file binary, while tab, CR and LF do not.
TEST(DocumentFile, ProbeOfTheFirstFiftyBytes)
{
    TTempDir dir;
    struct Case {
        const char* name;
        const char* file;
        std::string bytes;
        bool binary;
        bool mark;
        int charset;
        bool project;
    };
    // This header makes a project only together with a .qpr extension, which may be in either
    // case; the same content in a .txt file is not a project.
    const std::string project = "[General]\r\nSignature=QUILLET PROJECT FILE\r\n[Files]\r\n";
    // UCS-2 and UCS-4 marks also report the file as binary, since their text holds zero bytes,
    // while a UTF-8 mark does not. charset stays 0 whenever no mark is found.
    const Case cases[] = {
        {"plain text with tab and line ends", "a.txt", "a\tb\r\nc\n", false, false, 0, false},
        {"form feed makes binary", "ff.txt", "page\x0Cnext", true, false, 0, false},
        {"escape byte makes binary", "esc.txt", "\x1B[0m", true, false, 0, false},
        {"control byte after the probe", "late.txt", std::string(50, 'x') + "\x01", false, false, 0, false},
        {"empty file", "empty.txt", "", false, false, 0, false},
        {"UCS-2 big-endian mark", "be.txt", "\xFE\xFF\0A"s, true, true, kCpUcs2BE, false},
        {"UCS-4 little-endian mark", "le4.txt", "\xFF\xFE\0\0A\0\0\0"s, true, true, kCpUcs4LE, false},
        {"UCS-2 little-endian mark",
            "le2.txt",
            "\xFF\xFE"
            "A\0"s,
            true,
            true,
            kCpUcs2LE,
            false},
        {"UTF-8 mark", "u8.txt", "\xEF\xBB\xBFok", false, true, kCpUtf8, false},
        {"UCS-4 big-endian mark", "be4.txt", "\0\0\xFE\xFF\0\0\0A"s, true, true, kCpUcs4BE, false},
        {"mark cut short", "short.txt", "\xEF\xBB", false, false, 0, false},
        {"UTF-16 without a mark is binary", "w.txt", "A\0B\0"s, true, false, 0, false},
        {"project", "p.qpr", project, false, false, 0, true},
        {"project signature in any case",
            "P.QPR",
            "[general]\nsignature = Quillet Project File\n",
            false,
            false,
            0,
            true},
        {"other signature", "q.qpr", "[General]\nSignature=Something else\n", false, false, 0, false},
        {"signature outside [General]", "r.qpr", "[Files]\nSignature=QUILLET PROJECT FILE\n", false, false, 0, false},
        {"signature in another extension", "p.txt", project, false, false, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path file = dir.Write(c.file, c.bytes);
        const TFileTypes types = GetFileTypes(file);
        EXPECT_EQ(types.isBinary, c.binary);
        EXPECT_EQ(types.hasByteOrderMark, c.mark);
        EXPECT_EQ(types.charset, c.charset);
        EXPECT_EQ(types.isProject, c.project);
        EXPECT_EQ(IsProject(file), c.project);
    }
    // A missing file and a folder both give a result with every flag false, not an error.
    const TFileTypes missing = GetFileTypes(dir.Path() / "missing.txt");
    EXPECT_FALSE(missing.isBinary || missing.hasByteOrderMark || missing.isProject);
    const TFileTypes folder = GetFileTypes(dir.Path());
    EXPECT_FALSE(folder.isBinary || folder.hasByteOrderMark || folder.isProject);
}

TEST(DocumentFile, LoadConvertsIntoTheSystemCodePage)
{
    // The guard makes kCpWindows1250 the system code page for the whole test and restores the old
    // one afterwards.
    TSystemCodePageGuard guard(kCpWindows1250);
    TTempDir dir;
    struct Case {
        const char* name;
        std::string bytes;
        int askedIndex;
        int index;
        std::string text;
        bool converted;
        bool lossy;
    };
    // These rows show that list index 28 is UTF-8, 26 is UCS-2BE, 31 is UCS-2LE and 32 is UCS-4LE.
    // A mark overrides the asked index, and FF FE followed by two zero bytes is read as the
    // UCS-4LE mark, not as UCS-2LE. Unheld characters and malformed input both become '_' and set
    // lossy; for example, C0 AF gives two underscores.
    const Case cases[] = {
        {"system code page loads unchanged", "\xE8\r\n\x81", 0, 0, "\xE8\r\n\x81", false, false},
        {"UTF-8 mark wins over the asked entry", "\xEF\xBB\xBF\xC4\x8D\n", 2, 28, "\xE8\n", true, false},
        {"UTF-8 without mark as asked", "\xC4\x8D", 28, 28, "\xE8", true, false},
        {"UCS-2LE with its mark", "\xFF\xFE\x0D\x01\n\0"s, 0, 31, "\xE8\n", true, false},
        {"UCS-4LE, not UCS-2LE", "\xFF\xFE\0\0A\0\0\0"s, 0, 32, "A", true, false},
        {"ISO-8859-2 asked", "\xB9", 2, 2, "\x9A", true, false},
        {"a mark alone", "\xFE\xFF", 0, 26, "", true, false},
        {"empty file", "", 28, 28, "", true, false},
        {"characters the system code page lacks", "\xE6\x97\xA5 x", 28, 28, "_ x", true, true},
        {"invalid UTF-8", "a\xC0\xAF", 28, 28, "a__", true, true},
        {"odd byte count in UCS-2",
            "\xFF\xFE"
            "A\0B"s,
            0,
            31,
            "A_",
            true,
            true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path file = dir.Write("load.txt", c.bytes);
        const TDocumentLoad load = LoadTextDocument(file, c.askedIndex);
        // The reason is streamed into the failure message so a failed load shows why it failed.
        ASSERT_TRUE(load.result) << load.result.reason;
        EXPECT_FALSE(load.notFound);
        EXPECT_EQ(load.codePageIndex, c.index);
        EXPECT_EQ(load.text, c.text);
        EXPECT_EQ(load.converted, c.converted);
        EXPECT_EQ(load.lossy, c.lossy);
    }
}

TEST(DocumentFile, ReloadIgnoresTheByteOrderMark)
{
    TSystemCodePageGuard guard(kCpWindows1252);
    TTempDir dir;
    const fs::path file = dir.Write("r.txt", "\xEF\xBB\xBFx\xC3\xA9");
    // The false third argument makes the load follow the asked index instead of the mark. When the
    // file is read as UTF-8, the mark's bytes are still dropped from the text.
    const TDocumentLoad asUtf8 = LoadTextDocument(file, 28, false);
    EXPECT_EQ(asUtf8.text, "x\xE9");
    EXPECT_EQ(asUtf8.codePageIndex, 28);
    const TDocumentLoad asLatin2 = LoadTextDocument(file, 2, false);
    EXPECT_EQ(asLatin2.codePageIndex, 2);
    EXPECT_TRUE(asLatin2.lossy) << "the mark's bytes are not all held by Windows-1252";
}

TEST(DocumentFile, LoadFailuresNameTheFile)
{
    TTempDir dir;
    const TDocumentLoad missing = LoadTextDocument(dir.Path() / "gone.txt", 0);
    // Only a missing file sets notFound, and fileName carries the full path for the message.
    EXPECT_FALSE(missing.result);
    EXPECT_TRUE(missing.notFound);
    EXPECT_EQ(missing.result.fileName, (dir.Path() / "gone.txt").string());

    const TDocumentLoad folder = LoadTextDocument(dir.Path(), 0);
    EXPECT_FALSE(folder.result);
    EXPECT_FALSE(folder.notFound);
    // A folder fails with the message for EISDIR and does not set notFound.
    EXPECT_EQ(folder.result.reason, std::strerror(EISDIR));

    // A pipe is refused instead of blocking the probe or the read.
    const fs::path fifo = dir.Path() / "pipe.txt";
    // The FIFO is created with mode 0600 and never gets a writer, so any open that blocked would
    // hang the test.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const TFileTypes fifoTypes = GetFileTypes(fifo);
    EXPECT_FALSE(fifoTypes.isBinary || fifoTypes.hasByteOrderMark);
    EXPECT_FALSE(LoadTextDocument(fifo, 0).result);

    {
        const THonouredPermissions honoured;
        // Permission checks must be in force; otherwise a file with no permissions could still be
        // read and the EACCES check would not hold.
        ASSERT_TRUE(honoured.Active());
        const fs::path locked = dir.Write("locked.txt", "secret");
        fs::permissions(locked, fs::perms::none);
        const TDocumentLoad denied = LoadTextDocument(locked, 0);
        EXPECT_FALSE(denied.result);
        EXPECT_EQ(denied.result.reason, std::strerror(EACCES));
    }
}

TEST(DocumentFile, EveryCharsetRoundTripsThroughDisk)
{
    TSystemCodePageGuard guard(kCpWindows1250);
    TTempDir dir;
    // Czech letters survive in every charset that holds them; the last line
    // keeps its line end.
    const std::string ascii = "line one\r\n+&-~\\ \"two\"\r\n";
    const std::string czech = "\x9Elu\x9Dou\xE8k\xFD k\xF9\xF2\r\n";
    for (int index = 0; index < kCodePageCount; ++index) {
        const int cp = GetCodePage(index);
        SCOPED_TRACE(GetIDFromCP(cp));
        // Index 0 follows the system code page, which is kCpWindows1250 here. Indices 2, 14, 24,
        // 25 and every index from 26 on also get the Czech line, and the rest get only the ASCII
        // lines.
        const bool holdsCzech = index == 0 || index == 2 || index == 14 || index == 24 || index == 25 || index >= 26;
        const std::string text = ascii + (holdsCzech ? czech : "");
        const fs::path file = dir.Path() / ("round trip " + std::to_string(index) + ".txt");
        // Saving and then loading with the same index must reproduce the text exactly, including
        // its final CRLF.
        ASSERT_TRUE(SaveTextDocument(file, text, index));
        const TDocumentLoad load = LoadTextDocument(file, index);
        ASSERT_TRUE(load.result);
        EXPECT_EQ(load.codePageIndex, index);
        EXPECT_EQ(load.text, text);
        EXPECT_FALSE(load.lossy);
    }
}

TEST(DocumentFile, ConvertedSaveWritesMarkAndKeepsTheLastLineEnd)
{
    TSystemCodePageGuard guard(kCpWindows1250);
    TTempDir dir;
    const fs::path file = dir.Path() / "u.txt";
    // With index 28, the save converts the kCpWindows1250 text to UTF-8, prefixes the UTF-8 mark
    // and writes the final "\n" as well.
    ASSERT_TRUE(SaveTextDocument(file, "a\n\xE8\n", 28));
    EXPECT_EQ(TTempDir::Read(file),
        "\xEF\xBB\xBF"
        "a\n\xC4\x8D\n");
    // UCS-2LE gets its FF FE mark, and each character of CRLF becomes two bytes.
    ASSERT_TRUE(SaveTextDocument(file, "A\r\n", 31));
    EXPECT_EQ(TTempDir::Read(file),
        "\xFF\xFE"
        "A\0\r\0\n\0"s);
    ASSERT_TRUE(SaveTextDocument(file, "\xE8\x80", 1));
    EXPECT_EQ(TTempDir::Read(file), "__") << "ISO-8859-1 holds neither c caron nor the euro";
}

TEST(DocumentFile, SafeWriteKeepsModeFollowsLinksAndLeavesNoLitter)
{
    TTempDir dir;
    // The name contains quotes and a byte that is not valid UTF-8, so the write has to pass
    // arbitrary name bytes through.
    const fs::path file = dir.Write("name with \"quotes\" and \xC4\x8D\xFF.txt", "old");
    ::chmod(file.c_str(), 0640);
    ASSERT_TRUE(WriteFileSafely(file, "new"));
    EXPECT_EQ(TTempDir::Read(file), "new");
    struct stat st { };
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    // Only the permission bits are compared; the replaced file must keep 0640.
    EXPECT_EQ(st.st_mode & 07777, 0640u);

    // 250 letters plus ".txt" make a 254-byte name.
    const fs::path longName = dir.Path() / (std::string(250, 'n') + ".txt");
    ASSERT_TRUE(WriteFileSafely(longName, "a name near the limit")) << "the temporary name must fit too";
    fs::remove(longName);

    const fs::path link = dir.Path() / "link.txt";
    fs::create_symlink(file.filename(), link);
    // Writing through a link updates its target and leaves the link itself in place as a symlink.
    ASSERT_TRUE(WriteFileSafely(link, "through the link"));
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(TTempDir::Read(file), "through the link");

    const fs::path dangling = dir.Path() / "dangling.txt";
    fs::create_symlink("created.txt", dangling);
    // Writing through a dangling link creates the file it points to.
    ASSERT_TRUE(WriteFileSafely(dangling, "made"));
    EXPECT_EQ(TTempDir::Read(dir.Path() / "created.txt"), "made");

    int entries = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(dir.Path())) {
        ++entries;
    }
    // The four entries are the quoted-name file, link.txt, dangling.txt and created.txt; the
    // long-named file was removed above.
    EXPECT_EQ(entries, 4) << "no temporary file is left behind";
}

TEST(DocumentFile, FailedWriteLeavesTheOldFile)
{
    TTempDir dir;
    const TDocumentFileResult intoFolder = WriteFileSafely(dir.Path(), "x");
    EXPECT_FALSE(intoFolder);
    EXPECT_EQ(intoFolder.reason, std::strerror(EISDIR));

    const fs::path noFolder = dir.Path() / "missing" / "a.txt";
    // A missing parent folder makes the write fail, and the result still names the file.
    const TDocumentFileResult missing = WriteFileSafely(noFolder, "x");
    EXPECT_FALSE(missing);
    EXPECT_EQ(missing.fileName, noFolder.string());
    EXPECT_FALSE(missing.reason.empty());

    {
        const THonouredPermissions honoured;
        ASSERT_TRUE(honoured.Active());
        const fs::path readOnly = dir.Write("ro.txt", "keep");
        ::chmod(readOnly.c_str(), 0444);
        EXPECT_TRUE(IsReadOnlyFile(readOnly));
        EXPECT_FALSE(WriteFileSafely(readOnly, "lost"));
        EXPECT_EQ(TTempDir::Read(readOnly), "keep");
        // ClearReadOnlyAttribute makes the file writable again, which IsReadOnlyFile then
        // confirms.
        ASSERT_TRUE(ClearReadOnlyAttribute(readOnly));
        EXPECT_FALSE(IsReadOnlyFile(readOnly));
    }
}

TEST(DocumentFile, SaveAfterTheFileWasDeleted)
{
    TTempDir dir;
    const fs::path file = dir.Write("d.txt", "old");
    // LastAccessToFile returns 0 for a missing file and a nonzero stamp otherwise.
    const std::int64_t stamp = LastAccessToFile(file);
    EXPECT_NE(stamp, 0);
    fs::remove(file);
    EXPECT_EQ(LastAccessToFile(file), 0);
    ASSERT_TRUE(SaveTextDocument(file, "again\n", 0));
    EXPECT_EQ(TTempDir::Read(file), "again\n");
    EXPECT_NE(LastAccessToFile(file), 0);
    // A stamp equal to the file's current one means unchanged, while the older stamp from before
    // the delete means changed.
    EXPECT_FALSE(HasChangedOnDisk(file, LastAccessToFile(file)));
    EXPECT_TRUE(HasChangedOnDisk(file, stamp - 1));
    EXPECT_FALSE(HasChangedOnDisk(dir.Path() / "never.txt", stamp)) << "a missing file is no outside change";
    // Names are exact: wildcard characters match only themselves.
    EXPECT_EQ(LastAccessToFile(dir.Path() / "?.txt"), 0);
    EXPECT_EQ(LastAccessToFile(dir.Path() / "*"), 0);
    // A file whose name contains wildcard characters is still found by its exact name.
    const fs::path starred = dir.Write("[a]*?.txt", "x");
    EXPECT_NE(LastAccessToFile(starred), 0);
}

TEST(DocumentFile, OpenKindAndBackupExtension)
{
    TFileTypes binary;
    binary.isBinary = true;
    TFileTypes marked = binary;
    marked.hasByteOrderMark = true;
    TFileTypes project;
    project.isProject = true;
    const TFileTypes text;
    // A binary probe result alone gives Binary, but adding a byte order mark makes the same file
    // open as Text.
    EXPECT_EQ(ChooseOpenKind(binary, false, true, false, false), TOpenKind::Binary);
    EXPECT_EQ(ChooseOpenKind(marked, false, true, false, false), TOpenKind::Text) << "UCS-2 text holds zero bytes";
    EXPECT_EQ(ChooseOpenKind(text, false, true, true, false), TOpenKind::Binary);
    EXPECT_EQ(ChooseOpenKind(text, true, false, false, true), TOpenKind::Binary);
    EXPECT_EQ(ChooseOpenKind(project, false, true, false, false), TOpenKind::Project);
    EXPECT_EQ(ChooseOpenKind(text, false, false, false, false), TOpenKind::Text);
    EXPECT_EQ(ChooseOpenKind(text, true, false, false, false), TOpenKind::Text);

    // The extension is prefixed with ".~". A name without an extension, or a dot file, gets ".~"
    // alone, and a dot in a folder name is not taken as an extension.
    EXPECT_EQ(BackupExtension("/d/a.dat"), ".~dat");
    EXPECT_EQ(BackupExtension("/d/Makefile"), ".~");
    EXPECT_EQ(BackupExtension("/d.x/.profile"), ".~");
}

TEST(DocumentFile, ChangeExtDialog)
{
    // The filter alternates descriptions and mask lists separated by '|'. The index is 1-based, so
    // 2 selects "*.pas;*.dpr".
    const std::string filter = "All files (*.*)|*.*|Pascal|*.pas;*.dpr|Make|Makefile;*.mk|Odd|*.c*|Any|*";
    struct Case {
        const char* name;
        const char* file;
        int index;
        const char* result;
    };
    // Only a first mask of the form "*.ext" with no further wildcard replaces the extension.
    // "*.*", a mask without "*.", "*.c*", a bare "*" and any index outside the filter, 0 included,
    // leave the name as it was.
    const Case cases[] = {
        {"first mask of the chosen filter", "/home/u/a.txt", 2, "/home/u/a.pas"},
        {"name without extension", "/home/u/a", 2, "/home/u/a.pas"},
        {"dot in a folder name", "/home/u.v/a", 2, "/home/u.v/a.pas"},
        {"all files keeps the name", "/home/u/a.txt", 1, "/home/u/a.txt"},
        {"mask without *.", "/home/u/a.txt", 3, "/home/u/a.txt"},
        {"wildcard in the extension", "/home/u/a.txt", 4, "/home/u/a.txt"},
        {"bare star", "/home/u/a.txt", 5, "/home/u/a.txt"},
        {"index past the filter", "/home/u/a.txt", 9, "/home/u/a.txt"},
        {"index 0", "/home/u/a.txt", 0, "/home/u/a.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ChangeExtDialog(c.file, filter, c.index), c.result);
    }
    // An empty filter leaves the name unchanged.
    EXPECT_EQ(ChangeExtDialog("a.txt", "", 2), "a.txt");
    // '*' and '\' are dropped and the number is appended, so "Un*ti\\tled" with 3 gives
    // "Untitled3".
    EXPECT_EQ(UntitledName("Un*ti\\tled", 3), "Untitled3");
}

// With a UTF-8 buffer, a file opened without a mark or an asked charset is
// UTF-8 when it is valid UTF-8 and in the locale language's code page
// otherwise; saving it untouched writes the bytes it had.
TEST(DocumentFile, Utf8BufferDetectsTheCharsetOfUnmarkedFiles)
{
    TSystemCodePageGuard guard(kCpUtf8);
    TTempDir dir;
    // The UTF-8 list index is looked up with GetCPIndex instead of being written as a number.
    const int utf8 = GetCPIndex(kCpUtf8);
    struct Case {
        const char* name;
        int fallback;
        std::string bytes;
        int askedIndex;
        int index;
        std::string text;
        bool mark;
    };
    // Pure ASCII keeps index 0, and valid UTF-8 is kept as it is. Invalid UTF-8 falls to the
    // fallback code page with each byte converted, so a single truncated C3 at the end turns the
    // whole file into kCpWindows1252 text. A UTF-8 mark wins even when invalid bytes follow it.
    const Case cases[] = {
        {"ASCII", kCpWindows1252, "plain\n", 0, 0, "plain\n", false},
        {"UTF-8",
            kCpWindows1250,
            "caf\xC3\xA9 \xE2\x86\x92 \xC5\x81\xC3\xB3"
            "d\xC5\xBA \xE6\xBC\xA2\n",
            0,
            0,
            "caf\xC3\xA9 \xE2\x86\x92 \xC5\x81\xC3\xB3"
            "d\xC5\xBA \xE6\xBC\xA2\n",
            false},
        {"UTF-8 from the dialog's system entry", kCpWindows1252, "\xC5\xBE", utf8, utf8, "\xC5\xBE", false},
        {"Latin-1", kCpWindows1252, "caf\xE9\n", 0, GetCPIndex(kCpWindows1252), "caf\xC3\xA9\n", false},
        {"Windows-1250",
            kCpWindows1250,
            "\xA3\xF3"
            "d\x9F\n",
            utf8,
            GetCPIndex(kCpWindows1250),
            "\xC5\x81\xC3\xB3"
            "d\xC5\xBA\n",
            false},
        {"broken UTF-8",
            kCpWindows1252,
            "caf\xC3\xA9 \xC3",
            0,
            GetCPIndex(kCpWindows1252),
            "caf\xC3\x83\xC2\xA9 \xC3\x83",
            false},
        {"undefined byte becomes its stand-in",
            kCpWindows1252,
            "a\x81",
            0,
            GetCPIndex(kCpWindows1252),
            "a\xC2\x81",
            false},
        {"mark wins: invalid bytes kept",
            kCpWindows1252,
            "\xEF\xBB\xBF"
            "a\xE9\n",
            0,
            utf8,
            "a\xE9\n",
            true},
        {"UCS-2LE converted, inner U+FEFF kept",
            kCpWindows1252,
            "\xFF\xFE"
            "A\0\xFF\xFE\x41\x01"s,
            0,
            GetCPIndex(kCpUcs2LE),
            "A\xEF\xBB\xBF\xC5\x81",
            true},
        {"asked single-byte charset",
            kCpWindows1252,
            "\xE8",
            GetCPIndex(kCpIso8859_2),
            GetCPIndex(kCpIso8859_2),
            "\xC4\x8D",
            false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Sets the fallback code page for this row only and restores it when the iteration ends.
        TFallbackCodePageGuard fallback(c.fallback);
        const fs::path file = dir.Write("detect.txt", c.bytes);
        const TDocumentLoad load = LoadTextDocument(file, c.askedIndex);
        ASSERT_TRUE(load.result) << load.result.reason;
        EXPECT_EQ(load.codePageIndex, c.index);
        EXPECT_EQ(load.text, c.text);
        EXPECT_EQ(load.byteOrderMark, c.mark);
        EXPECT_FALSE(load.lossy);
        // Saving with the index and mark flag the load reported must reproduce the original bytes,
        // mark included.
        ASSERT_TRUE(SaveTextDocument(file, load.text.View(), load.codePageIndex, load.byteOrderMark));
        EXPECT_EQ(TTempDir::Read(file), c.bytes);
    }
}

// Bytes that are no valid UTF-8, read as UTF-8 (a reload in UTF-8, or a
// marked file), stay in the buffer as they are and are written back so.
TEST(DocumentFile, Utf8BufferKeepsMalformedBytesAndNul)
{
    TSystemCodePageGuard guard(kCpUtf8);
    TTempDir dir;
    const int utf8 = GetCPIndex(kCpUtf8);
    // Each of these is loaded both without and with a leading UTF-8 mark.
    const std::string cases[] = {
        "line \xE2\x82\nnext \xF0\x9F\x98", // truncated at a line's end and at the file's end
        "overlong \xC0\xAF \xE0\x80\xAF\n",
        "surrogate \xED\xA0\x80\n",
        "inner mark \xEF\xBB\xBF here\n",
        "nul \0 byte\n"s,
    };
    for (const std::string& bytes : cases) {
        SCOPED_TRACE(bytes);
        for (const bool marked : {false, true}) {
            const std::string file = (marked ? "\xEF\xBB\xBF" : "") + bytes;
            const fs::path path = dir.Write("kept.txt", file);
            // The third argument equals marked, so the mark is honoured only when the file
            // actually has one.
            const TDocumentLoad load = LoadTextDocument(path, utf8, marked);
            // The text must equal the bytes minus any mark, with malformed sequences and NUL kept
            // unchanged.
            EXPECT_EQ(load.text, bytes);
            EXPECT_FALSE(load.lossy);
            ASSERT_TRUE(SaveTextDocument(path, load.text.View(), load.codePageIndex, load.byteOrderMark));
            EXPECT_EQ(TTempDir::Read(path), file);
        }
    }
}

// A UTF-8 buffer saved into a single-byte charset: characters it holds are
// converted, bytes that were kept as themselves go back unchanged.
TEST(DocumentFile, Utf8BufferSavesIntoSingleByteCharsets)
{
    TSystemCodePageGuard guard(kCpUtf8);
    TTempDir dir;
    const fs::path file = dir.Path() / "cz.txt";
    // Characters that kCpWindows1250 holds are converted, and the lone FF byte, which was never
    // valid UTF-8, goes back unchanged.
    ASSERT_TRUE(SaveTextDocument(file, "\xC5\xBElu\xC5\xA5ou\xC4\x8Dk\xC3\xBD \xFF\n", GetCPIndex(kCpWindows1250)));
    EXPECT_EQ(TTempDir::Read(file), "\x9Elu\x9Dou\xE8k\xFD \xFF\n");
    ASSERT_TRUE(SaveTextDocument(file, "\xE6\xBC\xA2\n", GetCPIndex(kCpWindows1250)));
    // A character the charset lacks is written as '_'.
    EXPECT_EQ(TTempDir::Read(file), "_\n");
    // The buffer's own charset gets its mark only when asked.
    ASSERT_TRUE(SaveTextDocument(file, "x\n", GetCPIndex(kCpUtf8), false));
    EXPECT_EQ(TTempDir::Read(file), "x\n");
    ASSERT_TRUE(SaveTextDocument(file, "x\n", GetCPIndex(kCpUtf8), true));
    EXPECT_EQ(TTempDir::Read(file), "\xEF\xBB\xBFx\n");
}

} // namespace
} // namespace quillet
