#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillet {

// Markers inside a display line: text between them is drawn bold. They are
// never drawn and never copied.
inline constexpr std::string_view kBoldOn = "[(+b)]";
inline constexpr std::string_view kBoldOff = "[(-b)]";

// A result keeps a matched line whole up to this many bytes; of a longer line
// it keeps this much around the match and marks each cut with "...".
inline constexpr std::size_t kMaxKeptLine = std::size_t{64} << 10;
// What the list draws of a long line around its match (characters on each
// side, and of the match itself); copies take the kept line.
inline constexpr std::size_t kDisplayContext = 160;
inline constexpr std::size_t kDisplayMatchLimit = 400;
inline constexpr std::string_view kCutMark = "...";

// The part of a matched line a result keeps: `text` starts `start` bytes into
// the line; `cutAfter` when the line goes on after it.
struct TKeptLine {
    std::string_view text;
    std::size_t start = 0;
    bool cutAfter = false;
};
// `lineText` whole when it is at most `limit` bytes, else `limit` bytes of it
// around the match [column, column + length), with at least the context the
// display shows before the match when the match itself fits.
TKeptLine KeepAround(std::string_view lineText, std::size_t column, std::size_t length, std::size_t limit);

enum class TLineForm {
    Whole, // all of the kept text
    Excerpt, // the display context around the match
};
// The marked-up text of a match: the kept text with "[(+b)]" at the match
// start (`column`, counted from the line's start) and "[(-b)]" at its end, or
// at the end of the text when the match ends on a later line; "..." where the
// line or the match was cut.
void AppendMarkedLine(std::string& out,
    const TKeptLine& kept,
    std::size_t column,
    std::size_t length,
    TLineForm form,
    bool endsOnLaterLine = false);

// The display line of one match: file name, "(", line and column (both
// 1-based), "): " and the line's text with the match between the bold markers,
// kept whole up to kMaxKeptLine. `line` and `column` are 0-based.
std::string FindResultLine(std::string_view fileName,
    std::size_t line,
    std::size_t column,
    std::size_t length,
    std::string_view lineText,
    bool endsOnLaterLine = false);
// The same line as the list draws it: only the display context of the text.
std::string FindResultExcerpt(std::string_view fileName,
    std::size_t line,
    std::size_t column,
    std::size_t length,
    std::string_view lineText,
    bool endsOnLaterLine = false);
// The head of that line, appended to `out`: up to and with "): ".
void AppendFindResultHead(std::string& out, std::string_view fileName, std::size_t line, std::size_t column);

// A navigation record "X;Y;file": 0-based column and line of the match start.
std::string NavigationRecordText(std::size_t column, std::size_t line, std::string_view fileName);

struct TNavigationTarget {
    int column = -1;
    int line = -1;
    std::string fileName;
};
// Reads "X;Y;file": the numbers before the first and second ";" (-1 when not
// a number), the file the rest. An empty record gives nothing.
std::optional<TNavigationTarget> ParseNavigationRecord(std::string_view record);

// The display line without its markers.
std::string StripMarkers(std::string_view displayLine);
// The same, appended to `out`.
void AppendStripped(std::string& out, std::string_view displayLine);

// A display line cut into what is drawn: visual rows (a CR LF pair starts a
// new row) of runs in plain or bold. Bold carries over to the next row.
struct TDisplayRun {
    std::string text;
    bool bold = false;
    bool operator==(const TDisplayRun&) const = default;
};
using TDisplayRow = std::vector<TDisplayRun>;
std::vector<TDisplayRow> LayoutDisplayLine(std::string_view displayLine);

// The navigation record of a display line and the open document it came from
// (the owner's non-zero key for it, 0 for a file).
struct TNavigationRecord {
    std::string text;
    std::uint64_t documentKey = 0;
};

} // namespace quillet
