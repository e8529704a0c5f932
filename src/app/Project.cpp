/*
 * Keeps a project as an INI document that is also its only store of entries. The General section
 * holds Signature, FilesCount and ActiveFile, and entry i lives in section "File<i>" with Name,
 * Open, Type and an optional CodePage. m_count and m_activeFile mirror the General keys, and
 * WriteCount writes them back after each change. Parse checks the signature and then Normalize
 * limits the counts and makes names absolute; Serialize writes names relative to the target file's
 * folder. Indexes start at 1, and any index outside 1..m_count is ignored or gives an empty
 * result.
 */
#include "app/Project.h"

#include "platform/posix/PosixFileSystem.h"

#include <algorithm>
#include <charconv>
#include <iterator>

namespace quillet {
namespace fs = std::filesystem;

namespace {

constexpr std::string_view kGeneral = "General";

// Entries beyond this many are not believed: a damaged count cannot make the
// program walk millions of empty sections.
constexpr int kMaxEntries = 1'000'000;

// Returns the fallback for a missing key, for text with anything but spaces around an integer,
// such as "3x", and for a value out of int range.
int ToInt(const std::string* text, int fallback)
{
    if (text == nullptr) {
        return fallback;
    }
    std::string_view view = *text;
    while (!view.empty() && view.front() == ' ') {
        view.remove_prefix(1);
    }
    while (!view.empty() && view.back() == ' ') {
        view.remove_suffix(1);
    }
    int value = 0;
    const auto [end, error] = std::from_chars(view.data(), view.data() + view.size(), value);
    return error == std::errc() && end == view.data() + view.size() ? value : fallback;
}

// ASCII-only upper-casing, used for the case-insensitive signature compare.
std::string Upper(std::string_view text)
{
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) {
        return static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    });
    return out;
}

// Number n of a section named "File<n>" (any case), 0 for other names.
int FileSectionNumber(std::string_view name)
{
    // "File12" and "file12" give 12. "File", "File0", "File-3" and "File+3" give 0, because
    // from_chars refuses '+' and the value must be positive.
    if (name.size() <= 4 || TIniDocument::Lower(name.substr(0, 4)) != "file") {
        return 0;
    }
    int value = 0;
    const std::string_view digits = name.substr(4);
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    return error == std::errc() && end == digits.data() + digits.size() && value > 0 ? value : 0;
}

} // namespace

// Example: folder "/home/p" and stored "..\sub\a.txt" give "/home/sub/a.txt". Backslashes become
// slashes first, and an empty name stays empty.
std::string AbsoluteProjectName(std::string_view stored, const fs::path& folder)
{
    std::string name(stored);
    std::replace(name.begin(), name.end(), '\\', '/');
    if (name.empty()) {
        return name;
    }
    const fs::path path = name.front() == '/' ? fs::path(name) : folder / name;
    // lexically_normal drops "." and pairs ".." with the segment before it; a
    // ".." at the root stays at the root. A name ending in ".." keeps no
    // trailing slash, so it reads back the same after being written relative.
    std::string normal = path.lexically_normal().string();
    if (normal.size() > 1 && normal.back() == '/') {
        normal.pop_back();
    }
    return normal;
}

// Relative names and an empty folder leave the name unchanged. Example: "/home/sub/a.txt" with
// folder "/home/p" gives "../sub/a.txt", written with '/' separators.
std::string RelativeProjectName(std::string_view name, const fs::path& folder)
{
    if (name.empty() || name.front() != '/' || folder.empty()) {
        return std::string(name);
    }
    const fs::path relative = fs::path(name).lexically_normal().lexically_relative(folder.lexically_normal());
    // Every member is stored relative, however far up it lies, so a tree moved
    // as a whole keeps working; only a name with no relative form stays absolute.
    if (relative.empty() || relative == ".") {
        return std::string(name);
    }
    return relative.generic_string();
}

// An empty name, or one holding any of / < > " ? * | \, is refused.
bool IsValidProjectName(std::string_view name)
{
    return !name.empty() && name.find_first_of("/<>\"?*|\\") == std::string_view::npos;
}

// ---- construction --------------------------------------------------------------------

TProject TProject::New(std::string projectName)
{
    // A new project gets the signature and the General counts at once, so it serializes as a
    // loadable file even with no entries.
    TProject project;
    project.m_projectName = std::move(projectName);
    project.m_ini.Set(kGeneral, "Signature", kSignature);
    project.WriteCount();
    return project;
}

