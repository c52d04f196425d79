/*
 * Checks value trees built from hand-made type descriptors, their copies, the ordered element list
 * of array values, and the search for variables in a test's report tree. The value-tree cases
 * compare a tree's printed shape and the exact console text with expected strings, so a missing,
 * extra or misplaced node or warning shows up. Fixtures own their types and trees and write the
 * global `max_array_dims` before building, because the index slots of elements are sized from it.
 * The searches that take a hint are compared with the same searches run without one, since a hint
 * may change the cost but not the result.
 */
#include "results/report_values.h"

#include "results/report_test_support.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <vector>

namespace
{

// The console text is compared as a whole, so a case that expects one of these strings also
// requires that the warning is given exactly once.
const char *const internerr_copy = "Kovrin-W-INTERNERR,   copy_tdc_tree_into_rio\n";
const char *const debordcase_copy = "Kovrin-W-DEBORDCASE,   copy_tdc_tree_into_rio\n";

using type_builder = ddt_node *(*)(hand_made_types &);

// One row of the table: `build` makes the descriptor in a types object of its own, and `shape` and
// `console` are the exact texts the resulting tree and its warnings must give. `what` only labels
// a failure.
struct value_tree_case {
    const char *what;
    type_builder build;
    const char *shape;
    const char *console;
};

ddt_node *terminal_of(hand_made_types &t, ddt_kind kind) { return t.make(kind, "T"); }

// Type 1 Int, type 2 Flt: the terminals the composite cases name.
void enter_terminals(hand_made_types &t)
{
    // Numbers 1 and 2 are taken by these, so cases that call this function number their own types
    // from 3 upwards.
    t.type(1, N__INT_TYPE, "Int");
    t.type(2, N__FLOAT_TYPE, "Flt");
}

// Stores only the number and does not look it up. A case can therefore name a type that is entered
// later, one that never exists, or the descriptor's own number.
ddt_node *derived_from(hand_made_types &t, std::int32_t number, const char *name = "D")
{
    ddt_node *derived = t.make(N__DERIVED_TYPE, name);
    derived->type_number = number;
    return derived;
}

// In a shape, the name in angle brackets is that of the node's `type`, and "-" stands where there
// is no tree. A record shows its leading part before the semicolon and its fields after it. An
// array shows its dimension count after the slash and its elements in square brackets, each with
// its value in parentheses.
const value_tree_case value_tree_cases[] = {
    { "int", [](hand_made_types &t) { return terminal_of(t, N__INT_TYPE); }, "TERMINAL<T>", "" },
    { "float", [](hand_made_types &t) { return terminal_of(t, N__FLOAT_TYPE); }, "TERMINAL<T>", "" },
    { "boolean", [](hand_made_types &t) { return terminal_of(t, N__BOOLEAN_TYPE); }, "TERMINAL<T>", "" },
    { "char", [](hand_made_types &t) { return terminal_of(t, N__CHAR_TYPE); }, "TERMINAL<T>", "" },
    { "string", [](hand_made_types &t) { return terminal_of(t, N__STRING_TYPE); }, "TERMINAL<T>", "" },
    { "access", [](hand_made_types &t) { return terminal_of(t, N__ACCESS_TYPE); }, "TERMINAL<T>", "" },
    { "modular", [](hand_made_types &t) { return terminal_of(t, N__MODULAR_TYPE); }, "TERMINAL<T>", "" },
    { "private", [](hand_made_types &t) { return terminal_of(t, N__PRIVATE); }, "TERMINAL<T>", "" },
    { "enum", [](hand_made_types &t) { return terminal_of(t, N__ENUM_TYPE); }, "TERMINAL<T>", "" },
    { "opt", [](hand_made_types &t) { return t.make(N__OPT, "O"); }, "OPT<O>", "" },
    // The root keeps the descriptor it was asked for, not the one its shape came from.
    { "derived",
        [](hand_made_types &t) {
            // The terminal comes from type 1, Int, yet the expected name is D.
            enter_terminals(t);
            return derived_from(t, 1);
        },
        "TERMINAL<D>", "" },
    { "field",
        [](hand_made_types &t) {
            enter_terminals(t);
            ddt_node *field = t.make(N__FIELD, "F");
            field->type_number = 2;
            return field;
        },
        "TERMINAL<F>", "" },
    { "derived from a derived record",
        [](hand_made_types &t) {
            // The chain is D2 to number 4 (D1), then to number 3 (R). Only R has components, so
            // the record's shape comes from there, while D1 and R leave no trace in the names: the
            // root shows D2 and the component A.
            enter_terminals(t);
            ddt_node *record = t.type(3, N__RECORD, "R");
            t.component(record->components, N__FIELD, 1, "A");
            t.enter(4, derived_from(t, 3, "D1"));
            return derived_from(t, 4, "D2");
        },
        "RECORD<D2>{-;TERMINAL<A>}", "" },
    { "record with leading part, optional component and fields",
        [](hand_made_types &t) {
            // The leading component is set apart from `components`, so it must appear before the
            // semicolon and not a second time among the fields. The optional component gets type
            // number 0 because its tree is made from its kind alone.
            enter_terminals(t);
            ddt_node *record = t.make(N__RECORD, "R");
            record->leading_component = t.make(N__FIELD, "Tag");
            record->leading_component->type_number = 1;
            t.component(record->components, N__FIELD, 1, "A");
            t.component(record->components, N__OPT, 0, "Opt");
            t.component(record->components, N__FIELD, 2, "B");
            return record;
        },
        "RECORD<R>{TERMINAL<Tag>;TERMINAL<A>,OPT<Opt>,TERMINAL<B>}", "" },
    { "record whose components name no type or an unusable kind",
        [](hand_made_types &t) {
            // Two components fail in different ways: number 99 names nothing and is dropped
            // silently, while number 5 leads to a lexical node and is dropped with a warning. The
            // single expected warning line tells the two apart, and B shows that the components
            // behind them are still built.
            enter_terminals(t);
            t.type(5, N__LEXNODE, "Lex");
            ddt_node *record = t.make(N__RECORD, "R");
            t.component(record->components, N__FIELD, 99, "Missing");
            t.component(record->components, N__FIELD, 5, "Bad");
            t.component(record->components, N__FIELD, 2, "B");
            return record;
        },
        "RECORD<R>{-;TERMINAL<B>}", internerr_copy },
    { "empty record", [](hand_made_types &t) { return t.make(N__RECORD, "R"); }, "RECORD<R>{-;}", "" },
    { "array with template element",
        [](hand_made_types &t) {
            // Two dimensions still give a single template element. Further elements come only from
            // selecting them by index.
            enter_terminals(t);
            ddt_node *array = t.make(N__ARRAY, "Arr");
            array->element_type = 1;
            array->dimension_count = 2;
            return array;
        },
        "ARRAY<Arr>/2[ELEM<Int>(TERMINAL<Int>)]", "" },
    { "array of derived records",
        [](hand_made_types &t) {
            // The element and its value both show DR, the type named by number 4, although the
            // record's fields come from R one step further on.
            enter_terminals(t);
            ddt_node *record = t.type(3, N__RECORD, "R");
            t.component(record->components, N__FIELD, 2, "X");
            t.enter(4, derived_from(t, 3, "DR"));
            ddt_node *array = t.make(N__ARRAY, "Arr");
            array->element_type = 4;
            array->dimension_count = 1;
            return array;
        },
        "ARRAY<Arr>/1[ELEM<DR>(RECORD<DR>{-;TERMINAL<X>})]", "" },
    { "array whose element type is missing",
        [](hand_made_types &t) {
            // A missing element type does not stop the array from being built: the template
            // element is there, with a null `type` and no value, and no warning is given.
            ddt_node *array = t.make(N__ARRAY, "Arr");
            array->element_type = 42;
            array->dimension_count = 1;
            return array;
        },
        "ARRAY<Arr>/1[ELEM<null>(-)]", "" },
    { "freed", [](hand_made_types &t) { return t.make(N__FREED); }, "-", internerr_copy },
    { "int value", [](hand_made_types &t) { return t.make(N__INT_VALUE); }, "-", internerr_copy },
    { "float value", [](hand_made_types &t) { return t.make(N__FLOAT_VALUE); }, "-", internerr_copy },
    { "enum value", [](hand_made_types &t) { return t.make(N__ENUM_VALUE); }, "-", internerr_copy },
    { "lexical node", [](hand_made_types &t) { return t.make(N__LEXNODE); }, "-", internerr_copy },
    { "derived from a lexical node",
        [](hand_made_types &t) {
            // The descriptor asked for is of a usable kind. The warning arises only at the type it
            // names, and it then costs the whole tree.
            t.type(1, N__LEXNODE);
            return derived_from(t, 1);
        },
        "-", internerr_copy },
    { "int32 value", [](hand_made_types &t) { return t.make(N__INT32_VALUE); }, "-", debordcase_copy },
    { "variant", [](hand_made_types &t) { return t.make(N__VARIANT); }, "-", debordcase_copy },
    { "kind 21", [](hand_made_types &t) { return t.make(ddt_kind(21)); }, "-", debordcase_copy },
    { "kind -1", [](hand_made_types &t) { return t.make(ddt_kind(-1)); }, "-", debordcase_copy },
    { "null descriptor", [](hand_made_types &) -> ddt_node * { return nullptr; }, "-", "" },
    { "derived from a missing type", [](hand_made_types &t) { return derived_from(t, 7); }, "-", "" },
    // Types that contain themselves have no finite value: they are refused instead of expanded.
    { "derived from itself", [](hand_made_types &t) { return t.enter(3, derived_from(t, 3)); }, "-", internerr_copy },
    { "two types derived from each other",
        [](hand_made_types &t) {
            // Number 4 is not entered yet when D3 names it. That works because the number is
            // looked up when the tree is built, by which time 3 and 4 name each other.
            t.enter(3, derived_from(t, 4, "D3"));
            return t.enter(4, derived_from(t, 3, "D4"));
        },
        "-", internerr_copy },
    { "record holding itself",
        [](hand_made_types &t) {
            // The root is type 3 itself, so the component Self would open type 3 inside type 3 and
            // is refused. A has been built by then and stays in the record.
            enter_terminals(t);
            ddt_node *record = t.type(3, N__RECORD, "R");
            t.component(record->components, N__FIELD, 1, "A");
            t.component(record->components, N__FIELD, 3, "Self");
            return record;
        },
        "RECORD<R>{-;TERMINAL<A>}", internerr_copy },
    { "array of arrays of itself",
        [](hand_made_types &t) {
            // A3 holds A4, whose elements are of type 3 again. The inner template element keeps
            // its type A3 but gets no value, which ends the expansion after one round. A4 shows
            // "/0" because its dimension count is not set here.
            ddt_node *array = t.type(3, N__ARRAY, "A3");
            array->element_type = 4;
            array->dimension_count = 1;
            t.type(4, N__ARRAY, "A4")->element_type = 3;
            return array;
        },
        "ARRAY<A3>/1[ELEM<A4>(ARRAY<A4>/0[ELEM<A3>(-)])]", internerr_copy },
};

} // namespace

