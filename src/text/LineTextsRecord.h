#pragma once

// The previous texts of the lines a replace-all rewrote, kept for its undo
// (and the current ones, for its redo) without copying what need not be
// copied: a text lying in a block of the line store (the loaded file's, an
// earlier replace-all's) is kept as a span into that block, and the record
// holds the block alive; only texts a line owns are copied, into one block of
// the record's own. Per line the record packs, as variable-length integers,
// its index, text and style lengths, where its span lies and the starts of
// its places, so a million lines cost a few bytes each.

#include "text/LineStore.h"
#include "text/UndoList.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace quillet {

// Writes one LineTexts record. Lines come in ascending order, and each line's
// places in ascending order right after it.
class TLineTextsWriter {
public:
    // ownedBytes: the length of all texts that will be added while their
    // line owns them (!store.InBlock); placeLength: how long each place is in
    // those texts.
    TLineTextsWriter(const TLineStore& store, std::size_t ownedBytes, std::size_t placeLength);
    // Room for about that many lines and places, so the record is not copied
    // while it grows.
    void Reserve(std::size_t lines, std::size_t places) { m_packed.reserve(lines * 10 + places * 2); }

    // Records line's current text, the length of its style bytes (which the
    // caller appends to the record's style) and how many places follow.
    void AddLine(std::size_t line, std::size_t styleLength, std::size_t places);
    // The raw start of the next place of the last line added.
    void AddStart(std::size_t start);
    // Moves the packed lines and the blocks they need into record.
    void Finish(TUndoRecord& record);

private:
    void KeepBlockOf(const char* p);

    const TLineStore& m_store;
    std::size_t m_placeLength;
    std::string m_packed;
    std::vector<TTextBlock> m_blocks;
    std::shared_ptr<char[]> m_owned; // the copies of owned texts
    std::size_t m_ownedUsed = 0;
    std::size_t m_line = 0; // the last line added
    std::uintptr_t m_textEnd = 0; // where the last non-empty text ended
    std::size_t m_nextStart = 0; // the last place's start plus its length
};

// One line of a LineTexts record.
struct TLineTextsEntry {
    std::size_t line = 0;
    std::string_view text; // lies in one of the record's blocks
    std::size_t styleLength = 0;
    std::size_t places = 0;
};

// Reads a LineTexts record back in the order it was written.
class TLineTextsReader {
public:
    explicit TLineTextsReader(const TUndoRecord& record);
    // The next line; false after the last. Its places are read with NextStart
    // before the next line.
    bool Next(TLineTextsEntry& entry);
    std::size_t NextStart();

private:
    std::uint64_t Unsigned();
    std::int64_t Signed();

    std::string_view m_packed;
    std::size_t m_at = 0;
    std::size_t m_placeLength;
    std::size_t m_line = 0;
    std::uintptr_t m_textEnd = 0;
    std::size_t m_nextStart = 0;
};

} // namespace quillet
