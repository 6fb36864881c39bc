#pragma once
// Reading a results file's text line by line, as both of them are read back.
#include <cstddef>
#include <string_view>

namespace ferokin {

// The line of `text` that begins at `start`, without its line end (a final line may
// have none) and without a "\r" before it, so that a file edited on Windows reads
// alike; `start` moves past it. False once the text is used up.
inline bool takeLine(std::string_view text, std::size_t& start, std::string_view& line) {
    if (start >= text.size()) return false;
    std::size_t end = text.find('\n', start);
    const std::size_t next = end == std::string_view::npos ? text.size() : end + 1;
    if (end == std::string_view::npos) end = text.size();
    line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    start = next;
    return true;
}

} // namespace ferokin
