// The DDT grammar and type table: what each declaration form leaves in the tables, the bound values,
// the node pool, and the reports that end a load.
#include "types/ddt.h"

#include "diagnostics/catalogue.h"
#include "diagnostics/i18nerrgest.h"
#include "types/ddt_build.h"
#include "types/ddt_test_support.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

// The loader compares signatures as symbols and not as text, so the key has to be an interned one.
const symbol key = intern("K42");

// A whole file around `body`: the TDC's key K42, types 0 to 20, variant indexes 0 to 10.
std::string ddt_file(const std::string &body, const std::string &trailer = "")
{
    return "0_BEGIN 0_ENCRYPTION_KEY K42 0_MAX_TYPE_NUMBER 20 0_MAX_VARIANT_NUMBER 10\n" + body + "\n" + trailer
        + " 0_END\n";
}

// A kind other than the two bound values is printed as its number, so a wrong node shows up in the
// failure message instead of being read through a payload member that does not belong to it.
std::string describe_value(const ddt_node *value)
{
    if (value == nullptr)
        return "none";
    switch (value->kind) {
    case N__INT_VALUE:
        return "pint " + pint_to_text(value->int_value);
    case N__FLOAT_VALUE:
        return "preal " + preal_to_text(value->float_value);
    default:
        return "kind " + std::to_string(value->kind);
    }
}

// Follows the next links and joins what `describe` gives for each node. An empty list gives an
// empty text, which is why a record without components reads as {}.
std::string describe_list(const ddt_node *list, std::string (*describe)(const ddt_node *))
{
    std::string text;
    for (const ddt_node *node = list; node != nullptr; node = node->next) {
        if (!text.empty())
            text += ", ";
        text += describe(node);
    }
    return text;
}

// The OPT mark is a node of its own in the component list, standing before the component it was
// written before, and not a flag on that component. Hence the expected text {X:1, OPT, Y:2}.
std::string describe_component(const ddt_node *component)
{
    if (component->kind == N__OPT)
        return "OPT";
    if (component->kind == N__FIELD)
        return std::string(symbol_text(component->name)) + ":" + std::to_string(component->type_number);
    return "kind " + std::to_string(component->kind);
}

// A variant table entry: choices and alternatives in the file's notation, presence values as numbers.
std::string describe_variant(const ddt_node *node)
{
    // A plain number serves both as a presence value and as a single choice, so this one branch
    // handles both uses.
    if (node->kind == N__INT32_VALUE)
        return std::to_string(node->int32_value);
    if (node->kind != N__VARIANT)
        return "kind " + std::to_string(node->kind);
    // An N__VARIANT node without a choice list is itself a choice: either the others choice or a
    // range. The flag is tested first, since the low and high of an others choice carry no
    // meaning.
    if (node->choices == nullptr) {
        if (node->others)
            return "o";
        return std::to_string(node->low) + "." + std::to_string(node->high);
    }
    std::string text;
    // A node with choices is an alternative. Its choices are described by this same function, so
    // 1.5|7.9 comes from two range nodes in one list.
    for (const ddt_node *choice = node->choices; choice != nullptr; choice = choice->next) {
        if (!text.empty())
            text += '|';
        text += describe_variant(choice);
    }
    // Nested alternatives replace the target number, so `low` is read only without them. The text
    // 3 (1:2, o (0:1)) shows two levels of this recursion, while 1|2:4 ends in the target 4.
    if (node->alternatives != nullptr)
        return text + " (" + describe_list(node->alternatives, describe_variant) + ")";
    return text + ":" + std::to_string(node->low);
}

