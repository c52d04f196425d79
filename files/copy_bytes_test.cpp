#include "files/copy_bytes.h"

#include <gtest/gtest.h>

#include <string>

// Every length that picks another way of copying, and the lengths around the borders between them:
// exactly the bytes asked for arrive, and the bytes just past them stay as they were.
TEST(CopyBytes, CopiesExactlyTheBytesAskedForAtEveryLength)
{
    std::string source;
    for (int i = 0; i < 64; ++i)
        source += char('A' + i % 26);
    for (std::size_t count = 0; count <= 40; ++count) {
        SCOPED_TRACE(count);
        std::string target(48, '.');
        copy_bytes(target.data() + 1, source.data() + 3, count);
        EXPECT_EQ(target.substr(1, count), source.substr(3, count));
        EXPECT_EQ(target[0], '.');
        EXPECT_EQ(target.substr(1 + count), std::string(47 - count, '.'));
    }
}