std::optional<TProject> TProject::Parse(std::string_view text, const fs::path& file)
{
    TProject project;
    project.m_ini = TIniDocument::Parse(text);
    // The signature compare ignores ASCII case; a missing or different signature makes the text
    // not a project.
    const std::string* signature = project.m_ini.Find(kGeneral, "Signature");
    if (signature == nullptr || Upper(*signature) != Upper(kSignature)) {
        return std::nullopt;
    }
    project.m_fileName = file;
    project.Normalize(file.parent_path());
    // Cleared after Normalize, so the keys it rewrites do not mark a freshly loaded project as
    // changed.
    project.m_modified = false;
    return project;
}

std::optional<TProject> TProject::Load(const fs::path& file)
{
    // A named pipe or device is refused rather than read until it ends.
    const TFileRead read = SystemFileSystem().ReadFile(file);
    if (!read.status) {
        return std::nullopt;
    }
    return Parse(read.bytes, file);
}

void TProject::Normalize(const fs::path& folder)
{
    // The count says how many entries there are, but a damaged file may claim
    // more sections than it holds (or a negative number): count only up to the
    // highest "File<n>" section present.
    int highest = 0;
    for (const std::string& section : m_ini.SectionNames()) {
        highest = std::max(highest, FileSectionNumber(section));
    }
    // Example: FilesCount "5" with only File1 to File3 present gives 3, and "-2" gives 0.
    // ActiveFile is then kept only if it names one of the counted entries.
    m_count = std::clamp(ToInt(m_ini.Find(kGeneral, "FilesCount"), 0), 0, std::min(highest, kMaxEntries));
    const int active = ToInt(m_ini.Find(kGeneral, "ActiveFile"), 0);
    m_activeFile = active >= 1 && active <= m_count ? active : 0;
    WriteCount();
    // Names become absolute against the project file's folder; empty names are left as they are.
    for (int i = 1; i <= m_count; ++i) {
        if (const std::string* name = m_ini.Find(Section(i), "Name"); name != nullptr && !name->empty()) {
            m_ini.Set(Section(i), "Name", AbsoluteProjectName(*name, folder));
        }
    }
}

std::string TProject::Serialize(const fs::path& file) const
{
    // Works on a copy, so the in-memory names stay absolute. Names are made relative to the folder
    // of the file being written, which can differ from the current file name.
    TIniDocument copy = m_ini;
    const fs::path folder = file.parent_path();
    for (int i = 1; i <= m_count; ++i) {
        if (const std::string* name = copy.Find(Section(i), "Name"); name != nullptr) {
            copy.Set(Section(i), "Name", RelativeProjectName(*name, folder));
        }
    }
    return copy.Serialize();
}

TDocumentFileResult TProject::SaveTo(const fs::path& file)
{
    // The file name and the modified flag change only when the write succeeds.
    const TDocumentFileResult result = WriteFileSafely(file, Serialize(file));
    if (result) {
        m_fileName = file;
        m_modified = false;
    }
    return result;
}

std::string TProject::RootText() const
{
    return m_fileName.empty() ? m_projectName : m_fileName.string();
}

// ---- entries -----------------------------------------------------------------------

std::string TProject::Section(int i)
{
    // Entry 3 lives in section "File3".
    return "File" + std::to_string(i);
}

void TProject::WriteCount()
{
    m_ini.Set(kGeneral, "FilesCount", std::to_string(m_count));
    // An active entry of 0 is written as "0" only when the key already exists, so a project that
    // never had an active entry does not gain the key.
    if (m_activeFile > 0) {
        m_ini.Set(kGeneral, "ActiveFile", std::to_string(m_activeFile));
    } else if (m_ini.Find(kGeneral, "ActiveFile") != nullptr) {
        m_ini.Set(kGeneral, "ActiveFile", "0");
    }
}

std::string TProject::Name(int i) const
{
    const std::string* value = i >= 1 && i <= m_count ? m_ini.Find(Section(i), "Name") : nullptr;
    return value != nullptr ? *value : std::string();
}

bool TProject::IsOpen(int i) const
{
    return i >= 1 && i <= m_count && ToInt(m_ini.Find(Section(i), "Open"), 0) == 1;
}

int TProject::Type(int i) const
{
    // Any Type other than kProjectBinary, including a missing or unparsable one, reads as text.
    return i >= 1 && i <= m_count && ToInt(m_ini.Find(Section(i), "Type"), 0) == kProjectBinary ? kProjectBinary
                                                                                                : kProjectText;
}

