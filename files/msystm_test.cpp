#include "files/msystm.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

TEST(FileSuffixes, ComeFromTheirVariablesCutToTheirLength)
{
    const struct {
        std::optional<std::string> tdc, rio, rio2;
        std::string expected_tdc, expected_rio, expected_rio2;
    } cases[] = {
        {std::nullopt, std::nullopt, std::nullopt, ".tdc", ".rio", ".ri2"},
        {"res", "res", "res2", ".res", ".res", ".re"},
        {"", "abcdef", "x", ".", ".abc", ".x"},
        {"t", "", "", ".t", ".", "."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.expected_tdc + c.expected_rio + c.expected_rio2);
        const std::pair<const char *, const std::optional<std::string> *> variables[] = {
            {"QUELTTDC", &c.tdc}, {"QUELTRIO", &c.rio}, {"QUELTRIO2", &c.rio2}};
        for (const auto &[name, value] : variables) {
            if (value->has_value())
                setenv(name, (*value)->c_str(), 1);
            else
                unsetenv(name);
        }
        compute_suffixes();
        EXPECT_EQ(tdc_suffix(), c.expected_tdc);
        EXPECT_EQ(rio_suffix(), c.expected_rio);
        EXPECT_EQ(rio2_suffix(), c.expected_rio2);
    }
    for (const char *name : {"QUELTTDC", "QUELTRIO", "QUELTRIO2"})
        unsetenv(name);
    compute_suffixes();
}
