// Reading and writing document files: the probe that tells text, binary and
// project apart, loading with conversion into the system code page, and the
// converted save through a temporary file.
#include "core/DocumentFile.h"

#include "core/CharsetConversion.h"
#include "core/CodePages.h"
#include "core/DocumentPrefetch.h"
#include "core/Unicode.h"
#include "platform/posix/PosixFileSystem.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace quillet {

namespace fs = std::filesystem;

namespace {

// At most this many leading bytes are probed, so a control byte or byte-order mark further in is
// not seen; TFileTypes documents the same 50.
constexpr std::size_t kProbeSize = 50;
// It is compared with the upper-cased value of the Signature key, so it must itself stay
// upper-case or no file would match.
constexpr std::string_view kProjectSignature = "QUILLET PROJECT FILE";
// A project file is small; more than this is not read for its signature.
constexpr std::size_t kProjectProbeLimit = 1 << 20;

// A failed result carrying the file's name and the reason text.
TDocumentFileResult Failure(const fs::path& file, std::string reason)
{
    return TDocumentFileResult{false, file.string(), std::move(reason)};
}

// Each byte goes through unsigned char before toupper, since a negative char value (bytes from
// 0x80 up) is undefined for it.
std::string AsciiUpper(std::string_view text)
{
    std::string out(text);
    for (char& c : out) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return out;
}

// A trailing CR is dropped as well as blanks, but a leading CR is kept.
std::string_view TrimBlanks(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) {
        s.remove_prefix(1);
    }
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) {
        s.remove_suffix(1);
    }
    return s;
}

// Reads up to limit bytes (the whole file when limit is 0).
bool ReadFile(const fs::path& file, std::size_t limit, std::string& out, std::string& reason)
{
    // The limit is passed on to the file system read; out is assigned the read's bytes whether or
    // not it succeeded, and reason takes its status text.
    TFileRead read = SystemFileSystem().ReadFile(file, limit);
    out.assign(read.bytes.View());
    reason = std::move(read.status.reason);
    return read.status.Ok();
}

// True when the INI text has [General] Signature = the project signature,
// compared upper-cased. Section and key names ignore case, as INI readers do.
bool HasProjectSignature(std::string_view text)
{
    bool inGeneral = false;
    std::size_t pos = 0;
    // The loop runs while pos is at most the size, so a last line without a line end is still
    // read; pos then passes the size and the loop ends. The empty piece between CR and LF is
    // skipped like any blank line.
    while (pos <= text.size()) {
        std::size_t end = text.find_first_of("\r\n", pos);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        const std::string_view line = TrimBlanks(text.substr(pos, end - pos));
        pos = end + 1;
        // Blank lines and lines starting with ';' are comments.
        if (line.empty() || line.front() == ';') {
            continue;
        }
        if (line.front() == '[') {
            // A '[' line without ']' leaves no section active, so its keys are ignored until the
            // next valid header; "[ general ]" counts as General.
            const std::size_t close = line.find(']');
            inGeneral =
                close != std::string_view::npos && AsciiUpper(TrimBlanks(line.substr(1, close - 1))) == "GENERAL";
            continue;
        }
        const std::size_t eq = line.find('=');
        // Keys before any section header or outside General, and lines without '=', are skipped.
        if (!inGeneral || eq == std::string_view::npos) {
            continue;
        }
        if (AsciiUpper(TrimBlanks(line.substr(0, eq))) == "SIGNATURE") {
            // The first Signature key decides.
            return AsciiUpper(TrimBlanks(line.substr(eq + 1))) == kProjectSignature;
        }
    }
    return false;
}

bool ProjectTest(const fs::path& file)
{
    // The extension test ignores case and comes first, so only .qpr files are read; a failed read
    // counts as no project, and a signature past the first MiB is not found.
    if (AsciiUpper(file.extension().string()) != ".QPR") {
        return false;
    }
    std::string text;
    std::string reason;
    return ReadFile(file, kProjectProbeLimit, text, reason) && HasProjectSignature(text);
}

// A byte-order mark and the charset it fixes.
struct TMark {
    std::string_view bytes;
    int charset;
};

// Tested in this order: FF FE 00 00 before FF FE.
const std::array<TMark, 5> kMarks = {{
    {std::string_view("\xFE\xFF", 2), kCpUcs2BE},
    {std::string_view("\xFF\xFE\x00\x00", 4), kCpUcs4LE},
    {std::string_view("\xFF\xFE", 2), kCpUcs2LE},
    {std::string_view("\xEF\xBB\xBF", 3), kCpUtf8},
    {std::string_view("\x00\x00\xFE\xFF", 4), kCpUcs4BE},
}};

