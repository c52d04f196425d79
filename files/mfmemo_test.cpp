#include "files/mfmemo.h"

#include "diagnostics/catalogue.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <new>

namespace
{

class CheckedMemory : public testing::Test
{
protected:
    static void SetUpTestSuite() { register_catalogue(); }
};

using CheckedMemoryDeathTest = CheckedMemory;

// A request no platform can satisfy; the volatile keeps the compiler from reasoning about it.
volatile size_t impossible_size = SIZE_MAX / 2;

} // namespace

TEST_F(CheckedMemory, GivesUsableBlocks)
{
    auto *block = static_cast<unsigned char *>(checked_alloc(64));
    ASSERT_NE(block, nullptr);
    for (int i = 0; i < 64; ++i)
        block[i] = static_cast<unsigned char>(i);
    EXPECT_EQ(block[63], 63);
    std::free(block);
}

TEST_F(CheckedMemoryDeathTest, ExhaustionIsOneInternalErrorLineAndExitNine)
{
    EXPECT_EXIT(
        {
            install_memory_exhaustion_report();
            checked_alloc(impossible_size);
        },
        testing::ExitedWithCode(9), "(^|\n)Kovrin-S-ERRINTFCT,  Internal error in the function memory overflow\n$");
}

#if !defined(__SANITIZE_ADDRESS__)
// The sanitizer's allocator reports a refused operator new itself instead of calling the new handler.
TEST_F(CheckedMemoryDeathTest, RefusedStandardAllocationEndsTheRunTheSameWay)
{
    EXPECT_EXIT(
        {
            install_memory_exhaustion_report();
            char *never = new char[impossible_size];
            never[0] = 1;
        },
        testing::ExitedWithCode(9), "(^|\n)Kovrin-S-ERRINTFCT,  Internal error in the function memory overflow\n$");
}
#endif