// Runs every row of the table through build, shape comparison and release. The root's `type` is
// compared as a pointer, which is stricter than the name in the shape: two descriptors may share a
// name.
TEST(ReportValues, ValueTreeFollowsTheTypeKind)
{
    for (const auto &c : value_tree_cases) {
        SCOPED_TRACE(c.what);
        // A new object for each row keeps the type numbers of one case out of the next. It also
        // outlives the row's tree, whose nodes point to its descriptors.
        hand_made_types types;
        ddt_node *type = c.build(types);
        rio_node *tree = nullptr;
        EXPECT_EQ(console_of([&] { tree = copy_tdc_tree_into_rio(type); }), c.console);
        EXPECT_EQ(shape_of(tree), c.shape);
        // Rows with the shape "-" give no tree, so there is no root to look at; the release below
        // is still called with null for them.
        if (tree != nullptr) {
            EXPECT_EQ(tree->type, type);
        }
        release_value_tree(tree);
    }
}

TEST(ReportValues, ArrayValueStartsWithAnUnusedTemplateAndAFreshMark)
{
    hand_made_types types;
    ddt_node *element_type = types.type(1, N__INT_TYPE, "Int");
    ddt_node *array_type = types.make(N__ARRAY, "Arr");
    array_type->element_type = 1;
    array_type->dimension_count = 3;
    // Chosen larger than the array's own three dimensions and set before the tree is built, so
    // that the four index slots expected below can only come from this global.
    max_array_dims = 4;
    rio_node *array = copy_tdc_tree_into_rio(array_type);
    ASSERT_EQ(shape_of(array), "ARRAY<Arr>/3[ELEM<Int>(TERMINAL<Int>)]");
    // A fresh array starts with mark 1 and both whole-array verdicts at 0; a copy must start in
    // the same state.
    EXPECT_EQ(array->writer_mark, 1);
    EXPECT_EQ(array->whole_ok[0], 0);
    EXPECT_EQ(array->whole_ok[1], 0);
    EXPECT_EQ(array->element->type, element_type);
    EXPECT_EQ(array->element->value->type, element_type);
    EXPECT_EQ(array->element->used, 0);
    EXPECT_EQ(array->element->indices, std::vector<std::int32_t>(4, 0));
    release_value_tree(array);
}

