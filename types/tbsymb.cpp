// Placeholder until the interned string table lands.
#include "types/tbsymb.h"

#include <set>
#include <string>

struct symbol_node {
    std::string text;
};

namespace {
struct by_text {
    using is_transparent = void;
    bool operator()(const symbol_node &a, const symbol_node &b) const { return a.text < b.text; }
};
} // namespace

symbol intern(std::string_view text)
{
    static std::set<symbol_node, by_text> table;
    return &*table.insert(symbol_node{std::string(text)}).first;
}

const char *symbol_text(symbol s) { return s == nullptr ? "" : s->text.c_str(); }
