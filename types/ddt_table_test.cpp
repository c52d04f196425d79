/*
 * Sets the same entries in the table and in a std::map, then compares the two number by number. A
 * run of 10000 even numbers first makes the direct-indexed part grow; the steps then add, replace,
 * empty and ignore entries around it. The map serves as reference until clear() empties the table.
 */
#include "types/ddt_table.h"

#include "types/ddt.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <limits>
#include <map>

// Whatever the order and spread of the numbers, the table reads back what was set, like a plain map.
TEST(DdtTable, ReadsBackWhatWasSetAtNearAndFarNumbers)
{
    std::array<ddt_node, 6> nodes {};
    const std::int32_t largest = std::numeric_limits<std::int32_t>::max();
    const struct {
        std::int32_t number;
        ddt_node *node;
    } steps[] = {
        { 199999999, &nodes[0] },
        { 3, &nodes[1] },
        { largest, &nodes[2] },
        { 4000, &nodes[3] },
        // Numbers set in rising order pull the side-by-side part past far entries set before.
        { 9000, &nodes[4] },
        { 5000, &nodes[5] },
        { 3, &nodes[4] },
        { 199999999, nullptr },
        { -1, &nodes[0] },
    };
    ddt_table table;
    // 64-bit keys let number + 1 pass the largest 32-bit number without overflow.
    std::map<std::int64_t, ddt_node *> expected;
    // Set 2951, number 15900, still goes far (limit 4096 + 4 * 2951 = 15900); set 2952, number
    // 15902, is below 15904, so the vector grows and takes in the far entries.
    for (std::int32_t n = 0; n < 20000; n += 2) {
        table.set(n + 10000, &nodes[size_t(n) % nodes.size()]);
        expected[n + 10000] = &nodes[size_t(n) % nodes.size()];
    }
    for (const auto &step : steps) {
        table.set(step.number, step.node);
        if (step.number >= 0)
            expected[step.number] = step.node;
    }
    std::int64_t filled = 0;
    for (const auto &[number, node] : expected) {
        SCOPED_TRACE(number);
        EXPECT_EQ(table[number], node);
        const auto following = expected.find(number + 1);
        EXPECT_EQ(table[number + 1], following != expected.end() ? following->second : nullptr);
        filled += node != nullptr ? 1 : 0;
    }
    // 10005 here: the emptied 199999999 stays in the map as null and adds nothing.
    EXPECT_EQ(table.filled(), filled);
    EXPECT_EQ(table[-1], nullptr);
    EXPECT_EQ(table[std::int64_t(largest) + 1], nullptr);
    table.clear();
    EXPECT_EQ(table[3], nullptr);
    EXPECT_EQ(table[largest], nullptr);
    EXPECT_EQ(table.filled(), 0);
}