// Guards the depth a tree may have: an implementation that called itself once per level would need
// a hundred thousand nested calls for this type and could exhaust the stack.
TEST(ReportValues, DeepNestingIsBuiltAndCopiedWithoutRecursion)
{
    // Each record type holds one field of the next type: a hundred thousand levels.
    constexpr std::int32_t depth = 100000;
    hand_made_types types;
    // Record n has one component naming type n + 1, so record 99999 names type 100000, the
    // terminal entered after the loop.
    for (std::int32_t number = 0; number < depth; ++number) {
        ddt_node *record = types.type(number, N__RECORD);
        types.component(record->components, N__FIELD, number + 1);
    }
    types.type(depth, N__INT_TYPE, "Leaf");
    rio_node *tree = copy_tdc_tree_into_rio(ddt_type(0));
    rio_node *copy = copy_rio_tree_into_rio(tree);
    for (rio_node *root : { tree, copy }) {
        // The walk down is a loop too, and it checks each `parent` link on the way, in the built
        // tree and in the copy alike.
        std::int32_t levels = 0;
        rio_node *node = root;
        while (node->nature == N_RIO_RECORD) {
            ASSERT_EQ(node->fields.first->parent, node);
            node = node->fields.first;
            ++levels;
        }
        // Types 0 to 99999 are records, which makes 100000 record levels above the terminal.
        EXPECT_EQ(levels, depth);
        EXPECT_EQ(shape_of(node, node->parent), "TERMINAL<>"); // the leaf's type is the field naming it
    }
    release_value_tree(tree);
    release_value_tree(copy);
}

