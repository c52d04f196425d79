/*
 * Clears and releases the tree of report nodes and the trees of result nodes hanging from it. Two
 * depths of work exist for each kind of tree: a reset keeps the skeleton and wipes what an
 * execution left in it, while a free gives back the node and what it owns. The report-level
 * functions recurse over tests, elements, environments and variable lines, and hand the result
 * trees they meet to reset_rio_node or free_rio_tree. Released nodes keep a recognisable kind or
 * nature, so the walks test it before they trust a `next` pointer and stop there. Resetting an
 * array also drops the shared search hint in `cursors`.
 */
#include "results/report_lifecycle.h"

#include "diagnostics/ferror.h"
#include "results/report_cursors.h"

#include <algorithm>
#include <vector>

namespace
{

// Walks a list of report nodes, reading each `next` before `action` may release the node. A released
// node's `next` links the free list, not this list: the walk hands it to `action` (which reports it)
// and goes no further.
template <class Action> void each_report_node(const node_list<report_node> &list, Action action)
{
    for (report_node *node = list.first; node != nullptr;) {
        report_node *following = node->kind == N_FREEDR ? nullptr : node->next;
        action(node);
        node = following;
    }
}

// Releases every node of a list of result nodes with what it owns and empties the list. A node found
// already released is reported with `routine` and ends the release: the nodes before it are gone and
// its `next` is the free list's, so the list is emptied in both cases. False on such a node.
bool release_list(node_list<rio_node> &list, const char *routine)
{
    // The list is detached before the first release, so an early return can't leave it pointing at
    // released nodes. With A, B, C where B is already released, A is freed, B is reported, C is
    // not visited and the caller sees an empty list with a false result.
    rio_node *node = list.first;
    list = {};
    while (node != nullptr) {
        if (node->nature == N_RIO_FREED) {
            msg_warning("INTERNERR", routine);
            return false;
        }
        rio_node *following = node->next;
        free_rio_tree(node);
        node = following;
    }
    return true;
}

// Pushes the nodes of a list of result nodes, up to and including the first released one.
void push_list(std::vector<rio_node *> &pending, const node_list<rio_node> &list)
{
    // Only pointers are collected, so `next` is still intact on each node read here. The released
    // node is pushed as well because free_rio_tree, which later pops it, is what reports it.
    for (rio_node *node = list.first; node != nullptr; node = node->next) {
        pending.push_back(node);
        if (node->nature == N_RIO_FREED)
            break;
    }
}

// Adapts a bare sibling chain to push_list, which reads nothing but the first pointer; the null
// second member is therefore enough. A null chain pushes nothing.
void push_chain(std::vector<rio_node *> &pending, rio_node *first)
{
    push_list(pending, node_list<rio_node> { first, nullptr });
}

// Returns each execution block of a terminal to its blank state and frees its notes. The pointers
// are only dropped here, whereas the notes are owned by the block and go through free_rio_tree.
void reset_terminal(rio_node *terminal)
{
    for (exec_block &block : terminal->exec) {
        block.flags = 0;
        block.min_bound = nullptr;
        block.max_bound = nullptr;
        block.value_text = nullptr;
        block.init_value = nullptr;
        rio_node *note = block.notes.first;
        // Emptied before the loop, so that the early return below leaves no path from the block to
        // freed notes.
        block.notes = {};
        for (; note != nullptr;) {
            if (note->nature == N_RIO_FREED) {
                // The rest of the terminal (the second execution after the first) is left as it is.
                msg_warning("INTERNERR", "reset_rio_node");
                return;
            }
            rio_node *following = note->next;
            free_rio_tree(note);
            note = following;
        }
    }
}

// Shrinks an array to its first element and resets that one, which stays as the pattern for the
// next execution. An array with elements 1, 2 and 3 ends with element 1 alone, its indices at 0.
// An empty array only gets its mark set.
void reset_array(rio_node *array)
{
    // The element list changes shape: a search hint into it would point at released elements.
    if (cursors.element_hint.array == array)
        cursors.element_hint = {};
    rio_node *first = array->element;
    if (first != nullptr) {
        rio_node *element = first->next;
        // Cut first, so that the list never reaches a released element, also when the walk stops.
        first->next = nullptr;
        while (element != nullptr) {
            if (element->nature == N_RIO_FREED) {
                msg_error("INTERNERR", "reset_rio_node");
                return;
            }
            rio_node *following = element->next;
            free_rio_tree(element);
            element = following;
        }
    }
    // Reached only when the whole tail was released; after a stop on a released element neither
    // the mark nor the first element is touched. The reset below accepts the null of an empty
    // array.
    array->writer_mark = 1;
    reset_rio_node(first);
}

// Repeat records are chained through next_repeat; each is cleared and unlinked from the next one.
void reset_repeat_chain(rio_node *record)
{
    // Iterates rather than recursing, so a long chain costs no stack. The link is saved before it
    // is cut, and the records are unlinked without being freed here.
    while (record != nullptr && record->nature == N_RIO_REPEAT) {
        record->loop_id = 0;
        record->iterations = 0;
        rio_node *following = record->next_repeat;
        record->next_repeat = nullptr;
        record = following;
    }
    // The chain may end in a node of another nature, which is then reset by its own rules.
    if (record != nullptr)
        reset_rio_node(record);
}

// Lets free_tdc_tree reject a corrupt kind before it touches any list of the node. A new report
// kind has to be added here too, or its nodes will be reported and never freed.
bool is_report_kind(report_kind kind)
{
    switch (kind) {
    case N_HEADER:
    case N_COMMENT:
    case N_SERVICE:
    case N_TEST:
    case N_ELEMENT:
    case N_ENVIRON:
    case N_VARLINE:
    case N_STUB:
    case N_STUBCAL:
    case N_FREEDR:
    case N_REPEAT:
        return true;
    }
    return false;
}

} // namespace

