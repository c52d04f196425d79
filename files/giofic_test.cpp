#include "files/giofic.h"

#include <gtest/gtest.h>

#include "support/scratch_dir.h"

#include <string>

// A directory opens for reading but every read fails: both ways of reading end at once, and the
// handle tells the failure apart from the end of a file.
TEST(FileServices, ReadErrorEndsTheFileAndIsKnown)
{
    scratch_dir dir;
    dir.write("empty", "");
    for (const bool directory : { true, false }) {
        SCOPED_TRACE(directory ? "directory" : "empty file");
        const std::string name = (directory ? dir.work() : dir.work() / "empty").string();
        text_file *file = open_read(name);
        ASSERT_NE(file, nullptr);
        std::string line = "left over";
        EXPECT_FALSE(read_physical_line(file, line, 100));
        EXPECT_EQ(line, "");
        EXPECT_EQ(read_failed(file), directory);
        char buffer[16];
        bool failed = false;
        EXPECT_EQ(read_block(file, buffer, sizeof buffer, failed), 0U);
        EXPECT_EQ(failed, directory);
        close_file(name, file, false);
    }
    EXPECT_FALSE(read_failed(nullptr));
}
