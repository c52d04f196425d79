// Copying of the short texts that lines are made of.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

/// Copies `count` bytes from `from` to `to` (which do not overlap). Most pieces of a line are a few
/// bytes long: for them two overlapping fixed-size moves are cheaper than a call to the library copy,
/// whose cost is mostly its call and its dispatch on the size.
inline void copy_bytes(char *to, const char *from, std::size_t count)
{
    if (count >= 8) {
        if (count > 16) {
            std::memcpy(to, from, count);
            return;
        }
        std::uint64_t head;
        std::uint64_t tail;
        std::memcpy(&head, from, 8);
        std::memcpy(&tail, from + count - 8, 8);
        std::memcpy(to, &head, 8);
        std::memcpy(to + count - 8, &tail, 8);
        return;
    }
    if (count >= 4) {
        std::uint32_t head;
        std::uint32_t tail;
        std::memcpy(&head, from, 4);
        std::memcpy(&tail, from + count - 4, 4);
        std::memcpy(to, &head, 4);
        std::memcpy(to + count - 4, &tail, 4);
        return;
    }
    if (count > 0) {
        // One, two or three bytes: the first, the middle and the last cover them all.
        to[0] = from[0];
        to[count / 2] = from[count / 2];
        to[count - 1] = from[count - 1];
    }
}
