/*
 * Backs the test folder fixture and path helpers: the constructor creates a uniquely named folder
 * through mkdtemp, Write and Read move raw bytes in and out, and the destructor deletes the tree.
 * The path helpers join onto roots fixed at build time.
 */
#include "support/TempDir.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace quillet::test {

TTempDir::TTempDir()
{
    // mkdtemp overwrites the XXXXXX tail in place, so pattern then holds the created folder's
    // name.
    std::string pattern = (std::filesystem::temp_directory_path() / "quillet-test-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("cannot create a temporary folder");
    }
    m_path = pattern;
}

TTempDir::~TTempDir()
{
    std::error_code ignored;
    // Owner rights come back first so remove_all can enter the folder even if a test took them
    // away; errors are swallowed so the destructor never throws.
    std::filesystem::permissions(m_path, std::filesystem::perms::owner_all, ignored);
    std::filesystem::remove_all(m_path, ignored);
}

std::filesystem::path TTempDir::Write(std::string_view name, std::string_view bytes) const
{
    const std::filesystem::path file = m_path / name;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return file;
}

std::string TTempDir::Read(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::filesystem::path DataPath(std::string_view relative)
{
    const char* root = std::getenv("QUILLET_TEST_DATA");
    // QUILLET_TEST_DATA in the environment overrides the built-in data root.
    return std::filesystem::path(root != nullptr ? root : QUILLET_TEST_DATA) / relative;
}

std::filesystem::path SourcePath(std::string_view relative)
{
    return std::filesystem::path(QUILLET_SOURCE_DIR) / relative;
}

std::filesystem::path BinaryPath(std::string_view relative)
{
    return std::filesystem::path(QUILLET_BINARY_DIR) / relative;
}

} // namespace quillet::test
