#include "types/tbsymb.h"

#include "files/mfmemo.h"
#include "types/short_text.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

namespace
{

// Constant-initialised: `intern` works from any static constructor, before main.
constinit symbol_table process_table { .ordered_later = true };

symbol_node *new_node(size_t text_length)
{
    auto *node = static_cast<symbol_node *>(checked_alloc(sizeof(symbol_node) + text_length + 1));
    node->prev = nullptr;
    node->next = nullptr;
    node->left = nullptr;
    node->right = nullptr;
    node->mark = symbol_mark_new;
    node->length = text_length < symbol_length_unknown ? uint32_t(text_length) : symbol_length_unknown;
    return node;
}

void link_right_of(symbol_node *parent, symbol_node *node, symbol_node *&last)
{
    parent->right = node;
    node->prev = parent;
    node->next = parent->next;
    if (parent->next != nullptr)
        parent->next->prev = node;
    else
        last = node;
    parent->next = node;
}

void link_left_of(symbol_node *parent, symbol_node *node, symbol_node *&first)
{
    parent->left = node;
    node->next = parent;
    node->prev = parent->prev;
    if (parent->prev != nullptr)
        parent->prev->next = node;
    else
        first = node;
    parent->prev = node;
}

// Rotates the subtree holding the ordinals a..b until its root is the median, then does the same
// below. Ranges of one or two nodes are left as they are. The recursion goes only as deep as the
// rebuilt tree, about log2 of its size.
symbol_node *reshape(symbol_node *root, int32_t a, int32_t b)
{
    if (b - a < 2)
        return root;
    const int32_t m = a + (b - a) / 2;
    while (root->mark != m) {
        if (m < root->mark) {
            symbol_node *l = root->left;
            if (m > l->mark) {
                symbol_node *x = l->right;
                l->right = x->left;
                root->left = x->right;
                x->left = l;
                x->right = root;
                root = x;
            } else {
                root->left = l->right;
                l->right = root;
                root = l;
            }
        } else {
            symbol_node *r = root->right;
            if (m < r->mark) {
                symbol_node *x = r->left;
                r->left = x->right;
                root->right = x->left;
                x->right = r;
                x->left = root;
                root = x;
            } else {
                root->right = r->left;
                r->left = root;
                root = r;
            }
        }
    }
    root->left = reshape(root->left, a, m - 1);
    root->right = reshape(root->right, m + 1, b);
    return root;
}

// A path of `height` comparisons below the top of a subtree of `size` nodes is too long when it is more
// than twice the depth of a balanced tree of that size.
bool too_deep(size_t height, size_t size) { return height > 2 * size_t(std::bit_width(size)); }

// The whole tree is rebuilt when the new node lies more than three times as deep as in a balanced tree
// of the table's size: after texts interned in sorted order the tree is a chain, and all of it needs
// reshaping. Between twice and three times, the lowest subtree that is too deep for its size is
// rebuilt instead; below twice the tree is left as it is (a random order of insertions keeps it
// there), however deep that is in absolute terms.
bool whole_tree_too_deep(size_t depth, size_t size) { return depth > 3 * size_t(std::bit_width(size)); }

// Number of nodes of the subtree at `top`: its nodes are the stretch of the sorted list from its
// leftmost to its rightmost node.
size_t subtree_size(const symbol_node *top)
{
    if (top == nullptr)
        return 0;
    const symbol_node *leftmost = top;
    while (leftmost->left != nullptr)
        leftmost = leftmost->left;
    const symbol_node *rightmost = top;
    while (rightmost->right != nullptr)
        rightmost = rightmost->right;
    size_t size = 1;
    for (const symbol_node *at = leftmost; at != rightmost; at = at->next)
        ++size;
    return size;
}

// A deep insertion into a tree that is not a chain: texts arriving in sorted runs between existing
// ones (counters such as 7.9, 7.10, 7.11) pile up below one leaf. Rebuilding the whole tree for each
// such run would cost the table's size every few insertions, so only the lowest subtree on the new
// node's path that is too deep for its size is rebuilt. Called only when the whole tree is too deep
// for its size, so such a subtree exists and counting stops there: the work is that of the rebuild,
// which keeps insertions logarithmic on average. Returns the size of the rebuilt subtree.
size_t rebuild_unbalanced_subtree(
    symbol_node *&root, text_compare compare, std::string_view key, const symbol_node *inserted, size_t depth)
{
    std::vector<symbol_node *> path;
    path.reserve(depth);
    for (symbol_node *at = root; at != inserted;) {
        path.push_back(at);
        size_t common = 0;
        at = compare(key, node_text(at), common) < 0 ? at->left : at->right;
    }
    size_t size = 1;
    const symbol_node *below = inserted;
    for (size_t k = path.size(); k-- > 0;) {
        symbol_node *top = path[k];
        size += 1 + subtree_size(top->left == below ? top->right : top->left);
        below = top;
        if (!too_deep(path.size() - k, size))
            continue;
        symbol_node *leftmost = top;
        while (leftmost->left != nullptr)
            leftmost = leftmost->left;
        int32_t ordinal = 0;
        for (symbol_node *at = leftmost; ordinal < int32_t(size); at = at->next)
            at->mark = ordinal++;
        symbol_node *rebuilt = reshape(top, 0, int32_t(size) - 1);
        if (k == 0)
            root = rebuilt;
        else if (path[k - 1]->left == top)
            path[k - 1]->left = rebuilt;
        else
            path[k - 1]->right = rebuilt;
        return size;
    }
    return 0;
}

// Keys up to this length are hashed byte by byte in the same pass that looks for a NUL; longer ones
// are cut at their NUL first and hashed by the library.
constexpr size_t short_key = 32;

// The key cut at its first NUL, and its hash. Most keys are short values: one loop does both jobs,
// where a search for the NUL and a separate hash would each cost a call.
std::string_view cut_and_hash(std::string_view key, size_t &hash)
{
    const size_t scanned = std::min(key.size(), short_key);
    std::uint64_t h = 0xcbf29ce484222325u;
    for (size_t i = 0; i < scanned; ++i) {
        const auto c = static_cast<unsigned char>(key[i]);
        if (c == 0) {
            hash = size_t(h);
            return key.substr(0, i);
        }
        h = (h ^ c) * 0x100000001b3u;
    }
    if (key.size() <= short_key) {
        hash = size_t(h);
        return key;
    }
    key = key.substr(0, key.find('\0'));
    if (key.size() <= short_key)
        return cut_and_hash(key, hash);
    hash = std::hash<std::string_view> {}(key);
    return key;
}

// Whether the node holds exactly `key` (which holds no NUL byte); the kept length spares a walk over
// texts of other lengths.
bool same_text(std::string_view key, const symbol_node *node)
{
    if (node->length == symbol_length_unknown)
        return compare_text(key, node_text(node)) == 0;
    return node->length == key.size() && (key.empty() || std::memcmp(key.data(), node_text(node), key.size()) == 0);
}

// Slot of the key's node, or the free slot where it would go.
symbol_index_slot *find_slot(const symbol_table &table, std::string_view key, size_t hash)
{
    const size_t mask = table.index_size - 1;
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
        symbol_index_slot &slot = table.index_slots[i];
        if (slot.node == nullptr || (slot.hash == hash && same_text(key, slot.node)))
            return &slot;
    }
}

