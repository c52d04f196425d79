/*
 * Checks that the interned string table gives equal texts one symbol and that its search tree,
 * sorted list and marks stay in step through insertions, rebuilds and late ordering. Most tests
 * fill a private table, or bare tree pointers, with texts whose order forces a known tree shape,
 * then compare depths, marks and links with worked-out numbers. Tests that call `intern` share the
 * process table and so assert nothing about its size. The helpers walk the list and the tree
 * separately, so a link wrong in one of them shows up as a difference between the two walks.
 */
#include "types/tbsymb.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace
{

// Shape tests run on private tables: the process-wide one is shared by every test and never emptied.
class InternTable : public testing::Test
{
protected:
    // Symbols taken from the private table die here with their nodes. Tests that use only `intern`
    // leave the table empty, and releasing it then frees nothing.
    ~InternTable() override { release_symbol_table(table); }

    symbol_table table;
};

// Follows only the `next` links, so a wrong `prev` goes unnoticed here; expect_consistent compares
// those separately.
std::vector<const symbol_node *> list_order(const symbol_table &t)
{
    std::vector<const symbol_node *> nodes;
    for (const symbol_node *node = t.first; node != nullptr; node = node->next)
        nodes.push_back(node);
    return nodes;
}

// Iterative: a table filled in sorted order is a chain far deeper than a test's stack should go.
std::vector<const symbol_node *> tree_order(const symbol_table &t)
{
    std::vector<const symbol_node *> nodes;
    std::vector<const symbol_node *> pending;
    const symbol_node *at = t.root;
    // Both conditions are needed: `at` is null after a node without a right child while its
    // ancestors still wait in `pending`, and `pending` is empty when the walk moves to the right
    // child of the root.
    while (at != nullptr || !pending.empty()) {
        for (; at != nullptr; at = at->left)
            pending.push_back(at);
        // The left links are exhausted, so the top of the stack is the smallest node not yet
        // listed; its right subtree comes next, before the ancestors below it on the stack.
        at = pending.back();
        pending.pop_back();
        nodes.push_back(at);
        at = at->right;
    }
    return nodes;
}

// Counts links, not nodes: a leaf and an empty tree both give 0, and a chain of 500 nodes gives
// 499. It recurses once per level, so long chains need a modest length.
size_t max_depth(const symbol_node *node)
{
    if (node == nullptr)
        return 0;
    const size_t below = std::max(max_depth(node->left), max_depth(node->right));
    return node->left == nullptr && node->right == nullptr ? 0 : below + 1;
}

// Unequal comparisons a descent makes before it reaches the existing `text`.
size_t lookup_depth(symbol_table &t, const std::string &text)
{
    // The text must already be in the tree. A missing one would be linked in as a node with
    // unwritten text that node_count does not include. A successful lookup also has an effect: it
    // turns the mark symbol_mark_new into symbol_mark_found.
    const tree_search found = tree_lookup_or_insert(t.root, t.first, t.last, compare_text, text, t.node_count);
    EXPECT_FALSE(found.created) << text;
    return found.depth;
}

// Tests the rules that hold for any tree shape: list and in-order walk visit the same nodes, the
// ends have no outer neighbour or child, and texts rise strictly, which also rules out duplicates.
// A table with `ordered_later` must be ordered first, since nodes set aside are counted but not
// yet listed.
void expect_consistent(const symbol_table &t)
{
    const std::vector<const symbol_node *> listed = list_order(t);
    EXPECT_EQ(listed, tree_order(t)) << "in-order walk differs from the list";
    EXPECT_EQ(listed.size(), t.node_count);
    if (listed.empty()) {
        EXPECT_EQ(t.root, nullptr);
        EXPECT_EQ(t.last, nullptr);
        return;
    }
    EXPECT_EQ(t.first->prev, nullptr);
    EXPECT_EQ(t.first->left, nullptr);
    EXPECT_EQ(t.last->next, nullptr);
    EXPECT_EQ(t.last->right, nullptr);
    EXPECT_EQ(listed.back(), t.last);
    for (size_t i = 1; i < listed.size(); ++i) {
        // ASSERT leaves only this helper, at the first broken pair, so a damaged list does not
        // report every later node; the calling test goes on.
        ASSERT_EQ(listed[i]->prev, listed[i - 1]);
        ASSERT_LT(std::strcmp(node_text(listed[i - 1]), node_text(listed[i])), 0)
            << '"' << node_text(listed[i - 1]) << "\" before \"" << node_text(listed[i]) << '"';
    }
}

// The zero padding makes byte order equal numeric order up to t9999; without it "t10" would sort
// before "t2" and the chains the tests rely on would not form.
std::vector<std::string> numbered_texts(int count)
{
    std::vector<std::string> texts;
    char buffer[16];
    for (int i = 0; i < count; ++i) {
        std::snprintf(buffer, sizeof buffer, "t%04d", i);
        texts.emplace_back(buffer);
    }
    return texts;
}

TEST_F(InternTable, EqualTextsShareASymbolAndTheTextIsCopied)
{
    std::string buffer = "Push_One";
    const symbol first = intern(buffer);
    buffer = "Pop_Twice";
    const symbol second = intern(buffer);
    // Overwrites the caller's buffer once more, so a node that pointed into it instead of holding
    // a copy would now read as x's.
    buffer.assign(8, 'x');

    EXPECT_STREQ(symbol_text(first), "Push_One");
    EXPECT_STREQ(symbol_text(second), "Pop_Twice");
    EXPECT_NE(first, second);
    EXPECT_EQ(intern("Push_One"), first);
    EXPECT_EQ(intern(std::string("Pop_") + "Twice"), second);
}

TEST_F(InternTable, NullAndEmptyTexts)
{
    EXPECT_STREQ(symbol_text(nullptr), "");
    const symbol empty = intern("");
    ASSERT_NE(empty, nullptr);
    EXPECT_STREQ(symbol_text(empty), "");
    EXPECT_EQ(intern(std::string_view()), empty);
    EXPECT_NE(intern("0_NO"), empty);
}

TEST_F(InternTable, TextIsCutAtItsFirstNul)
{
    // The length is passed explicitly because a view built from the bare literal would stop at the
    // NUL itself. The five bytes miss the recent table, the index path cuts them to "ab", and the
    // node's length 2 differs from 5, so it is not remembered as a recent node for the uncut text.
    const symbol cut = intern(std::string_view("ab\0cd", 5));
    EXPECT_EQ(cut, intern("ab"));
    EXPECT_STREQ(symbol_text(cut), "ab");
    EXPECT_EQ(intern(std::string_view("\0x", 2)), intern(""));
}

// Lookups of existing texts compare by the kept length first: prefixes of one another, texts of one
// length and texts with high bytes must each keep their own symbol, and the view must be the text.
TEST_F(InternTable, ViewsGiveTheTextWithItsKeptLength)
{
    // Longer than both the 16 bytes of the recent table and the 32 bytes hashed in the scanning
    // loop, so this text takes the library hash.
    const std::string long_text(70000, 'L');
    const std::vector<std::string> texts
        = { "", "a", "ab", "abc", "abd", "ab ", "\xFF\x80", "\xFF", std::string("x\0y", 3), long_text };
    std::vector<symbol> symbols;
    for (const std::string &text : texts)
        symbols.push_back(table_intern(table, text));
    for (size_t i = 0; i < texts.size(); ++i) {
        SCOPED_TRACE("text " + std::to_string(i));
        // The uncut text "x\0y" is expected to read as "x"; for texts without a NUL, find gives
        // npos and substr keeps everything.
        const std::string expected = texts[i].substr(0, texts[i].find('\0'));
        EXPECT_EQ(symbol_view(symbols[i]), expected);
        EXPECT_EQ(symbol_view(symbols[i]).data(), symbol_text(symbols[i]));
        EXPECT_EQ(table_intern(table, expected), symbols[i]);
        for (size_t j = 0; j < i; ++j)
            EXPECT_NE(symbols[j], symbols[i]) << "same symbol as text " << j;
    }
    EXPECT_EQ(symbol_view(nullptr), std::string_view());
    // The texts stay distinct after the cut, so each one accounts for exactly one node, and the
    // second lookups above added none.
    EXPECT_EQ(table.node_count, texts.size());
}

TEST_F(InternTable, ProcessTableKeepsItsInvariants)
{
    for (const std::string &text : numbered_texts(300))
        (void)intern(text);
    for (const std::string &text : numbered_texts(300))
        EXPECT_STREQ(symbol_text(intern(text)), text.c_str());
    // interned_table places the nodes set aside into tree and list before returning; until then
    // the walks would miss them. Texts interned by other tests may be present too, which the check
    // allows.
    expect_consistent(interned_table());
}

TEST_F(InternTable, ComparisonIsUnsignedBytewiseWithPrefixFirst)
{
    // The high-byte rows separate unsigned from signed order: 0xE9 is 233 and sorts after 'z'
    // (122), but as a signed char it would be -23 and sort before it. In the last row the first
    // byte decides, 255 against 254, although the key is shorter.
    const struct {
        const char *key;
        const char *text;
        int sign;
    } cases[] = {
        { "abc", "abc", 0 },
        { "abc", "abd", -1 },
        { "abd", "abc", 1 },
        { "ab", "abc", -1 },
        { "abc", "ab", 1 },
        { "", "", 0 },
        { "", "a", -1 },
        { "a", "", 1 },
        { "\xE9", "z", 1 },
        { "~~~", "\xE9t\xE9", -1 },
        { "\x01", "\x7F", -1 },
        { "\xFF", "\xFE\xFF", 1 },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string("key \"") + c.key + "\" text \"" + c.text + '"');
        const int order = compare_text(c.key, c.text);
        // Reduces the result to its sign, since the order promises only negative, zero or
        // positive.
        EXPECT_EQ((order > 0) - (order < 0), c.sign);
    }
}