// A type node in one line: kind, name and what the kind carries.
std::string describe_type(const ddt_node *type)
{
    if (type == nullptr)
        return "none";
    const std::string name = symbol_text(type->name);
    switch (type->kind) {
    case N__INT_TYPE:
        if (type->range == nullptr)
            return "INT " + name;
        // A range is read as exactly two nodes, low then high, and both must be there. A surplus
        // third node is made visible by the words "and more".
        return "INT " + name + " " + describe_value(type->range) + " .. " + describe_value(type->range->next)
            + (type->range->next->next == nullptr ? "" : " and more");
    case N__FLOAT_TYPE:
        return "FLOAT " + name;
    case N__BOOLEAN_TYPE:
        return "BOOLEAN " + name;
    case N__CHAR_TYPE:
        return "CHAR " + name;
    case N__STRING_TYPE:
        return "STRING " + name;
    case N__MODULAR_TYPE:
        return "MODULAR " + name;
    case N__PRIVATE:
        return "PRIVATE " + name;
    case N__ACCESS_TYPE:
        return "ACCESS " + name + " to " + std::to_string(type->type_number);
    case N__DERIVED_TYPE:
        return "DERIVED " + name + " from " + std::to_string(type->type_number);
    case N__ENUM_TYPE: {
        std::string text = "ENUM " + name + " " + std::to_string(type->first_position) + ".."
            + std::to_string(type->last_position) + " [";
        // The loop runs to literal_count and not to the number of positions, because the table may
        // be shorter than the range: positions 0..3 with the literals A and B have two entries.
        for (std::int32_t i = 0; i < type->literal_count; ++i)
            text += (i == 0 ? "" : ",") + std::string(symbol_text(type->literals[i]));
        return text + "]";
    }
    case N__RECORD:
        return "RECORD " + name
            + (type->leading_component ? " lead " + describe_component(type->leading_component) : "") + " {"
            + describe_list(type->components, describe_component) + "}";
    case N__ARRAY: {
        std::string text = "ARRAY " + name + " (";
        // The cells are walked by their links while the dimension count is printed from its own
        // member, so the text shows a disagreement between the two.
        for (const ddt_index_cell *cell = type->indices; cell != nullptr; cell = cell->next)
            text += (cell == type->indices ? "" : ",") + std::to_string(cell->index_type);
        return text + ") of " + std::to_string(type->element_type) + " dims " + std::to_string(type->dimension_count);
    }
    default:
        return "kind " + std::to_string(type->kind);
    }
}

// The tables, the node pool and max_array_dims are globals that outlive a test. Each load replaces
// the tables, but max_array_dims and the message counters carry over, so tests compare those with
// a value taken beforehand or with a lower bound.
class DdtGrammar : public testing::Test
{
protected:
    // Runs once before the first test of the suite; the tests that compare console output depend
    // on the registered message texts.
    static void SetUpTestSuite() { register_catalogue(); }
};

// A maximum of 0 still means one entry, number 0, because the size is the maximum plus one.
// Without a trailer signature the results key passed in must come back as it was.
TEST_F(DdtGrammar, MinimalFileGivesTablesOfOneEmptyEntry)
{
    const symbol unchanged = intern("RIO-KEY");
    EXPECT_EQ(
        load_ddt_text("0_BEGIN 0_ENCRYPTION_KEY K42 0_MAX_TYPE_NUMBER 0 0_MAX_VARIANT_NUMBER 0 0_END", key, unchanged),
        unchanged);
    ASSERT_EQ(type_table_size, 1);
    ASSERT_EQ(variant_table_size, 1);
    EXPECT_EQ(type_table[0], nullptr);
    EXPECT_EQ(variant_table[0], nullptr);
}

TEST_F(DdtGrammar, HeaderAndTrailerForms)
{
    // The sizes follow from maximum + 1: types 3 and variants 1 give 4 and 2. Both -1 and -7 give
    // 0, since a negative maximum leaves no entries at all and is not counted up from.
    const struct {
        const char *what;
        std::string file;
        const char *results_key;
        std::int32_t types;
        std::int32_t variants;
    } cases[] = {
        { "numeric signature, range stub, trailer",
            "0_BEGIN 0_ENCRYPTION_KEY 42 0_MAX_TYPE_NUMBER 3 0_MAX_VARIANT_NUMBER 1 0_RANGE_STUB 5 6 "
            "0_ENCRYPTION_KEY R7 0_END",
            "R7", 4, 2 },
        { "numeric trailer",
            "0_BEGIN 0_ENCRYPTION_KEY 42 0_MAX_TYPE_NUMBER 1 0_MAX_VARIANT_NUMBER 2 0_ENCRYPTION_KEY 9 0_END", "9", 2,
            3 },
        { "negative maxima give empty tables",
            "0_BEGIN 0_ENCRYPTION_KEY 42 0_MAX_TYPE_NUMBER -1 0_MAX_VARIANT_NUMBER -7 0_END", "none", 0, 0 },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // "none" is the results key before the load. It comes back only in the case without a
        // trailer, and a trailer signature must replace it.
        const symbol results = load_ddt_text(c.file, intern("42"), intern("none"));
        EXPECT_STREQ(symbol_text(results), c.results_key);
        EXPECT_EQ(type_table_size, c.types);
        EXPECT_EQ(variant_table_size, c.variants);
    }
}