// Keeps the index at most half full, so probe runs stay short. Lookups of existing texts never come
// here: only an insertion grows the index.
void grow_index(symbol_table &table)
{
    const size_t new_count = table.index_size == 0 ? 1024 : table.index_size * 2;
    auto *new_index = static_cast<symbol_index_slot *>(checked_alloc(new_count * sizeof(symbol_index_slot)));
    std::memset(static_cast<void *>(new_index), 0, new_count * sizeof(symbol_index_slot));
    const size_t mask = new_count - 1;
    for (size_t j = 0; j < table.index_size; ++j) {
        const symbol_index_slot &old = table.index_slots[j];
        if (old.node == nullptr)
            continue;
        size_t i = old.hash & mask;
        while (new_index[i].node != nullptr)
            i = (i + 1) & mask;
        new_index[i] = old;
    }
    std::free(table.index_slots);
    table.index_slots = new_index;
    table.index_size = new_count;
}

} // namespace

int compare_text(std::string_view key, const char *text, size_t &common)
{
    // The first `common` bytes are equal and non-NUL, so the text is at least that long; the loop stops
    // at the first difference, the text's NUL included, and never reads past a shorter text.
    size_t at = common;
    for (; at < key.size(); ++at) {
        const auto a = static_cast<unsigned char>(key[at]);
        const auto b = static_cast<unsigned char>(text[at]);
        if (a != b) {
            common = at;
            return a < b ? -1 : 1;
        }
    }
    common = at;
    return text[at] == '\0' ? 0 : -1;
}