namespace
{

// A tree for variable values: record R (leading part Tag: Int; fields A: Int, Opt, M: 2-dimensional
// array of Flt).
struct sample_types {
    // Declared before the two pointers and kept for the lifetime of the sample, because `record`
    // and `array` point to descriptors made by it.
    hand_made_types types;
    ddt_node *record;
    ddt_node *array;
    sample_types()
    {
        // Must be set before a test builds a tree from `record`, so that the elements of M get two
        // index slots.
        max_array_dims = 2;
        types.type(1, N__INT_TYPE, "Int");
        types.type(2, N__FLOAT_TYPE, "Flt");
        array = types.type(3, N__ARRAY, "M");
        array->element_type = 2;
        array->dimension_count = 2;
        record = types.make(N__RECORD, "R");
        record->leading_component = types.make(N__FIELD, "Tag");
        record->leading_component->type_number = 1;
        types.component(record->components, N__FIELD, 1, "A");
        types.component(record->components, N__OPT, 0, "Opt");
        // The component MF names the array type by number. The array node in the tree therefore
        // carries MF as its `type`, and M is reached only through the type number.
        types.component(record->components, N__FIELD, 3, "MF");
    }
};

// Puts something into every execution block of a terminal, so that a copy which took over any of
// these members would be noticed.
void give_results(rio_node *terminal)
{
    for (exec_block &block : terminal->exec) {
        block.flags = CORRECT | VALUED;
        block.value_text = block.min_bound = block.max_bound = block.init_value = intern("5");
        // Each block needs a comment node of its own, since a node is linked into the list it is
        // appended to.
        append_node(block.notes, create_rio_node(N_RIO_COMMENT));
    }
}

} // namespace

// Fills a tree with results in every place that holds them, copies it, and expects the copy to
// look like a tree freshly built from the type.
TEST(ReportValues, CopyKeepsTheShapeAndDropsTheResults)
{
    sample_types sample;
    rio_node *tree = copy_tdc_tree_into_rio(sample.record);
    const std::string shape = "RECORD<R>{TERMINAL<Tag>;TERMINAL<A>,OPT<Opt>,ARRAY<MF>/2[ELEM<Flt>(TERMINAL<Flt>)]}";
    ASSERT_EQ(shape_of(tree), shape);

    // Fill everything that holds results: values, whole-array verdicts, three used elements.
    give_results(tree->leading_part);
    give_results(tree->fields.first);
    rio_node *array = tree->fields.last;
    // Both settings are the opposite of a fresh array's: verdicts 1 instead of 0 and mark 0
    // instead of 1. If they were left as built, a plain member copy would pass unnoticed.
    array->whole_ok[0] = array->whole_ok[1] = 1;
    array->writer_mark = 0;
    // Shared by the three selections below. The first one, (1,1), claims the template, and (1,2)
    // and (3,1) add an element each, so the source has three elements where the copy must have
    // one.
    element_search_hint hint;
    for (const auto &at : std::vector<std::vector<std::int32_t>> { { 1, 1 }, { 1, 2 }, { 3, 1 } })
        give_results(select_array_element(array, at.data(), 2, hint)->value);
    // A value other than 0, so that the check of the copy's `key` proves that it was reset and not
    // taken over.
    tree->key = 4;

    rio_node *copy = copy_rio_tree_into_rio(tree);
    EXPECT_EQ(shape_of(copy), shape);
    EXPECT_EQ(copy->key, 0);
    // These are the terminals that were given results in the source, including the value of the
    // first element, (1,1), from which the copied array's only element is made.
    for (rio_node *terminal : { copy->leading_part, copy->fields.first, copy->fields.last->element->value }) {
        for (const exec_block &block : terminal->exec) {
            EXPECT_EQ(block.flags, 0);
            EXPECT_EQ(block.value_text, nullptr);
            EXPECT_EQ(block.min_bound, nullptr);
            EXPECT_EQ(block.max_bound, nullptr);
            EXPECT_EQ(block.init_value, nullptr);
            EXPECT_EQ(block.notes.first, nullptr);
        }
    }
    rio_node *copied_array = copy->fields.last;
    // The array's `type` must be the component MF itself and not the array type resolved from it;
    // the next check follows the number from MF to M.
    EXPECT_EQ(copied_array->type, array->type); // the component naming the array type
    EXPECT_EQ(ddt_type(copied_array->type->type_number), sample.array);
    EXPECT_EQ(copied_array->writer_mark, 1);
    EXPECT_EQ(copied_array->whole_ok[0], 0);
    EXPECT_EQ(copied_array->whole_ok[1], 0);
    EXPECT_EQ(copied_array->element->used, 0);
    EXPECT_EQ(copied_array->element->indices, std::vector<std::int32_t>(std::size_t(max_array_dims), 0));

    // A single element: unused, zero indices, no parent of its own.
    rio_node *element = copy_rio_tree_into_rio(array->element->next);
    EXPECT_EQ(shape_of(element), "ELEM<Flt>(TERMINAL<Flt>)");
    EXPECT_EQ(element->used, 0);
    EXPECT_EQ(element->indices[0], 0);
    EXPECT_EQ(element->indices[1], 0);

    // The second field, Opt, is copied as a root of its own, which shows that copying may start at
    // any part of a tree.
    rio_node *optional = copy_rio_tree_into_rio(tree->fields.first->next);
    EXPECT_EQ(shape_of(optional), "OPT<Opt>");
    EXPECT_EQ(copy_rio_tree_into_rio(nullptr), nullptr);
    // The copies share no nodes with the source, so each root is released separately.
    for (rio_node *made : { tree, copy, element, optional })
        release_value_tree(made);
}