// Clears a test subtree between repetitions while keeping its nodes. Only result lists 1 and 2 are
// released and list 0 survives, unlike in reset_rio_report_tree, which empties every list. Stubs
// and their calls are left as they are, and a null node is accepted.
void clear_tdc_end_repeat(report_node *node)
{
    if (node == nullptr)
        return;
    constexpr const char *routine = "clear_tdc_end_repeat";
    switch (node->kind) {
    case N_TEST:
        each_report_node(node->test.elements, clear_tdc_end_repeat);
        release_list(node->results[1], routine);
        release_list(node->results[2], routine);
        // The coverage check is a report subtree owned by the test, so it is freed whole and the
        // pointer cleared; a later free_tdc_tree on the test would otherwise release it twice.
        if (node->test.coverage_check != nullptr) {
            free_tdc_tree(node->test.coverage_check);
            node->test.coverage_check = nullptr;
        }
        node->test.duration_unit = 0;
        node->test.duration[0] = -1.0;
        node->test.duration[1] = -1.0;
        node->test.incorrect_variables = 0;
        node->test.incorrect_checks = 0;
        node->test.exception_count = 0;
        // A test counts as correct until something marks it otherwise, so the verdict restarts at
        // 1 with its counters at 0.
        node->test.correct = 1;
        return;
    case N_ELEMENT:
        each_report_node(node->element.variables, clear_tdc_end_repeat);
        each_report_node(node->element.environments, clear_tdc_end_repeat);
        release_list(node->results[1], routine);
        release_list(node->results[2], routine);
        release_list(node->element.exception_record, routine);
        return;
    case N_ENVIRON:
        each_report_node(node->environment.variables, clear_tdc_end_repeat);
        release_list(node->results[1], routine);
        release_list(node->results[2], routine);
        return;
    case N_VARLINE:
        node->varline.incorrect = 0;
        // The instance keeps its tree and is only wiped, apart from arrays, which lose all but
        // their first element. The attached repeat subtree is then cleared by the same rules as
        // this node.
        reset_rio_node(node->varline.instance);
        clear_tdc_end_repeat(node->varline.repeat);
        release_list(node->results[1], routine);
        release_list(node->results[2], routine);
        return;
    case N_REPEAT:
    case N_HEADER:
    case N_SERVICE:
    case N_COMMENT:
    case N_STUB:
    case N_STUBCAL:
        return;
    case N_FREEDR:
        msg_warning("INTERNERR", routine);
        return;
    }
    msg_warning("DEBORCASE", routine);
}

