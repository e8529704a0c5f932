#pragma once

#include "tools/ResultLines.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace quillet {

// One page of the result window: display lines and, parallel to them, their
// navigation records. Plain data, shared by the find-in-files results and the
// captured console output.
//
// A search may list hundreds of thousands of matches, so the lines are kept
// compactly: their bytes in large blocks that never move, and per line one
// small entry. A match keeps its line's text (see KeepAround), shared by the
// further matches in the same line, and its numbers; its file name is stored
// once for the run of matches of one file, and the display line and record
// are rebuilt on demand. Once the kept line texts of a list pass its budget,
// further matches keep only what the list draws of their lines.
class TResultList {
public:
    // Bytes of matched line text a list keeps whole before it keeps excerpts.
    static constexpr std::size_t kDefaultKeptBudget = std::size_t{128} << 20;

    explicit TResultList(std::size_t keptBudget = kDefaultKeptBudget)
        : m_keptBudget(keptBudget)
    {
    }

    // Any display line with any record (console output, messages).
    void Append(std::string_view displayLine, const TNavigationRecord& record = {});
    // A match: the same display line and record as FindResultLine and
    // NavigationRecordText give for these arguments (within the budget).
    void AppendMatch(std::string_view fileName,
        std::uint64_t documentKey,
        std::size_t line,
        std::size_t column,
        std::size_t length,
        std::string_view lineText);
    // Appends every line of `other`.
    void Append(const TResultList& other);
    void Clear();

    std::size_t Count() const { return m_entries.size(); }
    bool IsEmpty() const { return m_entries.empty(); }
    // The display line, a match's with its whole kept line.
    std::string Line(std::size_t index) const;
    // The display line as the list draws it: a match's line cut to the
    // context around the match (FindResultExcerpt).
    std::string Excerpt(std::size_t index) const;
    TNavigationRecord Record(std::size_t index) const;

    // Every display line without markers, each followed by `lineBreak` but the last.
    std::string PlainText(std::string_view lineBreak) const;
    // Bytes of matched line text kept so far (shared texts counted once).
    std::size_t KeptBytes() const { return m_keptBytes; }

private:
    // The file (or, for other lines, just the document) of a line.
    struct TSource {
        std::string fileName;
        std::uint64_t documentKey = 0;
    };
    struct TEntry {
        // A match's kept line text, or another line's text followed by its
        // record. Matches in one line may share the same bytes.
        const char* bytes = nullptr;
        std::size_t textSize = 0;
        std::size_t recordSize = 0; // of other lines
        std::uint32_t source = 0; // index in m_sources
        // Of a match, 0-based; keptStart <= column, length within the line.
        std::uint32_t line = 0;
        std::uint32_t column = 0;
        std::uint32_t length = 0;
        std::uint32_t keptStart = 0;
        bool match = false;
        bool cutAfter = false; // the line goes on after the kept text
    };

    std::uint32_t SourceIndex(std::string_view fileName, std::uint64_t documentKey);
    const char* Store(std::string_view first, std::string_view second);
    // Whether the last entry is a match in the same line of the same text.
    bool IsLastLine(const TEntry& entry, std::string_view lineText) const;
    // Adds a match of a line of which `kept` is known: it shares the last
    // entry's text when that is the same line and covers it, else keeps its
    // own part of `kept`, as much as the budget allows.
    void AddMatch(TEntry entry, const TKeptLine& kept, bool sameLineAsLast);
    static bool Covers(const TEntry& kept, const TEntry& match);
    void AppendLine(std::string& out, const TEntry& entry, TLineForm form) const;

    std::vector<TEntry> m_entries;
    std::vector<TSource> m_sources;
    std::vector<std::unique_ptr<char[]>> m_blocks; // filled in order, each kBlockSize
    std::size_t m_blockUsed = 0; // bytes used in the last of m_blocks
    std::vector<std::unique_ptr<char[]>> m_largeTexts; // one text each, over a quarter block
    std::size_t m_keptBudget = kDefaultKeptBudget;
    std::size_t m_keptBytes = 0;
};

} // namespace quillet
