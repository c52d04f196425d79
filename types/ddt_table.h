// A table of DDT nodes indexed by number that holds only the entries a file has set.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

struct ddt_node;

/// Entries indexed by a non-negative number, each a node or null. Only entries that were set take
/// memory: numbers close to the ones already held are stored side by side for direct indexing, far
/// ones (a lone number of nine digits) apart, so that what a table takes follows the count of its
/// entries, never the size of the numbers.
class ddt_table
{
public:
    /// The entry `n`; null when it was never set (also for a negative `n`).
    [[nodiscard]] ddt_node *operator[](std::int64_t n) const;

    /// Sets entry `n` (a negative `n` is ignored); a later set replaces an earlier one.
    void set(std::int32_t n, ddt_node *node);

    /// Drops every entry (and the memory they took).
    void clear();

    /// The count of entries that hold a node.
    [[nodiscard]] std::int64_t filled() const { return filled_; }

private:
    std::vector<ddt_node *> near_;
    std::map<std::int32_t, ddt_node *> far_; // ordered: those that fall near when it grows come first
    std::int64_t filled_ = 0;
};
