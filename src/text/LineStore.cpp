/*
 * Keeps the lines in a gap array of 16-byte records, moving and growing the state column with the
 * same gap bounds each time. A record points either into a shared read-only block kept in m_blocks
 * or to a heap extra that the store frees on erase and clear. Edits first make the gap large
 * enough, then move it to the edit position. Inserts fill the gap from its start, and erases widen
 * it at its end.
 */
#include "text/LineStore.h"

#include "text/GapArray.h"

#include <algorithm>

namespace quillet {

TLineStore::~TLineStore()
{
    Clear();
}

// The pointer slot is about to hold e, so a block span moves into e->block first; m_len then marks
// the extra.
void TLineRec::AttachExtra(TLineExtra* e)
{
    if (!e->ownsText) {
        e->block = std::string_view(m_text, m_len);
    }
    m_extra = e;
    m_len = kExtraLen;
}

TLineExtra* TLineRec::DetachExtra()
{
    if (!HasExtra()) {
        return nullptr;
    }
    TLineExtra* e = m_extra;
    // An owned text dies with the extra, so the record gets an empty span; a block text returns as
    // the record's span.
    const std::string_view block = e->ownsText ? std::string_view() : e->block;
    m_text = block.data();
    m_len = static_cast<std::uint32_t>(block.size());
    return e;
}

void TLineStore::FreeExtra(TLineRec& rec)
{
    delete rec.DetachExtra();
}

TLineExtra& TLineStore::Extra(std::size_t i)
{
    TLineRec& r = Rec(i);
    if (!r.HasExtra()) {
        r.AttachExtra(new TLineExtra);
    }
    return *r.Extra();
}

std::string& TLineStore::MutableText(std::size_t i)
{
    // A block text is copied into the owned string before the caller may edit it.
    TLineExtra& e = Extra(i);
    if (!e.ownsText) {
        e.text.assign(e.block);
        e.block = {};
        e.ownsText = true;
    }
    return e.text;
}

std::string& TLineStore::MutableStyle(std::size_t i)
{
    std::size_t len = Text(i).size();
    TLineExtra& e = Extra(i);
    // Resizing pads with zeros or truncates, so style bytes always pair one to one with text
    // bytes.
    if (e.style.size() != len) {
        e.style.resize(len, '\0');
    }
    return e.style;
}

void TLineStore::SetText(std::size_t i, std::string text)
{
    MutableText(i) = std::move(text);
}

void TLineStore::SetBlockText(std::size_t i, std::string_view text)
{
    TLineRec& r = Rec(i);
    TLineExtra* e = r.Extra();
    // An extra whose other fields all hold their defaults carries nothing but text, so it is freed
    // first.
    if (e != nullptr && e->style.empty() && e->aux.empty() && e->object == 0 && e->scratch[0] == 0 && e->scratch[1] == 0
        && e->scratch[2] == 0) {
        FreeExtra(r); // it held only the text
        e = nullptr;
    }
    // A text as long as kExtraLen would read as an extra marker, so a text of that length or more
    // always goes into an extra.
    if (e == nullptr && text.size() < TLineRec::kExtraLen) {
        r.SetSpan(text.data(), static_cast<std::uint32_t>(text.size()));
        return;
    }
    TLineExtra& extra = Extra(i);
    // Swapping with an empty string releases the owned text's memory.
    std::string().swap(extra.text);
    extra.block = text;
    extra.ownsText = false;
}

void TLineStore::SetStates(std::size_t i, TLineStates states)
{
    // The column is indexed by physical position and sized to the whole buffer, gap included, so
    // it stays parallel to m_buf.
    m_states.Set(Phys(i), states, m_buf.size());
}

void TLineStore::DropStates()
{
    m_states.Drop();
}

void TLineStore::MoveGap(std::size_t pos)
{
    if (pos == m_gapStart) {
        return;
    }
    MoveGapOf(m_buf, m_gapStart, m_gapEnd, pos);
    // Both arrays move with the old gap bounds before those bounds are updated.
    m_states.MoveGap(m_gapStart, m_gapEnd, pos);
    // For example, a gap [5,8) moved to 2 becomes [2,5).
    m_gapEnd = pos + GapLength();
    m_gapStart = pos;
}

void TLineStore::EnsureGap(std::size_t count)
{
    if (GapLength() >= count) {
        return;
    }
    const std::size_t cap = m_buf.size();
    // For example, with cap 100, Count 90 and count 20, the candidates are 164 and 174, so newCap
    // is 174.
    const std::size_t newCap = std::max({cap + std::max<std::size_t>(cap / 2, 64), Count() + count + 64});
    GrowGapOf(m_buf, m_gapStart, m_gapEnd, newCap);
    m_states.Grow(m_gapStart, m_gapEnd, newCap);
    // The gap end keeps its distance from the array's end: cap 100, gapEnd 95 and newCap 174 give
    // 169.
    m_gapEnd = newCap - (cap - m_gapEnd);
}

void TLineStore::Reserve(std::size_t count)
{
    if (count > Count()) {
        // Moving the gap to the end first leaves the reserved room after the last line.
        MoveGap(Count());
        EnsureGap(count - Count());
    }
}

void TLineStore::InsertEmpty(std::size_t i, std::size_t count)
{
    if (count == 0) {
        return;
    }
    EnsureGap(count);
    MoveGap(i);
    // Gap records may still hold old spans from erased or taken lines, so the new lines are
    // written empty.
    std::fill_n(&m_buf[m_gapStart], count, TLineRec{});
    m_states.Zero(m_gapStart, count);
    m_gapStart += count;
}

void TLineStore::Insert(std::size_t i, TLineRec rec)
{
    EnsureGap(1);
    MoveGap(i);
    m_states.Zero(m_gapStart, 1);
    m_buf[m_gapStart++] = rec;
}

void TLineStore::Erase(std::size_t i, std::size_t count)
{
    if (count == 0) {
        return;
    }
    MoveGap(i);
    for (std::size_t k = 0; k < count; ++k) {
        // Extras are freed while their records are still addressable; the records then fall into
        // the gap.
        FreeExtra(m_buf[m_gapEnd + k]);
    }
    m_gapEnd += count;
}

TLineRec TLineStore::Take(std::size_t i)
{
    MoveGap(i);
    TLineRec r = m_buf[m_gapEnd];
    // The slot is cleared because the caller now owns the extra.
    m_buf[m_gapEnd] = TLineRec{};
    ++m_gapEnd;
    return r;
}

void TLineStore::Clear()
{
    // The records go with the array: only extras need freeing, and the
    // records are only read, never written back, on the way.
    const auto freeExtras = [this](std::size_t from, std::size_t to) {
        for (std::size_t i = from; i < to; ++i) {
            delete m_buf[i].Extra();
        }
    };
    // Only the two line ranges are visited; the gap's records are not lines.
    freeExtras(0, m_gapStart);
    freeExtras(m_gapEnd, m_buf.size());
    m_buf = {};
    DropStates();
    m_gapStart = m_gapEnd = 0;
    // Blocks go last, after no record is left pointing into them.
    m_blocks.clear();
}

void TLineStore::Assign(std::shared_ptr<const char[]> block, std::size_t size, TLineRecArray recs, std::size_t count)
{
    Clear();
    m_buf = std::move(recs);
    // A count larger than recs is clipped; the records after count become the gap.
    m_gapStart = std::min(count, m_buf.size());
    m_gapEnd = m_buf.size();
    // For example, 3200 lines need 164 spare records; recs of 3364 or more records needs no
    // growth.
    EnsureGap(SpareRecords(m_gapStart));
    if (block) {
        m_blocks.push_back({std::move(block), size});
    }
}

void TLineStore::KeepBlock(const TTextBlock& block)
{
    if (!block.data) {
        return;
    }
    for (const TTextBlock& kept : m_blocks) {
        if (kept.data == block.data) {
            return;
        }
    }
    m_blocks.push_back(block);
}

const TTextBlock* TLineStore::BlockOf(const char* p) const
{
    for (const TTextBlock& kept : m_blocks) {
        if (kept.Holds(p)) {
            return &kept;
        }
    }
    return nullptr;
}

std::size_t TLineStore::BlockRun(std::size_t i, std::size_t maxBytes, std::string_view& span) const
{
    span = Text(i);
    // An empty text or one the line owns makes a run of one line, with span still set to its text.
    const TTextBlock* block = span.empty() || !InBlock(i) ? nullptr : BlockOf(span.data());
    if (block == nullptr) {
        return 1;
    }
    // Addresses compare as integers: lines of other blocks or of owned
    // texts may lie anywhere.
    const auto address = [](const char* p) {
        return reinterpret_cast<std::uintptr_t>(p);
    };
    const std::uintptr_t begin = address(span.data());
    const std::uintptr_t blockEnd = address(block->data.get()) + block->size;
    // For example, if begin lies 100 bytes into a 1000-byte block and maxBytes is 500, the limit
    // is begin plus 500.
    const std::uintptr_t limit = blockEnd - begin > maxBytes ? begin + maxBytes : blockEnd;
    std::uintptr_t end = begin + span.size();
    const std::size_t count = Count();
    std::size_t lines = 1;
    for (; i + lines < count; ++lines) {
        const std::string_view text = Text(i + lines);
        if (text.empty()) {
            continue;
        }
        const std::uintptr_t at = address(text.data());
        // A line stops the run if it starts before the previous one ended, runs past the limit, or
        // owns its text.
        if (at < end || at + text.size() > limit || !InBlock(i + lines)) {
            break;
        }
        end = at + text.size();
    }
    span = std::string_view(span.data(), end - begin);
    return lines;
}

void TLineStore::ReleaseUnusedBlocks()
{
    if (m_blocks.size() < 2) {
        return;
    }
    std::vector<bool> used(m_blocks.size(), false);
    std::size_t last = 0; // lines mostly point into the block the one before did
    for (std::size_t i = 0; i < Count(); ++i) {
        const std::string_view text = Text(i);
        if (text.empty() || !InBlock(i)) {
            continue;
        }
        // The block found last is tried first; otherwise each block is tried, and if none holds
        // the text, the check below leaves it unmarked.
        for (std::size_t b = 0; b < m_blocks.size() && !m_blocks[last].Holds(text.data()); ++b) {
            last = b;
        }
        used[last] = used[last] || m_blocks[last].Holds(text.data());
    }
    std::size_t kept = 0;
    for (std::size_t b = 0; b < m_blocks.size(); ++b) {
        if (used[b]) {
            // Compaction keeps the kept blocks in their order.
            m_blocks[kept++] = std::move(m_blocks[b]);
        }
    }
    m_blocks.resize(kept);
}

} // namespace quillet