TEST_F(InternTable, HighBytesSortAfterAscii)
{
    const symbol accented = table_intern(table, "\xE9t\xE9");
    table_intern(table, "zzz");
    table_intern(table, "~~~");
    table_intern(table, "Alpha");

    EXPECT_EQ(table.last, accented);
    EXPECT_STREQ(node_text(table.first), "Alpha");
    expect_consistent(table);
}

TEST_F(InternTable, MarksFollowCreationAndSecondLookup)
{
    const symbol created = table_intern(table, "m");
    EXPECT_EQ(created->mark, symbol_mark_new);
    // This second lookup is answered by the recent table, which must update the mark just as the
    // index and the descent do.
    EXPECT_EQ(table_intern(table, "m"), created);
    EXPECT_EQ(created->mark, symbol_mark_found);

    // The descent finds it the same way the index does.
    const symbol other = table_intern(table, "n");
    table_intern(table, "a");
    EXPECT_EQ(other->mark, symbol_mark_new);
    // "m" is still the root, with "a" on its left and "n" on its right, so one unequal comparison
    // precedes the match.
    EXPECT_EQ(lookup_depth(table, "n"), 1u);
    EXPECT_EQ(other->mark, symbol_mark_found);
}

class InternTableAscending : public InternTable
{
protected:
    void SetUp() override
    {
        for (const std::string &text : texts)
            table_intern(table, text);
    }

