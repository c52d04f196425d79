// An argument vector as a program's main receives it (count, then null-terminated pointers), built from strings.
#pragma once

#include <string>
#include <vector>

/// Owns copies of `texts` and hands them out as `argc` and `argv`: argv[0 ... argc - 1] point to the
/// texts in order (writable, since the decoders take `char **`) and argv[argc] is null. The pointers stay
/// valid for the object's lifetime, so it can be neither copied nor moved.
class argument_vector
{
public:
    explicit argument_vector(std::vector<std::string> texts);
    argument_vector(const argument_vector &) = delete;
    argument_vector &operator=(const argument_vector &) = delete;

    [[nodiscard]] int argc() const { return int(texts_.size()); }
    [[nodiscard]] char **argv() { return pointers_.data(); }

private:
    std::vector<std::string> texts_;
    std::vector<char *> pointers_;
};
