#pragma once

#include "core/CodePages.h"

namespace quillet::test {

// Restores, when it goes, the system code page it found; the second form
// also switches to codePage for the test.
class TSystemCodePageGuard {
public:
    TSystemCodePageGuard()
        : m_saved(GetSystemCodePage())
    {
    }
    explicit TSystemCodePageGuard(int codePage)
        : TSystemCodePageGuard()
    {
        SetSystemCodePage(codePage);
    }
    ~TSystemCodePageGuard() { SetSystemCodePage(m_saved); }
    TSystemCodePageGuard(const TSystemCodePageGuard&) = delete;
    TSystemCodePageGuard& operator=(const TSystemCodePageGuard&) = delete;

private:
    int m_saved;
};

// The same for the fallback code page that files which are not valid UTF-8
// are read in while the buffer holds UTF-8.
class TFallbackCodePageGuard {
public:
    explicit TFallbackCodePageGuard(int codePage)
        : m_saved(GetFallbackCodePage())
    {
        SetFallbackCodePage(codePage);
    }
    ~TFallbackCodePageGuard() { SetFallbackCodePage(m_saved); }
    TFallbackCodePageGuard(const TFallbackCodePageGuard&) = delete;
    TFallbackCodePageGuard& operator=(const TFallbackCodePageGuard&) = delete;

private:
    int m_saved;
};

} // namespace quillet::test