TEST_F(DdtGrammar, EachDeclarationFormFillsItsEntry)
{
    // The enumeration cases cover the smaller of positions and literals: 0..1 with A B C D keeps
    // two, and 3..1 has no positions, so it keeps none although two literals are given. In an
    // array the last number is the element type, so 1 2 3 has the indices 1 and 2 and the element
    // type 3.
    const struct {
        const char *declaration;
        std::int32_t number;
        const char *expected;
    } cases[] = {
        { "0_TYPE 3 Color 0_TERMINAL 0_ENUM 0 2 Red Green Blue 0_END", 3, "ENUM Color 0..2 [Red,Green,Blue]" },
        { "0_TYPE 4 Letter 0_TERMINAL 0_ENUM 0 1 'a' 'b' 0_END", 4, "ENUM Letter 0..1 ['a','b']" },
        { "0_TYPE 4 E 0_TERMINAL 0_ENUM 5 7 A 'b' C 0_END", 4, "ENUM E 5..7 [A,'b',C]" },
        { "0_TYPE 4 Short 0_TERMINAL 0_ENUM 0 3 A B 0_END", 4, "ENUM Short 0..3 [A,B]" },
        { "0_TYPE 4 Surplus 0_TERMINAL 0_ENUM 0 1 A B C D 0_END", 4, "ENUM Surplus 0..1 [A,B]" },
        { "0_TYPE 4 Reversed 0_TERMINAL 0_ENUM 3 1 A B 0_END", 4, "ENUM Reversed 3..1 []" },
        { "0_TYPE 5 Small 0_TERMINAL 0_INTEGER -10 .. 10 0_END", 5, "INT Small pint -10 .. pint 10" },
        { "0_TYPE 5 Real 0_TERMINAL 0_INTEGER 1.5 .. -1.5 0_END", 5, "INT Real preal 1.5e0 .. preal -1.5e0" },
        { "0_TYPE 5 Exp 0_TERMINAL 0_INTEGER 2E3..2e3 0_END", 5, "INT Exp pint 2000 .. pint 23" },
        { "0_TYPE 5 Whole 0_TERMINAL 0_INTEGER 0_END", 5, "INT Whole" },
        { "0_TYPE 6 T 0_TERMINAL 0_END", 6, "PRIVATE T" },
        { "0_TYPE 6 P 0_TERMINAL 0_PRIVATE limited ( 1 ) 0_END", 6, "PRIVATE P" },
        { "0_TYPE 7 M 0_TERMINAL 0_MODULAR mod 256 0_END", 7, "MODULAR M" },
        { "0_TYPE 7 F 0_TERMINAL 0_FLOAT digits 6 range -1.0E+10 .. 1.0E10 ; 'x' \"s\" %t% ** ! < > [ ] # = & / + * "
          "- , : 0_END",
            7, "FLOAT F" },
        { "0_TYPE 7 C 0_TERMINAL 0_CHAR 0_END", 7, "CHAR C" },
        { "0_TYPE 7 B 0_TERMINAL 0_BOOLEAN False True 0_END", 7, "BOOLEAN B" },
        { "0_TYPE 7 S 0_TERMINAL 0_STRING ( 1 .. 80 ) 0_END", 7, "STRING S" },
        { "0_TYPE 7 Ptr 0_TERMINAL 0_ACCESS 12 0_END", 7, "ACCESS Ptr to 12" },
        { "0_TYPE 8 A 0_ARRAY 1 2 3 0_END", 8, "ARRAY A (1,2) of 3 dims 2" },
        { "0_TYPE 8 V 0_ARRAY 4 9 0_END", 8, "ARRAY V (4) of 9 dims 1" },
        { "0_TYPE 9 R 0_TAGGED 0_OPT 1 X 2 Y 0_END", 9, "RECORD R lead OPT {X:1, Y:2}" },
        { "0_TYPE 9 R 0_TAGGED 3 Parent 0_END", 9, "RECORD R lead Parent:3 {}" },
        { "0_TYPE 9 R 0_RECORD 1 X 0_OPT 2 Y 0_END", 9, "RECORD R {X:1, OPT, Y:2}" },
        { "0_TYPE 9 Empty 0_RECORD 0_END", 9, "RECORD Empty {}" },
        { "0_TYPE 10 D 0_DERIVED 3 range Red .. Green 0_END", 10, "DERIVED D from 3" },
        { "0_TYPE 12_5 N 0_TERMINAL 0_ACCESS 3.7 0_END", 12, "ACCESS N to 3" },
        { "0_TYPE 20 Last 0_TERMINAL 0_END", 20, "PRIVATE Last" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.declaration);
        load_ddt_text(ddt_file(c.declaration), key);
        EXPECT_EQ(describe_type(ddt_type(c.number)), c.expected);
        // All other entries must be null, so a declaration that also wrote under a wrong number
        // would be noticed.
        for (std::int32_t n = 0; n < type_table_size; ++n)
            EXPECT_TRUE(n == c.number || type_table[n] == nullptr) << n;
    }
}

