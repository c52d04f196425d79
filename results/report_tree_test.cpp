/*
 * Exercises the creation, release and reuse of report and result nodes, and the list helpers that
 * link them. The creation tests build an expected node by hand and compare its text dump with that
 * of a newly created node and of a node soiled before its release. Released nodes come back last
 * in, first out, and the free lists outlive a single test, so checks rely on the order of creation
 * and release and on differences in counts. The list tests then compare keys, positions and
 * addresses in small lists. Nodes made by a test go back by hand or through the destructor of a
 * helper list, since later tests draw from the same free lists.
 */
#include "results/report_tree.h"

#include "results/report_test_support.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <type_traits>

namespace
{

// Every field of a node as text, so that one comparison shows any field left over from an earlier use.
template <class Node> void put_list(std::ostream &out, const char *name, const node_list<Node> &list)
{
    // Only the end addresses are printed, so two lists read the same only when they share their
    // first and last nodes. For a new node that means two null ends.
    out << ' ' << name << '=' << static_cast<const void *>(list.first) << '/' << static_cast<const void *>(list.last);
}

void put_position(std::ostream &out, const ptu_position &position)
{
    out << " pos=" << position.first << ',' << position.second;
}

// Pointers are printed as addresses and not followed, so a node full of junk can be dumped. A
// field added to the node must be added here as well, or a value left in it goes unnoticed.
std::string dump(const report_node &n)
{
    std::ostringstream out;
    auto p = [&](const char *name, const void *value) { out << ' ' << name << '=' << value; };
    // A double holds any 32-bit integer exactly, so one helper serves counts, flags, enumerators
    // and durations. The stream's default precision shows six significant digits: a 32-bit integer
    // filled with 0x5A bytes appears as 1.51587e+09, far from a default of 0, 1 or -1.
    auto i = [&](const char *name, double value) { out << ' ' << name << '=' << value; };
    p("next", n.next);
    p("parent", n.parent);
    p("name", n.name);
    i("kind", n.kind);
    for (const auto &list : n.results)
        put_list(out, "results", list);
    out << "\n header:";
    const header_part &h = n.header;
    // These texts share one label, so a mismatch is located by counting along this order.
    for (symbol s : { h.command_line, h.prepro_date, h.rio_date, h.rio2_date, h.postpro_options, h.machine_name,
             h.machine_version, h.service_type, h.source_name, h.source_version, h.test_name, h.test_version,
             h.prepro_version, h.language, h.target, h.sgdb, h.data_file })
        p("text", s);
    for (std::int32_t v : { h.tests_nonempty, h.tests_empty, h.tests_correct, h.tests_incorrect })
        i("count", v);
    i("all_correct", h.all_correct);
    i("closing", h.closing);
    put_list(out, "services", h.services);
    out << "\n service:";
    const service_part &s = n.service;
    put_position(out, s.ptu_position);
    i("number", s.number);
    p("info", s.info);
    for (std::int32_t v : { s.tests_nonempty, s.tests_empty, s.tests_correct, s.tests_incorrect })
        i("count", v);
    i("closing", s.closing);
    i("all_correct", s.all_correct);
    put_list(out, "failed_tests", s.failed_tests);
    put_list(out, "tests", s.tests);
    put_list(out, "families", s.families);
    out << "\n test:";
    const test_part &t = n.test;
    put_position(out, t.ptu_position);
    i("number", t.number);
    p("family", t.family);
    i("duration_unit", t.duration_unit);
    i("duration0", t.duration[0]);
    i("duration1", t.duration[1]);
    i("incorrect_variables", t.incorrect_variables);
    i("incorrect_checks", t.incorrect_checks);
    i("exception_count", t.exception_count);
    p("collapsed_first", t.collapsed_first);
    p("collapsed_last", t.collapsed_last);
    i("collapsed_count", t.collapsed_count);
    p("exec_name", t.exec_name);
    i("empty", t.empty);
    i("correct", t.correct);
    p("coverage_check", t.coverage_check);
    put_list(out, "elements", t.elements);
    p("repeats", t.repeats);
    i("closing", t.closing);
    out << "\n element:";
    put_position(out, n.element.ptu_position);
    put_list(out, "exception_record", n.element.exception_record);
    put_list(out, "variables", n.element.variables);
    put_list(out, "environments", n.element.environments);
    i("number", n.element.number);
    out << "\n environment:";
    put_position(out, n.environment.ptu_position);
    put_list(out, "variables", n.environment.variables);
    out << "\n varline:";
    const varline_part &v = n.varline;
    p("init_text", v.init_text);
    p("expected_text", v.expected_text);
    p("max_text", v.max_text);
    i("type_index", v.type_index);
    put_position(out, v.ptu_position);
    i("number", v.number);
    i("unreached", v.unreached);
    i("incorrect", v.incorrect);
    p("instance", v.instance);
    p("repeat", v.repeat);
    out << "\n stub:";
    put_position(out, n.stub.ptu_position);
    put_list(out, "parameters", n.stub.parameters);
    out << "\n stubcal:";
    i("call_number", n.stubcal.call_number);
    put_list(out, "parameters", n.stubcal.parameters);
    out << "\n repeat:";
    const repeat_part &r = n.repeat;
    // The braced list compiles only while its members have one common type; a field of another
    // type needs a line of its own.
    for (std::int32_t value :
        { r.init_loop, r.init_alt, r.has_init_alt, r.has_init, r.ev_loop, r.ev_alt, r.has_ev, r.number })
        i("v", value);
    return out.str();
}

std::string dump(const rio_node &n)
{
    std::ostringstream out;
    auto p = [&](const char *name, const void *value) { out << ' ' << name << '=' << value; };
    // The conversion to a 32-bit integer makes a narrower field print as a number rather than as a
    // character.
    auto i = [&](const char *name, std::int32_t value) { out << ' ' << name << '=' << value; };
    p("next", n.next);
    p("parent", n.parent);
    p("type", n.type);
    i("nature", n.nature);
    i("key", n.key);
    p("text", n.text);
    for (const exec_block &block : n.exec) {
        out << "\n exec:";
        i("flags", block.flags);
        p("min", block.min_bound);
        p("max", block.max_bound);
        p("value", block.value_text);
        p("init", block.init_value);
        put_list(out, "notes", block.notes);
    }
    out << "\n";
    p("leading_part", n.leading_part);
    put_list(out, "fields", n.fields);
    p("element", n.element);
    i("dimensions", n.dimensions);
    i("whole_ok0", n.whole_ok[0]);
    i("whole_ok1", n.whole_ok[1]);
    i("writer_mark", n.writer_mark);
    p("value", n.value);
    i("used", n.used);
    out << " indices=";
    // The comma after each index makes the number of slots visible too: three zeros give "0,0,0,",
    // one gives "0," and an empty vector gives nothing.
    for (std::int32_t index : n.indices)
        out << index << ',';
    i("loop_id", n.loop_id);
    i("iterations", n.iterations);
    p("next_repeat", n.next_repeat);
    i("code", n.code);
    i("exec_code0", n.exec_code[0]);
    i("exec_code1", n.exec_code[1]);
    return out.str();
}

// A released node of another kind whose every field holds something: creation must overwrite it all.
report_node *soiled_report_node()
{
    // Filling the node byte by byte is defined only for a trivially copyable type. A member such
    // as a vector would stop the build here, and the node would then have to be soiled field by
    // field, as the result node below is.
    static_assert(std::is_trivially_copyable_v<report_node>);
    report_node *node = create_report_node(N_COMMENT);
    // The fill covers `kind` as well, which therefore differs from N_FREEDR, so the release below
    // does not take the node for one already released. The pointers hold the pattern too, so the
    // release must not follow them.
    std::memset(static_cast<void *>(node), 0x5A, sizeof *node);
    destroy_report_node(node);
    // The node is already on the free list: the address serves for comparison only, and the next
    // creation hands it out again.
    return node;
}

// A result node owns a vector of indices, so it cannot be overwritten as raw bytes; its fields are
// set one by one. A new field should get a junk value here, or its reset on reuse is not tested.
rio_node *soiled_rio_node()
{
    // Static, because the node still holds this address after the function has returned. Only the
    // address is used, not the contents.
    static report_node filler_owner;
    auto *junk = reinterpret_cast<rio_node *>(&filler_owner); // any non-null address, never followed
    auto *text = reinterpret_cast<symbol>(&filler_owner);
    rio_node *node = create_rio_node(N_RIO_ARRAY_ELEM);
    node->parent = node->leading_part = node->element = node->value = node->next_repeat = junk;
    node->type = reinterpret_cast<ddt_node *>(&filler_owner);
    // 7 differs from the defaults 0, 1 and -1 in the expected nodes, so a field that creation
    // forgets to reset shows up in the dump.
    node->key = node->dimensions = node->whole_ok[0] = node->whole_ok[1] = node->writer_mark = 7;
    node->used = node->loop_id = node->iterations = node->code = node->exec_code[0] = node->exec_code[1] = 7;
    node->text = text;
    node->fields = { junk, junk };
    for (exec_block &block : node->exec)
        block = exec_block { 0xFF, text, text, text, text, { junk, junk } };
    // Nine slots are more than the three the caller expects, so both a leftover length and
    // leftover values would show.
    node->indices.assign(9, 7);
    destroy_rio_node(node);
    return node;
}

// One row of the expected defaults: the function changes only the fields that differ from an
// empty-braced node. A row with an empty body thus states that the kind has no special default.
struct report_defaults_case {
    report_kind kind;
    void (*defaults)(report_node &);
};

constexpr ptu_position unset { UNSET_POS, UNSET_POS };

// The test below loops over this table alone, so a new kind is covered only once it has a row
// here. If it takes a number used as unknown further down, that test must change too.
const report_defaults_case report_defaults[] = {
    { N_HEADER, [](report_node &n) { n.header.all_correct = 1; } },
    { N_COMMENT, [](report_node &) {} },
    { N_SERVICE,
        [](report_node &n) {
            n.service.ptu_position = unset;
            n.service.all_correct = 1;
        } },
    { N_TEST,
        [](report_node &n) {
            n.test.ptu_position = unset;
            // Both durations start negative, which keeps them distinct from a true duration of
            // zero.
            n.test.duration[0] = n.test.duration[1] = -1.0;
            // A test starts as empty and correct, so these two flags are among the few fields that
            // do not start at zero.
            n.test.empty = 1;
            n.test.correct = 1;
        } },
    { N_ELEMENT, [](report_node &n) { n.element.ptu_position = unset; } },
    { N_ENVIRON, [](report_node &n) { n.environment.ptu_position = unset; } },
    { N_VARLINE,
        [](report_node &n) {
            n.varline.type_index = UNSET_POS;
            n.varline.ptu_position = unset;
            n.varline.number = UNSET_POS;
            n.varline.unreached = 1;
        } },
    { N_STUB, [](report_node &n) { n.stub.ptu_position = unset; } },
    { N_STUBCAL, [](report_node &) {} },
    { N_FREEDR, [](report_node &) {} },
    { N_REPEAT, [](report_node &) {} },
};

} // namespace

