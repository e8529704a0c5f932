/*
 * Provides a fixed-size buffer of trivially copyable elements that starts all zero. On Linux the
 * storage is an anonymous private mapping when it spans at least 1 MiB; otherwise it comes from
 * calloc. The element count is set once at construction and moves with the pointer on swap. Free
 * chooses between munmap and free from that same size, so the size must never change, or the
 * release would not match the allocation.
 */
#pragma once

#include "platform/HugePages.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <type_traits>
#include <utility>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace quillet {

// A fixed number of elements of a trivially copyable type, all bytes zero at
// first. A large array is mapped straight from the system's zeroed pages, so
// it takes memory only where something was written; a small one is calloc'ed.
template <typename T> class TZeroedArray {
    static_assert(std::is_trivially_copyable_v<T>);

public:
    TZeroedArray() = default;
    explicit TZeroedArray(std::size_t count)
        : m_size(count)
    {
        if (count == 0) {
            return;
        }
        // Keeps Bytes() from wrapping: with an 8-byte T, any count above SIZE_MAX / 8 would
        // multiply past SIZE_MAX.
        if (count > SIZE_MAX / sizeof(T)) {
            throw std::bad_alloc();
        }
#if defined(__linux__)
        if (Mapped()) {
            void* p = ::mmap(nullptr, Bytes(), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
            if (p == MAP_FAILED) {
                throw std::bad_alloc();
            }
            AskForHugePages(p, Bytes()); // fewer faults where it is written
            m_data = static_cast<T*>(p);
            return;
        }
#endif
        // This is also the path on other systems whatever the size, so Free there always uses
        // free.
        m_data = static_cast<T*>(std::calloc(count, sizeof(T)));
        if (m_data == nullptr) {
            throw std::bad_alloc();
        }
    }
    ~TZeroedArray()
    {
        Free();
    }
    TZeroedArray(TZeroedArray&& other) noexcept
    {
        swap(other);
    }
    TZeroedArray& operator=(TZeroedArray&& other) noexcept
    {
        // The temporary takes the other object's storage and, after the swap, releases this
        // object's old storage when it goes out of scope.
        TZeroedArray(std::move(other)).swap(*this);
        return *this;
    }
    TZeroedArray(const TZeroedArray&) = delete;
    TZeroedArray& operator=(const TZeroedArray&) = delete;

    void swap(TZeroedArray& other) noexcept
    {
        std::swap(m_data, other.m_data);
        std::swap(m_size, other.m_size);
    }
    std::size_t size() const
    {
        return m_size;
    }
    bool empty() const
    {
        return m_size == 0;
    }
    T* data()
    {
        return m_data;
    }
    const T* data() const
    {
        return m_data;
    }
    T& operator[](std::size_t i)
    {
        return m_data[i];
    }
    const T& operator[](std::size_t i) const
    {
        return m_data[i];
    }

private:
    // Example: 262144 four-byte elements make exactly 1 MiB and are mapped; one element fewer is
    // calloc'ed.
    static constexpr std::size_t kMapFrom = std::size_t{1} << 20;

    std::size_t Bytes() const
    {
        return m_size * sizeof(T);
    }
    bool Mapped() const
    {
        return Bytes() >= kMapFrom;
    }
    void Free()
    {
        if (m_data == nullptr) {
            return;
        }
#if defined(__linux__)
        if (Mapped()) {
            ::munmap(m_data, Bytes());
            m_data = nullptr;
            return;
        }
#endif
        std::free(m_data);
        m_data = nullptr;
    }

    T* m_data = nullptr;
    std::size_t m_size = 0;
};

} // namespace quillet
