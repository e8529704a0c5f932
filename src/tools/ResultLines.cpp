/*
 * Builds and reads the text forms of result lines. A match becomes a head "file(line:column): "
 * and its line with the match between the bold markers: KeepAround picks the window of a long line
 * to keep, and AppendMarkedLine marks the match in it, cut further to the display context for an
 * excerpt. Navigation records are written and parsed back leniently, and display lines are
 * stripped of their markers or split into plain and bold runs.
 */
#include "tools/ResultLines.h"

#include <algorithm>
#include <charconv>

namespace quillet {

namespace {

// Accepts only a whole decimal int: an empty text, a '+' sign, trailing bytes or a value out of
// int range give nothing.
std::optional<int> ParseNumber(std::string_view text)
{
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || text.empty()) {
        return std::nullopt;
    }
    return value;
}

} // namespace

TKeptLine KeepAround(std::string_view lineText, std::size_t column, std::size_t length, std::size_t limit)
{
    if (lineText.size() <= limit) {
        return {lineText, 0, false};
    }
    // Clamping keeps the subtractions below from underflowing when the column lies past the line
    // end.
    column = std::min(column, lineText.size());
    const std::size_t matched = std::min(length, lineText.size() - column);
    const std::size_t lead = std::min(column, kDisplayContext);
    // The match in the middle when it fits with room to spare; a longer one
    // from its start, after the context the list shows before it.
    std::size_t start = matched + lead >= limit ? column - lead : column - std::min(column, (limit - matched) / 2);
    // Slides the window back so it never runs past the line end: a 100000-byte line, limit 65536
    // and a 10-byte match at 80000 centre to 80000 - 32763 = 47237, moved back to 34464, so the
    // kept text ends with the line.
    start = std::min(start, lineText.size() - limit);
    return {lineText.substr(start, limit), start, start + limit < lineText.size()};
}

void AppendMarkedLine(std::string& out,
    const TKeptLine& kept,
    std::size_t column,
    std::size_t length,
    TLineForm form,
    bool endsOnLaterLine)
{
    const std::string_view text = kept.text;
    const bool excerpt = form == TLineForm::Excerpt;
    // In the whole form both limits equal the text size, so nothing inside the kept text is cut;
    // only an excerpt draws kDisplayContext bytes on each side and kDisplayMatchLimit of the
    // match.
    const std::size_t context = excerpt ? kDisplayContext : text.size();
    const std::size_t matchLimit = excerpt ? kDisplayMatchLimit : text.size();
    const std::size_t at = std::min(column > kept.start ? column - kept.start : 0, text.size());
    // The match may run on past the kept text; what the text holds of it is shown.
    const bool runsOn = kept.cutAfter && length > text.size() - at;
    const std::size_t end = at + std::min(length, text.size() - at);
    const std::size_t shownEnd = at + std::min(end - at, matchLimit);

    // For an excerpt of a 1000-byte text kept from the line start, with a 10-byte match at 500:
    // from is 340, giving "...", bytes 340-499, the bold match, bytes 510-669 and "...".
    const std::size_t from = at - std::min(at, context);
    if (kept.start > 0 || from > 0) {
        out += kCutMark;
    }
    out.append(text.substr(from, at - from));
    out += kBoldOn;
    out.append(text.substr(at, shownEnd - at));
    if (shownEnd < end || runsOn) {
        out += kCutMark;
    }
    // A match going on to a later line stays bold through the trailing context; its off marker
    // comes last.
    if (!endsOnLaterLine) {
        out += kBoldOff;
    }
    const std::size_t after = end + std::min(context, text.size() - end);
    out.append(text.substr(end, after - end));
    // When the match ran on, it ends at the text end and its cut mark is already inside the bold
    // part, so no second one is added.
    if (!runsOn && (after < text.size() || kept.cutAfter)) {
        out += kCutMark;
    }
    if (endsOnLaterLine) {
        out += kBoldOff;
    }
}

