// The primary selection of X11 and Wayland desktops for the hex view: its
// character text goes out, and a middle click takes text in as bytes.
#include "hex/ui/HexEditor.h"
#include "platform/IPrimarySelection.h"

#include <QPointer>

namespace quillet {

namespace {

// Larger selections are not offered: no program takes that much as text.
constexpr std::int64_t kMaxOfferedBytes = 64 << 20;
// Smaller ones are read at once, larger ones only when asked for.
constexpr std::int64_t kEagerBytes = 1 << 20;

// The bytes as the character field shows them: control bytes as dots.
std::string CharacterText(const std::vector<std::uint8_t>& bytes)
{
    std::string text(bytes.size(), '.');
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] >= 32 && bytes[i] != 127) {
            text[i] = static_cast<char>(bytes[i]);
        }
    }
    return text;
}

} // namespace

void THexEditor::OfferPrimarySelection()
{
    IPrimarySelection* primary = PrimarySelection();
    if (primary == nullptr || !hasFocus() || !m_document.HasSelection()) {
        return;
    }
    const std::int64_t first = m_document.SelLow();
    const std::int64_t count = m_document.GetSelCount();
    if (count <= 0 || count > kMaxOfferedBytes || m_offered == std::pair{first, count}) {
        return;
    }
    m_offered = {first, count};
    if (count <= kEagerBytes) {
        primary->Offer([text = CharacterText(m_document.BufferFromFile(first, count))] {
            return text;
        });
        return;
    }
    QPointer<THexEditor> view(this);
    primary->Offer([view, first, count] {
        return view ? CharacterText(view->m_document.BufferFromFile(first, count)) : std::string();
    });
}

bool THexEditor::PastePrimarySelection(QPoint pos)
{
    IPrimarySelection* primary = PrimarySelection();
    if (primary == nullptr) {
        return false;
    }
    const std::optional<std::string> text = primary->Text();
    if (m_document.ReadOnlyView() || !text || text->empty()) {
        return true;
    }
    THexCell cell = CellAt(pos);
    if (cell.col <= 1) {
        return true;
    }
    m_document.SetViewRows(TopRow(), VisibleRows());
    if (!m_document.SelectCell(cell, false, false)) {
        return true;
    }
    const std::int64_t at = m_document.CursorOffset();
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text->data());
    if (m_document.GetDataSize() == 0) {
        m_document.AppendBuffer(bytes, static_cast<std::int64_t>(text->size()));
    } else if (m_document.GetIsInsertMode()) {
        m_document.InsertBuffer(bytes, static_cast<std::int64_t>(text->size()), at);
    } else {
        // Overwriting types each character over the bytes from the click on.
        m_document.SelectCell(m_document.Grid().CellAtPos(at, true), false, false);
        for (const char c : *text) {
            m_document.TypeChar(static_cast<std::uint8_t>(c), true);
        }
    }
    EnsureCursorVisible();
    return true;
}

} // namespace quillet