// The second declaration of type 1 takes over the entry, yet the three dimensions of the first one
// still count, because the maximum is raised as each array is built and never lowered.
TEST_F(DdtGrammar, LaterDeclarationReplacesAndArraysRaiseTheDimensionCount)
{
    load_ddt_text(ddt_file("0_TYPE 1 A 0_ARRAY 1 2 3 4 0_END 0_TYPE 1 B 0_ARRAY 1 2 0_END"), key);
    EXPECT_EQ(describe_type(ddt_type(1)), "ARRAY B (1) of 2 dims 1");
    // At least 3 and not exactly 3, since an earlier test in the same process may have loaded an
    // array with more dimensions.
    EXPECT_GE(max_array_dims, 3);
    const std::int32_t before = max_array_dims;
    load_ddt_text(ddt_file("0_TYPE 2 C 0_ARRAY 5 6 0_END"), key);
    EXPECT_EQ(max_array_dims, before);
    EXPECT_EQ(ddt_type(1), nullptr) << "a new load starts from empty tables";
}

TEST_F(DdtGrammar, VariantDeclarations)
{
    // A declaration is stored at the negated number, so -2 fills index 2. Presence lists go
    // through cast_variant_value: 1, 0 and -3 become 1, 0 and 3, and 7 becomes 1. In choice lists
    // "!" separates like "|", and a range may be written as 1 . 5 or as the single token 7.9.
    const struct {
        const char *variants;
        std::int32_t index;
        const char *expected;
    } cases[] = {
        { "0_VARIANT -2 1 , 0 , -3 ,", 2, "1, 0, 3" },
        { "0_VARIANT 0 7 , 2 ,", 0, "1, 1" },
        { "0_VARIANT -3 ( 1 | 2 : 4 , o : 5 )", 3, "1|2:4, o:5" },
        { "0_VARIANT -3 ( 1 ! 2 : 4 )", 3, "1|2:4" },
        { "0_VARIANT -4 ( 1 . 5 | 7.9 : -6 , 3 ( 1 : 2 , o ( 0 : 1 ) ) )", 4, "1.5|7.9:-6, 3 (1:2, o (0:1))" },
        { "0_VARIANT -10 ( o : 0 )", 10, "o:0" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.variants);
        load_ddt_text(ddt_file(std::string("0_TYPE 1 R 0_RECORD 1 X ") + c.variants + " 0_END"), key);
        EXPECT_EQ(describe_list(variant_table[c.index], describe_variant), c.expected);
        // The variant part lives in its own table, so the record keeps its single component.
        EXPECT_EQ(describe_type(ddt_type(1)), "RECORD R {X:1}");
    }
}

// Variant declarations may follow one another within one type and need not have different indexes.
// The second one for -1 replaces the list of the first instead of extending it, and the one for -2
// stays untouched between them.
TEST_F(DdtGrammar, SeveralVariantDeclarationsInOneType)
{
    load_ddt_text(
        ddt_file("0_TYPE 1 P 0_TERMINAL 0_VARIANT -1 ( o : 2 ) 0_VARIANT -2 4 , 0_VARIANT -1 ( 1 : 3 ) 0_END"), key);
    EXPECT_EQ(describe_list(variant_table[1], describe_variant), "1:3");
    EXPECT_EQ(describe_list(variant_table[2], describe_variant), "1");
    EXPECT_EQ(describe_type(ddt_type(1)), "PRIVATE P");
}

// A word other than o is reported on standard output but does not stop the load. Its alternative
// is then kept as an others choice, so x : 5 reads back as o:5.
TEST_F(DdtGrammar, OtherChoiceWordPrintsErreur)
{
    testing::internal::CaptureStdout();
    load_ddt_text(ddt_file("0_TYPE 1 R 0_RECORD 0_VARIANT -1 ( x : 5 , o : 6 )\n0_END"), key);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "erreur\n");
    EXPECT_EQ(describe_list(variant_table[1], describe_variant), "o:5, o:6");
}

// number_choice turns 1.5 into an N__VARIANT from 1 to 5 before the presence list is cast.
// cast_variant_value accepts only N__INT32_VALUE, so it warns and leaves that node alone, while
// the 2 before it becomes 1.
TEST_F(DdtGrammar, PresenceNumberWithFullStopStaysARange)
{
    // The counter runs on from earlier tests, so only the difference is checked.
    const int warnings = warning_count();
    testing::internal::CaptureStderr();
    load_ddt_text(ddt_file("0_TYPE 1 R 0_RECORD 0_VARIANT -1 2 , 1.5 , 0_END"), key);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Kovrin-W-INTERNERR,   cast_variant_value\n");
    EXPECT_EQ(warning_count(), warnings + 1);
    EXPECT_EQ(describe_list(variant_table[1], describe_variant), "1, 1.5");
}