namespace {

std::string ResultLine(std::string_view fileName,
    std::size_t line,
    std::size_t column,
    std::size_t length,
    std::string_view lineText,
    bool endsOnLaterLine,
    TLineForm form)
{
    std::string out;
    AppendFindResultHead(out, fileName, line, column);
    // Both forms mark the same window of at most kMaxKeptLine bytes and differ only in how much of
    // it is drawn.
    AppendMarkedLine(out, KeepAround(lineText, column, length, kMaxKeptLine), column, length, form, endsOnLaterLine);
    return out;
}

} // namespace

std::string FindResultLine(std::string_view fileName,
    std::size_t line,
    std::size_t column,
    std::size_t length,
    std::string_view lineText,
    bool endsOnLaterLine)
{
    return ResultLine(fileName, line, column, length, lineText, endsOnLaterLine, TLineForm::Whole);
}

std::string FindResultExcerpt(std::string_view fileName,
    std::size_t line,
    std::size_t column,
    std::size_t length,
    std::string_view lineText,
    bool endsOnLaterLine)
{
    return ResultLine(fileName, line, column, length, lineText, endsOnLaterLine, TLineForm::Excerpt);
}

void AppendFindResultHead(std::string& out, std::string_view fileName, std::size_t line, std::size_t column)
{
    out.append(fileName);
    out += '(';
    out += std::to_string(line + 1);
    out += ':';
    out += std::to_string(column + 1);
    out += "): ";
}

std::string NavigationRecordText(std::size_t column, std::size_t line, std::string_view fileName)
{
    std::string out = std::to_string(column);
    out += ';';
    out += std::to_string(line);
    out += ';';
    out.append(fileName);
    return out;
}

std::optional<TNavigationTarget> ParseNavigationRecord(std::string_view record)
{
    if (record.empty()) {
        return std::nullopt;
    }
    TNavigationTarget target;
    const std::size_t first = record.find(';');
    target.column = ParseNumber(record.substr(0, first)).value_or(-1);
    if (first == std::string_view::npos) {
        return target;
    }
    const std::size_t second = record.find(';', first + 1);
    target.line = ParseNumber(record.substr(first + 1, second - first - 1)).value_or(-1);
    if (second != std::string_view::npos) {
        target.fileName = std::string(record.substr(second + 1));
    }
    return target;
}

std::string StripMarkers(std::string_view displayLine)
{
    std::string out;
    out.reserve(displayLine.size());
    AppendStripped(out, displayLine);
    return out;
}

void AppendStripped(std::string& out, std::string_view displayLine)
{
    std::size_t pos = 0;
    while (pos < displayLine.size()) {
        const std::size_t mark = displayLine.find("[(", pos);
        if (mark == std::string_view::npos) {
            out.append(displayLine.substr(pos));
            break;
        }
        out.append(displayLine.substr(pos, mark - pos));
        const std::string_view rest = displayLine.substr(mark);
        if (rest.starts_with(kBoldOn) || rest.starts_with(kBoldOff)) {
            // Both markers are six bytes, so kBoldOn.size() steps over either.
            pos = mark + kBoldOn.size();
        } else {
            // A "[(" that starts no marker is kept, and the search resumes after it.
            out += "[(";
            pos = mark + 2;
        }
    }
}

std::vector<TDisplayRow> LayoutDisplayLine(std::string_view displayLine)
{
    // Starting with one row gives an empty line one empty row; flush skips empty runs.
    std::vector<TDisplayRow> rows(1);
    bool bold = false;
    std::string run;
    auto flush = [&] {
        if (!run.empty()) {
            rows.back().push_back({std::move(run), bold});
            run.clear();
        }
    };
    for (std::size_t i = 0; i < displayLine.size();) {
        const std::string_view rest = displayLine.substr(i);
        if (rest.starts_with(kBoldOn) || rest.starts_with(kBoldOff)) {
            flush();
            bold = rest.starts_with(kBoldOn);
            i += kBoldOn.size();
        } else if (rest.starts_with("\r\n")) {
            flush();
            rows.emplace_back();
            i += 2;
        } else {
            run += displayLine[i++];
        }
    }
    flush();
    return rows;
}

} // namespace quillet