tree_search tree_lookup_or_insert(symbol_node *&root, symbol_node *&first, symbol_node *&last, text_compare compare,
    std::string_view key, size_t node_count)
{
    if (root == nullptr) {
        symbol_node *node = new_node(key.size());
        root = first = last = node;
        return { node, 0, true, false };
    }

    // New extremes are attached without a descent, so texts arriving in sorted order cost two
    // comparisons each; they form a chain that the next deep insertion rebuilds.
    size_t below_common = 0;
    if (compare(key, node_text(first), below_common) < 0) {
        symbol_node *node = new_node(key.size());
        link_left_of(first, node, first);
        return { node, 0, true, false };
    }
    size_t above_common = 0;
    if (compare(key, node_text(last), above_common) > 0) {
        symbol_node *node = new_node(key.size());
        link_right_of(last, node, last);
        return { node, 0, true, false };
    }

    // Every node of the subtree being searched lies between the nearest nodes passed on the left and on
    // the right (at first the first and the last node), so it shares with the key at least the shorter
    // of the key's common prefixes with those two: the comparison starts behind it.
    symbol_node *parent = root;
    int side = 0;
    size_t depth = 0;
    for (symbol_node *at = root; at != nullptr;) {
        // Deep levels miss the cache: start fetching both children while this node is compared.
        if (at->left != nullptr)
            __builtin_prefetch(at->left);
        if (at->right != nullptr)
            __builtin_prefetch(at->right);
        size_t common = std::min(below_common, above_common);
        side = compare(key, node_text(at), common);
        if (side == 0) {
            if (at->mark == symbol_mark_new)
                at->mark = symbol_mark_found;
            return { at, depth, false, false };
        }
        if (side < 0)
            above_common = common;
        else
            below_common = common;
        ++depth;
        parent = at;
        at = side < 0 ? at->left : at->right;
    }

    symbol_node *node = new_node(key.size());
    if (side < 0)
        link_left_of(parent, node, first);
    else
        link_right_of(parent, node, last);
    if (depth <= symbol_rebuild_depth)
        return { node, depth, true, false };
    size_t rebuilt_nodes = node_count + 1;
    if (whole_tree_too_deep(depth, node_count + 1))
        tree_rebuild(root, first);
    else if (!too_deep(depth, node_count + 1)
        || (rebuilt_nodes = rebuild_unbalanced_subtree(root, compare, key, node, depth)) == 0)
        return { node, depth, true, false };
    // The rebuild numbered the new node like every other; it is still unwritten and not found again.
    node->mark = symbol_mark_new;
    return { node, depth, true, true, rebuilt_nodes };
}

void tree_rebuild(symbol_node *&root, symbol_node *first)
{
    int32_t count = 0;
    for (symbol_node *node = first; node != nullptr; node = node->next)
        node->mark = count++;
    if (root != nullptr)
        root = reshape(root, 0, count - 1);
}