std::string TProject::CodePage(int i) const
{
    const std::string* value = i >= 1 && i <= m_count ? m_ini.Find(Section(i), "CodePage") : nullptr;
    return value != nullptr ? *value : std::string();
}

void TProject::SetActiveFile(int i)
{
    // An index out of range clears the active entry. Unlike the other setters, this does not set
    // the modified flag.
    const int active = i >= 1 && i <= m_count ? i : 0;
    if (active != m_activeFile) {
        m_activeFile = active;
        WriteCount();
    }
}

void TProject::SetName(int i, const std::string& name)
{
    if (i >= 1 && i <= m_count && Name(i) != name) {
        m_ini.Set(Section(i), "Name", name);
        m_modified = true;
    }
}

void TProject::SetOpen(int i, bool open)
{
    const std::string* value = i >= 1 && i <= m_count ? m_ini.Find(Section(i), "Open") : nullptr;
    // A missing Open key counts as a change, so it is written even when the value would be "0".
    if (i >= 1 && i <= m_count && (value == nullptr || *value != (open ? "1" : "0"))) {
        m_ini.Set(Section(i), "Open", open ? "1" : "0");
        m_modified = true;
    }
}

void TProject::SetType(int i, int type)
{
    const std::string text = std::to_string(type == kProjectBinary ? kProjectBinary : kProjectText);
    const std::string* value = i >= 1 && i <= m_count ? m_ini.Find(Section(i), "Type") : nullptr;
    if (i >= 1 && i <= m_count && (value == nullptr || *value != text)) {
        m_ini.Set(Section(i), "Type", text);
        m_modified = true;
    }
}

void TProject::SetCodePage(int i, std::string_view charsetId)
{
    if (i < 1 || i > m_count || CodePage(i) == charsetId) {
        return;
    }
    if (charsetId.empty()) {
        // The INI text has no single-key removal: rebuild the section without it.
        const auto values = m_ini.Values(Section(i));
        m_ini.EraseSection(Section(i));
        for (const auto& [key, value] : values) {
            // The key compare ignores case, so a "CODEPAGE" key is dropped as well.
            if (TIniDocument::Lower(key) != "codepage") {
                m_ini.Set(Section(i), key, value);
            }
        }
    } else {
        m_ini.Set(Section(i), "CodePage", charsetId);
    }
    m_modified = true;
}

int TProject::Add(const std::string& name, bool open, int type, std::string_view charsetId)
{
    // A project with 2 entries adds entry 3 and returns 3.
    const int i = m_count + 1;
    // A section of that number left by a damaged file must not lend its keys.
    m_ini.EraseSection(Section(i));
    m_count = i;
    WriteCount();
    m_ini.Set(Section(i), "Name", name);
    m_ini.Set(Section(i), "Open", open ? "1" : "0");
    m_ini.Set(Section(i), "Type", std::to_string(type == kProjectBinary ? kProjectBinary : kProjectText));
    if (!charsetId.empty()) {
        m_ini.Set(Section(i), "CodePage", charsetId);
    }
    m_modified = true;
    return i;
}

void TProject::Remove(int i)
{
    if (i < 1 || i > m_count) {
        return;
    }
    // Shifts each later section down by one. With 4 entries, removing 2 copies File3 to File2 and
    // File4 to File3, then erases File4. An active entry of 3 becomes 2, and removing the active
    // entry clears it.
    for (int k = i; k < m_count; ++k) {
        const auto next = m_ini.Values(Section(k + 1));
        m_ini.EraseSection(Section(k));
        for (const auto& [key, value] : next) {
            m_ini.Set(Section(k), key, value);
        }
    }
    m_ini.EraseSection(Section(m_count));
    if (m_activeFile == i) {
        m_activeFile = 0;
    } else if (m_activeFile > i) {
        --m_activeFile;
    }
    --m_count;
    WriteCount();
    m_modified = true;
}

int TProject::GetProjectIndex(std::string_view name) const
{
    if (name.empty()) {
        return -1;
    }
    // Compares the stored names exactly and case-sensitively; in memory these are absolute after
    // Normalize. Returns the first match, or -1 for an empty name or no match.
    for (int i = 1; i <= m_count; ++i) {
        const std::string* value = m_ini.Find(Section(i), "Name");
        if (value != nullptr && *value == name) {
            return i;
        }
    }
    return -1;
}

} // namespace quillet