// Two nodes are alive in each round. Both are released at its end, so from the second round on
// even the fresh node is a recycled one.
TEST(ReportTree, EveryKindStartsWithItsDefaultsAlsoOnAReleasedNode)
{
    for (const auto &c : report_defaults) {
        SCOPED_TRACE(c.kind);
        // The expectation is built without create_report_node: an empty-braced node, then the
        // kind, then the exceptions of the table row. A mistake in creation therefore cannot hide
        // in both dumps.
        report_node expected {};
        expected.kind = c.kind;
        c.defaults(expected);

        report_node *fresh = create_report_node(c.kind);
        EXPECT_EQ(dump(*fresh), dump(expected));

        // Soiling must come directly before the next creation, because any creation in between
        // would take the soiled node.
        report_node *soiled = soiled_report_node();
        report_node *reused = create_report_node(c.kind);
        EXPECT_EQ(reused, soiled); // the node released last comes back first
        EXPECT_EQ(dump(*reused), dump(expected));

        // Made with the released mark, a node cannot be released as it is.
        reused->kind = fresh->kind = N_COMMENT;
        destroy_report_node(reused);
        destroy_report_node(fresh);
    }
}

TEST(ReportTree, UnknownKindIsReportedAndStillGivesANode)
{
    // One value just above the kinds, one far above and one below them.
    for (report_kind kind : { report_kind(11), report_kind(42), report_kind(-1) }) {
        SCOPED_TRACE(kind);
        report_node *node = nullptr;
        // The node leaves through the captured variable, as console_of returns the printed text.
        // Comparing the whole text also proves that nothing else was printed.
        EXPECT_EQ(console_of([&] { node = create_report_node(kind); }), "Kovrin-W-DEBORDCASE,   create_report_node\n");
        // An assertion rather than an expectation: the dump below dereferences the node, so a null
        // must end the test here.
        ASSERT_NE(node, nullptr);
        report_node expected {};
        // The unknown number is kept in the node as given, and no other field gets a special
        // default.
        expected.kind = kind;
        EXPECT_EQ(dump(*node), dump(expected));
        destroy_report_node(node);
    }
}

