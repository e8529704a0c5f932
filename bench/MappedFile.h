// A whole file mapped read-only, for the plain modes that read their input
// as grep does: no buffer to fill and no copy of the text.
#pragma once

#include <cstddef>
#include <fcntl.h>
#include <string_view>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quillet::bench {

class TMappedFile {
public:
    explicit TMappedFile(const char* name)
    {
        const int fd = ::open(name, O_RDONLY | O_CLOEXEC);
        struct stat st { };
        if (fd < 0 || ::fstat(fd, &st) != 0) {
            if (fd >= 0) {
                ::close(fd);
            }
            return;
        }
        m_size = static_cast<std::size_t>(st.st_size);
        m_ok = true;
        if (m_size > 0) {
            void* data = ::mmap(nullptr, m_size, PROT_READ, MAP_PRIVATE, fd, 0);
            m_ok = data != MAP_FAILED;
            m_data = m_ok ? static_cast<const char*>(data) : nullptr;
        }
        ::close(fd);
    }
    ~TMappedFile()
    {
        if (m_data != nullptr) {
            ::munmap(const_cast<char*>(m_data), m_size);
        }
    }
    TMappedFile(const TMappedFile&) = delete;
    TMappedFile& operator=(const TMappedFile&) = delete;
    bool Ok() const { return m_ok; }
    std::string_view Text() const { return {m_data, m_data ? m_size : 0}; }

private:
    const char* m_data = nullptr;
    std::size_t m_size = 0;
    bool m_ok = false;
};

} // namespace quillet::bench
