#pragma once

#include "platform/IPrimarySelection.h"

namespace quillet {

// In-memory primary selection for tests: Text() reads an offer as another
// program would; reads counts how often a provider was asked.
class TFakePrimarySelection : public IPrimarySelection {
public:
    void Offer(std::function<std::string()> provide) override
    {
        m_provide = std::move(provide);
        m_text.reset();
    }
    std::optional<std::string> Text() const override
    {
        if (!m_text && m_provide) {
            ++reads;
            m_text = m_provide();
        }
        return m_text;
    }
    void SimulateForeignSelection(std::string text)
    {
        m_provide = {};
        m_text = std::move(text);
    }
    bool Offered() const { return static_cast<bool>(m_provide); }
    mutable int reads = 0;

private:
    std::function<std::string()> m_provide;
    mutable std::optional<std::string> m_text;
};

} // namespace quillet