// Tab, LF and CR (9, 10, 13) are allowed; a zero byte counts, so Unicode text of 2 or 4 bytes per
// character reads as binary here and ChooseOpenKind lets its byte-order mark keep it text.
bool IsControlByte(unsigned char b)
{
    return b <= 8 || b == 11 || b == 12 || (b >= 14 && b <= 31);
}

} // namespace

TFileTypes GetFileTypes(const fs::path& file)
{
    TFileTypes types;
    std::string head;
    std::string reason;
    // A missing or unreadable file keeps every flag false and charset 0.
    if (!ReadFile(file, kProbeSize, head, reason)) {
        return types;
    }
    types.isBinary = std::any_of(head.begin(), head.end(), [](char c) {
        return IsControlByte(static_cast<unsigned char>(c));
    });
    // The first mark in table order wins: FF FE 00 00 matches UCS-4 LE before the shorter FF FE
    // can match UCS-2 LE.
    for (const TMark& mark : kMarks) {
        if (head.size() >= mark.bytes.size() && head.compare(0, mark.bytes.size(), mark.bytes) == 0) {
            types.hasByteOrderMark = true;
            types.charset = mark.charset;
            break;
        }
    }
    // The project test reads the file a second time, up to its own limit.
    if (!types.isBinary && !types.hasByteOrderMark) {
        types.isProject = ProjectTest(file);
    }
    return types;
}

bool IsProject(const fs::path& file)
{
    return GetFileTypes(file).isProject;
}

TOpenKind ChooseOpenKind(const TFileTypes& types, bool isNew, bool fileExists, bool asBinary, bool hasSourceView)
{
    // The binary-content test applies only to an existing file being opened; example: a UCS-2 file
    // is binary by its zero bytes but has a mark, so it falls through to Text.
    if (hasSourceView || asBinary || (!isNew && fileExists && types.isBinary && !types.hasByteOrderMark)) {
        return TOpenKind::Binary;
    }
    // isProject is false whenever the probe could not read the file.
    if (!isNew && types.isProject) {
        return TOpenKind::Project;
    }
    return TOpenKind::Text;
}

std::size_t LineOfOffset(std::string_view text, std::size_t offset)
{
    std::size_t line = 0;
    offset = std::min(offset, text.size());
    for (std::size_t i = 0; i < offset; ++i) {
        if (text[i] == '\n' || (text[i] == '\r' && (i + 1 >= text.size() || text[i + 1] != '\n'))) {
            ++line;
        }
    }
    return line;
}

TTextCharset DetectTextCharset(std::string_view bytes, int codePageIndex, bool detect)
{
    TTextCharset charset;
    // An index outside the list is treated as entry 0, the system code page.
    charset.codePageIndex = codePageIndex >= 0 && codePageIndex < kCodePageCount ? codePageIndex : 0;
    charset.codePage = GetCodePage(charset.codePageIndex);
    // The search runs even without detect, but its result is used only with detect.
    const auto mark = std::find_if(kMarks.begin(), kMarks.end(), [bytes](const TMark& m) {
        return bytes.starts_with(m.bytes);
    });
    if (detect && mark != kMarks.end()) {
        charset.codePage = mark->charset;
        // GetCPIndex gives 0 when the mark's charset is not in the list.
        charset.codePageIndex = GetCPIndex(mark->charset);
    } else if (detect && GetSystemCodePage() == kCpUtf8 && charset.codePage == kCpUtf8
        && (charset.codePageIndex == 0 || charset.codePageIndex == GetDefaultCP()) && !IsValidUtf8(bytes)) {
        // Example: with a UTF-8 buffer and entry 0, the bytes E9 74 E9 are not valid UTF-8, so the
        // fallback code page and its list entry are used; an entry naming a charset other than
        // UTF-8 is never overridden this way.
        charset.codePage = GetFallbackCodePage();
        charset.codePageIndex = GetCPIndex(charset.codePage);
    }
    // Only the chosen charset's own mark is looked for, so with detect off another charset's mark
    // stays in the bytes and byteOrderMark stays false.
    const std::string_view ownMark = ByteOrderMark(charset.codePage);
    charset.byteOrderMark = !ownMark.empty() && bytes.starts_with(ownMark);
    return charset;
}