// Covers nodes that must not be copied, first as the root, where the result is null, and then as a
// field, where only that node is lost.
TEST(ReportValues, CopyLeavesOutNodesThatAreNoValues)
{
    sample_types sample;
    rio_node *tree = copy_tdc_tree_into_rio(sample.record);
    rio_node *comment = create_rio_node(N_RIO_COMMENT);
    rio_node *released = create_rio_node(N_RIO_TERMINAL);
    // Already given back here, so this node is not in the list released at the end of the test.
    destroy_rio_node(released);
    const struct {
        rio_node *source;
        const char *console;
    } cases[] = {
        { released, "Kovrin-W-INTERNERR,   copy_rio_tree_into_rio\n" },
        { comment, "Kovrin-W-DEBORDCASE,   copy_rio_tree_into_rio\n" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.console);
        // Starts as a non-null pointer, so that the null expected below must come from the call.
        rio_node *copy = tree;
        EXPECT_EQ(console_of([&] { copy = copy_rio_tree_into_rio(c.source); }), c.console);
        EXPECT_EQ(copy, nullptr);
    }

    // Inside a record such a node is left out and its siblings are copied.
    tree->fields.first->next->nature = N_RIO_FREED;
    rio_node *copy = nullptr;
    EXPECT_EQ(
        console_of([&] { copy = copy_rio_tree_into_rio(tree); }), "Kovrin-W-INTERNERR,   copy_rio_tree_into_rio\n");
    // Opt is missing and its neighbours A and MF have closed up, so one unusable field does not
    // cost the record its other fields.
    EXPECT_EQ(shape_of(copy), "RECORD<R>{TERMINAL<Tag>;TERMINAL<A>,ARRAY<MF>/2[ELEM<Flt>(TERMINAL<Flt>)]}");
    // Restores the nature that was overwritten for the check, so that the tree is released in the
    // state in which it was built.
    tree->fields.first->next->nature = N_RIO_OPT;
    for (rio_node *made : { tree, copy, comment })
        release_value_tree(made);
}

namespace
{

// A fresh two-dimensional array value of Int elements.
struct array_value {
    hand_made_types types;
    rio_node *array;
    // `dimensions` is the array's own count and `largest_dimensions` the global size of the index
    // slots. Making the second larger imitates a program with a bigger array elsewhere. The global
    // must be set before the tree is built.
    explicit array_value(std::int32_t dimensions = 2, std::int32_t largest_dimensions = 2)
    {
        types.type(1, N__INT_TYPE, "Int");
        ddt_node *type = types.make(N__ARRAY, "A");
        type->element_type = 1;
        type->dimension_count = dimensions;
        max_array_dims = largest_dimensions;
        array = copy_tdc_tree_into_rio(type);
    }
    // The destructor's body runs before the members are destroyed, so the descriptors still exist
    // while the tree is released.
    ~array_value() { release_value_tree(array); }
    // The number of indices given also serves as the count that is compared: `{ 2, 1 }` compares
    // two index values, whatever number of slots an element has.
    rio_node *at(std::vector<std::int32_t> indices, element_search_hint &hint)
    {
        return select_array_element(array, indices.data(), std::int32_t(indices.size()), hint);
    }
};

} // namespace

