#include "types/pass_texts.h"

namespace
{

// A private table of its own: the index finds equal texts, and since nothing walks these texts in
// order, the table never orders them.
symbol_table pass_table { .ordered_later = true };

// Bytes the table's nodes and texts take, counted as they are made.
std::size_t held_bytes = 0;

} // namespace

symbol pass_intern(std::string_view text)
{
    const std::size_t nodes_before = pass_table.node_count;
    const symbol s = table_intern(pass_table, text);
    if (pass_table.node_count != nodes_before)
        held_bytes += sizeof(symbol_node) + symbol_view(s).size() + 1;
    return s;
}

void release_pass_texts()
{
    release_symbol_table(pass_table);
    pass_table.ordered_later = true;
    held_bytes = 0;
}

void end_pass_texts()
{
#if defined(__SANITIZE_ADDRESS__)
    constexpr std::size_t kept = 0;
#else
    constexpr std::size_t kept = pass_texts_kept;
#endif
    if (held_bytes > kept)
        release_pass_texts();
}

std::size_t pass_text_count() { return pass_table.node_count; }
