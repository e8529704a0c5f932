#include "text/LineIndex.h"

#include "core/LineChars.h"
#include "core/Unicode.h"
#include "text/LineScan.h"
#include "text/TabStops.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <exception>
#include <future>
#include <thread>
#include <vector>

namespace quillet {

namespace {

// Lines of a text from the line breaks in its first megabyte, somewhat
// generous: records never written cost no memory, while a short estimate
// means copying every record once more.
std::size_t EstimateLines(const char* data, std::size_t size)
{
    const std::size_t sample = std::min<std::size_t>(size, 1u << 20);
    if (sample == 0) {
        return 1;
    }
    const std::size_t breaks = static_cast<std::size_t>(std::count(data, data + sample, '\n'))
        + static_cast<std::size_t>(std::count(data, data + sample, '\r'));
    const double perByte = static_cast<double>(breaks + 1) / static_cast<double>(sample);
    return static_cast<std::size_t>(perByte * static_cast<double>(size) * 1.125) + 16;
}

// Writes records into an array from a start index up to a limit; records
// past the limit go to a list of their own.
struct TRecWriter {
    TLineRecArray& recs;
    std::size_t at;
    std::size_t limit;
    std::vector<TLineRec> overflow;
    int longest = 0;

    void Add(const TLineRec& r)
    {
        if (at < limit) {
            recs[at++] = r;
        } else {
            overflow.push_back(r);
        }
    }
};

// At least the cells of a line of valid UTF-8 without tabs: a character takes
// at most one cell per byte and at most two, so continuation bytes add
// nothing except to 3- and 4-byte sequences, whose second cell the lead byte
// stands for. A branch-free count the compiler can vectorise. (A byte outside
// any sequence takes a cell of its own, so invalid lines are measured.)
int CellsBound(const char* text, std::size_t length)
{
    std::size_t continuation = 0;
    std::size_t longLeads = 0;
    for (std::size_t i = 0; i < length; ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        continuation += (byte & 0xC0) == 0x80 ? 1 : 0;
        longLeads += byte >= 0xE0 ? 1 : 0;
    }
    return static_cast<int>(std::min<std::size_t>(length - continuation + longLeads, INT_MAX));
}

// The records of the lines of one part of the text.
void IndexPart(const char* text, std::size_t size, const TLineIndexOptions& options, TRecWriter& out)
{
    const bool utf8 = BufferIsUtf8();
    ScanLines(text, size, [&](const char* b, const char* e, bool hasTab) {
        if (options.trim) {
            while (e > b && (e[-1] == ' ' || e[-1] == '\t')) {
                --e;
            }
        }
        const std::size_t length = static_cast<std::size_t>(e - b);
        TLineRec r;
        if (length < TLineRec::kExtraLen) {
            r.SetSpan(b, static_cast<std::uint32_t>(length));
            out.Add(r);
        } else {
            auto* extra = new TLineExtra;
            extra->text.assign(b, e);
            extra->ownsText = true;
            r.AttachExtra(extra);
            try {
                out.Add(r);
            } catch (...) {
                delete extra;
                throw;
            }
        }
        if (options.tabStops != nullptr) {
            // A line without tabs takes one column per byte in the 8-bit mode
            // and at most that in the UTF-8 mode, where only a line whose
            // bound on cells passes the widest so far needs its cells counted.
            const int bytes = static_cast<int>(std::min<std::size_t>(length, INT_MAX));
            if (hasTab
                || (utf8 && bytes > out.longest
                    && (CellsBound(b, length) > out.longest || !IsValidUtf8({b, length})))) {
                out.longest = std::max(out.longest, tabs::DisplayLength({b, length}, *options.tabStops));
            } else if (!utf8) {
                out.longest = std::max(out.longest, bytes);
            }
        }
    });
}

// Where the second half starts: just past the first line feed at or after
// the middle, so that both halves hold whole lines; 0 when the text is to be
// indexed in one part.
std::size_t SplitPoint(const char* text, std::size_t size, const TLineIndexOptions& options)
{
    if (size < std::max<std::size_t>(options.parallelFrom, 2) || std::thread::hardware_concurrency() < 2) {
        return 0;
    }
    const auto* feed = static_cast<const char*>(std::memchr(text + size / 2, '\n', size - size / 2));
    const std::size_t split = feed == nullptr ? 0 : static_cast<std::size_t>(feed - text) + 1;
    return split < size ? split : 0;
}

// The lines written to recs[from, to) and then to overflow, in order.
struct TPiece {
    std::size_t from;
    std::size_t to;
    const std::vector<TLineRec>* overflow;
};

// Gathers pieces of records into one array with spare records behind them:
// the way out when an estimate fell short.
TLineIndex Gather(const TLineRecArray& recs, const std::vector<TPiece>& pieces, int longest)
{
    std::size_t count = 0;
    for (const TPiece& p : pieces) {
        count += p.to - p.from + p.overflow->size();
    }
    TLineIndex index{TLineRecArray(count + TLineStore::SpareRecords(count)), count, longest};
    TLineRec* out = index.recs.data();
    for (const TPiece& p : pieces) {
        out = std::copy(recs.data() + p.from, recs.data() + p.to, out);
        out = std::copy(p.overflow->begin(), p.overflow->end(), out);
    }
    return index;
}

// Frees the extras of the records a writer wrote from index from on.
void FreeExtras(TLineRecArray& recs, const TRecWriter& w, std::size_t from)
{
    for (std::size_t i = from; i < w.at; ++i) {
        TLineStore::FreeExtra(recs[i]);
    }
    for (TLineRec r : w.overflow) {
        TLineStore::FreeExtra(r);
    }
}

} // namespace

TLineIndex IndexLines(const char* text, std::size_t size, const TLineIndexOptions& options)
{
    const std::size_t split = SplitPoint(text, size, options);
    if (split == 0) {
        const std::size_t estimate = EstimateLines(text, size);
        TLineRecArray recs(estimate + TLineStore::SpareRecords(estimate));
        TRecWriter all{recs, 0, estimate, {}};
        try {
            IndexPart(text, size, options, all);
        } catch (...) {
            FreeExtras(recs, all, 0);
            throw;
        }
        if (!all.overflow.empty()) {
            return Gather(recs, {{0, all.at, &all.overflow}}, all.longest);
        }
        return {std::move(recs), all.at, all.longest};
    }
    // The second half's records start right after the first half's.
    const std::size_t headLines = CountLines(text, split);
    const std::size_t tailEstimate = EstimateLines(text + split, size - split);
    const std::size_t estimate = headLines + tailEstimate;
    TLineRecArray recs(estimate + TLineStore::SpareRecords(estimate));
    TRecWriter head{recs, 0, headLines, {}};
    TRecWriter tail{recs, headLines, estimate, {}};
    std::future<void> second = std::async(std::launch::async, [&] {
        IndexPart(text + split, size - split, options, tail);
    });
    // The second thread ends before anything is freed or the text may go;
    // the first failure is the one reported.
    std::exception_ptr failure;
    try {
        IndexPart(text, split, options, head);
    } catch (...) {
        failure = std::current_exception();
    }
    try {
        second.get();
    } catch (...) {
        failure = failure ? failure : std::current_exception();
    }
    if (failure) {
        FreeExtras(recs, head, 0);
        FreeExtras(recs, tail, headLines);
        std::rethrow_exception(failure);
    }
    const int longest = std::max(head.longest, tail.longest);
    if (head.at == headLines && head.overflow.empty() && tail.overflow.empty()) {
        return {std::move(recs), tail.at, longest};
    }
    return Gather(recs, {{0, head.at, &head.overflow}, {headLines, tail.at, &tail.overflow}}, longest);
}

} // namespace quillet