// Selects elements out of order and checks that the list stays sorted, that the template is used
// up before anything is added, and that the pointers handed out earlier stay valid when others are
// inserted.
TEST(ReportValues, ElementsAreKeptInIndexOrderAndTheTemplateIsClaimedFirst)
{
    array_value value;
    rio_node *template_element = value.array->element;
    element_search_hint hint;
    EXPECT_EQ(value.at({ 2, 1 }, hint), template_element);
    // The hint stands at (2,1), which comes after (1,5), so the search has to begin at the head,
    // and the new element becomes the first of the list. The hint's `array` still holds then, as
    // it names the array node and not the first element.
    rio_node *one_five = value.at({ 1, 5 }, hint);
    // Here the hint, (1,5), does not come after (2,0), so the search may go on from it; the new
    // element lands between (1,5) and (2,1).
    rio_node *two_zero = value.at({ 2, 0 }, hint);
    EXPECT_EQ(element_order(value.array, 2), "(1,5)(2,0)(2,1)");
    EXPECT_EQ(shape_of(value.array),
        "ARRAY<A>/2[ELEM<Int>(TERMINAL<Int>),ELEM<Int>(TERMINAL<Int>),"
        "ELEM<Int>(TERMINAL<Int>)]");

    // Known indices give their element again, with or without a hint, and add nothing.
    element_search_hint none;
    EXPECT_EQ(value.at({ 1, 5 }, hint), one_five);
    // Uses the empty hint, so `hint` remains at (1,5) and the next selection resumes from there.
    EXPECT_EQ(value.at({ 2, 0 }, none), two_zero);
    EXPECT_EQ(value.at({ 2, 1 }, hint), template_element);
    EXPECT_EQ(value.at({ 1, 5 }, hint), one_five);
    EXPECT_EQ(element_order(value.array, 2), "(1,5)(2,0)(2,1)");
    EXPECT_EQ(hint.array, value.array);
    EXPECT_EQ(hint.element, one_five);

    // No bounds: indices are stored as given.
    value.at({ -3, 100000 }, hint);
    EXPECT_EQ(element_order(value.array, 2), "(-3,100000)(1,5)(2,0)(2,1)");
}

TEST(ReportValues, IndexSlotsComeFromTheLargestArrayWhileOnlyTheArraysOwnAreCompared)
{
    array_value value(2, 5); // the type table also holds a five-dimensional array
    element_search_hint hint;
    rio_node *first = value.at({ 2, 1 }, hint);
    rio_node *second = value.at({ 1, 5 }, hint);
    for (rio_node *element : { first, second })
        EXPECT_EQ(element->indices.size(), 5u);
    // Only the two indices given are stored; the slots beyond them stay 0, both in the claimed
    // template and in the copy made for (1,5).
    EXPECT_EQ(first->indices, (std::vector<std::int32_t> { 2, 1, 0, 0, 0 }));
    EXPECT_EQ(second->indices, (std::vector<std::int32_t> { 1, 5, 0, 0, 0 }));
    first->indices[2] = 9; // beyond the array's two dimensions: never looked at
    element_search_hint none;
    EXPECT_EQ(value.at({ 2, 1 }, none), first);
    EXPECT_EQ(element_order(value.array, 2), "(1,5)(2,1)");
}

// A null pointer and an element node both give null. The unchanged hint matters as well: a hint
// set by a failed selection would mislead the next one.
TEST(ReportValues, SelectingIgnoresWhatIsNoArray)
{
    array_value value;
    element_search_hint hint;
    std::int32_t at[] = { 1, 1 };
    EXPECT_EQ(select_array_element(nullptr, at, 2, hint), nullptr);
    EXPECT_EQ(select_array_element(value.array->element, at, 2, hint), nullptr);
    EXPECT_EQ(hint.array, nullptr);
}

TEST(ReportValues, AscendingFillOfALargeArrayUsesTheHint)
{
    // Two hundred thousand elements in ascending order: with the hint each costs constant time.
    constexpr std::int32_t count = 200000;
    // One dimension and one index slot, so the list order is simply the order of the numbers.
    array_value value(1, 1);
    element_search_hint hint;
    rio_node *previous = nullptr;
    for (std::int32_t index = 0; index < count; ++index) {
        rio_node *element = value.at({ index }, hint);
        ASSERT_EQ(element->indices[0], index);
        // Each new element must directly follow the previous one, which shows that the list grows
        // at its end.
        if (previous != nullptr) {
            ASSERT_EQ(previous->next, element);
        }
        // A second access to the element just filled, as for the fields of a record element.
        ASSERT_EQ(value.at({ index }, hint), element);
        previous = element;
    }
    // A separate walk from the head confirms that the list holds 0 to 199999 without gaps or
    // repeats, independent of the hint used to fill it.
    std::int32_t expected = 0;
    for (const rio_node *element = value.array->element; element != nullptr; element = element->next)
        ASSERT_EQ(element->indices[0], expected++);
    EXPECT_EQ(expected, count);
}