TEST(ReportTree, ReleaseMarksTheNodeAndRefusesNullAndSecondRelease)
{
    report_node *node = create_report_node(N_TEST);
    // Counted after the creation, which may itself have taken a node from the free list. Earlier
    // tests leave nodes there, so only the difference has a meaning.
    const std::size_t waiting = free_report_node_count();
    EXPECT_EQ(console_of([&] { destroy_report_node(node); }), "");
    // The kind can be read after the release because a released node keeps its memory and waits
    // for reuse.
    EXPECT_EQ(node->kind, N_FREEDR);
    EXPECT_EQ(free_report_node_count(), waiting + 1);

    const char *refused = "Kovrin-W-ERRINTFCT,  Internal error in the function destroy_report_node\n";
    EXPECT_EQ(console_of([&] { destroy_report_node(node); }), refused);
    EXPECT_EQ(console_of([] { destroy_report_node(nullptr); }), refused);
    // The two refused calls leave the count alone. Had the second release queued the node again,
    // two later creations would share one node.
    EXPECT_EQ(free_report_node_count(), waiting + 1);

    // Released once, handed out once: the next two creations give two different nodes.
    report_node *first = create_report_node(N_ELEMENT);
    report_node *second = create_report_node(N_ELEMENT);
    EXPECT_EQ(first, node);
    EXPECT_NE(second, node);
    destroy_report_node(first);
    destroy_report_node(second);
}

