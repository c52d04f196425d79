// The spelling of values and display names: enumerations, characters, pieces, ranges, fields, indexes.
#include "writer/image_values.h"

#include "results/report_test_support.h"
#include "results/report_values.h"
#include "writer/image_state.h"
#include "writer/image_test_support.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace
{

// Types of the tests: 1 Integer, 2 Character, 3 COLOR (RED, GREEN, BLUE), 4 a type derived from COLOR,
// 5 an array TAB indexed by (Integer, Integer) of Integer, 6 an array indexed by Character, 7 an array
// indexed by COLOR, 8 a record with fields A (Integer) and T (type 5), 9 a type derived from type 5.
class ImageValues : public testing::Test
{
protected:
    // Fills the type table in dependency order: the index types come before the arrays, and the
    // array TAB before the record and the derived type that refer to it by number. Tests may add
    // types from number 10 upwards; 1 to 9 are taken.
    void SetUp() override
    {
        reset_image_inputs();
        // Matches TAB, the array here with the most index types.
        max_array_dims = 2;
        types.type(1, N__INT_TYPE, "Integer");
        types.type(2, N__CHAR_TYPE, "Character");
        color = types.type(3, N__ENUM_TYPE, "COLOR");
        literals = { intern("RED"), intern("GREEN"), intern("BLUE") };
        color->first_position = 0;
        color->last_position = 2;
        // The descriptor keeps a bare pointer into the fixture's vector. Growing or reassigning
        // `literals` later in a test would leave COLOR with a dangling table.
        color->literals = literals.data();
        color->literal_count = 3;
        // The link by number is what makes SHADE an enumeration: `type_class` follows it to type
        // 3, and code 1 of SHADE is spelled GREEN.
        types.type(4, N__DERIVED_TYPE, "SHADE")->type_number = 3;
        array(5, "TAB", { 1, 1 });
        array(6, "BY_CHAR", { 2 });
        array(7, "BY_COLOR", { 3 });
        ddt_node *record = types.type(8, N__RECORD, "REC");
        types.component(record->components, N__FIELD, 1, "A");
        types.component(record->components, N__FIELD, 5, "T");
        types.type(9, N__DERIVED_TYPE, "TAB2")->type_number = 5;
        // One variable line serves the whole test. `variable` gives it a name and a value tree,
        // and the display calls start from it.
        varline = create_report_node(N_VARLINE);
    }

    void TearDown() override
    {
        release_report_tree(varline);
        reset_report_image();
    }

    // Registers an array of Integer whose index types are chained in the order given: { 1, 1 }
    // yields two linked cells of type 1, the last with a null `next`. The cells live in a deque
    // because its push_back leaves the addresses of earlier elements valid; in a vector, a
    // reallocation would break the chain.
    ddt_node *array(std::int32_t number, const char *name, std::vector<std::int32_t> index_types)
    {
        ddt_node *node = types.type(number, N__ARRAY, name);
        node->element_type = 1;
        node->dimension_count = std::int32_t(index_types.size());
        // `end` is the slot that receives the next cell: first the head in the node, then the
        // `next` of the cell just added. No special case is needed for the first cell.
        ddt_index_cell **end = &node->indices;
        for (std::int32_t index_type : index_types) {
            cells.push_back(ddt_index_cell { nullptr, index_type });
            *end = &cells.back();
            end = &cells.back().next;
        }
        return node;
    }

    /// The variable's value tree of type `number`, named `name`.
    rio_node *variable(std::int32_t number, const char *name)
    {
        varline->name = intern(name);
        // The former instance pointer is overwritten, not released. A test that makes several
        // variables has to release each tree and clear the pointer before the next call.
        varline->varline.instance = copy_tdc_tree_into_rio(ddt_type(number));
        return varline->varline.instance;
    }

    // Selects one element and returns its value node. The selection is dereferenced at once, so
    // the indices must lead to an element. The hint is new on each call, so no search position
    // carries over from another array.
    static rio_node *element(rio_node *array, std::vector<std::int32_t> indices)
    {
        element_search_hint hint;
        rio_node *selected = select_array_element(array, indices.data(), std::int32_t(indices.size()), hint);
        selected->used = 1;
        return selected->value;
    }

    // `image_display_name` writes into the report instead of returning text, so the name is read
    // back as what the report gained during the call.
    std::string display_name(const rio_node *value)
    {
        return captured_report::appended_by([&] { image_display_name(varline, value); });
    }

    captured_report report;
    hand_made_types types;
    std::vector<symbol> literals;
    // Owns the index cells of every array made by `array`; the descriptors only point into it.
    std::deque<ddt_index_cell> cells;
    ddt_node *color = nullptr;
    report_node *varline = nullptr;
};

// The spellings a reader of the report meets most, values and names, in one table.
TEST_F(ImageValues, SpellingsOfValuesAndNames)
{
    const ddt_node *character = ddt_type(2);
    const ddt_node *integer = ddt_type(1);
    // Returns a closure, so the value is spelled when its row runs. The flags come from
    // `type_class`, so these rows check classification and spelling together, unlike the tests
    // that pass the flags by hand.
    const auto value = [](const char *text, const ddt_node *type) {
        return [text, type] {
            const type_flags flags = type_class(type);
            return captured_report::appended_by([&] { display_value(text, type, flags.enumeration, flags.character); });
        };
    };
    // Pieces count from 1. Numbers that fit no piece, such as 0 and 9 for a list of three, give
    // the last one.
    const auto piece = [](int n) { return [n] { return std::string(value_piece("1 0_SEP 2 0_SEP 3", n)); }; };
    const auto stripped = [](const char *name) {
        return [name] { return captured_report::appended_by([&] { strip_range_suffix(name); }); };
    };
    // Each row holds a function, not a finished string, because several rows change `varline`. Run
    // while the table is built, they would overwrite each other's texts and value tree.
    const struct {
        const char *what;
        std::function<std::string()> spell;
        const char *expected;
    } cases[] = {
        { "enumeration 1", value("1", color), "GREEN" },
        { "enumeration 5", value("5", color), "Illegal value after BLUE" },
        { "enumeration -1", value("-1", color), "Illegal value before RED" },
        { "enumeration -3", value("-3", color), "Illegal value between GREEN and BLUE" },
        { "enumeration -4", value("-4", color), "Illegal value after BLUE" },
        { "character 65", value("65", character), "'A'" },
        { "character 10", value("10", character), "Character'val(10)" },
        { "character 200", value("200", character), "Character'val(200)" },
        { "character A", value("A", character), "A" },
        { "integer -0012", value("-0012", integer), "-0012" },
        { "piece 2", piece(2), "2" },
        { "piece 3", piece(3), "3" },
        { "piece 0", piece(0), "3" },
        { "piece 9", piece(9), "3" },
        { "expected 0_NO 5 of a character variable",
            [&] {
                // The marker turns into a leading "== " and only the rest is spelled by the
                // variable's type: 5 is not a printable character, hence Character'val(5).
                varline->varline.expected_text = intern("0_NO 5");
                return captured_report::appended_by(
                    [&] { display_tdc_value(varline, variable(2, "C"), TDC_EXPECTED); });
            },
            "== Character'val(5)" },
        { "initial 0_NO 7 without value tree",
            [&] {
                // Without a value tree there is no type to go by, so 7 stays a plain number.
                varline->varline.init_text = intern("0_NO 7");
                return captured_report::appended_by([&] { display_tdc_value(varline, nullptr, TDC_INITIAL); });
            },
            "== 7" },
        { "TAB(1..10)", stripped("TAB(1..10)"), "TAB" },
        { "M(1..3)(0..9)", stripped("M(1..3)(0..9)"), "M" },
        { "T(I)(1..3)", stripped("T(I)(1..3)"), "T(I)" },
        { "F(X)", stripped("F(X)"), "F(X)" },
        { "field A of R", [&] { return display_name(variable(8, "R")->fields.first); }, "R.A" },
        { "element (2,3) of TAB(1..5)",
            [&] {
                return display_name(element(variable(5, "TAB(1..5)"), { 2, 3 }));
            },
            "TAB(2,3)" },
        { "own line of TAB(1..5)",
            [&] {
                rio_node *array_value = variable(5, "TAB(1..5)");
                // With a zero mark the array is named as declared, range included. With a nonzero
                // mark the range is dropped and elements show their indexes.
                array_value->writer_mark = 0;
                return display_name(array_value);
            },
            "TAB(1..5)" },
        { "element 65 of an array indexed by Character",
            [&] { return display_name(element(variable(6, "TAB('A'..'Z')"), { 65 })); }, "TAB('A')" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.spell(), c.expected);
        // Rows that made no variable pass a null instance here. The pointer is cleared after the
        // release so that neither the next row nor the tear-down meets the freed tree, and the
        // texts are cleared so that no row sees those of another.
        release_value_tree(varline->varline.instance);
        varline->varline.instance = nullptr;
        varline->varline.init_text = varline->varline.expected_text = nullptr;
    }
}

TEST_F(ImageValues, TypeClassFollowsDerivationsAndFields)
{
    // Needs two steps to classify: the field names type 4, which is derived from type 3, the
    // enumeration.
    ddt_node *field = types.make(N__FIELD, "F");
    field->type_number = 4;
    // A type derived from itself. `type_class` has to stop following the numbers and report
    // neither class; a plain walk would never end.
    ddt_node *loop = types.type(10, N__DERIVED_TYPE, "LOOP");
    loop->type_number = 10;
    const struct {
        const char *what;
        const ddt_node *type;
        bool enumeration, character;
    } cases[] = {
        { "character", ddt_type(2), false, true },
        { "enumeration", ddt_type(3), true, false },
        { "derived", ddt_type(4), true, false },
        { "field of derived", field, true, false },
        { "integer", ddt_type(1), false, false },
        { "array", ddt_type(5), false, false },
        { "null", nullptr, false, false },
        { "derivation loop", loop, false, false },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const type_flags flags = type_class(c.type);
        EXPECT_EQ(flags.enumeration, c.enumeration);
        EXPECT_EQ(flags.character, c.character);
    }
}

TEST_F(ImageValues, ValuesAreSpelledByTheirClass)
{
    const ddt_node *derived_color = ddt_type(4);
    const ddt_node *integer = ddt_type(1);
    // Codes 0 to 2 pick a literal and larger ones lie after BLUE. A negative code -n names the gap
    // before literal n-1, counted from 0: -1 is before RED, -2 between RED and GREEN, -3 between
    // GREEN and BLUE, -4 after BLUE. The twenty-digit code exceeds 64 bits and must still land
    // after BLUE. Text that is no whole number, such as "1.0" or "-", is written unchanged.
    // Characters 32 to 126 are quoted; other codes keep their digits as given, as in
    // Character'val(-0012).
    const struct {
        const char *text;
        const ddt_node *type;
        bool enumeration, character;
        const char *expected;
    } cases[] = {
        { "1", color, true, false, "GREEN" },
        { "0", color, true, false, "RED" },
        { "2", color, true, false, "BLUE" },
        { "5", color, true, false, "Illegal value after BLUE" },
        { "-1", color, true, false, "Illegal value before RED" },
        { "-2", color, true, false, "Illegal value between RED and GREEN" },
        { "-3", color, true, false, "Illegal value between GREEN and BLUE" },
        { "-4", color, true, false, "Illegal value after BLUE" },
        { "99999999999999999999", color, true, false, "Illegal value after BLUE" },
        { "1", derived_color, true, false, "GREEN" },
        { "GREEN", color, true, false, "GREEN" },
        { "1.0", color, true, false, "1.0" },
        { "", color, true, false, "" },
        { "-", color, true, false, "-" },
        { "1", integer, true, false, "1" }, // an enumeration flag without an enumeration type
        { "65", nullptr, false, true, "'A'" },
        { "32", nullptr, false, true, "' '" },
        { "126", nullptr, false, true, "'~'" },
        { "10", nullptr, false, true, "Character'val(10)" },
        { "127", nullptr, false, true, "Character'val(127)" },
        { "200", nullptr, false, true, "Character'val(200)" },
        { "-0012", nullptr, false, true, "Character'val(-0012)" },
        { "A", nullptr, false, true, "A" },
        { "-0012", integer, false, false, "-0012" },
        { "65", integer, false, false, "65" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        // The flags are taken from the row, not from `type_class`, so that combinations it would
        // not produce can be tried, such as an enumeration flag on Integer.
        EXPECT_EQ(captured_report::appended_by([&] { display_value(c.text, c.type, c.enumeration, c.character); }),
            c.expected);
    }
}

TEST_F(ImageValues, EnumerationCodesNeverReadPastTheLiteralTable)
{
    // Last value 5 but only two literals: the codes that need a missing literal are written as given.
    ddt_node *short_table = types.type(11, N__ENUM_TYPE, "SHORT");
    // Positions up to 5 count as legal while the table ends at GREEN. Code 4 is in range but has
    // no literal; 9 would need the name of the last literal and -5 those on both sides of its gap,
    // so all three stay numbers. Code -1 needs only RED, which exists.
    short_table->last_position = 5;
    short_table->literals = literals.data();
    short_table->literal_count = 2;
    ddt_node *empty = types.type(12, N__ENUM_TYPE, "EMPTY");
    // A last position below 0 means there is no literal at all, so neither 0 nor -1 has a name to
    // use.
    empty->last_position = -1;
    const struct {
        const ddt_node *type;
        const char *text, *expected;
    } cases[] = {
        { short_table, "1", "GREEN" },
        { short_table, "4", "4" },
        { short_table, "9", "9" },
        { short_table, "-1", "Illegal value before RED" },
        { short_table, "-5", "-5" },
        { empty, "0", "0" },
        { empty, "-1", "-1" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(captured_report::appended_by([&] { display_value(c.text, c.type, true, false); }), c.expected);
    }
}

TEST_F(ImageValues, ValuePieceCutsTheListAtItsSeparators)
{
    // The separator includes the blank on each side: " 0_SEP x" starts with one, so its first
    // piece is empty, while "a 0_SEPb" lacks the second blank and stays whole. With a single
    // piece, every number gives that piece.
    const struct {
        const char *text;
        int n;
        const char *expected;
    } cases[] = {
        { "1 0_SEP 2 0_SEP 3", 1, "1" },
        { "1 0_SEP 2 0_SEP 3", 2, "2" },
        { "1 0_SEP 2 0_SEP 3", 3, "3" },
        { "1 0_SEP 2 0_SEP 3", 0, "3" },
        { "1 0_SEP 2 0_SEP 3", 9, "3" },
        { "1 0_SEP 2 0_SEP 3", -1, "3" },
        { "7", 1, "7" },
        { "7", 2, "7" },
        { " 0_SEP x", 1, "" },
        { "a 0_SEPb", 1, "a 0_SEPb" },
        { "", 1, "" },
    };
    for (const auto &c : cases) {
        // The same text occurs with several numbers, so the trace needs both to identify a row.
        SCOPED_TRACE(std::string(c.text) + " / " + std::to_string(c.n));
        EXPECT_EQ(value_piece(c.text, c.n), c.expected);
    }
}

TEST_F(ImageValues, StripRangeSuffixCutsOnlyGroupsHoldingARange)
{
    // Groups are cut from the end while they contain "..", so M(1..3)(0..9) loses both and
    // T(I)(1..3) stops at (I). A range in a nested group counts for the outer one: A(B(1..2))
    // becomes A. The name is kept when text follows the group, when no opening parenthesis
    // matches, or when nothing would be left, as with (1..2).
    const struct {
        const char *name, *expected;
    } cases[] = {
        { "TAB(1..10)", "TAB" },
        { "M(1..3)(0..9)", "M" },
        { "T(I)(1..3)", "T(I)" },
        { "F(X)", "F(X)" },
        { "A(B(1..2))", "A" },
        { "A(1..2)X", "A(1..2)X" },
        { "(1..2)", "(1..2)" },
        { ")", ")" },
        { "", "" },
        { "X1..2)", "X1..2)" },
        { "V(.)", "V(.)" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(captured_report::appended_by([&] { strip_range_suffix(c.name); }), c.expected);
    }
}

TEST_F(ImageValues, DisplayNamesShowFieldsAndIndexes)
{
    rio_node *record = variable(8, "R");
    rio_node *field_a = record->fields.first;
    // Fields follow the order in which SetUp added them: A, then T.
    rio_node *field_t = field_a->next;
    // The name of this cell is put together from three levels: the variable R, the field T and the
    // indexes 2 and 3.
    rio_node *cell = element(field_t, { 2, 3 });
    EXPECT_EQ(display_name(field_a), "R.A");
    EXPECT_EQ(display_name(cell), "R.T(2,3)");
    // Selecting an element must not alter the name of the array that holds it.
    EXPECT_EQ(display_name(field_t), "R.T");
    EXPECT_EQ(display_name(record), "R");
}

TEST_F(ImageValues, ArrayNamesLoseTheirRangeOnlyForElements)
{
    // Both range groups have to go before the indexes are added; cutting just the last would give
    // TAB(1..5)(2,3).
    rio_node *array_value = variable(5, "TAB(1..5)(1..5)");
    rio_node *cell = element(array_value, { 2, 3 });
    EXPECT_EQ(display_name(cell), "TAB(2,3)");
    array_value->writer_mark = 0;
    EXPECT_EQ(display_name(array_value), "TAB(1..5)(1..5)");
    // With the mark cleared elements show no index either.
    EXPECT_EQ(display_name(cell), "TAB(1..5)(1..5)");
    array_value->writer_mark = 1;
    EXPECT_EQ(display_name(array_value), "TAB");
}

TEST_F(ImageValues, IndexesAreSpelledByTheClassOfTheirIndexType)
{
    // The index type decides the spelling: 65 under Character is 'A', 2 under COLOR is BLUE. The
    // last row passes one index to an array of two dimensions, and the second is shown as 0.
    const struct {
        std::int32_t type;
        const char *name;
        std::int32_t index;
        const char *expected;
    } cases[] = {
        { 6, "C('A'..'Z')", 65, "C('A')" }, { 6, "C", 10, "C(Character'val(10))" },
        { 6, "C", 127, "C(Character'val(127))" }, { 7, "E(RED..BLUE)", 2, "E(BLUE)" },
        { 7, "E", 7, "E(7)" }, // outside the literals: the index as a number
        { 9, "D(1..9)", 4, "D(4,0)" }, // a derived array type uses the descriptor it names
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.expected);
        rio_node *array_value = variable(c.type, c.name);
        EXPECT_EQ(display_name(element(array_value, { c.index })), c.expected);
        // Each row makes a new tree, so the old one is released and its pointer cleared before
        // `variable` overwrites it.
        release_value_tree(array_value);
        varline->varline.instance = nullptr;
    }
}

TEST_F(ImageValues, AValueKindInThePathEndsTheNameWithAWarning)
{
    rio_node *record = variable(8, "R");
    // A value node stands where the field's type should be. The name must stop before the field,
    // leaving R without ".A".
    ddt_node *bad = types.make(N__INT_VALUE, "v");
    record->fields.first->type = bad;
    std::string name;
    // Two captures are nested: the inner one takes the name from the report, the outer one the
    // warning from the console. The exact comparison also proves that the warning appears just
    // once.
    const std::string console = console_of([&] { name = display_name(record->fields.first); });
    EXPECT_EQ(name, "R");
    EXPECT_EQ(console, "Kovrin-W-INTERNERR,   image_display_name\n");
}

TEST_F(ImageValues, TdcValuesOfAVariableLine)
{
    rio_node *character = variable(2, "C");
    report_node *test = create_report_node(N_TEST);
    rio_node *first_loop = create_rio_node(N_RIO_REPEAT);
    rio_node *second_loop = create_rio_node(N_RIO_REPEAT);
    // The loop records form a chain, 4 then 7, with different iteration counts, so a lookup that
    // picks the wrong record also picks the wrong piece.
    first_loop->loop_id = 4;
    first_loop->iterations = 1;
    second_loop->loop_id = 7;
    second_loop->iterations = 2;
    first_loop->next_repeat = second_loop;
    test->test.repeats = first_loop;
    // The loops are looked up in the current test, so the chain has to be reachable from here
    // before any value with a repeat is displayed.
    image_state.test = test;
    report_node *repeat = create_report_node(N_REPEAT);
    // Initial values follow loop 7, in iteration 2, and take the second piece: 66, shown as 'B'.
    // Expected and maximum values follow loop 4, in iteration 1, and take the first.
    repeat->repeat.init_loop = 7;
    repeat->repeat.ev_loop = 4;

    const struct {
        const char *what;
        const char *text;
        bool with_type;
        bool with_repeat;
        tdc_text_kind which;
        const char *expected;
    } cases[] = {
        { "plain character", "65", true, false, TDC_EXPECTED, "'A'" },
        { "no marker, character", "0_NO 5", true, false, TDC_EXPECTED, "== Character'val(5)" },
        { "no marker, blanks trimmed", "0_NO   7  ", false, false, TDC_INITIAL, "== 7" },
        { "no marker inside the text", "x 0_NO 66", true, false, TDC_MAXIMUM, "== 'B'" },
        { "without value tree", "65", false, false, TDC_INITIAL, "65" },
        { "absent text", nullptr, true, false, TDC_EXPECTED, "" },
        { "initial piece of loop 7", "65 0_SEP 66 0_SEP 67", true, true, TDC_INITIAL, "'B'" },
        { "expected piece of loop 4", "65 0_SEP 66 0_SEP 67", true, true, TDC_EXPECTED, "'A'" },
        { "maximum follows the expected loop", "1 0_SEP 2", false, true, TDC_MAXIMUM, "1" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        symbol text = c.text != nullptr ? intern(c.text) : nullptr;
        // Only the text under test is set; the other two are null, so reading the wrong one shows
        // up as a wrong result.
        varline->varline.init_text = c.which == TDC_INITIAL ? text : nullptr;
        varline->varline.expected_text = c.which == TDC_EXPECTED ? text : nullptr;
        varline->varline.max_text = c.which == TDC_MAXIMUM ? text : nullptr;
        varline->varline.repeat = c.with_repeat ? repeat : nullptr;
        EXPECT_EQ(captured_report::appended_by(
                      [&] { display_tdc_value(varline, c.with_type ? character : nullptr, c.which); }),
            c.expected);
    }

    // A loop without a record in the current test takes the last piece.
    repeat->repeat.init_loop = 99;
    varline->varline.init_text = intern("1 0_SEP 2 0_SEP 3");
    varline->varline.repeat = repeat;
    EXPECT_EQ(captured_report::appended_by([&] { display_tdc_value(varline, nullptr, TDC_INITIAL); }), "3");
    // The repeat node is destroyed next, while `varline` lives until the tear-down, so the link is
    // cut first.
    varline->varline.repeat = nullptr;

    destroy_report_node(repeat);
    destroy_rio_node(first_loop);
    destroy_rio_node(second_loop);
    destroy_report_node(test);
}

} // namespace
