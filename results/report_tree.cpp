#include "results/report_tree.h"

#include "diagnostics/ferror.h"

#include <algorithm>
#include <utility>

namespace {

// Released nodes wait here, chained through `next`, and are handed out again last in, first out. They
// are never returned to the system: the tree is rebuilt from them test after test.
report_node *report_free_list = nullptr;
rio_node *rio_free_list = nullptr;
std::size_t report_free_count = 0;
std::size_t rio_free_count = 0;
collapsed_record *collapsed_free_list = nullptr;

template <class Node> void append_to(node_list<Node> &list, Node *node)
{
    if (node == nullptr)
        return;
    if (list.first == nullptr) {
        list.first = node;
    } else {
        // `last` is trusted only while it still ends the chain; a list changed by hand is walked.
        Node *tail = list.last != nullptr ? list.last : list.first;
        while (tail->next != nullptr)
            tail = tail->next;
        tail->next = node;
    }
    Node *end = node;
    while (end->next != nullptr)
        end = end->next;
    list.last = end;
}

template <class Node> Node *kth_of(const node_list<Node> &list, std::int32_t k)
{
    if (k < 1)
        return nullptr;
    Node *node = list.first;
    for (std::int32_t i = 1; node != nullptr && i < k; ++i)
        node = node->next;
    return node;
}

// The true end of the chain, repairing a `last` left behind by a change made by hand.
template <class Node> Node *tail_of(const node_list<Node> &list)
{
    Node *tail = list.last != nullptr ? list.last : list.first;
    if (tail == nullptr)
        return nullptr;
    while (tail->next != nullptr)
        tail = tail->next;
    return tail;
}

} // namespace

report_node *create_report_node(report_kind kind)
{
    report_node *node = report_free_list;
    if (node != nullptr) {
        report_free_list = node->next;
        --report_free_count;
    } else {
        node = new report_node;
    }
    *node = report_node{};
    node->kind = kind;
    constexpr ptu_position unset{UNSET_POS, UNSET_POS};
    switch (kind) {
    case N_HEADER:
        node->header.all_correct = 1;
        return node;
    case N_SERVICE:
        node->service.ptu_position = unset;
        node->service.all_correct = 1;
        return node;
    case N_TEST:
        node->test.ptu_position = unset;
        node->test.duration[0] = -1.0;
        node->test.duration[1] = -1.0;
        node->test.empty = 1;
        node->test.correct = 1;
        return node;
    case N_ELEMENT:
        node->element.ptu_position = unset;
        return node;
    case N_ENVIRON:
        node->environment.ptu_position = unset;
        return node;
    case N_STUB:
        node->stub.ptu_position = unset;
        return node;
    case N_VARLINE:
        node->varline.type_index = UNSET_POS;
        node->varline.ptu_position = unset;
        node->varline.number = UNSET_POS;
        node->varline.unreached = 1;
        return node;
    case N_COMMENT:
    case N_STUBCAL:
    case N_FREEDR:
    case N_REPEAT:
        return node;
    }
    // A kind outside the enumeration: the node keeps it and the common fields only.
    msg_warning("DEBORDCASE", "create_report_node");
    return node;
}

rio_node *create_rio_node(rio_nature nature)
{
    rio_node *node = rio_free_list;
    if (node != nullptr) {
        rio_free_list = node->next;
        --rio_free_count;
        // The index storage stays with the node, so that a recycled element does not allocate again.
        std::vector<std::int32_t> indices = std::move(node->indices);
        *node = rio_node{};
        indices.clear();
        node->indices = std::move(indices);
    } else {
        node = new rio_node{};
    }
    node->nature = nature;
    switch (nature) {
    case N_RIO_ARRAY_DESC:
        node->writer_mark = 1;
        return node;
    case N_RIO_ARRAY_ELEM:
        // Sized by the largest dimension count the type table holds now, so that every element of
        // every array of the run has room for all of its indices.
        node->indices.assign(std::size_t(std::max<std::int32_t>(1, max_array_dims)), 0);
        return node;
    case N_RIO_EXCEPTION:
        node->code = -1;
        node->exec_code[0] = -1;
        node->exec_code[1] = -1;
        return node;
    case N_RIO_COMMENT:
    case N_RIO_REQUIREMENT:
    case N_RIO_TERMINAL:
    case N_RIO_RECORD:
    case N_RIO_OPT:
    case N_RIO_REPEAT:
        return node;
    case N_RIO_FREED:
        break;
    }
    // The released mark, or a nature outside the enumeration: the node keeps it and the common fields
    // only.
    msg_warning("DEBORDCASE", "create_rio_node");
    return node;
}

