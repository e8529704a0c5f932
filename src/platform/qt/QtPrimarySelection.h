#pragma once

#include "platform/IPrimarySelection.h"

#include <QString>

#include <string_view>

namespace quillet {

// The primary selection through QClipboard's Selection mode. An offer puts
// data there that calls the provider only when another program reads it.
class TQtPrimarySelection : public IPrimarySelection {
public:
    using TToUnicode = std::function<QString(std::string_view)>;
    using TFromUnicode = std::function<std::string(const QString&)>;

    TQtPrimarySelection(TToUnicode toUnicode, TFromUnicode fromUnicode);
    // Whether the desktop keeps a primary selection (X11 does, most others not).
    static bool IsSupported();

    void Offer(std::function<std::string()> provide) override;
    std::optional<std::string> Text() const override;

private:
    TToUnicode m_toUnicode;
    TFromUnicode m_fromUnicode;
};

} // namespace quillet
