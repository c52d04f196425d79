// Test helpers for the results tree: hand-made type tables, shape texts of value trees, releasing
// what a test built, and capturing the console.
#pragma once

#include "diagnostics/catalogue.h"
#include "results/report_tree.h"
#include "types/ddt.h"
#include "types/tbsymb.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <string>
#include <vector>

/// Owns the type descriptors of one test and installs them as the type table; the previous table and
/// dimension count come back when it ends. The descriptors are plain records owned here, so that a
/// test depends neither on the state of the DDT node pool nor on its loader.
class hand_made_types
{
public:
    hand_made_types()
        : saved_table(type_table)
        , saved_size(type_table_size)
        , saved_dims(max_array_dims)
    {
    }
    ~hand_made_types()
    {
        type_table = saved_table;
        type_table_size = saved_size;
        max_array_dims = saved_dims;
    }
    hand_made_types(const hand_made_types &) = delete;
    hand_made_types &operator=(const hand_made_types &) = delete;

    /// A new descriptor of `kind` named `name`, not in the table.
    ddt_node *make(ddt_kind kind, const char *name = "")
    {
        nodes.push_back(ddt_node {});
        ddt_node *node = &nodes.back();
        node->kind = kind;
        node->name = intern(name);
        return node;
    }

    /// Makes `node` type number `number`, growing the table as needed. The first entry replaces the
    /// table in place by one holding the hand-made descriptors only.
    ddt_node *enter(std::int32_t number, ddt_node *node)
    {
        if (!installed) {
            type_table.clear();
            type_table_size = 0;
            installed = true;
        }
        type_table.set(number, node);
        type_table_size = std::max(type_table_size, number + 1);
        return node;
    }

    /// A descriptor of `kind` entered as type `number`.
    ddt_node *type(std::int32_t number, ddt_kind kind, const char *name = "")
    {
        return enter(number, make(kind, name));
    }

    /// An N__FIELD (or other component) descriptor naming type `number`, appended to `list`.
    ddt_node *component(ddt_node *&list, ddt_kind kind, std::int32_t number, const char *name = "")
    {
        ddt_node *node = make(kind, name);
        node->type_number = number;
        ddt_node **end = &list;
        while (*end != nullptr)
            end = &(*end)->next;
        *end = node;
        return node;
    }

private:
    ddt_table saved_table;
    std::int32_t saved_size;
    std::int32_t saved_dims;
    std::deque<ddt_node> nodes;
    bool installed = false;
};

inline const char *nature_name(std::int32_t nature)
{
    static const char *const names[]
        = { "COMMENT", "REQUIREMENT", "TERMINAL", "RECORD", "ARRAY", "ELEM", "OPT", "FREED", "REPEAT", "EXCEPTION" };
    return nature >= 0 && nature <= 9 ? names[nature] : "?";
}

/// The shape of a value tree as text: NATURE<type name>, a record as RECORD<..>{lead;field,field}, an
/// array as ARRAY<..>/dimensions[element,element], an element as ELEM<..>(value). "^" marks a child
/// whose parent is not the node that holds it.
inline std::string shape_of(const rio_node *node, const rio_node *expected_parent = nullptr)
{
    if (node == nullptr)
        return "-";
    std::string text = node->parent != expected_parent ? "^" : "";
    text += nature_name(node->nature);
    text += "<";
    text += node->type != nullptr ? symbol_text(node->type->name) : "null";
    text += ">";
    switch (node->nature) {
    case N_RIO_RECORD:
        text += "{" + shape_of(node->leading_part, node) + ";";
        for (const rio_node *field = node->fields.first; field != nullptr; field = field->next)
            text += shape_of(field, node) + (field->next != nullptr ? "," : "");
        text += "}";
        break;
    case N_RIO_ARRAY_DESC:
        text += "/" + std::to_string(node->dimensions) + "[";
        for (const rio_node *element = node->element; element != nullptr; element = element->next)
            text += shape_of(element, node) + (element->next != nullptr ? "," : "");
        text += "]";
        break;
    case N_RIO_ARRAY_ELEM:
        text += "(" + shape_of(node->value, node) + ")";
        break;
    default:
        break;
    }
    return text;
}

/// The index values of an array value's elements, "(2,1)(1,5)", the first `count` of each.
inline std::string element_order(const rio_node *array, std::int32_t count)
{
    std::string text;
    for (const rio_node *element = array->element; element != nullptr; element = element->next) {
        text += "(";
        for (std::int32_t i = 0; i < count; ++i)
            text += (i > 0 ? "," : "") + std::to_string(element->indices[std::size_t(i)]);
        text += element->used != 0 ? ")" : ")u";
    }
    return text;
}

/// Releases a value tree and every node it holds, so that the sanitizer run finds nothing left behind.
inline void release_value_tree(rio_node *root)
{
    std::vector<rio_node *> pending { root };
    while (!pending.empty()) {
        rio_node *node = pending.back();
        pending.pop_back();
        if (node == nullptr || node->nature == N_RIO_FREED)
            continue;
        for (exec_block &block : node->exec)
            for (rio_node *note = block.notes.first; note != nullptr; note = note->next)
                pending.push_back(note);
        pending.push_back(node->leading_part);
        for (rio_node *field = node->fields.first; field != nullptr; field = field->next)
            pending.push_back(field);
        for (rio_node *element = node->element; element != nullptr; element = element->next)
            pending.push_back(element);
        pending.push_back(node->value);
        destroy_rio_node(node);
    }
}

/// Releases an N_STUB with its parameter lines (the stub is unlinked from the stub chain first).
inline void release_stub(report_node *stub)
{
    for (report_node *p = stub->stub.parameters.first; p != nullptr;) {
        report_node *following = p->next;
        destroy_report_node(p);
        p = following;
    }
    stub->next = nullptr;
    destroy_report_node(stub);
}

/// Releases report nodes of a test's structure (elements, environments, variables with their value
/// trees) and everything in their results lists.
inline void release_report_tree(report_node *root)
{
    std::vector<report_node *> pending { root };
    while (!pending.empty()) {
        report_node *node = pending.back();
        pending.pop_back();
        if (node == nullptr || node->kind == N_FREEDR)
            continue;
        for (auto &list : node->results)
            for (rio_node *item = list.first; item != nullptr;) {
                rio_node *following = item->next;
                release_value_tree(item);
                item = following;
            }
        for (report_node *child = node->test.elements.first; child != nullptr; child = child->next)
            pending.push_back(child);
        for (report_node *child = node->element.variables.first; child != nullptr; child = child->next)
            pending.push_back(child);
        for (report_node *child = node->element.environments.first; child != nullptr; child = child->next)
            pending.push_back(child);
        for (report_node *child = node->environment.variables.first; child != nullptr; child = child->next)
            pending.push_back(child);
        release_value_tree(node->varline.instance);
        destroy_report_node(node);
    }
}

/// Runs `action` and returns what it wrote on standard error, with the message catalogue registered as
/// in the program.
template <class Action> std::string console_of(Action action)
{
    register_catalogue();
    testing::internal::CaptureStderr();
    action();
    return testing::internal::GetCapturedStderr();
}