// Releasing a node twice would put it on the free list twice and hand it out to two owners later: the
// released mark refuses the second release.
void destroy_report_node(report_node *node)
{
    if (node == nullptr || node->kind == N_FREEDR) {
        msg_warning("ERRINTFCT", "destroy_report_node");
        return;
    }
    node->kind = N_FREEDR;
    node->next = report_free_list;
    report_free_list = node;
    ++report_free_count;
}

void destroy_rio_node(rio_node *node)
{
    if (node == nullptr || node->nature == N_RIO_FREED) {
        msg_warning("ERRINTFCT", "destroy_rio_node");
        return;
    }
    node->nature = N_RIO_FREED;
    node->next = rio_free_list;
    rio_free_list = node;
    ++rio_free_count;
}

std::size_t free_report_node_count() { return report_free_count; }
std::size_t free_rio_node_count() { return rio_free_count; }

void append_node(node_list<report_node> &list, report_node *node) { append_to(list, node); }
void append_node(node_list<rio_node> &list, rio_node *node) { append_to(list, node); }

void insert_by_key(node_list<rio_node> &list, rio_node *node)
{
    if (node == nullptr)
        return;
    rio_node *before = nullptr;
    find_by_key(list, node->key, &before);
    // find_by_key stops at the first node whose key is not smaller: the new node goes in front of it.
    rio_node *after = before != nullptr ? before->next : list.first;
    node->next = after;
    if (before != nullptr)
        before->next = node;
    else
        list.first = node;
    if (after == nullptr)
        list.last = node;
}

rio_node *find_by_key(const node_list<rio_node> &list, std::int32_t key, rio_node **predecessor)
{
    rio_node *before = nullptr;
    rio_node *found = nullptr;
    rio_node *tail = tail_of(list);
    if (tail != nullptr && tail->key < key) {
        // Ascending keys, the common case, never walk the list.
        before = tail;
    } else {
        for (rio_node *node = list.first; node != nullptr; node = node->next) {
            if (node->key >= key) {
                if (node->key == key)
                    found = node;
                break;
            }
            before = node;
        }
    }
    if (predecessor != nullptr)
        *predecessor = before;
    return found;
}

report_node *kth_node(const node_list<report_node> &list, std::int32_t k) { return kth_of(list, k); }
rio_node *kth_node(const node_list<rio_node> &list, std::int32_t k) { return kth_of(list, k); }

void append_collapsed_record(report_node *test, symbol exec_name)
{
    if (test == nullptr)
        return;
    collapsed_record *record = collapsed_free_list;
    if (record != nullptr)
        collapsed_free_list = record->next;
    else
        record = new collapsed_record;
    *record = collapsed_record{nullptr, exec_name};
    if (test->test.collapsed_last != nullptr)
        test->test.collapsed_last->next = record;
    else
        test->test.collapsed_first = record;
    test->test.collapsed_last = record;
    ++test->test.collapsed_count;
}

void release_collapsed_records(report_node *test)
{
    if (test == nullptr)
        return;
    collapsed_record *record = test->test.collapsed_first;
    while (record != nullptr) {
        collapsed_record *following = record->next;
        record->next = collapsed_free_list;
        collapsed_free_list = record;
        record = following;
    }
    test->test.collapsed_first = nullptr;
    test->test.collapsed_last = nullptr;
    test->test.collapsed_count = 0;
}
