// The primary selection of X11 and Wayland desktops for the text view.
#include "platform/IPrimarySelection.h"
#include "text/ui/TarnMemo.h"

#include <QPointer>

#include <algorithm>
#include <cstddef>

namespace quillet {

namespace {

// Selections spanning more lines or bytes are read only when another program
// asks, so dragging over a large document or one huge line stays instant.
constexpr int kEagerLines = 10000;
constexpr std::size_t kEagerBytes = 1 << 20;

} // namespace

void TTarnMemo::OfferPrimarySelection()
{
    IPrimarySelection* primary = PrimarySelection();
    if (primary == nullptr || !hasFocus() || !m_source->HasSelection()) {
        return;
    }
    const int first = std::min(m_source->SelStart().line, m_source->SelEnd().line);
    const int last = std::max(m_source->SelStart().line, m_source->SelEnd().line);
    std::size_t bytes = 0;
    for (int line = first; line <= last && last - first < kEagerLines && bytes <= kEagerBytes; ++line) {
        bytes += m_source->GetRawLine(line).size();
    }
    if (last - first < kEagerLines && bytes <= kEagerBytes) {
        primary->Offer([text = m_source->GetSelectedText()] {
            return text;
        });
        return;
    }
    QPointer<TTarnMemo> view(this);
    primary->Offer([view] {
        return view && view->m_source->HasSelection() ? view->m_source->GetSelectedText() : std::string();
    });
}

bool TTarnMemo::PastePrimarySelection(QPoint pos)
{
    IPrimarySelection* primary = PrimarySelection();
    if (primary == nullptr) {
        return false;
    }
    if (m_source->ReadOnly()) {
        return true;
    }
    const std::optional<std::string> text = primary->Text();
    if (!text || text->empty()) {
        return true;
    }
    const TTextPoint point = MouseToTextPoint(pos);
    m_source->BeginUpdate(21); // as a paste
    m_source->ClearSelection();
    m_source->JumpTo(point.col, point.line);
    m_source->InsertString(*text);
    m_source->EndUpdate();
    return true;
}

} // namespace quillet
