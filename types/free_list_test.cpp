/*
 * Drives the list with nodes that live on the stack, since it only links them through next.
 * Releases go through one helper that captures the console, so a test can tell an accepted node
 * (no output) from a refused one (a warning naming the caller). The first test follows order,
 * count and mark; the second checks that a refusal leaves the list as it was.
 */
#include "types/free_list.h"

#include "diagnostics/catalogue.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

enum toy_state { TOY_LIVE, TOY_RELEASED };

struct toy_node {
    toy_node *next;
    toy_state state;
};

// Releases `node` into `list` and returns what reached the console.
std::string release_into(free_list<toy_node> &list, toy_node *node, bool *accepted = nullptr)
{
    register_catalogue();
    testing::internal::CaptureStderr();
    const bool put = list.release(node, &toy_node::state, TOY_RELEASED, "destroy_toy_node");
    if (accepted != nullptr)
        *accepted = put;
    return testing::internal::GetCapturedStderr();
}

} // namespace

TEST(FreeList, HandsOutTheNodeReleasedLastFirst)
{
    free_list<toy_node> list;
    EXPECT_EQ(list.take(), nullptr);
    toy_node a { nullptr, TOY_LIVE }, b { nullptr, TOY_LIVE }, c { nullptr, TOY_LIVE };
    EXPECT_EQ(release_into(list, &a), "");
    EXPECT_EQ(release_into(list, &b), "");
    list.put(&c);
    EXPECT_EQ(a.state, TOY_RELEASED);
    EXPECT_EQ(c.state, TOY_LIVE); // put leaves the mark to the caller
    EXPECT_EQ(list.size(), 3u);
    EXPECT_EQ(list.take(), &c);
    EXPECT_EQ(list.take(), &b);
    EXPECT_EQ(list.size(), 1u);
    // c can be released now because put left it TOY_LIVE; b, taken with its mark still
    // TOY_RELEASED, would be refused.
    EXPECT_EQ(release_into(list, &c), "");
    EXPECT_EQ(list.take(), &c);
    EXPECT_EQ(list.take(), &a);
    EXPECT_EQ(list.take(), nullptr);
    EXPECT_EQ(list.size(), 0u);
}

TEST(FreeList, RefusesNullMarkedAndFrontNodesWithTheCallersName)
{
    const std::string refused = "Kovrin-W-ERRINTFCT,  Internal error in the function destroy_toy_node\n";
    free_list<toy_node> list;
    toy_node a { nullptr, TOY_LIVE }, b { nullptr, TOY_LIVE };
    ASSERT_EQ(release_into(list, &a), "");
    ASSERT_EQ(release_into(list, &b), "");

    toy_node marked { nullptr, TOY_RELEASED };
    struct {
        const char *what;
        toy_node *node;
        toy_state state_before;
    } const cases[] = {
        { "null", nullptr, TOY_LIVE },
        { "a node released before, inside the list", &a, TOY_RELEASED },
        { "a node carrying the mark", &marked, TOY_RELEASED },
        // A node at the front whose mark was overwritten through a stale pointer: putting it again would
        // link it to itself.
        { "the front node without its mark", &b, TOY_LIVE },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Set per case so that one condition at a time refuses: a is caught by its mark; b, made
        // live again, only by being the front node.
        if (c.node != nullptr)
            c.node->state = c.state_before;
        // Starts true, so that false below proves release returned it.
        bool accepted = true;
        EXPECT_EQ(release_into(list, c.node, &accepted), refused);
        EXPECT_FALSE(accepted);
        EXPECT_EQ(list.size(), 2u);
    }
    // A refusal comes before put writes next.
    EXPECT_EQ(marked.next, nullptr);
    EXPECT_EQ(list.take(), &b);
    EXPECT_EQ(list.take(), &a);
    EXPECT_EQ(list.take(), nullptr);
}
