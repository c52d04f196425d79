/*
 * Runs a rod_reader over a whole report and folds its events into one suite per service, the run
 * totals and the problem that stopped the reading, if any. Each test is added to the suite opened
 * last, so the order of events decides where it counts. The stream is left where reading stopped,
 * so rewind_report has to come before another pass over it.
 */
#include "convert/report_statistics.h"

#include "convert/rod_text.h"

report_statistics gather_statistics(std::istream &report, const std::string &file_name)
{
    report_statistics statistics;
    statistics.file_name = file_name;
    rod_reader reader(report);
    std::size_t totals_seen = 0;
    // A damaged report gives DAMAGED and then END, so the loop ends there too and the counts made
    // up to that point are kept.
    for (rod_event event = reader.next(); event != rod_event::END; event = reader.next()) {
        switch (event) {
        case rod_event::HEADER:
            statistics.has_header = true;
            statistics.header = reader.header();
            break;
        case rod_event::SERVICE:
            statistics.suites.push_back({});
            statistics.suites.back().name = reader.service().name;
            break;
        case rod_event::TEST: {
            if (statistics.suites.empty()) {
                statistics.suites.push_back({});
                statistics.suites.back().name = statistics.header.test_name;
            }
            suite_statistics &suite = statistics.suites.back();
            const rod_test &test = reader.test();
            ++suite.tests;
            switch (test.verdict) {
            case rod_verdict::VIDE:
                ++suite.empty;
                break;
            case rod_verdict::CORRECT:
                ++suite.correct;
                break;
            case rod_verdict::INCORRECT:
                ++suite.incorrect;
                break;
            }
            double seconds = 0;
            // A test whose first duration is unmeasured or has no time unit adds no seconds but is
            // still counted.
            if (test_seconds(test, seconds))
                suite.seconds += seconds;
            break;
        }
        case rod_event::SERVICE_TOTALS:
            if (totals_seen < statistics.suites.size()
                && statistics.suites[totals_seen].name == reader.service_totals().name)
                statistics.suites[totals_seen].totals = reader.service_totals();
            // Advances when the names differ as well, so that later services stay lined up with
            // their suites by position.
            ++totals_seen;
            break;
        case rod_event::RUN_TOTALS:
            statistics.run_totals = reader.run_totals();
            break;
        case rod_event::DAMAGED:
            statistics.problem = reader.problem();
            break;
        case rod_event::COMMENT:
        case rod_event::END:
            break;
        }
    }
    return statistics;
}

std::string problem_text(const report_statistics &statistics)
{
    if (!statistics.problem)
        return std::string();
    return statistics.file_name + ':' + std::to_string(statistics.problem->line) + ": " + statistics.problem->message;
}

bool test_seconds(const rod_test &test, double &seconds)
{
    if (test.durations.empty() || !test.durations.front().measured)
        return false;
    return duration_seconds(test.durations.front().value, test.durations.front().unit, seconds);
}

bool rewind_report(std::istream &report)
{
    // The error flags have to go first, since seekg does not move a stream that has already
    // failed.
    report.clear();
    report.seekg(0);
    return !report.fail();
}
