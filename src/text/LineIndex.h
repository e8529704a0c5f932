#pragma once

#include "text/LineStore.h"

#include <cstddef>

namespace quillet {

class TTabStops;

// How a loaded text becomes line records.
struct TLineIndexOptions {
    bool trim = false; // drop blanks and tabs at line ends
    // Measure the widest line in display columns with these stops; nullptr
    // leaves TLineIndex::longest at 0.
    const TTabStops* tabStops = nullptr;
    // From this size on, the second half of the text is indexed on a second
    // thread (where the machine has more than one processor).
    std::size_t parallelFrom = std::size_t{8} << 20;
};

struct TLineIndex {
    // The first count records are the lines, pointing into the text; a line
    // too long for a record's length field has an extra with its own copy.
    // At least TLineStore::SpareRecords(count) records follow them.
    TLineRecArray recs;
    std::size_t count = 0;
    int longest = 0;
};

// Splits text into lines as ScanLines does, in one pass. A large text is
// split at a line feed near its middle; the lines of the first half are
// counted, and both halves are indexed at once straight into their places.
TLineIndex IndexLines(const char* text, std::size_t size, const TLineIndexOptions& options);

} // namespace quillet