// Sends the same index sequence to two arrays, one with a lasting hint and one with an empty hint
// each time, and compares both with a sorted set as an independent reference.
TEST(ReportValues, HintedSelectionGivesTheSameListAsASearchFromTheStart)
{
    // Mostly ascending runs with jumps back, repeats and interleaved accesses to a second array that
    // shares the hint.
    std::mt19937 random(20240607);
    array_value hinted;
    array_value fresh;
    array_value other;
    element_search_hint hint;
    std::set<std::vector<std::int32_t>> expected;
    std::vector<std::int32_t> at { 0, 0 };
    for (int step = 0; step < 20000; ++step) {
        // Of six equally likely draws, one jumps anywhere in a 40 by 40 range, one repeats the
        // last indices and four move on by 0 to 2, so most steps suit the hint and the jumps force
        // a restart.
        switch (random() % 6) {
        case 0:
            at = { std::int32_t(random() % 40), std::int32_t(random() % 40) };
            break;
        case 1:
            break; // the same element again
        default:
            at[1] += std::int32_t(random() % 3);
            // Carries into the first index: from (3,40) a step of 1 gives 41, which becomes (4,0),
            // still ascending.
            if (at[1] > 40) {
                at[1] = 0;
                ++at[0];
            }
            break;
        }
        element_search_hint none;
        rio_node *with_hint = hinted.at(at, hint);
        rio_node *without = fresh.at(at, none);
        ASSERT_EQ(std::vector<std::int32_t>(with_hint->indices.begin(), with_hint->indices.begin() + 2), at);
        ASSERT_EQ(std::vector<std::int32_t>(without->indices.begin(), without->indices.begin() + 2), at);
        // The set compares vectors from their first value on, the same order as the element list,
        // and drops repeated indices just as a selection adds no second element.
        expected.insert(at);
        // Every seventh step leaves the hint at an element of `other`. The next selection in
        // `hinted` must notice that this element belongs to a different list and start from its
        // own head.
        if (step % 7 == 0)
            other.at({ at[1], at[0] }, hint);
    }
    const std::string order = element_order(hinted.array, 2);
    EXPECT_EQ(order, element_order(fresh.array, 2));
    std::string reference;
    for (const auto &indices : expected)
        reference += "(" + std::to_string(indices[0]) + "," + std::to_string(indices[1]) + ")";
    EXPECT_EQ(order, reference);
}

namespace
{

// A test with two elements:
//   element 1: variables 3, 8; environment U1 with variables 5, 8; environment U2 with variable 6
//   element 2: variable 5; environment U3 with variable 9
struct sample_test {
    // Members are initialised in the order of their declaration, and each one appends its node to
    // a list. That order is therefore the search order: moving a line can change which of two
    // variables with the same number is found, or use a parent that does not exist yet.
    report_node *test = create_report_node(N_TEST);
    report_node *element1 = add(test->test.elements, N_ELEMENT);
    report_node *element2 = add(test->test.elements, N_ELEMENT);
    report_node *v3 = variable(element1->element.variables, 3);
    report_node *v8 = variable(element1->element.variables, 8);
    report_node *u1 = add(element1->element.environments, N_ENVIRON);
    report_node *u1_v5 = variable(u1->environment.variables, 5);
    report_node *u1_v8 = variable(u1->environment.variables, 8);
    report_node *u2 = add(element1->element.environments, N_ENVIRON);
    report_node *u2_v6 = variable(u2->environment.variables, 6);
    report_node *e2_v5 = variable(element2->element.variables, 5);
    report_node *u3 = add(element2->element.environments, N_ENVIRON);
    report_node *u3_v9 = variable(u3->environment.variables, 9);

    ~sample_test() { release_report_tree(test); }

    // Appends the node and also returns it, so that the tests can compare search results by
    // pointer. Numbers would not do, since 5 and 8 each occur twice.
    static report_node *add(node_list<report_node> &list, report_kind kind)
    {
        report_node *node = create_report_node(kind);
        append_node(list, node);
        return node;
    }
    static report_node *variable(node_list<report_node> &list, std::int32_t number)
    {
        report_node *node = add(list, N_VARLINE);
        node->varline.number = number;
        return node;
    }
};

} // namespace

TEST(ReportValues, VariableSearchTakesElementsInOrderAndOwnVariablesBeforeEnvironments)
{
    sample_test t;
    // The expected variables are given as pointers to members, so the table does not depend on the
    // instance `t`; a null one stands for a number that must not be found.
    const struct {
        std::int32_t number;
        report_node *sample_test::*expected;
    } cases[] = {
        { 3, &sample_test::v3 },
        { 8, &sample_test::v8 }, // own variable before the environment's
        { 5, &sample_test::u1_v5 },
        { 6, &sample_test::u2_v6 }, // element 1's environment before element 2
        { 9, &sample_test::u3_v9 },
        { 1, nullptr },
        { UNSET_POS, nullptr },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.number);
        report_node *expected = c.expected != nullptr ? t.*c.expected : nullptr;
        report_node *found = t.u3; // not null, to see that a miss gives null
        EXPECT_EQ(console_of([&] { found = search_varline_in_current_test(c.number, t.test); }), "");
        EXPECT_EQ(found, expected);
    }
    // Starting lower in the tree limits the search to what lies below: number 5 now gives element
    // 2's variable, not the one in U1. A variable as the start is checked against its own number
    // only.
    EXPECT_EQ(search_varline_in_current_test(5, t.element2), t.e2_v5);
    EXPECT_EQ(search_varline_in_current_test(8, t.u1), t.u1_v8);
    EXPECT_EQ(search_varline_in_current_test(8, t.v8), t.v8);
    EXPECT_EQ(search_varline_in_current_test(3, t.v8), nullptr);
}