    // Initialised while the fixture is constructed, hence before SetUp reads it.
    const std::vector<std::string> texts = numbered_texts(1000);
};

TEST_F(InternTableAscending, SortedInsertionLeavesARightChain)
{
    // Each text is larger than the last node, so it is attached there without a descent and its
    // depth counts as 0; no insertion reaches the rebuild limit.
    EXPECT_EQ(table.rebuild_count, 0u);
    EXPECT_EQ(table.root, table.first);
    EXPECT_STREQ(node_text(table.first), "t0000");
    EXPECT_STREQ(node_text(table.last), "t0999");
    size_t i = 0;
    for (const symbol_node *node = table.first; node != nullptr; node = node->next, ++i) {
        ASSERT_LT(i, texts.size());
        EXPECT_EQ(node->left, nullptr);
        EXPECT_EQ(node->right, node->next);
        EXPECT_EQ(node->mark, symbol_mark_new);
        EXPECT_EQ(node_text(node), texts[i]);
    }
    EXPECT_EQ(i, texts.size());
    expect_consistent(table);
}

TEST_F(InternTableAscending, DeepInsertionRebuildsToMedians)
{
    // The descent passes t0000 to t0500, 501 nodes. That exceeds symbol_rebuild_depth and also
    // three times the bit width of 1001 (3 * 10 = 30), so the whole tree is rebuilt.
    const symbol inserted = table_intern(table, "t0499x");

    EXPECT_EQ(table.rebuild_count, 1u);
    EXPECT_STREQ(symbol_text(inserted), "t0499x");
    EXPECT_EQ(inserted->mark, symbol_mark_new);
    expect_consistent(table);

    const std::vector<const symbol_node *> listed = list_order(table);
    ASSERT_EQ(listed.size(), 1001u);
    EXPECT_EQ(listed[500], inserted);
    for (size_t i = 0; i < listed.size(); ++i) {
        // The rebuild numbers the new node as well, but the insertion then resets its mark to
        // symbol_mark_new, so it alone does not carry its ordinal.
        if (listed[i] != inserted) {
            ASSERT_EQ(listed[i]->mark, int32_t(i)) << node_text(listed[i]);
        }
    }
    // Ordinal 500 is the median of 0..1000.
    EXPECT_EQ(table.root, inserted);

    for (const symbol_node *node : listed)
        EXPECT_LE(lookup_depth(table, node_text(node)) + 1, 11u) << node_text(node);
    EXPECT_EQ(inserted->mark, symbol_mark_found);
    EXPECT_EQ(table.rebuild_count, 1u);
}