TEST(ReportTree, EveryNatureStartsWithItsDefaultsAlsoOnAReleasedNode)
{
    // N_RIO_FREED has no row because asking for it prints a warning; a later test covers it
    // together with the unknown natures.
    struct {
        rio_nature nature;
        void (*defaults)(rio_node &);
    } const cases[] = {
        { N_RIO_COMMENT, [](rio_node &) {} },
        { N_RIO_REQUIREMENT, [](rio_node &) {} },
        { N_RIO_TERMINAL, [](rio_node &) {} },
        { N_RIO_RECORD, [](rio_node &) {} },
        { N_RIO_ARRAY_DESC, [](rio_node &n) { n.writer_mark = 1; } },
        { N_RIO_ARRAY_ELEM, [](rio_node &n) { n.indices.assign(3, 0); } },
        { N_RIO_OPT, [](rio_node &) {} },
        { N_RIO_REPEAT, [](rio_node &) {} },
        { N_RIO_EXCEPTION,
            [](rio_node &n) {
                // The three codes of an exception node start at -1, so a real code of 0 can be
                // told from one not yet set.
                n.code = -1;
                n.exec_code[0] = n.exec_code[1] = -1;
            } },
    };
    hand_made_types types;
    // An array element gets one index slot per dimension, so this value must match the three zeros
    // in the row for N_RIO_ARRAY_ELEM.
    max_array_dims = 3;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.nature);
        rio_node expected {};
        expected.nature = c.nature;
        c.defaults(expected);

        rio_node *fresh = create_rio_node(c.nature);
        EXPECT_EQ(dump(*fresh), dump(expected));

        rio_node *soiled = soiled_rio_node();
        rio_node *reused = create_rio_node(c.nature);
        EXPECT_EQ(reused, soiled);
        EXPECT_EQ(dump(*reused), dump(expected));
        destroy_rio_node(reused);
        destroy_rio_node(fresh);
    }
}

