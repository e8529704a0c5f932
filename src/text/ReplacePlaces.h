#pragma once

// The places of a replace-all, line by line, packed as variable-length
// integers: about two bytes per line and one per place, where a list of
// (line, start) pairs takes eight per place (a million places on a 100 MB
// document).

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace quillet {

class TReplacePlaces {
public:
    // Each place spans length raw characters.
    explicit TReplacePlaces(std::size_t length)
        : m_length(length)
    {
    }

    // Adds the raw starts of one line's places: lines in ascending order, the
    // starts ascending and at least length apart.
    void AddLine(std::size_t line, const std::vector<std::size_t>& starts);

    std::size_t Length() const { return m_length; }
    bool Empty() const { return m_places == 0; }
    std::size_t Count() const { return m_places; }
    std::size_t FirstLine() const { return m_firstLine; }
    std::size_t LastLine() const { return m_line; }

    // Reads the lines back in order.
    class TReader {
    public:
        explicit TReader(const TReplacePlaces& places)
            : m_places(places)
        {
        }
        // The next line and its starts; false after the last.
        bool Next(std::size_t& line, std::vector<std::size_t>& starts);

    private:
        const TReplacePlaces& m_places;
        std::size_t m_at = 0;
        std::size_t m_line = 0;
    };

private:
    std::size_t m_length;
    std::string m_packed;
    std::size_t m_places = 0;
    std::size_t m_firstLine = 0;
    std::size_t m_line = 0; // the last line added
};

} // namespace quillet
