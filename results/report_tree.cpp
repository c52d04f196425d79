/*
 * Creates, recycles and links the nodes and records of the results tree. Creation takes a node
 * from a free list shared by all trees, or allocates one when none is waiting, clears it and then
 * sets the defaults of its kind; destruction hands it back with a released mark. The list helpers
 * chain nodes through `next` and cope with a `last` that has fallen behind, and sorted insertion
 * relies on the keyed search for its place. Releasing never unlinks a node from its owner, so
 * callers do that first.
 */
#include "results/report_tree.h"

#include "diagnostics/ferror.h"
#include "types/free_list.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace
{

// Released nodes wait here: the tree is rebuilt from them test after test.
free_list<report_node> released_report_nodes;
free_list<rio_node> released_rio_nodes;
// The two record types have no kind field that could carry a released mark, so they go back
// through put, where nodes go through release.
free_list<collapsed_record> released_collapsed_records;
free_list<failed_record> released_failed_records;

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
    // `node` may bring a chain of its own, and `last` has to end up at the end of that chain. A
    // node whose `next` still points into another list drags the rest of that list along.
    Node *end = node;
    while (end->next != nullptr)
        end = end->next;
    list.last = end;
}

template <class Node> Node *kth_of(const node_list<Node> &list, std::int32_t k)
{
    if (k < 1)
        return nullptr;
    // The first node counts as 1, so k = 3 takes two steps; running off the end leaves null, which
    // is the answer for a short list.
    Node *node = list.first;
    for (std::int32_t i = 1; node != nullptr && i < k; ++i)
        node = node->next;
    return node;
}

// The true end of the chain, repairing a `last` left behind by a change made by hand.
template <class Node> Node *tail_of(const node_list<Node> &list)
{
    // The list is const here: the true end is returned, but `last` itself stays as it was.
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
    report_node *node = released_report_nodes.take();
    // A recycled node still holds its former contents and a new one has undetermined plain fields,
    // so both pass through the full reset. The kind has to be set after it, or the reset would
    // wipe it.
    if (node == nullptr)
        node = new report_node;
    *node = report_node {};
    node->kind = kind;
    constexpr ptu_position unset { UNSET_POS, UNSET_POS };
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
    // These kinds need nothing beyond the cleared fields. Naming them, with no default label,
    // leaves the code after the switch to values outside the enumeration.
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
    rio_node *node = released_rio_nodes.take();
    if (node != nullptr) {
        // The index storage stays with the node, so that a recycled element does not allocate again.
        std::vector<std::int32_t> indices = std::move(node->indices);
        *node = rio_node {};
        // Clearing drops the old index values but keeps the capacity: a vector that once held 3
        // entries takes 2 or 3 again without allocating.
        indices.clear();
        node->indices = std::move(indices);
    } else {
        node = new rio_node {};
    }
    node->nature = nature;
    switch (nature) {
    case N_RIO_ARRAY_DESC:
        node->writer_mark = 1;
        return node;
    // With max_array_dims at 3 the element starts as {0, 0, 0}; at 0 the lower limit of 1 still
    // gives it one slot.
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
    // destroy_rio_node refuses a node that already carries this mark, so asking for one is
    // reported.
    case N_RIO_FREED:
        break;
    }
    // The released mark, or a nature outside the enumeration: the node keeps it and the common fields
    // only.
    msg_warning("DEBORDCASE", "create_rio_node");
    return node;
}

void destroy_report_node(report_node *node)
{
    // The member pointer tells the free list which field holds the mark, so one release routine
    // serves both node types.
    released_report_nodes.release(node, &report_node::kind, N_FREEDR, "destroy_report_node");
}

void destroy_rio_node(rio_node *node)
{
    released_rio_nodes.release(node, &rio_node::nature, N_RIO_FREED, "destroy_rio_node");
}

std::size_t free_report_node_count() { return released_report_nodes.size(); }
std::size_t free_rio_node_count() { return released_rio_nodes.size(); }