TEST(ReportTree, ElementIndexSlotsFollowTheLargestDimensionCount)
{
    hand_made_types types;
    // The expected slots are 1, 5, 1 and 1, as at least one is always made. Each round reuses the
    // element released by the round before, so going from 5 to 0 also checks that a longer vector
    // shrinks again.
    for (std::int32_t dims : { 1, 5, 0, -2 }) {
        SCOPED_TRACE(dims);
        max_array_dims = dims;
        rio_node *element = create_rio_node(N_RIO_ARRAY_ELEM);
        EXPECT_EQ(element->indices, std::vector<std::int32_t>(std::size_t(std::max(dims, 1)), 0));
        destroy_rio_node(element);
    }
}

TEST(ReportTree, ReleasedAndUnknownNaturesAreReportedAndStillGiveANode)
{
    // N_RIO_FREED is a declared nature, but only a release may set it; 10 and -1 lie outside the
    // enumeration.
    for (rio_nature nature : { N_RIO_FREED, rio_nature(10), rio_nature(-1) }) {
        SCOPED_TRACE(nature);
        rio_node *node = nullptr;
        EXPECT_EQ(console_of([&] { node = create_rio_node(nature); }), "Kovrin-W-DEBORDCASE,   create_rio_node\n");
        ASSERT_NE(node, nullptr);
        rio_node expected {};
        expected.nature = nature;
        EXPECT_EQ(dump(*node), dump(expected));
        if (nature == N_RIO_FREED)
            node->nature = N_RIO_OPT; // made with the released mark: it cannot be released as it is
        destroy_rio_node(node);
    }
}

TEST(ReportTree, ResultNodeReleaseRefusesNullAndSecondRelease)
{
    rio_node *node = create_rio_node(N_RIO_TERMINAL);
    // Taken while the node is in use, so the count must end exactly one higher although three
    // releases are attempted.
    const std::size_t waiting = free_rio_node_count();
    destroy_rio_node(node);
    EXPECT_EQ(node->nature, N_RIO_FREED);
    const char *refused = "Kovrin-W-ERRINTFCT,  Internal error in the function destroy_rio_node\n";
    EXPECT_EQ(console_of([&] { destroy_rio_node(node); }), refused);
    EXPECT_EQ(console_of([] { destroy_rio_node(nullptr); }), refused);
    EXPECT_EQ(free_rio_node_count(), waiting + 1);
}

namespace
{

// A result list whose keys are given, in list order.
struct keyed_list {
    // The nodes belong to this object. Whatever a test inserts into the list is released by the
    // destructor and must not be released by hand, and the object must not be copied, or the same
    // nodes would be released twice.
    node_list<rio_node> list;
    // Keys are appended as given and not sorted. Tests that search by key must therefore pass them
    // in ascending order.
    explicit keyed_list(std::initializer_list<std::int32_t> keys)
    {
        for (std::int32_t key : keys) {
            rio_node *node = create_rio_node(N_RIO_COMMENT);
            node->key = key;
            append_node(list, node);
        }
    }
    ~keyed_list()
    {
        for (rio_node *node = list.first; node != nullptr;) {
            // The link is read before the release, after which the node belongs to the free list
            // and its fields can no longer be relied on.
            rio_node *following = node->next;
            destroy_rio_node(node);
            node = following;
        }
    }
    std::string keys() const
    {
        std::string text;
        // A blank follows a key only when another node comes after it, so keys 2 and 7 give "2 7"
        // and an empty list gives an empty text.
        for (const rio_node *node = list.first; node != nullptr; node = node->next)
            text += std::to_string(node->key) + (node->next != nullptr ? " " : "");
        return text;
    }
    // Position (from 0) of a node in the list, -1 for null.
    int position(const rio_node *wanted) const
    {
        // Only addresses are compared, so a pointer to something outside the list is harmless and
        // gives -1, just as null does.
        int at = 0;
        for (const rio_node *node = list.first; node != nullptr; node = node->next, ++at)
            if (node == wanted)
                return at;
        return -1;
    }
};

} // namespace

