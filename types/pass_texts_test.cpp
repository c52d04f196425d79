#include "types/pass_texts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// Every test starts and ends on an empty pass.
class PassTexts : public testing::Test
{
protected:
    void SetUp() override { release_pass_texts(); }
    void TearDown() override { release_pass_texts(); }
};

} // namespace

TEST_F(PassTexts, EqualTextsShareASymbolWithinAPass)
{
    const std::string long_text(200000, 'x');
    const struct {
        const char *what;
        std::string text;
        std::string kept;
    } cases[] = {
        { "value", "12.5", "12.5" },
        { "empty", "", "" },
        { "cut at its NUL", std::string("ab\0cd", 5), "ab" },
        { "longer than a chunk", long_text, long_text },
        { "high bytes", "\xb5s", "\xb5s" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const symbol s = pass_intern(c.text);
        EXPECT_EQ(symbol_view(s), c.kept);
        EXPECT_STREQ(symbol_text(s), c.kept.c_str());
        EXPECT_EQ(pass_intern(c.kept), s);
    }
    EXPECT_EQ(pass_text_count(), 5U);
    EXPECT_NE(pass_intern("12.50"), pass_intern("12.5"));
}

// Thousands of texts grow the index within one pass; after the release the next pass starts empty and
// builds its symbols again from the same storage, each with its own text.
TEST_F(PassTexts, APassHoldsAnyNumberOfTextsAndTheNextStartsEmpty)
{
    for (int pass = 0; pass < 3; ++pass) {
        SCOPED_TRACE(pass);
        std::vector<symbol> made;
        for (int i = 0; i < 5000; ++i)
            made.push_back(pass_intern(std::to_string(pass) + "." + std::to_string(i)));
        EXPECT_EQ(pass_text_count(), 5000U);
        for (int i = 0; i < 5000; ++i) {
            const std::string text = std::to_string(pass) + "." + std::to_string(i);
            ASSERT_EQ(symbol_view(made[size_t(i)]), text);
            ASSERT_EQ(pass_intern(text), made[size_t(i)]);
        }
        release_pass_texts();
        EXPECT_EQ(pass_text_count(), 0U);
    }
}

#if defined(__SANITIZE_ADDRESS__)
// A symbol kept past its pass is caught where it is read.
TEST_F(PassTexts, ReadingASymbolOfAnEndedPassIsReported)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            const symbol stale = pass_intern("kept too long");
            release_pass_texts();
            static_cast<void>(std::string(symbol_view(stale)));
        },
        "use-after-poison");
}
#endif
