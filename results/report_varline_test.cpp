// The short form of variable lines that declares stub parameters.
#include "results/report_varline.h"

#include "results/report_test_support.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string syntax_warning(const std::string &line)
{
    return "Kovrin-W-STXERRTDC,  Syntax error in the file .TDC " + line + "\n";
}

std::string text_of(symbol s) { return s == nullptr ? "(null)" : symbol_text(s); }

TEST(ReportVarline, ShortFormOfStubParameters)
{
    const struct {
        std::string line;
        std::string parameter; // number:type:name, or empty when rejected
        std::string console = {};
    } cases[] = {
        {"V3 12 0_NAME Item", "3:12:Item"},
        {"V3 12 0_NAME  two words ", "3:12: two words "},
        {"V3 12 0_NAME ", "3:12:"},
        {"V3 1AH 0_NAME hex", "3:26:hex"},
        {"V3 12 0_NAME a 0_NAME b", "3:12:a 0_NAME b"},
        {"V3 12 Item", "", syntax_warning("V3 12 Item")},
        {"V3 0_NAME Item", "", syntax_warning("V3 0_NAME Item")},
        {"V3", "", syntax_warning("V3")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        report_node *parameter = nullptr;
        EXPECT_EQ(console_of([&] { parameter = parse_stub_parameter_line(c.line, 3); }), c.console);
        if (c.parameter.empty()) {
            EXPECT_EQ(parameter, nullptr);
            continue;
        }
        ASSERT_NE(parameter, nullptr);
        EXPECT_EQ(parameter->kind, N_VARLINE);
        EXPECT_EQ(std::to_string(parameter->varline.number) + ":" + std::to_string(parameter->varline.type_index) + ":"
                      + text_of(parameter->name),
                  c.parameter);
        EXPECT_EQ(parameter->varline.unreached, 1);
        destroy_report_node(parameter);
    }
}

TEST(ReportVarline, ShortFormWithATypeThatIsNoNumberEndsTheRun)
{
    // Straight to standard error: the child ends before a captured console could be read back.
    for (const char *unit : {"modbas", "bibli", "postpro"})
        register_messages(unit);
    EXPECT_EXIT(parse_stub_parameter_line("V1 x 0_NAME p", 1), testing::ExitedWithCode(9),
                "^Kovrin-S-TRFSTRINT,  Cannot convert string x into an integer value");
}

} // namespace