TEST(ReportTree, InsertByKeyKeepsAscendingOrderAndTheLastNode)
{
    const struct {
        std::initializer_list<std::int32_t> inserted;
        const char *expected;
    } cases[] = {
        { {}, "" },
        { { 3 }, "3" },
        { { 1, 2, 3 }, "1 2 3" },
        { { 3, 2, 1 }, "1 2 3" },
        { { 2, 5, 1, 4, 3 }, "1 2 3 4 5" },
        // An equal key goes in front of the nodes it equals: the newest of equals comes first.
        { { 2, 7, 2 }, "2 2 7" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.expected);
        keyed_list made {};
        // Inserting 2, 5, 1, 4, 3 passes through "2", "2 5", "1 2 5" and "1 2 4 5" to "1 2 3 4 5",
        // which covers insertion at the front, in the middle and at the end.
        for (std::int32_t key : c.inserted) {
            rio_node *node = create_rio_node(N_RIO_COMMENT);
            node->key = key;
            insert_by_key(made.list, node);
        }
        EXPECT_EQ(made.keys(), c.expected);
        // The tail is found by following the links, independently of the stored `last`. For the
        // empty list both are null.
        const rio_node *tail = made.list.first;
        while (tail != nullptr && tail->next != nullptr)
            tail = tail->next;
        EXPECT_EQ(made.list.last, tail);
    }

    // The key text cannot tell two nodes with key 2 apart, so the rule for equal keys is checked
    // by address.
    keyed_list equal { 2, 7 };
    rio_node *newest = create_rio_node(N_RIO_COMMENT);
    newest->key = 2;
    insert_by_key(equal.list, newest);
    EXPECT_EQ(equal.list.first, newest);
}

TEST(ReportTree, FindByKeyGivesTheNodeAndItsPredecessor)
{
    // The search yields the first of equal keys: 4 is found at position 1, not 2. For a missing
    // key the predecessor is the last node with a smaller key: 3 gives position 0, 5 gives
    // position 2 behind both fours, and 10 gives the final node at position 3.
    keyed_list made { 2, 4, 4, 9 };
    const struct {
        std::int32_t key;
        int found; // position of the node found, -1 none
        int predecessor; // position of the predecessor, -1 none
    } cases[] = {
        { 2, 0, -1 },
        { 4, 1, 0 },
        { 9, 3, 2 },
        { 1, -1, -1 },
        { 3, -1, 0 },
        { 5, -1, 2 },
        { 10, -1, 3 },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.key);
        // Starts at an address outside the list, so an expected position of 0 or more can only
        // come from the call having set it. It is compared but not dereferenced.
        rio_node *before = reinterpret_cast<rio_node *>(&made);
        rio_node *found = find_by_key(made.list, c.key, &before);
        EXPECT_EQ(made.position(found), c.found);
        EXPECT_EQ(made.position(before), c.predecessor);
        // A caller that does not need the predecessor may pass null and gets the same node.
        EXPECT_EQ(find_by_key(made.list, c.key, nullptr), found);
    }
    // Set to a real node beforehand, so the null expected below proves that a search in an empty
    // list also writes the predecessor.
    rio_node *before = made.list.first;
    EXPECT_EQ(find_by_key(node_list<rio_node> {}, 4, &before), nullptr);
    EXPECT_EQ(before, nullptr);
}