// Prepares a report subtree for a fresh execution: all result lists are emptied, values are wiped
// in place, and stub parameters and stub calls are included. Children are handled before the
// node's own results, so a failure in those results does not keep the children from being reset.
void reset_rio_report_tree(report_node *node)
{
    if (node == nullptr)
        return;
    constexpr const char *routine = "reset_rio_report_tree";
    // Stops at the first list that holds a released node: if list 1 fails, list 0 is already empty
    // and list 2 keeps its nodes. Callers use the false result to skip the rest of their own
    // reset.
    const auto release_results = [node] {
        for (node_list<rio_node> &list : node->results)
            if (!release_list(list, routine))
                return false;
        return true;
    };
    switch (node->kind) {
    case N_TEST:
        each_report_node(node->test.elements, reset_rio_report_tree);
        if (!release_results())
            return;
        node->test.correct = 1;
        node->test.incorrect_variables = 0;
        node->test.incorrect_checks = 0;
        node->test.exception_count = 0;
        node->test.duration_unit = 0;
        node->test.duration[0] = -1.0;
        node->test.duration[1] = -1.0;
        return;
    case N_ELEMENT:
        each_report_node(node->element.variables, reset_rio_report_tree);
        each_report_node(node->element.environments, reset_rio_report_tree);
        // The exception record goes first, and the result lists are released only if it was
        // intact.
        if (release_list(node->element.exception_record, routine))
            release_results();
        return;
    case N_ENVIRON:
        each_report_node(node->environment.variables, reset_rio_report_tree);
        release_results();
        return;
    case N_VARLINE:
        // Both flags are set before the release, so they are valid even when a damaged result list
        // makes the instance keep its old values.
        node->varline.incorrect = 0;
        node->varline.unreached = 1;
        if (release_results())
            reset_rio_node(node->varline.instance);
        return;
    case N_STUB:
        each_report_node(node->stub.parameters, reset_rio_report_tree);
        return;
    case N_STUBCAL:
        // These parameters are result trees, not report nodes, so each_report_node can't walk
        // them. The same precaution is repeated: a released tree is passed on to be reported and
        // its `next` is not followed.
        for (rio_node *tree = node->stubcal.parameters.first; tree != nullptr;) {
            rio_node *following = tree->nature == N_RIO_FREED ? nullptr : tree->next;
            reset_rio_node(tree);
            tree = following;
        }
        return;
    case N_HEADER:
    case N_COMMENT:
    case N_SERVICE:
    case N_REPEAT:
        return;
    case N_FREEDR:
        msg_warning("INTERNERR", routine);
        return;
    }
    msg_warning("DEBORCASE", routine);
}

// Frees the value trees of a test's variables but keeps the variable lines, elements and
// environments around them. Clearing each instance pointer makes a second call harmless, since
// free_rio_tree ignores null.
void release_test_values(report_node *test)
{
    if (test == nullptr || test->kind != N_TEST)
        return;
    const auto release_values = [](report_node *variable) {
        // The walk also hands over a released node, so the kind is checked before any
        // kind-specific member is read; here such a node is skipped silently.
        if (variable->kind != N_VARLINE)
            return;
        free_rio_tree(variable->varline.instance);
        variable->varline.instance = nullptr;
    };
    each_report_node(test->test.elements, [&](report_node *element) {
        if (element->kind != N_ELEMENT)
            return;
        each_report_node(element->element.variables, release_values);
        each_report_node(element->element.environments, [&](report_node *environment) {
            if (environment->kind == N_ENVIRON)
                each_report_node(environment->environment.variables, release_values);
        });
    });
}

// Removes all elements of a test with everything below them, while the test node and its own
// results stay. The list is emptied afterwards because its pointers refer to released nodes.
void release_test_elements(report_node *test)
{
    if (test == nullptr || test->kind != N_TEST)
        return;
    each_report_node(test->test.elements, free_tdc_tree);
    test->test.elements = {};
}

// Wipes the values of one result tree in place, choosing the work by nature and recursing into the
// parts. Siblings of the given node are not visited, so callers with a list must walk it
// themselves. Comments, requirements and options hold nothing to wipe.
void reset_rio_node(rio_node *node)
{
    if (node == nullptr)
        return;
    switch (node->nature) {
    case N_RIO_TERMINAL:
        reset_terminal(node);
        return;
    case N_RIO_RECORD:
        // The leading part holds results too (path component 0): a stale value there would show in the
        // next execution.
        reset_rio_node(node->leading_part);
        for (rio_node *field = node->fields.first; field != nullptr;) {
            rio_node *following = field->nature == N_RIO_FREED ? nullptr : field->next;
            reset_rio_node(field);
            field = following;
        }
        return;
    case N_RIO_ARRAY_DESC:
        reset_array(node);
        return;
    case N_RIO_ARRAY_ELEM:
        // The element itself stays allocated; its indices go to 0, it is marked unused, and the
        // value below it is reset.
        std::fill(node->indices.begin(), node->indices.end(), 0);
        node->used = 0;
        reset_rio_node(node->value);
        return;
    case N_RIO_REPEAT:
        reset_repeat_chain(node);
        return;
    case N_RIO_COMMENT:
    case N_RIO_REQUIREMENT:
    case N_RIO_OPT:
        return;
    // Neither nature is expected in a tree being reset: both reach the warning below and the node
    // is left unchanged.
    case N_RIO_FREED:
    case N_RIO_EXCEPTION:
        break;
    }
    msg_warning("DEBORCASE", "reset_rio_node");
}

