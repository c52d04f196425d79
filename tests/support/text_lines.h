// Counting the lines of captured console output.
#pragma once

#include <string>

/// Number of lines of `text` that start with `prefix`.
inline int lines_with_prefix(const std::string &text, const std::string &prefix)
{
    int count = 0;
    for (size_t start = 0; start < text.size();) {
        if (text.compare(start, prefix.size(), prefix) == 0)
            ++count;
        const size_t end = text.find('\n', start);
        start = end == std::string::npos ? text.size() : end + 1;
    }
    return count;
}
