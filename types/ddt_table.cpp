#include "types/ddt_table.h"

#include <algorithm>
#include <limits>

namespace
{

// Entries below this many times the filled count (plus a fixed start) are held side by side: at most a
// few null slots per entry, while declarations numbered in order cost one slot each.
constexpr std::int64_t near_slots_per_entry = 4;
constexpr std::int64_t near_slots_start = 4096;

} // namespace

ddt_node *ddt_table::operator[](std::int64_t n) const
{
    if (n < 0)
        return nullptr;
    if (n < std::int64_t(near_.size()))
        return near_[size_t(n)];
    if (far_.empty() || n > std::numeric_limits<std::int32_t>::max())
        return nullptr;
    const auto found = far_.find(std::int32_t(n));
    return found != far_.end() ? found->second : nullptr;
}

void ddt_table::set(std::int32_t n, ddt_node *node)
{
    if (n < 0)
        return;
    ddt_node *const before = (*this)[n];
    filled_ += (node != nullptr ? 1 : 0) - (before != nullptr ? 1 : 0);
    if (n < std::int64_t(near_.size())) {
        near_[size_t(n)] = node;
        return;
    }
    const std::int64_t near_limit = near_slots_start + near_slots_per_entry * filled_;
    if (n >= near_limit) {
        if (node != nullptr)
            far_[n] = node;
        else
            far_.erase(n);
        return;
    }
    // The side-by-side part grows at least twofold, so that numbers set in rising order cost constant
    // time each; far entries that now fall inside it move in, so that each entry lives in one place.
    const std::int64_t grown = std::min(near_limit, std::max<std::int64_t>(n + 1, 2 * std::int64_t(near_.size())));
    near_.resize(size_t(grown), nullptr);
    while (!far_.empty() && far_.begin()->first < grown) {
        near_[size_t(far_.begin()->first)] = far_.begin()->second;
        far_.erase(far_.begin());
    }
    near_[size_t(n)] = node;
}

void ddt_table::clear()
{
    std::vector<ddt_node *>().swap(near_);
    far_.clear();
    filled_ = 0;
}
