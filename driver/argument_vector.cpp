#include "driver/argument_vector.h"

#include <utility>

argument_vector::argument_vector(std::vector<std::string> texts)
    : texts_(std::move(texts))
{
    // The pointers are taken only once the texts are in place: moving a short string moves its
    // characters, and would leave a pointer taken before behind.
    pointers_.reserve(texts_.size() + 1);
    for (std::string &text : texts_)
        pointers_.push_back(text.data());
    pointers_.push_back(nullptr);
}