TEST_F(DdtGrammar, BoundValues)
{
    // In 1.5E2 the digits accumulate to 15, and the exponent 2 less one fraction digit scales that
    // to 150. In 0.000_1 four fraction digits are counted and the underscore is skipped, which
    // gives 1e-4. A negative exponent leaves an integer as it is, so 2E-3 stays 2, and "3." is a
    // preal although no digit follows the full stop.
    const struct {
        const char *text;
        const char *expected;
    } cases[] = {
        { "2E3", "pint 2000" },
        { "2e3", "pint 23" },
        { "1.5", "preal 1.5e0" },
        { "-1.5", "preal -1.5e0" },
        { "-10", "pint -10" },
        { "0", "pint 0" },
        { "1_000", "pint 1000" },
        { "-2E2", "pint -200" },
        { "2E-3", "pint 2" },
        { "2E+3", "pint 2000" },
        { "1.5E2", "preal 1.5e2" },
        { "1.25E-1", "preal 1.25e-1" },
        { "-0.0", "preal 0" },
        { "0.000_1", "preal 1e-4" },
        { "12345678901234567890123456789012345678901234567890",
            "pint 12345678901234567890123456789012345678901234567890" },
        { "3.", "preal 3e0" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        ddt_node node {};
        set_bound_value(&node, c.text);
        EXPECT_EQ(describe_value(&node), c.expected);
    }
}

// Long digit runs: the value must be the one that digit-by-digit accumulation gives, to the last bit.
TEST_F(DdtGrammar, LongBoundsKeepTheirExactValue)
{
    // Each text has more than 150 digits, far more than a preal's mantissa holds, so
    // set_bound_value reaches the point where it skips additions that could no longer change the
    // accumulator.
    const std::string digits = "31415926535897932384626433832795028841971693993751058209749445923078164062862";
    for (const std::string &text :
        { digits + digits + "." + digits, "0." + digits + digits, "7." + std::string(300, '9') }) {
        SCOPED_TRACE(text);
        // The reference adds every digit without that shortcut. The texts have no sign and no
        // exponent, so the full stop is the only character that needs its own branch.
        preal expected = preal_zero;
        std::int32_t fraction = 0;
        bool seen = false;
        for (const char c : text) {
            if (c == '.') {
                seen = true;
                continue;
            }
            preal digit;
            preal_from_pint(digit, pint_digits[size_t(c - '0')]);
            scale_preal(expected, 1);
            add_preal(expected, expected, digit);
            fraction += seen ? 1 : 0;
        }
        // The power of ten is applied once at the end, in the same order as in set_bound_value.
        // The comparison below is exact, so a different order of scaling and adding could fail
        // through rounding alone.
        scale_preal(expected, -fraction);
        ddt_node node {};
        set_bound_value(&node, text);
        ASSERT_EQ(node.kind, N__FLOAT_VALUE);
        EXPECT_EQ(node.float_value, expected) << preal_to_text(node.float_value) << " " << preal_to_text(expected);
    }
}

TEST_F(DdtGrammar, NumbersReadLikeAtoi)
{
    // Text without a leading number gives 0, be it empty, a lone sign or a letter. The lower limit
    // is written as -2147483647 - 1 because 2147483648 does not fit a 32-bit int; it is reached
    // exactly by its own text and also by the longer run that saturates there.
    const struct {
        const char *text;
        std::int32_t expected;
    } cases[] = {
        { "12_5", 12 },
        { "3.7", 3 },
        { "-5", -5 },
        { "+8", 8 },
        { "x", 0 },
        { "", 0 },
        { "-", 0 },
        { "2147483647", 2147483647 },
        { "-2147483648", -2147483647 - 1 },
        { "99999999999999999999999999", 2147483647 },
        { "-99999999999999999999999999", -2147483647 - 1 },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ddt_number(std::string_view(c.text)), c.expected);
    }
}