void append_node(node_list<report_node> &list, report_node *node) { append_to(list, node); }
void append_node(node_list<rio_node> &list, rio_node *node) { append_to(list, node); }

void insert_by_key(node_list<rio_node> &list, rio_node *node)
{
    if (node == nullptr)
        return;
    rio_node *before = nullptr;
    (void)find_by_key(list, node->key, &before);
    // find_by_key stops at the first node whose key is not smaller: the new node goes in front of it.
    rio_node *after = before != nullptr ? before->next : list.first;
    // Overwriting `next` means that exactly one node goes in, unlike appending. Inserting key 3
    // into 1, 3, 5 gives `before` = 1 and `after` = the old 3, so the newest of equal keys stands
    // first.
    node->next = after;
    if (before != nullptr)
        before->next = node;
    else
        list.first = node;
    // With nothing behind it the new node is the true end, which also brings a stale `last` back
    // in step.
    if (after == nullptr)
        list.last = node;
}

rio_node *find_by_key(const node_list<rio_node> &list, std::int32_t key, rio_node **predecessor)
{
    rio_node *before = nullptr;
    rio_node *found = nullptr;
    rio_node *tail = tail_of(list);
    // The comparison must be strict: when the last key equals `key`, only the walk finds the first
    // of several equal nodes.
    if (tail != nullptr && tail->key < key) {
        // Ascending keys, the common case, never walk the list.
        before = tail;
    } else {
        for (rio_node *node = list.first; node != nullptr; node = node->next) {
            // Ascending order lets the search stop here. Looking for 4 in 2, 5 stops at 5 with
            // nothing found and 2 as predecessor.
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

void append_text_note(report_node *owner, int source, rio_nature nature, std::string_view text)
{
    // `source` indexes the three results lists, and checking it before the creation means a
    // refused call takes no node.
    if (owner == nullptr || source < 0 || source > 2)
        return;
    rio_node *note = create_rio_node(nature);
    note->text = intern(text);
    append_node(owner->results[source], note);
}

void append_collapsed_record(report_node *test, symbol exec_name)
{
    if (test == nullptr)
        return;
    collapsed_record *record = released_collapsed_records.take();
    if (record == nullptr)
        record = new collapsed_record;
    *record = collapsed_record { nullptr, exec_name };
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
        // The link is read first because the record belongs to the free list once it is put back.
        collapsed_record *following = record->next;
        released_collapsed_records.put(record);
        record = following;
    }
    // Appending judges emptiness by `collapsed_last`; left set, it would chain new records behind
    // one already given back.
    test->test.collapsed_first = nullptr;
    test->test.collapsed_last = nullptr;
    test->test.collapsed_count = 0;
}

void append_failed_execution(report_node *service, symbol exec_name)
{
    if (service == nullptr)
        return;
    node_list<failed_record> &list = service->service.failed_tests;
    // Only the last record is compared, which keeps the order of failures: A, A, B, A becomes A
    // twice, B once, A once. A count at its maximum starts a new record instead of overflowing.
    if (list.last != nullptr && list.last->exec_name == exec_name
        && list.last->count < std::numeric_limits<std::int32_t>::max()) {
        ++list.last->count;
        return;
    }
    failed_record *record = released_failed_records.take();
    if (record == nullptr)
        record = new failed_record;
    *record = failed_record { nullptr, exec_name, 1 };
    if (list.last != nullptr)
        list.last->next = record;
    else
        list.first = record;
    list.last = record;
}

void release_failed_records(report_node *service)
{
    if (service == nullptr)
        return;
    failed_record *record = service->service.failed_tests.first;
    while (record != nullptr) {
        failed_record *following = record->next;
        released_failed_records.put(record);
        record = following;
    }
    // Both ends must be cleared together, since the next append reads the name and count through
    // `last`.
    service->service.failed_tests = {};
}