TEST(ReportValues, VariableSearchReportsNodesThatHoldNoVariables)
{
    const struct {
        report_kind kind;
        const char *console;
    } cases[] = {
        { N_COMMENT, "" },
        { N_REPEAT, "" },
        { N_HEADER, "Kovrin-W-INTERNERR,   search_varline_in_current_test\n" },
        { N_SERVICE, "Kovrin-W-INTERNERR,   search_varline_in_current_test\n" },
        { N_STUB, "Kovrin-W-INTERNERR,   search_varline_in_current_test\n" },
        { N_STUBCAL, "Kovrin-W-INTERNERR,   search_varline_in_current_test\n" },
        { N_FREEDR, "Kovrin-W-INTERNERR,   search_varline_in_current_test\n" },
        { report_kind(11), "Kovrin-W-DEBORCASE,  CASE overflow in the module search_varline_in_current_test\n" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.kind);
        // Created as a comment and then given the kind under test, so kinds that are not valid can
        // be tried too. The original kind is put back before the node is destroyed.
        report_node *node = create_report_node(N_COMMENT);
        node->kind = c.kind;
        EXPECT_EQ(console_of([&] { EXPECT_EQ(search_varline_in_current_test(1, node), nullptr); }), c.console);

        // Inside an element such a node gives nothing and the search goes on behind it.
        sample_test t;
        // The number searched for is stored in the unsuitable node as well, so a search that
        // ignored the kind would return this node instead of v3.
        node->varline.number = 3;
        t.element1->element.variables.first = node;
        node->next = t.v3;
        EXPECT_EQ(console_of([&] { EXPECT_EQ(search_varline_in_current_test(3, t.test), t.v3); }), c.console);
        // An empty hint makes this search start at the beginning, so it passes the same node and
        // must give the same single warning.
        varline_search_hint hint;
        EXPECT_EQ(console_of([&] { EXPECT_EQ(search_varline_in_current_test(3, t.test, hint), t.v3); }), c.console);
        // Takes the node out of the list before `t` releases its tree, since the node is destroyed
        // separately below.
        t.element1->element.variables.first = t.v3;
        node->kind = N_COMMENT;
        node->next = nullptr;
        destroy_report_node(node);
    }
    EXPECT_EQ(console_of([] { EXPECT_EQ(search_varline_in_current_test(1, nullptr), nullptr); }), "");
}

TEST(ReportValues, HintedVariableSearchGivesTheSameVariables)
{
    // Ascending numbers (the order of a results block), then numbers in random order and missing ones,
    // on a test whose numbers are not ascending in search order (8 before 5).
    sample_test t;
    // After 5 is found the highest number met is 8, because variable 8 lies before it. The search
    // for 6 may therefore not resume and starts over, while 9 is above 8 and can go on from the
    // hint. The repeated 3 and 9 also force a new start.
    std::vector<std::int32_t> numbers { 3, 3, 5, 6, 8, 9, 9 };
    std::mt19937 random(7);
    // Draws from 0 to 11, of which only 3, 5, 6, 8 and 9 exist, so hits and misses alternate while
    // one hint is carried through all of them.
    for (int i = 0; i < 400; ++i)
        numbers.push_back(std::int32_t(random() % 12));
    varline_search_hint hint;
    for (std::int32_t number : numbers) {
        SCOPED_TRACE(number);
        ASSERT_EQ(search_varline_in_current_test(number, t.test, hint), search_varline_in_current_test(number, t.test));
    }
    // The hint still belongs to `t.test`. With a different node as the root it must not be used,
    // and the node gets the same warning as in the search without a hint.
    report_node *service = create_report_node(N_SERVICE);
    EXPECT_EQ(console_of([&] { EXPECT_EQ(search_varline_in_current_test(1, service, hint), nullptr); }),
        "Kovrin-W-INTERNERR,   search_varline_in_current_test\n");
    destroy_report_node(service);
}

TEST(ReportValues, HintedVariableSearchResumesAfterTheHint)
{
    // Numbers ascending in search order: each search resumes where the last one stopped, which shows in
    // a variable that lies before the hint and is skipped.
    sample_test t;
    t.u1_v8->varline.number = 7;
    varline_search_hint hint;
    EXPECT_EQ(search_varline_in_current_test(5, t.test, hint), t.u1_v5);
    EXPECT_EQ(hint.varline, t.u1_v5);
    // The hint stands at number 5, but 8 was passed on the way. A limit of 5 would let a later
    // search for 8 skip element 1's own variable 8.
    EXPECT_EQ(hint.highest_number, 8);
    EXPECT_EQ(search_varline_in_current_test(9, t.test, hint), t.u3_v9);
    EXPECT_EQ(hint.environment, t.u3);
    EXPECT_EQ(hint.element, t.element2);
    t.v3->varline.number = 10; // behind the hint's back: a resumed search does not look there again
    // The hint is at variable 9, the last one in the test, and 10 is above every number met, so
    // the search resumes behind it and finds nothing.
    EXPECT_EQ(search_varline_in_current_test(10, t.test, hint), nullptr);
    // Forgetting the hint is what makes the changed number visible: the next search begins at v3
    // again.
    hint = {};
    EXPECT_EQ(search_varline_in_current_test(10, t.test, hint), t.v3);
}
