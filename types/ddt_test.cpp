// Following the links of derived types and fields to the type that gives a value its shape.
#include "types/ddt.h"

#include <gtest/gtest.h>

#include <deque>
#include <utility>

namespace
{

// Installs descriptors as type numbers for one test and puts the table back afterwards.
class TypeLinks : public testing::Test
{
protected:
    void SetUp() override
    {
        saved_table = std::move(type_table);
        saved_size = type_table_size;
        type_table.clear();
    }
    void TearDown() override
    {
        type_table = std::move(saved_table);
        type_table_size = saved_size;
    }

    ddt_node *type(std::int32_t number, ddt_kind kind, std::int32_t names = -1)
    {
        nodes.push_back(ddt_node {});
        ddt_node *node = &nodes.back();
        node->kind = kind;
        node->type_number = names;
        if (number >= 0) {
            type_table.set(number, node);
            type_table_size = std::max(type_table_size, number + 1);
        }
        return node;
    }

    std::deque<ddt_node> nodes;
    ddt_table saved_table;
    std::int32_t saved_size = 0;
};

} // namespace

TEST_F(TypeLinks, DerivationsAndFieldsLeadToTheTypeThatGivesTheShape)
{
    ddt_node *base = type(1, N__INT_TYPE);
    type(2, N__DERIVED_TYPE, 1);
    type(3, N__DERIVED_TYPE, 2);
    ddt_node *field = type(-1, N__FIELD, 3);
    bool looped = true;
    EXPECT_EQ(named_type(field, looped), base);
    EXPECT_FALSE(looped);
    EXPECT_EQ(named_type(base, looped), base);
    EXPECT_EQ(named_type(static_cast<const ddt_node *>(nullptr), looped), nullptr);
    EXPECT_FALSE(looped);
}

TEST_F(TypeLinks, ALinkToNoTypeIsNotALoop)
{
    ddt_node *derived = type(1, N__DERIVED_TYPE, 7);
    bool looped = true;
    EXPECT_EQ(named_type(derived, looped), nullptr);
    EXPECT_FALSE(looped);
}

// The loop is found after as many steps as the table holds entries: a header that claims two billion
// types does not make a type derived from itself cost two billion steps.
TEST_F(TypeLinks, ATypeDerivedFromItselfIsALoopWhateverTheHeaderClaims)
{
    ddt_node *a = type(1, N__DERIVED_TYPE, 2);
    type(2, N__DERIVED_TYPE, 1);
    type_table_size = 2000000000;
    bool looped = false;
    EXPECT_EQ(named_type(a, looped), nullptr);
    EXPECT_TRUE(looped);
    ddt_node *field = type(-1, N__FIELD, 1);
    looped = false;
    EXPECT_EQ(named_type(field, looped), nullptr);
    EXPECT_TRUE(looped);
}