namespace
{

// The slot of the recent table for a short text: the top bits of a multiplicative mix of its words.
size_t recent_slot(const short_words &words, size_t size)
{
    constexpr int slot_bits = std::countr_zero(symbol_table::recent_size);
    return size_t(mix_short(words, size) >> (64 - slot_bits));
}

// Counts a new node and enters it in the index.
void add_to_index(symbol_table &table, symbol_node *node, size_t hash)
{
    ++table.node_count;
    if (table.node_count * 2 > table.index_size)
        grow_index(table);
    symbol_index_slot *slot = find_slot(table, symbol_view(node), hash);
    slot->node = node;
    slot->hash = hash;
}

// The balanced tree over nodes[a..b] of a sorted run; each node's mark becomes its ordinal.
symbol_node *balanced_tree(const std::vector<symbol_node *> &nodes, int64_t a, int64_t b)
{
    if (a > b)
        return nullptr;
    const int64_t m = a + (b - a) / 2;
    symbol_node *top = nodes[size_t(m)];
    top->mark = int32_t(m);
    top->left = balanced_tree(nodes, a, m - 1);
    top->right = balanced_tree(nodes, m + 1, b);
    return top;
}

symbol_node *intern_through_index(symbol_table &table, std::string_view text)
{
    size_t hash = 0;
    text = cut_and_hash(text, hash);

    // Existing texts are found through the index, whatever shape the tree has.
    if (table.index_size != 0) {
        symbol_index_slot *slot = find_slot(table, text, hash);
        if (slot->node != nullptr) {
            if (slot->node->mark == symbol_mark_new)
                slot->node->mark = symbol_mark_found;
            return slot->node;
        }
    }

    if (table.ordered_later) {
        symbol_node *node = new_node(text.size());
        if (!text.empty())
            std::memcpy(node_text(node), text.data(), text.size());
        node_text(node)[text.size()] = '\0';
        node->next = table.unordered;
        table.unordered = node;
        ++table.unordered_count;
        add_to_index(table, node, hash);
        return node;
    }

    const tree_search found
        = tree_lookup_or_insert(table.root, table.first, table.last, compare_text, text, table.node_count);
    if (found.node->mark == symbol_mark_new) {
        if (!text.empty())
            std::memcpy(node_text(found.node), text.data(), text.size());
        node_text(found.node)[text.size()] = '\0';
    }
    if (found.rebuilt) {
        ++table.rebuild_count;
        table.rebuilt_nodes += found.rebuilt_nodes;
    }
    if (!found.created)
        return found.node;

    add_to_index(table, found.node, hash);
    return found.node;
}

} // namespace

symbol table_intern(symbol_table &table, std::string_view text)
{
    if (text.size() > short_words_max)
        return intern_through_index(table, text);

    // A short text is looked for among the recent nodes first. Its NUL bytes need no search there:
    // node texts hold none, so a text with one never equals a node of its own length.
    const short_words words = load_short(text.data(), text.size());
    symbol_node *&recent = table.recent[recent_slot(words, text.size())];
    if (recent != nullptr && recent->length == text.size() && load_short(node_text(recent), text.size()) == words) {
        if (recent->mark == symbol_mark_new)
            recent->mark = symbol_mark_found;
        return recent;
    }
    symbol_node *node = intern_through_index(table, text);
    if (node->length == text.size())
        recent = node;
    return node;
}

void release_symbol_table(symbol_table &table)
{
    for (symbol_node *chain : { table.first, table.unordered })
        for (symbol_node *node = chain; node != nullptr;) {
            symbol_node *next = node->next;
            std::free(node);
            node = next;
        }
    std::free(table.index_slots);
    table = symbol_table {};
}

void order_symbol_table(symbol_table &table)
{
    if (table.unordered == nullptr)
        return;
    std::vector<symbol_node *> nodes;
    nodes.reserve(table.node_count);
    for (symbol_node *node = table.first; node != nullptr; node = node->next)
        nodes.push_back(node);
    const auto placed = std::ptrdiff_t(nodes.size());
    for (symbol_node *node = table.unordered; node != nullptr; node = node->next)
        nodes.push_back(node);
    // Texts are ordered bytewise as unsigned values, a prefix before the longer texts it begins.
    const auto by_text = [](const symbol_node *a, const symbol_node *b) { return symbol_view(a) < symbol_view(b); };
    std::sort(nodes.begin() + placed, nodes.end(), by_text);
    std::inplace_merge(nodes.begin(), nodes.begin() + placed, nodes.end(), by_text);
    for (size_t i = 0; i < nodes.size(); ++i) {
        nodes[i]->prev = i > 0 ? nodes[i - 1] : nullptr;
        nodes[i]->next = i + 1 < nodes.size() ? nodes[i + 1] : nullptr;
    }
    table.first = nodes.front();
    table.last = nodes.back();
    table.root = balanced_tree(nodes, 0, int64_t(nodes.size()) - 1);
    table.unordered = nullptr;
    table.unordered_count = 0;
    ++table.rebuild_count;
    table.rebuilt_nodes += nodes.size();
}

const symbol_table &interned_table()
{
    order_symbol_table(process_table);
    return process_table;
}

symbol intern(std::string_view text) { return table_intern(process_table, text); }

const char *symbol_text(symbol s) { return s == nullptr ? "" : node_text(s); }