// Frees a node and everything it owns, but not the siblings on its own `next`; lists are walked by
// the caller. For an array of two elements the stack goes from the descriptor to elements 1 and 2,
// then element 2 and its value are destroyed before element 1.
void free_rio_tree(rio_node *root)
{
    if (root == nullptr)
        return;
    // Iterative: array element lists and repeat chains may be long.
    std::vector<rio_node *> pending { root };
    while (!pending.empty()) {
        rio_node *node = pending.back();
        pending.pop_back();
        // Leading parts, element values and repeat links are pushed without a test, so null
        // entries are normal here.
        if (node == nullptr)
            continue;
        switch (node->nature) {
        case N_RIO_FREED:
            msg_warning("DEBORDCASE", "free_rio_tree");
            // Skips the destroy call, so an already released node is reported but not released a
            // second time.
            continue;
        case N_RIO_TERMINAL:
            for (const exec_block &block : node->exec)
                push_list(pending, block.notes);
            break;
        case N_RIO_RECORD:
            pending.push_back(node->leading_part);
            push_list(pending, node->fields);
            break;
        case N_RIO_ARRAY_DESC:
            push_chain(pending, node->element);
            break;
        case N_RIO_ARRAY_ELEM:
            pending.push_back(node->value);
            break;
        case N_RIO_REPEAT:
            pending.push_back(node->next_repeat);
            break;
        case N_RIO_COMMENT:
        case N_RIO_REQUIREMENT:
        case N_RIO_OPT:
        case N_RIO_EXCEPTION:
            break;
        }
        // Children were collected first: the release reuses `next`.
        destroy_rio_node(node);
    }
}

// Frees a report node with its children and results, ending with the node itself. Callers must
// clear their own pointer or list, as the recursive calls below do for each member.
void free_tdc_tree(report_node *node)
{
    if (node == nullptr)
        return;
    constexpr const char *routine = "free_tdc_tree";
    // All pointers are gathered before the first release, because freeing an item overwrites its
    // `next`. A released item ends the gathering and is reported by free_rio_tree.
    const auto free_rio_list = [](node_list<rio_node> &list) {
        std::vector<rio_node *> items;
        push_list(items, list);
        list = {};
        for (rio_node *item : items)
            free_rio_tree(item);
    };
    if (node->kind == N_FREEDR) {
        msg_warning("INTERNERR", routine);
        return;
    }
    // Checked before anything is released, so a node of unknown kind is left whole.
    if (!is_report_kind(node->kind)) {
        msg_warning("DEBORCASE", routine);
        return;
    }
    for (node_list<rio_node> &list : node->results)
        free_rio_list(list);
    switch (node->kind) {
    case N_HEADER:
        each_report_node(node->header.services, free_tdc_tree);
        node->header.services = {};
        break;
    case N_SERVICE:
        each_report_node(node->service.tests, free_tdc_tree);
        release_failed_records(node);
        free_rio_list(node->service.families);
        node->service.tests = {};
        break;
    case N_TEST:
        each_report_node(node->test.elements, free_tdc_tree);
        node->test.elements = {};
        // One call frees the whole chain of repeat records, since free_rio_tree follows
        // next_repeat.
        free_rio_tree(node->test.repeats);
        node->test.repeats = nullptr;
        free_tdc_tree(node->test.coverage_check);
        node->test.coverage_check = nullptr;
        // Takes the test node itself, so it has to come before the node is destroyed at the end.
        release_collapsed_records(node);
        break;
    case N_ELEMENT:
        free_rio_list(node->element.exception_record);
        each_report_node(node->element.variables, free_tdc_tree);
        each_report_node(node->element.environments, free_tdc_tree);
        node->element.variables = {};
        node->element.environments = {};
        break;
    case N_ENVIRON:
        each_report_node(node->environment.variables, free_tdc_tree);
        node->environment.variables = {};
        break;
    case N_VARLINE:
        free_rio_tree(node->varline.instance);
        node->varline.instance = nullptr;
        free_tdc_tree(node->varline.repeat);
        node->varline.repeat = nullptr;
        break;
    case N_STUB:
        each_report_node(node->stub.parameters, free_tdc_tree);
        node->stub.parameters = {};
        break;
    case N_STUBCAL:
        free_rio_list(node->stubcal.parameters);
        break;
    case N_COMMENT:
    case N_REPEAT:
    case N_FREEDR:
        break;
    }
    // Last step, since every case above still reads members of the node.
    destroy_report_node(node);
}
