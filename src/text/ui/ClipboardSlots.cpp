/*
 * Connects the system clipboard to a clipboard history and turns the paste-slot, paste-all and
 * delete commands into edits of a child form's buffer. The constructor registers a change handler
 * that passes each new clipboard text to the history and raises OnSlotsChanged when the history
 * reports a change; the destructor removes that handler. The free functions map a command name to
 * the matching enable check or action. DeleteAll sets m_clearing around its own clipboard clear so
 * that any change notification it triggers is ignored.
 */
#include "text/ui/ClipboardSlots.h"

#include "platform/IClipboard.h"
#include "text/MemoSource.h"
#include "text/ui/ChildForm.h"
#include "text/ui/EditCommands.h"
#include "text/ui/MemoStyles.h"

namespace quillet {
namespace {

bool Writable(TChildForm* form)
{
    return form != nullptr && !form->MemoSource().ReadOnly();
}

// Slot number of a paste command: "EditPaste2" gives 2; 0 for anything else.
int SlotOfCommand(std::string_view name)
{
    constexpr std::string_view kPrefix = "EditPaste";
    // Only names exactly one character longer than the prefix pass, so "EditPaste" and
    // "EditPaste12" both give 0.
    if (name.size() != kPrefix.size() + 1 || name.substr(0, kPrefix.size()) != kPrefix) {
        return 0;
    }
    const char digit = name.back();
    // Only digits 2 to 4 count; "EditPaste1" gives 0 and falls through to the other names.
    return digit >= '2' && digit <= '4' ? digit - '0' : 0;
}

} // namespace

TClipboardSlots::TClipboardSlots(IClipboard* clipboard)
    : m_clipboard(clipboard)
{
    if (m_clipboard != nullptr) {
        // The handler captures this, so it has to be removed before the object is destroyed, which
        // the destructor does.
        m_clipboard->SetChangedHandler([this] {
            ClipboardChanged();
        });
    }
}

TClipboardSlots::~TClipboardSlots()
{
    if (m_clipboard != nullptr) {
        m_clipboard->SetChangedHandler({});
    }
}

void TClipboardSlots::ClipboardChanged()
{
    if (m_clipboard == nullptr || m_clearing) {
        return;
    }
    // A clipboard that cannot be read, or holds no text, leaves the slots alone.
    const std::optional<std::string> text = m_clipboard->GetText();
    // The history decides whether the text changes the slots; a false result sends no
    // notification.
    if (!text || !m_history.ClipboardChanged(*text)) {
        return;
    }
    if (OnSlotsChanged) {
        OnSlotsChanged();
    }
}

bool TClipboardSlots::CanPasteSlot(TChildForm* form, int slot) const
{
    // Slot 1 is never accepted, and a slot also needs a clipboard that currently holds text, even
    // though the inserted text comes from the history.
    return slot >= 2 && slot <= TClipboardHistory::kSlotCount && Writable(form) && !m_history.IsSlotEmpty(slot)
        && m_clipboard != nullptr && m_clipboard->HasText();
}

void TClipboardSlots::PasteSlot(TChildForm* form, int slot)
{
    if (CanPasteSlot(form, slot)) {
        InsertText(form, m_history.Slot(slot));
    }
}

bool TClipboardSlots::CanPasteAll(TChildForm* form) const
{
    return Writable(form);
}

void TClipboardSlots::PasteAll(TChildForm* form)
{
    if (!CanPasteAll(form)) {
        return;
    }
    const std::string text = m_history.PasteAllText();
    if (!text.empty()) {
        InsertText(form, text);
    }
}

void TClipboardSlots::DeleteAll()
{
    if (m_clipboard != nullptr) {
        // If the clear fires the change handler during the call, m_clearing makes ClipboardChanged
        // return at once.
        m_clearing = true;
        m_clipboard->Clear();
        m_clearing = false;
    }
    m_history.Clear();
    if (OnSlotsChanged) {
        OnSlotsChanged();
    }
}

QString TClipboardSlots::Hint(int slot, const QString& caption) const
{
    return FromSystemText(m_history.Hint(slot, {})) + caption;
}

void TClipboardSlots::InsertText(TChildForm* form, std::string_view text)
{
    ReplaceSelectionWithText(form->MemoSource(), text);
}

bool ClipboardSlotCommandEnabled(const TClipboardSlots& clipboardSlots, std::string_view name, TChildForm* form)
{
    // A slot command takes precedence; names matched nowhere here return false, meaning this table
    // does not handle them.
    if (const int slot = SlotOfCommand(name)) {
        return clipboardSlots.CanPasteSlot(form, slot);
    }
    if (name == "EditPasteAll") {
        return clipboardSlots.CanPasteAll(form);
    }
    if (name == "EditDelete") {
        return clipboardSlots.CanDeleteAll();
    }
    return false;
}

bool ExecuteClipboardSlotCommand(TClipboardSlots& clipboardSlots, std::string_view name, TChildForm* form)
{
    if (const int slot = SlotOfCommand(name)) {
        clipboardSlots.PasteSlot(form, slot);
        return true;
    }
    if (name == "EditPasteAll") {
        clipboardSlots.PasteAll(form);
        return true;
    }
    if (name == "EditDelete") {
        clipboardSlots.DeleteAll();
        return true;
    }
    return false;
}

} // namespace quillet
