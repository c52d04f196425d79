/*
 * Runs compute_suffixes under four settings of its three environment variables and compares the
 * suffixes it stores, full stop included.
 */
#include "files/msystm.h"

#include <gtest/gtest.h>

#include "support/scoped_environment.h"

#include <optional>
#include <string>

TEST(FileSuffixes, ComeFromTheirVariablesCutToTheirLength)
{
    // nullopt leaves a variable unset and so expects the default; "abcdef" is cut to ".abc", but
    // "res2" for QUELTRIO2 to ".re".
    const struct {
        std::optional<std::string> tdc, rio, rio2;
        std::string expected_tdc, expected_rio, expected_rio2;
    } cases[] = {
        { std::nullopt, std::nullopt, std::nullopt, ".tdc", ".rio", ".ri2" },
        { "res", "res", "res2", ".res", ".res", ".re" },
        { "", "abcdef", "x", ".", ".abc", ".x" },
        { "t", "", "", ".t", ".", "." },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.expected_tdc + c.expected_rio + c.expected_rio2);
        // Takes the optional by reference: the pointer returned leads into the table's own string
        // and outlives the call.
        const auto value_of
            = [](const std::optional<std::string> &value) { return value.has_value() ? value->c_str() : nullptr; };
        const scoped_environment tdc("QUELTTDC", value_of(c.tdc));
        const scoped_environment rio("QUELTRIO", value_of(c.rio));
        const scoped_environment rio2("QUELTRIO2", value_of(c.rio2));
        // The getters return what this call stored, so it follows the three settings.
        compute_suffixes();
        EXPECT_EQ(tdc_suffix(), c.expected_tdc);
        EXPECT_EQ(rio_suffix(), c.expected_rio);
        EXPECT_EQ(rio2_suffix(), c.expected_rio2);
    }
    // The suffixes of the test process's own environment again.
    compute_suffixes();
}