// The pool hands out the last released node first: a and then b are released, so b comes back
// before a. The name and the value put into a beforehand prove that a reused node is cleared.
TEST_F(DdtGrammar, ReleasedNodesAreReusedFirst)
{
    ddt_node *a = create_ddt_node(N__LEXNODE);
    ddt_node *b = create_ddt_node(N__LEXNODE);
    a->name = intern("a");
    a->int32_value = 5;
    destroy_ddt_node(a);
    destroy_ddt_node(b);
    // Reading a released node is possible here because the blocks stay allocated to the end of the
    // run; the mark N__FREED is what later misuse checks look at.
    EXPECT_EQ(a->kind, N__FREED);
    EXPECT_EQ(create_ddt_node(N__VARIANT), b);
    ddt_node *again = create_ddt_node(N__VARIANT);
    ASSERT_EQ(again, a);
    EXPECT_EQ(again->kind, N__VARIANT);
    EXPECT_EQ(again->name, nullptr);
    EXPECT_EQ(again->next, nullptr);
    EXPECT_EQ(again->int32_value, 0);
    EXPECT_EQ(again->low, 0);
    EXPECT_EQ(again->others, 0);
}

TEST_F(DdtGrammar, PoolMisuseIsRefusedWithAWarning)
{
    const char *destroy_warning = "Kovrin-W-ERRINTFCT,  Internal error in the function destroy_ddt_node\n";
    const char *append_warning = "Kovrin-W-INTERNERR,   add_ddt_in_end_list\n";
    ddt_node *a = create_ddt_node(N__FIELD);
    ddt_node *b = create_ddt_node(N__FIELD);
    ddt_node *c = create_ddt_node(N__FIELD);

    testing::internal::CaptureStderr();
    destroy_ddt_node(nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), destroy_warning);

    // The first release is valid and leaves a as the newest node in the pool, so the second one
    // meets it at the head. Releasing b afterwards moves a further in, where the same refusal is
    // expected.
    destroy_ddt_node(a);
    testing::internal::CaptureStderr();
    destroy_ddt_node(a);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), destroy_warning) << "the pool's head";
    destroy_ddt_node(b);
    testing::internal::CaptureStderr();
    destroy_ddt_node(a);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), destroy_warning) << "inside the pool";

    // The two nodes come back once each and in reverse order of release, so the refused calls have
    // not entered a node twice or broken the pool's links.
    ddt_node *x = create_ddt_node(N__FIELD);
    ddt_node *y = create_ddt_node(N__FIELD);
    ASSERT_EQ(x, b);
    ASSERT_EQ(y, a);
    EXPECT_EQ(add_ddt_in_end_list(nullptr, x), x);
    EXPECT_EQ(add_ddt_in_end_list(x, y), x);
    EXPECT_EQ(x->next, y);
    EXPECT_EQ(add_ddt_in_end_list(x, c), x);
    EXPECT_EQ(y->next, c);

    // The list is x, y, c at this point. Appending y again would link c back to y and make the
    // list endless, so the walk must stop at y and leave c as the last node.
    testing::internal::CaptureStderr();
    EXPECT_EQ(add_ddt_in_end_list(x, y), x);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), append_warning) << "already in the list";
    EXPECT_EQ(c->next, nullptr);

    ddt_node *freed = create_ddt_node(N__FIELD);
    destroy_ddt_node(freed);
    testing::internal::CaptureStderr();
    EXPECT_EQ(add_ddt_in_end_list(x, freed), x);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), append_warning) << "a freed node";
    EXPECT_EQ(c->next, nullptr);

    // The pool returns the node just released, which makes d valid to append. The refusal below
    // therefore comes from the list and not from the node.
    ddt_node *d = create_ddt_node(N__FIELD);
    ASSERT_EQ(d, freed);
    c->kind = N__FREED; // a list spoiled from outside
    testing::internal::CaptureStderr();
    EXPECT_EQ(add_ddt_in_end_list(x, d), x);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), append_warning) << "a list holding a freed node";
    EXPECT_EQ(c->next, nullptr);
}

TEST_F(DdtGrammar, CastVariantValue)
{
    // Positive values become 1 and the others are negated, so -3 gives 3. Negating the lowest
    // 32-bit value gives 2147483648, one more than fits, and the result stops at 2147483647.
    const struct {
        std::int32_t value;
        std::int32_t expected;
    } cases[] = { { 5, 1 }, { 1, 1 }, { 0, 0 }, { -3, 3 }, { -2147483647 - 1, 2147483647 } };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.value);
        ddt_node node {};
        node.kind = N__INT32_VALUE;
        node.int32_value = c.value;
        cast_variant_value(&node);
        EXPECT_EQ(node.int32_value, c.expected);
    }
}

