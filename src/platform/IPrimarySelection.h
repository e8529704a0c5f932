#pragma once

#include <functional>
#include <optional>
#include <string>

namespace quillet {

// The X11 and Wayland primary selection: the text a program last selected,
// pasted elsewhere with the middle button. Text is 8-bit text in the system
// code page; implementations convert.
class IPrimarySelection {
public:
    virtual ~IPrimarySelection() = default;

    // Makes this program the owner with text that `provide` gives when some
    // program asks for it, so a large selection is copied only when pasted.
    virtual void Offer(std::function<std::string()> provide) = 0;
    // The text of the selection, whoever owns it; nullopt when there is none.
    virtual std::optional<std::string> Text() const = 0;
};

// The selection of the process, or nullptr where the desktop has none; views
// offer their selections to it and paste from it.
inline IPrimarySelection*& PrimarySelectionSlot()
{
    static IPrimarySelection* selection = nullptr;
    return selection;
}
inline IPrimarySelection* PrimarySelection()
{
    return PrimarySelectionSlot();
}
inline void SetPrimarySelection(IPrimarySelection* selection)
{
    PrimarySelectionSlot() = selection;
}

} // namespace quillet
