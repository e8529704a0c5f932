/*
 * Holds the process-wide search options and the search history lists, each list kept in the
 * settings under its own key as a single string whose items end in CR LF.
 */
#include "text/SearchOptions.h"

#include "core/CharCase.h"

#include <algorithm>

namespace quillet {

TSearchOptions& GlobalSearchOptions()
{
    // A function-local static is built on the first call and shared by every caller after it.
    static TSearchOptions options;
    return options;
}

std::vector<std::string> SplitHistory(std::string_view value)
{
    std::vector<std::string> items;
    std::size_t start = 0;
    // Breaks at each CR or LF on its own and drops empty pieces, so "a\r\nb" and "a\nb" both give
    // a and b, and an empty value gives no items.
    while (start < value.size()) {
        std::size_t end = value.find_first_of("\r\n", start);
        if (end == std::string_view::npos) {
            end = value.size();
        }
        if (end > start) {
            items.emplace_back(value.substr(start, end - start));
        }
        start = end + 1;
    }
    return items;
}

std::string JoinHistory(const std::vector<std::string>& items)
{
    // SplitHistory reads this back item for item only while items are non-empty and hold no line
    // breaks, which AddToHistory ensures.
    std::string value;
    for (const std::string& item : items) {
        value += item;
        value += "\r\n";
    }
    return value;
}

std::vector<std::string> LoadHistory(const TReadSetting& read, std::string_view key)
{
    return SplitHistory(read(kSearchHistorySection, key));
}

void SaveHistory(const TWriteSetting& write, std::string_view key, const std::vector<std::string>& items)
{
    write(kSearchHistorySection, key, JoinHistory(items));
}

void AddToHistory(std::vector<std::string>& items, std::string_view text)
{
    if (text.empty() || text.find_first_of("\r\n") != std::string_view::npos) {
        return;
    }
    // Earlier entries equal to the text apart from case are dropped before it goes to the front,
    // so the list is newest first with no case-insensitive duplicates.
    std::erase_if(items, [&](const std::string& item) {
        return CompareBufferTextIgnoreCase(item, text) == 0;
    });
    items.insert(items.begin(), std::string(text));
}

} // namespace quillet