// Every way a load fails ends the run with its report.
TEST_F(DdtGrammar, FailuresEndTheRun)
{
    const std::string header = "0_BEGIN 0_ENCRYPTION_KEY K42 0_MAX_TYPE_NUMBER 20 0_MAX_VARIANT_NUMBER 10";
    const std::string program_shutdown = "Program shutdown: internal error, contact your software representative ";
    // Status 7 goes with the fatal messages and 9 with the system ones. The number 4294967299 is 2
    // to the power of 32 plus 3: cut to 32 bits it would pass as type 3, but it saturates and so
    // lies beyond the table. Variant -11 means index 11 in a table of 11 entries, and variant 1
    // means index -1.
    const struct {
        const char *what;
        std::string file;
        int status;
        std::string message; // a regular expression for the whole standard error
    } cases[] = {
        { "empty file", "", 7, "Kovrin-F-LEXERRTDC,    : 1" },
        { "truncated inside the header", "0_BEGIN 0_ENCRYPTION_KEY K42 0_MAX_TYPE_NUMBER 3\n0_MAX_VARIANT", 7,
            "Kovrin-F-LEXERRTDC,   0 : 2" },
        { "truncated inside a type", header + "\n0_TYPE 1 T 0_TERMINAL 0_INTEGER", 7,
            "Kovrin-F-LEXERRTDC,   0_INTEGER : 2" },
        { "no final 0_END", header + "\n0_TYPE 1 T 0_TERMINAL 0_END\n", 7, "Kovrin-F-LEXERRTDC,   0_END : 3" },
        { "array of one number", ddt_file("0_TYPE 1 A 0_ARRAY 4 0_END"), 7, "Kovrin-F-LEXERRTDC,   0_END : 2" },
        { "keyword inside a tail", ddt_file("0_TYPE 1 F 0_TERMINAL 0_FLOAT 0_OPT 0_END"), 7,
            "Kovrin-F-LEXERRTDC,   0_OPT : 2" },
        { "illegal character", ddt_file("0_TYPE 1 F 0_TERMINAL 0_FLOAT\n$"), 7,
            "Kovrin-F-ILLCHAR,  Illegal character : 24 \\(0_FLOAT:3\\)" },
        { "signature differs", "0_BEGIN 0_ENCRYPTION_KEY K43 0_MAX_TYPE_NUMBER 1 0_MAX_VARIANT_NUMBER 1 0_END", 7,
            "Kovrin-F-STXERRTDC,  Syntax error in the file .TDC DDT file doesn't match with tdc file" },
        { "type number beyond the table", ddt_file("0_TYPE 21 T 0_TERMINAL 0_END"), 9,
            "Kovrin-S-ERRINTERN,  " + program_shutdown + "type table size" },
        { "negative type number", ddt_file("0_TYPE -1 T 0_TERMINAL 0_END"), 9,
            "Kovrin-S-ERRINTERN,  " + program_shutdown + "type table size" },
        { "huge type number", ddt_file("0_TYPE 4294967299 T 0_TERMINAL 0_END"), 9,
            "Kovrin-S-ERRINTERN,  " + program_shutdown + "type table size" },
        { "variant index beyond the table", ddt_file("0_TYPE 1 T 0_TERMINAL 0_VARIANT -11 1 , 0_END"), 9,
            "Kovrin-S-ERRINTERN,  " + program_shutdown + "variant table size" },
        { "positive variant number", ddt_file("0_TYPE 1 T 0_TERMINAL 0_VARIANT 1 ( o : 1 ) 0_END"), 9,
            "Kovrin-S-ERRINTERN,  " + program_shutdown + "variant table size" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // The file is made in the parent, outside the death statement: the child exits in the
        // middle of the load, and exit runs no destructors of local objects.
        const ddt_scratch_file file(c.file);
        EXPECT_EXIT(
            {
                symbol results = nullptr;
                load_ddt(file.name(), key, results);
            },
            testing::ExitedWithCode(c.status), "^" + c.message + "\n$");
    }
}

// A null key equals no signature, so even a well-formed file is refused at its header. Only the
// start of the message is compared, as the case above checks the rest.
TEST_F(DdtGrammar, HeaderWithoutTdcSignatureStops)
{
    const ddt_scratch_file file(ddt_file(""));
    symbol results = nullptr;
    EXPECT_EXIT(load_ddt(file.name(), nullptr, results), testing::ExitedWithCode(7), "^Kovrin-F-STXERRTDC,  ");
}

TEST_F(DdtGrammar, MissingFile)
{
    symbol results = nullptr;
    EXPECT_EXIT(load_ddt(intern("/nonexistent/dir/types.ddt"), key, results), testing::ExitedWithCode(7),
        "^Kovrin-F-IMPOUVFIC,  Cannot open the file /nonexistent/dir/types.ddt\n$");
}

// The parser stack of 500 states bounds the variant declarations of one type and the nesting of
// alternatives; past the bound the load ends like a syntax error.
TEST_F(DdtGrammar, ParserStackBoundsVariantsAndNesting)
{
    const auto variants = [](int count) {
        std::string body = "0_TYPE 1 T 0_TERMINAL\n";
        for (int i = 0; i < count; ++i)
            body += "0_VARIANT -1 1 ,\n";
        return ddt_file(body + "0_END");
    };
    // Each level opens with a choice and only the innermost has a target; depth 2 gives ( 1 ( 1 :
    // 2 ) ).
    const auto nested = [](int depth) {
        std::string body = "0_TYPE 1 T 0_TERMINAL 0_VARIANT -2 ";
        for (int i = 0; i < depth; ++i)
            body += "( 1 ";
        body += ": 2 ";
        for (int i = 0; i < depth; ++i)
            body += ") ";
        return ddt_file(body + "0_END");
    };

    load_ddt_text(variants(480), key);
    EXPECT_EQ(describe_list(variant_table[1], describe_variant), "1");
    load_ddt_text(nested(100), key);
    int depth = 0;
    // Each level holds one alternative, so following the nested lists counts the levels; the
    // innermost has a target and no nested list, which ends the loop.
    for (const ddt_node *alternative = variant_table[2]; alternative != nullptr;
         alternative = alternative->alternatives)
        ++depth;
    EXPECT_EQ(depth, 100);

    const ddt_scratch_file too_many(variants(495));
    symbol results = nullptr;
    EXPECT_EXIT(load_ddt(too_many.name(), key, results), testing::ExitedWithCode(7),
        "^Kovrin-F-LEXERRTDC,   , : 4[0-9][0-9]\n$");
    const ddt_scratch_file too_deep(nested(300));
    EXPECT_EXIT(
        load_ddt(too_deep.name(), key, results), testing::ExitedWithCode(7), "^Kovrin-F-LEXERRTDC,   [(1] : 2\n$");
}

} // namespace

