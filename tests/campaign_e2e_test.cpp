// Whole runs on a campaign written by the campaign generator of bench/: the reports are compared byte
// for byte with golden copies in tests/e2e/campaign, so that a change of the run that changes a report
// (an optimisation, for one) is caught. The generator's own promises are checked too: the same
// arguments give the same files, and the RIO does not depend on whether a RIO2 is written.
#include "driver/argument_vector.h"
#include "support/file_contents.h"
#include "support/run_binary.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace
{

const std::filesystem::path fixtures = std::filesystem::path(QUELT_FIXTURES) / "campaign";

// The campaign of the golden reports: two services, every variable kind once, the stub, failing checks
// and two executions with a RIO2. bench/regenerate-campaign-golden.sh uses the same arguments.
const std::vector<std::string> golden_campaign
    = { "-tests", "4", "-services", "2", "-variables", "10", "-executions", "2", "-failing", "6", "-rio2", "campaign" };

struct generator_result {
    int status = -1;
    std::string standard_error;
};

// Runs the campaign generator with `arguments` in `dir.work()`.
generator_result run_generator(const scratch_dir &dir, const std::vector<std::string> &arguments)
{
    std::vector<std::string> texts = { QUELT_CAMPAIGN_GENERATOR };
    texts.insert(texts.end(), arguments.begin(), arguments.end());
    argument_vector argv(std::move(texts));
    const std::filesystem::path err_path = dir.base() / "generator-stderr.txt";
    const pid_t child = fork();
    if (child == 0) {
        if (chdir(dir.work().c_str()) != 0 || !freopen(err_path.c_str(), "w", stderr))
            _exit(127);
        execv(argv.argv()[0], argv.argv());
        _exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
    generator_result result;
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    result.standard_error = file_contents(err_path);
    return result;
}

const std::string incorrect_tests
    = "Kovrin-W-TEST_ERRO,  Unit Test Report Generator execution completed with incorrect tests \n";
const std::string one_warning = "Kovrin-I-ENDNOEWAR,  End of execution with 1 warning(s)\n";

} // namespace

TEST(CampaignEndToEnd, ReportsOfTheGeneratedCampaignAreTheGoldenOnes)
{
    const struct {
        std::vector<std::string> options;
        std::string golden;
    } cases[] = {
        { {}, "default.rod" },
        { { "-RA=TEST" }, "test.rod" },
        { { "-COMPARE=STRICT" }, "strict.rod" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.golden);
        scratch_dir dir;
        const generator_result generated = run_generator(dir, golden_campaign);
        ASSERT_EQ(generated.status, 0) << generated.standard_error;
        std::vector<std::string> arguments = { "campaign", "report" };
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        const run_result result = run_queltpostpro(dir, arguments, { plain_installation(dir) });
        // Failing checks make incorrect tests, which end the run with a warning.
        EXPECT_EQ(result.standard_error, banner_line + copyright_line + incorrect_tests + one_warning);
        EXPECT_EQ(result.status, 3);
        EXPECT_EQ(dir.read("report.rod"), file_contents(fixtures / c.golden));
    }
}

TEST(CampaignEndToEnd, GeneratorWritesTheSameFilesForTheSameArguments)
{
    scratch_dir first;
    scratch_dir second;
    scratch_dir without_rio2;
    ASSERT_EQ(run_generator(first, golden_campaign).status, 0);
    ASSERT_EQ(run_generator(second, golden_campaign).status, 0);
    std::vector<std::string> one_execution = golden_campaign;
    std::erase(one_execution, "-rio2");
    ASSERT_EQ(run_generator(without_rio2, one_execution).status, 0);

    const std::vector<std::string> written
        = { "campaign.ddt", "campaign.mdt", "campaign.ri2", "campaign.rio", "campaign.tdc" };
    EXPECT_EQ(first.files(), written);
    for (const std::string &name : written) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(first.read(name).empty());
        EXPECT_EQ(first.read(name), second.read(name));
    }
    EXPECT_EQ(without_rio2.files(),
        (std::vector<std::string> { "campaign.ddt", "campaign.mdt", "campaign.rio", "campaign.tdc" }));
    EXPECT_EQ(without_rio2.read("campaign.rio"), first.read("campaign.rio"));
    // The second results file differs from the first in values (the spelling of floats, some integers),
    // not in its lines.
    const std::string rio = first.read("campaign.rio");
    const std::string ri2 = first.read("campaign.ri2");
    EXPECT_NE(ri2, rio);
    EXPECT_EQ(std::count(ri2.begin(), ri2.end(), '\n'), std::count(rio.begin(), rio.end(), '\n'));
}

TEST(CampaignEndToEnd, GeneratorRejectsBadArgumentsWithItsUsage)
{
    const std::string usage = "usage: campaign_generator [-tests N] [-services S] [-variables V] [-executions E]"
                              " [-failing PERCENT] [-distinct] [-rio2] ROOT\n";
    const std::vector<std::string> cases[] = {
        {},
        { "-tests", "0", "campaign" },
        { "-tests", "3x", "campaign" },
        { "-tests", "2", "-services", "3", "campaign" },
        { "-failing", "101", "campaign" },
        { "-failing", "", "campaign" },
        { "-executions", "campaign" },
        { "-unknown", "campaign" },
        { "campaign", "other" },
    };
    for (const auto &arguments : cases) {
        std::string trace;
        for (const std::string &argument : arguments)
            trace += "[" + argument + "]";
        SCOPED_TRACE(trace);
        scratch_dir dir;
        const generator_result result = run_generator(dir, arguments);
        EXPECT_EQ(result.standard_error, usage);
        EXPECT_EQ(result.status, 2);
        EXPECT_TRUE(dir.files().empty());
    }
}