TEST_F(InternTableAscending, ShallowInsertionKeepsTheChain)
{
    // The descent passes t0000 to t0020, 21 nodes, and ends at the empty left link of t0020. As 21
    // is not above 30, the chain stays.
    const symbol inserted = table_intern(table, "t0019x");

    EXPECT_EQ(table.rebuild_count, 0u);
    EXPECT_EQ(table.root, table.first);
    EXPECT_EQ(lookup_depth(table, "t0019x"), 21u);
    EXPECT_STREQ(node_text(inserted->next), "t0020");
    EXPECT_EQ(inserted->next->left, inserted);
    expect_consistent(table);
}

TEST_F(InternTable, OnlyInsertionsDeeperThanThirtyRebuild)
{
    // Behind the k-th text of the chain the descent passes k + 1 nodes; after a rebuild the node
    // following the new one, the (k + 2)-th, holds ordinal k + 1.
    const struct {
        const char *text;
        size_t depth;
        bool rebuilds;
    } cases[] = {
        { "t0019x", 21, false },
        { "t0028x", 30, false },
        { "t0029x", 31, true },
        { "t0499x", 501, true },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        symbol_node *root = nullptr;
        symbol_node *first = nullptr;
        symbol_node *last = nullptr;
        size_t count = 0;
        for (const std::string &text : numbered_texts(1000)) {
            // The count passed is that of the nodes already in the tree, before this insertion.
            const tree_search added = tree_lookup_or_insert(root, first, last, compare_text, text, count++);
            // The tree function leaves the text unwritten, and the next call compares against the
            // last node, so the bytes and their NUL must be in place first.
            std::memcpy(node_text(added.node), text.c_str(), text.size() + 1);
        }
        const tree_search added = tree_lookup_or_insert(root, first, last, compare_text, c.text, count);
        std::strcpy(node_text(added.node), c.text);

        EXPECT_TRUE(added.created);
        EXPECT_EQ(added.depth, c.depth);
        EXPECT_EQ(added.rebuilt, c.rebuilds);
        EXPECT_EQ(root == first, !c.rebuilds);
        EXPECT_EQ(added.node->mark, symbol_mark_new);
        // After a whole rebuild the successor's ordinal equals the depth: t0029x gets ordinal 30
        // and t0030 gets 31, the depth of that insertion.
        EXPECT_EQ(added.node->next->mark, c.rebuilds ? int32_t(c.depth) : symbol_mark_new);

        // Takes over the loose nodes so that the shared check can run on them and release can free
        // them through the list. The count is set by hand, 1000 texts and the added one, because
        // the tree functions do not keep it.
        symbol_table chain;
        chain.root = root;
        chain.first = first;
        chain.last = last;
        chain.node_count = 1001;
        expect_consistent(chain);
        release_symbol_table(chain);
    }
}

TEST_F(InternTable, DescendingInsertionLeavesALeftChain)
{
    std::vector<std::string> texts = numbered_texts(500);
    std::reverse(texts.begin(), texts.end());
    for (const std::string &text : texts)
        table_intern(table, text);

    EXPECT_EQ(table.rebuild_count, 0u);
    EXPECT_EQ(table.root, table.last);
    EXPECT_EQ(max_depth(table.root), 499u);
    expect_consistent(table);
}