TEST(ReportTree, KthNodeCountsFromOne)
{
    keyed_list made { 10, 20, 30 };
    const struct {
        std::int32_t k;
        int expected;
    } cases[] = { { 1, 0 }, { 2, 1 }, { 3, 2 }, { 4, -1 }, { 0, -1 }, { -1, -1 } };
    // With three nodes only 1 to 3 are valid; 4, 0 and -1 give null, which `position` turns into
    // -1.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.k);
        EXPECT_EQ(made.position(kth_node(made.list, c.k)), c.expected);
    }
    EXPECT_EQ(kth_node(node_list<report_node> {}, 1), nullptr);
}

TEST(ReportTree, AppendFindsTheEndEvenAfterAChangeByHand)
{
    node_list<report_node> list;
    report_node *a = create_report_node(N_SERVICE);
    report_node *b = create_report_node(N_SERVICE);
    report_node *c = create_report_node(N_SERVICE);
    report_node *d = create_report_node(N_SERVICE);
    append_node(list, a);
    // Appending null changes nothing: `a` stays both first and last.
    append_node(list, static_cast<report_node *>(nullptr));
    EXPECT_EQ(list.first, a);
    EXPECT_EQ(list.last, a);
    a->next = b; // chained by hand: `last` is behind
    // The stored end is still `a`, whose link already leads to `b`. The append has to walk on to
    // `b` before linking `c`; linking to `a` directly would drop `b` from the list.
    append_node(list, c);
    EXPECT_EQ(kth_node(list, 3), c);
    EXPECT_EQ(list.last, c);
    // This only forgets the nodes. They are still in use by the test, so their links are reset by
    // hand before they are chained anew.
    list = {};
    c->next = nullptr;
    // Appending a chain makes its end the list's last node.
    b->next = nullptr;
    a->next = b;
    append_node(list, d);
    // The list holds `d` when the chain of `a` and `b` arrives, which makes it `d`, `a`, `b`. Its
    // last node must become `b`, not the `a` that was passed in.
    append_node(list, a);
    EXPECT_EQ(kth_node(list, 1), d);
    EXPECT_EQ(kth_node(list, 3), b);
    EXPECT_EQ(list.last, b);
    // The list does not release its nodes, so each of the four is given back here exactly once.
    for (report_node *node : { a, b, c, d })
        destroy_report_node(node);
}

TEST(ReportTree, CollapsedRecordsAreKeptInOrderAndRecycled)
{
    report_node *test = create_report_node(N_TEST);
    append_collapsed_record(test, intern("T1_1"));
    append_collapsed_record(test, intern("T1_2"));
    ASSERT_EQ(test->test.collapsed_count, 2);
    EXPECT_STREQ(symbol_text(test->test.collapsed_first->exec_name), "T1_1");
    EXPECT_STREQ(symbol_text(test->test.collapsed_first->next->exec_name), "T1_2");
    EXPECT_EQ(test->test.collapsed_last, test->test.collapsed_first->next);
    EXPECT_EQ(test->test.collapsed_last->next, nullptr);
    // The address is kept across the release for comparison only. Records go back in list order,
    // so this one is released last and is the first to be reused.
    collapsed_record *second = test->test.collapsed_last;
    release_collapsed_records(test);
    EXPECT_EQ(test->test.collapsed_first, nullptr);
    EXPECT_EQ(test->test.collapsed_last, nullptr);
    EXPECT_EQ(test->test.collapsed_count, 0);
    append_collapsed_record(test, intern("T2"));
    EXPECT_EQ(test->test.collapsed_first, second); // the record released last is reused
    // The reused record must come back with its link cleared, or the new list would run on into
    // whatever the record pointed to before.
    EXPECT_EQ(test->test.collapsed_first->next, nullptr);
    // The records go back before the node, since the node holds the only way to reach them.
    release_collapsed_records(test);
    destroy_report_node(test);
}
