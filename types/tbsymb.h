// The interned string table: every kept text stored once and handled through a symbol.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

/// A node of the table; symbols point to one. The node and its text are one allocation: the text,
/// NUL-terminated, is stored directly behind these fields (see `node_text`).
struct symbol_node {
    symbol_node *prev; ///< the node with the next smaller text; null for the first node
    symbol_node *next; ///< the node with the next larger text; null for the last node
    symbol_node *left; ///< left child in the search tree
    symbol_node *right; ///< right child in the search tree
    int32_t mark; ///< symbol_mark_new, symbol_mark_found, or the ordinal written by a rebuild
    uint32_t length; ///< length of the text, or symbol_length_unknown when it does not fit
};

/// The length field of a node whose text is 2^32 - 1 bytes or longer: its length is counted instead.
constexpr uint32_t symbol_length_unknown = UINT32_MAX;

/// Equal texts give equal symbols; a null symbol means no text and reads as the empty text.
using symbol = const symbol_node *;

/// The symbol of `text`, creating its node on first use. The text is copied, so the caller's buffer
/// may be reused at once. Texts are NUL-terminated in the table: a text is cut at its first NUL byte,
/// so "ab\0c" and "ab" give the same symbol. Any length is accepted; the empty text has its own
/// symbol. Never fails: memory exhaustion ends the run (exit status 9).
[[nodiscard]] symbol intern(std::string_view text);

/// The symbol's NUL-terminated text; a static empty text for a null symbol. Valid until process exit;
/// it must not be changed.
[[nodiscard]] const char *symbol_text(symbol s);

/// The symbol's text as a view (the empty text for a null symbol), the same bytes as `symbol_text`
/// without its NUL. Its length is kept in the node, so report lines that append symbol texts need not
/// count them.
[[nodiscard]] inline std::string_view symbol_view(symbol s);

// ---------------------------------------------------------------------------------------------------
// The table's machinery, open for the unit tests and the benchmark. The program itself uses only
// `intern` and `symbol_text` above.

/// Mark of a node from its creation until it is found again.
constexpr int32_t symbol_mark_new = -2;
/// Mark of a node found again since its creation or the last rebuild.
constexpr int32_t symbol_mark_found = -1;
/// A descent that ends deeper than this rebuilds the tree.
constexpr size_t symbol_rebuild_depth = 30;

inline const char *node_text(const symbol_node *node) { return reinterpret_cast<const char *>(node + 1); }
inline char *node_text(symbol_node *node) { return reinterpret_cast<char *>(node + 1); }

/// Order of the tree: negative, zero or positive as `key` sorts before, equal to or after the
/// NUL-terminated `text`. `key` holds no NUL byte. `common` is, on entry, a number of leading bytes the
/// caller knows the two to share (0 when it knows none) and, on return, the length of their common
/// prefix: a descent uses it to skip the prefix its bounds already share with the key.
using text_compare = int (*)(std::string_view key, const char *text, size_t &common);

/// Byte-wise order with bytes taken as unsigned, a proper prefix first (the C library's strcmp order).
int compare_text(std::string_view key, const char *text, size_t &common);
inline int compare_text(std::string_view key, const char *text)
{
    size_t common = 0;
    return compare_text(key, text, common);
}

/// Outcome of one lookup-or-insert in the tree.
struct tree_search {
    symbol_node *node; ///< the node of the key, found or created
    size_t depth; ///< unequal comparisons of the descent (0 when the key was a new extreme)
    bool created; ///< the node is new; its text is not written yet (its mark is symbol_mark_new)
    bool rebuilt; ///< the insertion landed deeper than symbol_rebuild_depth and rebuilt the tree or a subtree
    size_t rebuilt_nodes = 0; ///< nodes of the rebuilt tree or subtree
};

/// Looks `key` up in the tree (root, first, last) of `node_count` nodes ordered by `compare`, creating
/// and linking a node for it when it is missing. A created node has room for the key and its NUL, all
/// links null, the mark symbol_mark_new and the key's length as its length; the caller copies the text
/// into it. A found node marked symbol_mark_new becomes symbol_mark_found; lookups never restructure
/// the tree.
/// An insertion deeper than symbol_rebuild_depth rebuilds the whole tree when it lies more than three
/// times as deep as in a balanced tree of the table's size (a chain left by sorted insertions); when it
/// lies more than twice as deep, only the lowest subtree on its path that is more than twice as deep as
/// a balanced one of its size (its nodes then carry ordinals within that subtree); otherwise nothing.
/// Insertions thus stay logarithmic on average whatever the order of the texts.
tree_search tree_lookup_or_insert(symbol_node *&root, symbol_node *&first, symbol_node *&last, text_compare compare,
    std::string_view key, size_t node_count);

/// Numbers the nodes 0, 1, ... in list order into their marks and rotates the tree so that every
/// subtree of three or more nodes is rooted at its median.
void tree_rebuild(symbol_node *&root, symbol_node *first);

/// One slot of the table's hash index: a node and the hash of its text; a null node is a free slot.
struct symbol_index_slot {
    symbol_node *node;
    size_t hash;
};

/// A table: the search tree with its sorted list, and a hash index from text to node that lets
/// lookups of existing texts skip the descent (texts interned in sorted order leave the tree a chain).
/// The process has one instance behind `intern`; tests and the benchmark make private ones.
///
/// A table with `ordered_later` set finds and makes its symbols through the index alone and keeps its
/// new nodes aside, unordered, until `order_symbol_table` places them in the tree and the list; then
/// the tree is balanced. The process table works so: a run makes a symbol for every name of its test
/// description and never walks them in order, so it need not pay a descent per new text.
struct symbol_table {
    symbol_node *root = nullptr;
    symbol_node *first = nullptr;
    symbol_node *last = nullptr;
    symbol_index_slot *index_slots = nullptr;
    size_t index_size = 0; ///< zero or a power of two, at least twice node_count
    size_t node_count = 0;
    size_t rebuild_count = 0;
    size_t rebuilt_nodes = 0; ///< nodes renumbered by all rebuilds: the work they cost
    /// The node last found or made for short texts (16 bytes at most), by a mix of their bytes. The
    /// texts of results repeat from a small set ("0", "TRUE", "OK", bounds) while the index holds
    /// every text of the test description: the few slots they need here stay in the processor's cache
    /// where the index's do not, and finding them takes no pass over the text.
    static constexpr size_t recent_size = 1024;
    symbol_node *recent[recent_size] = {};
    bool ordered_later = false;
    symbol_node *unordered = nullptr; ///< with ordered_later: the new nodes, chained through `next`
    size_t unordered_count = 0;
};

/// `intern` on the given table.
symbol table_intern(symbol_table &table, std::string_view text);

/// Frees the nodes and the index of a private table and leaves it empty. Symbols of the table become
/// invalid. Never for the process-wide table.
void release_symbol_table(symbol_table &table);

/// Places the nodes that a table with `ordered_later` keeps aside into its tree and its sorted list,
/// and balances the tree (its nodes then carry their ordinals as marks). Nothing when none is aside.
void order_symbol_table(symbol_table &table);

/// The process-wide table behind `intern`, read-only, with its tree and list in order.
const symbol_table &interned_table();

inline std::string_view symbol_view(symbol s)
{
    if (s == nullptr)
        return {};
    if (s->length == symbol_length_unknown)
        return std::string_view(node_text(s));
    return std::string_view(node_text(s), s->length);
}