// Random texts of all non-NUL bytes, with repeats, mixed with runs of new extremes, so the tree gets
// both chains and zigzags before its rebuilds.
std::vector<std::string> random_texts(size_t count, unsigned seed)
{
    std::mt19937 generator(seed);
    std::uniform_int_distribution<int> length(0, 10);
    // Zero is left out because a NUL would cut the text, and the expected strings would no longer
    // match.
    std::uniform_int_distribution<int> byte(1, 255);
    std::vector<std::string> pool(count / 3);
    for (std::string &text : pool)
        for (int i = length(generator); i > 0; --i)
            text.push_back(char(byte(generator)));
    std::uniform_int_distribution<size_t> pick(0, pool.size() - 1);
    std::vector<std::string> texts;
    for (size_t i = 0; i < count; ++i) {
        // The first 40 of every 5000 texts form a rising run, long enough to pass the rebuild
        // depth of 30. Each later run starts with one more 0xFF byte, so it sorts after the
        // earlier ones: i = 5003 gives two such bytes and "run005003".
        if (i % 5000 < 40) {
            char number[32];
            std::snprintf(number, sizeof number, "run%06zu", i);
            texts.push_back(std::string(1 + i / 5000, '\xFF') + number);
        } else
            texts.push_back(pool[pick(generator)]);
    }
    return texts;
}

TEST_F(InternTable, RandomInsertionsKeepTreeAndListInStep)
{
    std::map<std::string, symbol> expected;
    for (const std::string &text : random_texts(50000, 17)) {
        const symbol s = table_intern(table, text);
        // For a repeated text emplace keeps the entry already there, so the next line compares the
        // new symbol with the one from the first sighting.
        auto [at, added] = expected.emplace(text, s);
        ASSERT_EQ(at->second, s) << text;
        ASSERT_EQ(symbol_text(s), text);
    }

    // Shows that the input really reached a rebuild; otherwise the checks below would say nothing
    // about rotated trees.
    EXPECT_GT(table.rebuild_count, 0u);
    expect_consistent(table);
    // std::string orders by unsigned bytes, a prefix first: the list must match it text for text.
    std::vector<std::string> listed;
    for (const symbol_node *node : list_order(table))
        listed.emplace_back(node_text(node));
    std::vector<std::string> keys;
    for (const auto &entry : expected)
        keys.push_back(entry.first);
    EXPECT_EQ(listed, keys);
    // Rebuilds change links but never move a node, so every symbol handed out earlier must still
    // be the answer.
    for (const auto &[text, s] : expected)
        ASSERT_EQ(table_intern(table, text), s);
}

// Size of the subtree, checking that each subtree of three or more nodes is rooted at its median.
int32_t check_medians(const symbol_node *node, int32_t lowest)
{
    // `lowest` is the ordinal of the subtree's leftmost node, so the root's ordinal is `lowest`
    // plus the size of its left subtree. This holds only while marks are ordinals of the whole
    // tree, as straight after tree_rebuild.
    if (node == nullptr)
        return 0;
    const int32_t left = check_medians(node->left, lowest);
    EXPECT_EQ(node->mark, lowest + left);
    const int32_t right = check_medians(node->right, node->mark + 1);
    const int32_t size = left + 1 + right;
    // Pairs are exempt because the rebuild leaves ranges of two as they are. For even sizes the
    // lower middle is the root: four nodes from ordinal 0 give (4 - 1) / 2 = 1.
    if (size >= 3) {
        EXPECT_EQ(node->mark, lowest + (size - 1) / 2) << "subtree from " << lowest << " of " << size;
    }
    return size;
}

TEST_F(InternTable, RebuildRootsEverySubtreeAtItsMedian)
{
    for (const std::string &text : random_texts(6000, 5))
        table_intern(table, text);
    for (const std::string &text : numbered_texts(40))
        table_intern(table, "\xFF\xFF\xFF\xFF" + text);
    const std::vector<const symbol_node *> before = list_order(table);
    // Makes sure there is a deep tree to repair; the forty texts with four leading 0xFF bytes are
    // there to hang a long chain on its right edge.
    ASSERT_GT(max_depth(table.root), 30u);

    tree_rebuild(table.root, table.first);

    EXPECT_EQ(tree_order(table), before);
    EXPECT_EQ(check_medians(table.root, 0), int32_t(before.size()));
    // Two to the power of the depth may not exceed the node count: 1000 nodes allow depth 9 (512)
    // but not 10 (1024).
    EXPECT_LE(size_t(1) << max_depth(table.root), before.size()) << "deeper than log2 of the size";
}

} // namespace