TEST_F(DdtGrammar, HeaderMaximaBoundTheNumbersWithoutSizingTheTables)
{
    // The header may claim far more entries than the file declares; the declared ones are found at
    // their numbers and every other number reads as empty.
    load_ddt_text("0_BEGIN 0_ENCRYPTION_KEY K42 0_MAX_TYPE_NUMBER 200000000 0_MAX_VARIANT_NUMBER 200000000\n"
                  "0_TYPE 200000000 Last 0_TERMINAL 0_VARIANT -200000000 4 , 0_END\n"
                  "0_TYPE 7 E 0_TERMINAL 0_ENUM 0 200000000 A 'b' 0_END 0_END",
        key);
    EXPECT_EQ(type_table_size, 200000001);
    EXPECT_EQ(variant_table_size, 200000001);
    EXPECT_EQ(describe_type(ddt_type(200000000)), "PRIVATE Last");
    EXPECT_EQ(describe_list(variant_table[200000000], describe_variant), "1");
    EXPECT_EQ(describe_type(ddt_type(7)), "ENUM E 0..200000000 [A,'b']");
    // Counts the declared entries and not the claimed ones: types 7 and 200000000, and one variant
    // list.
    EXPECT_EQ(type_table.filled(), 2);
    EXPECT_EQ(variant_table.filled(), 1);
    // Probes the first number and the neighbours of the two declared types, where an entry stored
    // one place off would show.
    for (const std::int32_t empty : { 0, 8, 199999999 })
        EXPECT_EQ(ddt_type(empty), nullptr) << empty;
}

// The cases overflow at different steps: the first two through the exponent, the third through its
// digits alone. Later steps of the same conversion may overflow again, and single_overflow_report
// keeps that to one message. -1E50 is still in range and must stay silent.
TEST_F(DdtGrammar, OneBoundReportsOneOverflow)
{
    const struct {
        const char *bound;
        int reports;
    } cases[] = {
        { "1E2147483647", 1 },
        { "5E60", 1 },
        { "1000000000000000000000000000000000000000000000000000000000000", 1 },
        { "-1E50", 0 },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.bound);
        // The error count is compared as well as the text, so a repeated overflow may neither be
        // printed nor counted.
        const int errors = error_count();
        testing::internal::CaptureStderr();
        load_ddt_text(ddt_file(std::string("0_TYPE 5 Big 0_TERMINAL 0_INTEGER 0 .. ") + c.bound + " 0_END"), key);
        const std::string console = testing::internal::GetCapturedStderr();
        EXPECT_EQ(error_count() - errors, c.reports);
        std::string expected;
        for (int i = 0; i < c.reports; ++i)
            expected += "Kovrin-E-OVERFLOW,  Integer operation overflow \n";
        EXPECT_EQ(console, expected);
    }
}
