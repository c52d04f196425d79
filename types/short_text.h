// Short texts (values, bounds, small names) handled as two machine words.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

/// A text of at most `short_words_max` bytes as two words: its first and last eight bytes
/// (overlapping when it is shorter), or four, or its first, middle and last byte. Two texts of the
/// same length are equal when their words are, so a short text is compared and hashed with a few
/// moves instead of a pass over it.
struct short_words {
    std::uint64_t head = 0;
    std::uint64_t tail = 0;
    friend bool operator==(const short_words &, const short_words &) = default;
};

constexpr std::size_t short_words_max = 16;

/// The words of the `size` bytes at `text` (`size` at most short_words_max); reads only those bytes.
inline short_words load_short(const char *text, std::size_t size)
{
    short_words words;
    if (size >= 8) {
        std::memcpy(&words.head, text, 8);
        std::memcpy(&words.tail, text + size - 8, 8);
    } else if (size >= 4) {
        std::uint32_t head = 0;
        std::uint32_t tail = 0;
        std::memcpy(&head, text, 4);
        std::memcpy(&tail, text + size - 4, 4);
        words.head = head;
        words.tail = tail;
    } else if (size > 0) {
        words.head = std::uint64_t(static_cast<unsigned char>(text[0]))
            | std::uint64_t(static_cast<unsigned char>(text[size / 2])) << 8;
        words.tail = static_cast<unsigned char>(text[size - 1]);
    }
    return words;
}

/// A multiplicative mix of the words and the length; its top bits are the best mixed.
inline std::uint64_t mix_short(const short_words &words, std::size_t size)
{
    return (words.head * 0x9e3779b97f4a7c15u) ^ (words.tail * 0xc2b2ae3d27d4eb4fu) ^ size;
}

/// Whether the `size` bytes the words were loaded from hold a NUL byte.
inline bool short_has_nul(const short_words &words, std::size_t size)
{
    const auto has_zero
        = [](std::uint64_t v, std::uint64_t ones, std::uint64_t highs) { return ((v - ones) & ~v & highs) != 0; };
    if (size >= 8)
        return has_zero(words.head, 0x0101010101010101u, 0x8080808080808080u)
            || has_zero(words.tail, 0x0101010101010101u, 0x8080808080808080u);
    if (size >= 4)
        return has_zero(words.head, 0x01010101u, 0x80808080u) || has_zero(words.tail, 0x01010101u, 0x80808080u);
    if (size > 0)
        return (words.head & 0xff) == 0 || (words.head >> 8) == 0 || words.tail == 0;
    return false;
}