std::optional<TConversion> ConvertToBuffer(std::string_view bytes, const TTextCharset& charset)
{
    const int systemCp = GetSystemCodePage();
    if (charset.codePage != systemCp) {
        // A UTF-8 buffer keeps every U+FEFF but a leading byte-order mark and
        // takes what a single-byte charset leaves undefined as stand-ins that
        // convert back to the same bytes.
        return ConvertCharset(
            bytes, charset.codePage, systemCp, systemCp == kCpUtf8 ? TConversionMode::Buffer : TConversionMode::Plain);
    }
    // Same charset with a mark: only the mark is cut off, which needs a copy.
    if (charset.byteOrderMark) {
        return TConversion{std::string(bytes.substr(ByteOrderMark(charset.codePage).size())), false};
    }
    // Same charset and no mark: nullopt tells the caller to keep its bytes as read.
    return std::nullopt;
}

TDocumentLoad LoadTextDocument(const fs::path& file, int codePageIndex, bool detectByteOrderMark)
{
    TDocumentLoad load;
    load.result.fileName = file.string();
    // Set before any early return, so a missing or unreadable file still reports a valid entry.
    load.codePageIndex = codePageIndex >= 0 && codePageIndex < kCodePageCount ? codePageIndex : 0;
    std::error_code ec;
    const fs::file_status status = fs::status(file, ec);
    // Only a file known to be missing sets notFound; a status error of another kind falls through
    // to the read, which reports its own reason.
    if (status.type() == fs::file_type::not_found) {
        load.notFound = true;
        load.result = Failure(file, std::strerror(ENOENT));
        return load;
    }
    // A read prefetched for this file is used when there is one; otherwise the whole file is read
    // now.
    std::optional<TFileRead> prefetched = TakePrefetchedDocument(file);
    TFileRead read = prefetched ? std::move(*prefetched) : SystemFileSystem().ReadFile(file);
    if (!read.status) {
        load.result = Failure(file, read.status.reason);
        return load;
    }
    const TTextCharset charset = DetectTextCharset(read.bytes, load.codePageIndex, detectByteOrderMark);
    load.codePageIndex = charset.codePageIndex;
    load.byteOrderMark = charset.byteOrderMark;
    if (std::optional<TConversion> conversion = ConvertToBuffer(read.bytes, charset)) {
        load.text = TFileBytes(std::move(conversion->bytes));
        load.lossy = conversion->lossy;
        load.lostCount = conversion->lostCount;
        // npos means nothing was lost; otherwise the offset lies in the converted text, so lines
        // are counted there.
        if (conversion->firstLost != std::string::npos) {
            load.firstLostLine = LineOfOffset(load.text.View(), conversion->firstLost);
        }
        // False when the charset matched and only a byte-order mark was removed.
        load.converted = charset.codePage != GetSystemCodePage();
    } else {
        load.text = std::move(read.bytes); // the read buffer itself, not a copy
    }
    load.readOnlyFile = IsReadOnlyFile(file);
    return load;
}

TDocumentFileResult SaveTextDocument(const fs::path& file, std::string_view text, int codePageIndex, bool byteOrderMark)
{
    const int systemCp = GetSystemCodePage();
    // GetCodePage turns an index outside the list into the system code page.
    const int charset = GetCodePage(codePageIndex);
    const std::string_view mark = byteOrderMark ? ByteOrderMark(charset) : std::string_view();
    // Same charset without a mark: the buffer bytes are written unchanged, with no copy.
    if (charset == systemCp && mark.empty()) {
        return WriteFileSafely(file, text);
    }
    // The mark belongs to the target charset and goes before the text; the conversion's loss
    // fields are not looked at here.
    std::string bytes(mark);
    if (charset == systemCp) {
        bytes += text;
    } else {
        bytes += ConvertCharset(
            text, systemCp, charset, systemCp == kCpUtf8 ? TConversionMode::Buffer : TConversionMode::Plain)
                     .bytes;
    }
    return WriteFileSafely(file, bytes);
}

// Success carries an empty reason; failure carries the file system's reason.
TDocumentFileResult WriteFileSafely(const fs::path& file, std::string_view bytes)
{
    const TFileStatus status = SystemFileSystem().WriteFile(file, bytes);
    return status ? TDocumentFileResult{true, file.string(), {}} : Failure(file, status.reason);
}

TDocumentFileResult WriteFileSafelyWith(const fs::path& file, const std::function<std::string(int fd)>& fill)
{
    const TFileStatus status = SystemFileSystem().WriteFileWith(file, fill);
    return status ? TDocumentFileResult{true, file.string(), {}} : Failure(file, status.reason);
}