// Sorted runs between existing texts (counters 0.0, 0.1, ... 0.99, 1.0, ... as text) pile up below
// leaves of a balanced tree. Only the subtree that became too deep is rebuilt, so the tree stays within
// twice the depth of a balanced one and every text keeps its place in list and tree.
TEST_F(InternTable, SortedRunsBetweenExistingTextsKeepTheTreeShallow)
{
    const int count = 60000;
    std::vector<std::string> texts;
    // Byte order differs from counting order: "0.10" falls between "0.1" and "0.2", so many runs
    // land inside the tree instead of at its end.
    for (int i = 0; i < count; ++i)
        texts.push_back(std::to_string(i / 100) + '.' + std::to_string(i % 100));
    for (const std::string &text : texts)
        table_intern(table, text);
    EXPECT_EQ(table.node_count, size_t(count));
    // With 60000 texts the bit width is 16, so the limit is 3,840,000 renumbered nodes, against
    // about 180,000,000 for whole rebuilds.
    EXPECT_GT(table.rebuild_count, 0u);
    // Rebuilding the whole tree for every run would renumber about count * count / 20 nodes.
    EXPECT_LE(table.rebuilt_nodes, 4 * size_t(count) * size_t(std::bit_width(size_t(count))));
    EXPECT_LE(max_depth(table.root), 2 * size_t(std::bit_width(size_t(count))) + symbol_rebuild_depth);
    expect_consistent(table);
    // The table holds just these texts, so this bounds the depth of every node by 32, tighter than
    // the 62 allowed above.
    for (const std::string &text : texts)
        EXPECT_LE(lookup_depth(table, text), 2 * size_t(std::bit_width(size_t(count)))) << text;
}

// A table that orders later finds every text through its index while its new nodes wait aside; once
// ordered, tree and list hold every text in order, the tree is balanced, and texts interned after that
// (new and old mixed) are ordered in with the next call without moving a symbol.
TEST_F(InternTable, OrderingLaterPlacesEveryTextOnceAndKeepsSymbols)
{
    // Must be set before the first text, so that every new node is kept aside rather than linked
    // into the tree at once.
    table.ordered_later = true;
    std::vector<std::string> texts = numbered_texts(500);
    // Adds the empty text, prefixes of the numbered texts, one text just behind t0499, and high
    // bytes that must sort after "u".
    texts.insert(texts.end(), { "", "t", "t0", "t00", "\xff", "\x80x", "u", "t0499z" });
    std::mt19937 shuffle_seed(7);
    std::shuffle(texts.begin(), texts.end(), shuffle_seed);
    std::map<std::string, symbol> made;
    for (size_t round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "first ordering" : "second ordering");
        const size_t half = texts.size() / 2;
        // The first round interns 254 of the 508 texts. The second starts again at 0, so it finds
        // those through the index and sets only the other 254 aside, to be merged with the list
        // already in order.
        for (size_t i = 0; i < (round == 0 ? half : texts.size()); ++i) {
            const symbol s = table_intern(table, texts[i]);
            const auto [at, fresh] = made.emplace(texts[i], s);
            EXPECT_EQ(at->second, s) << texts[i];
            static_cast<void>(fresh);
        }
        EXPECT_EQ(table.node_count, made.size());
        order_symbol_table(table);
        expect_consistent(table);
        EXPECT_EQ(table.unordered, nullptr);
        std::vector<std::string> listed;
        for (const symbol_node *node : list_order(table))
            listed.emplace_back(symbol_view(node));
        std::vector<std::string> expected;
        for (const auto &[text, s] : made)
            expected.push_back(text);
        EXPECT_EQ(listed, expected);
        // Allows depth 8 for 254 nodes and 9 for 508, one more than a balanced tree of those sizes
        // needs.
        EXPECT_LE(max_depth(table.root), size_t(std::bit_width(made.size())));
    }
}
