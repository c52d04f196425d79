// Placeholder until the DDT loader lands: empty tables.
#include "types/ddt.h"

ddt_node **type_table = nullptr;
std::int32_t type_table_size = 0;
ddt_node **variant_table = nullptr;
std::int32_t variant_table_size = 0;
std::int32_t max_array_dims = 1;

ddt_node *ddt_type(std::int32_t n)
{
    return n >= 0 && n < type_table_size ? type_table[n] : nullptr;
}

ddt_node *create_ddt_node(std::int32_t kind)
{
    auto *node = new ddt_node{};
    node->kind = kind;
    return node;
}

void destroy_ddt_node(ddt_node *) {}
ddt_node *add_ddt_in_end_list(ddt_node *list, ddt_node *) { return list; }
void cast_variant_value(ddt_node *) {}
void load_ddt(symbol, symbol, symbol &) {}