std::int64_t LastAccessToFile(const fs::path& file)
{
    struct stat st { };
    // stat follows a symbolic link; for a dangling link lstat gives the link's own time; when both
    // fail the result is 0.
    if (::stat(file.c_str(), &st) != 0 && ::lstat(file.c_str(), &st) != 0) {
        return 0;
    }
    // Seconds are scaled to nanoseconds: 2 s and 5 ns give 2000000005.
    return static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
}

bool HasChangedOnDisk(const fs::path& file, std::int64_t recordedStamp)
{
    const std::int64_t stamp = LastAccessToFile(file);
    // A file that is gone (stamp 0) is never reported as changed.
    return stamp != 0 && stamp != recordedStamp;
}

bool IsReadOnlyFile(const fs::path& file)
{
    std::error_code ec;
    // A missing file is not read-only; AT_EACCESS checks with the effective user and group IDs.
    return fs::exists(file, ec) && ::faccessat(AT_FDCWD, file.c_str(), W_OK, AT_EACCESS) != 0;
}

bool IsWriteProtected(const fs::path& file)
{
    if (IsReadOnlyFile(file)) {
        return true;
    }
    // A bare name is checked against the current folder; making and renaming the temporary file
    // needs write and search permission there. A folder that does not exist gives false.
    const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
    std::error_code ec;
    return fs::is_directory(folder, ec) && ::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) != 0;
}

TDocumentFileResult ClearReadOnlyAttribute(const fs::path& file)
{
    struct stat st { };
    // All permission bits, including set-user-ID, set-group-ID and sticky, are kept and the
    // owner's write bit is added; errno comes from whichever call failed.
    if (::stat(file.c_str(), &st) != 0 || ::chmod(file.c_str(), (st.st_mode & 07777) | S_IWUSR) != 0) {
        return Failure(file, std::strerror(errno));
    }
    return TDocumentFileResult{true, file.string(), {}};
}

std::string UntitledName(std::string_view baseName, int counter)
{
    std::string name;
    for (char c : baseName) {
        // Example: the base name "Untitled*" with counter 3 gives "Untitled3".
        if (c != '*' && c != '\\') {
            name += c;
        }
    }
    return name + std::to_string(counter);
}

std::string BackupExtension(const fs::path& file)
{
    const std::string ext = file.extension().string();
    // extension() keeps its leading dot, which substr(1) drops: ".dat" gives ".~dat"; a name like
    // ".profile" has no extension and gets ".~".
    return ext.empty() ? ".~" : ".~" + ext.substr(1);
}

std::string ChangeExtDialog(std::string_view fileName, std::string_view filter, int filterIndex)
{
    if (filterIndex < 1 || filter.empty()) {
        return std::string(fileName);
    }
    // Fields alternate description, mask; the index-th mask is field 2 * index - 1.
    std::size_t fieldStart = 0;
    std::string_view mask;
    bool found = false;
    // An empty trailing field is still visited because the loop runs while fieldStart is at most
    // the size; an index past the last mask leaves found false.
    for (int field = 0; fieldStart <= filter.size(); ++field) {
        std::size_t bar = filter.find('|', fieldStart);
        if (bar == std::string_view::npos) {
            bar = filter.size();
        }
        if (field == 2 * filterIndex - 1) {
            mask = filter.substr(fieldStart, bar - fieldStart);
            found = true;
            break;
        }
        fieldStart = bar + 1;
    }
    if (!found) {
        return std::string(fileName);
    }
    // Only the first of several masks separated by ';' is used: "*.pas;*.pp" gives "*.pas".
    mask = mask.substr(0, mask.find(';'));
    mask = TrimBlanks(mask);
    // Masks such as "*.*", "*." or "*.t?t" name no single extension and leave the name alone.
    if (mask.size() < 3 || mask.substr(0, 2) != "*." || mask.find_first_of("*?[", 2) != std::string_view::npos) {
        return std::string(fileName);
    }
    const std::string_view ext = mask.substr(1); // ".pas"
    const std::size_t slash = fileName.find_last_of('/');
    const std::size_t nameStart = slash == std::string_view::npos ? 0 : slash + 1;
    std::size_t dot = fileName.find_last_of('.');
    // A dot in a folder name or one that starts the name (".profile") is no extension.
    if (dot == std::string_view::npos || dot <= nameStart) {
        dot = fileName.size();
    }
    // Example: the filter "Text|*.txt|Pascal|*.pas" with index 2 turns "notes.txt" into
    // "notes.pas" and "/a/b.c/notes" into "/a/b.c/notes.pas".
    return std::string(fileName.substr(0, dot)) + std::string(ext);
}

} // namespace quillet
