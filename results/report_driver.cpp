#include "results/report_driver.h"

#include "files/fiofic.h"
#include "results/report_body.h"
#include "results/report_cursors.h"
#include "results/report_header.h"
#include "results/report_lifecycle.h"
#include "results/report_lines.h"
#include "results/report_rio.h"
#include "results/report_tables.h"
#include "results/report_verdicts.h"
#include "types/pass_texts.h"
#include "writer/image.h"
#include "writer/rod_records.h"

#include <cstdint>

namespace
{

constexpr int COLLAPSE_MODE = 3;

bool starts_test_or_separator(char first) { return first == 'T' || first == 'X'; }
bool starts_block(char first) { return first == 'T' || first == 'R'; }

// The channel has no next line (a results file that could not be opened reads as empty).
bool at_end(int channel) { return peek_char(channel) == 0; }

// Numbers are compared unsigned, so that -1 ("no next TDC test") is above every block number.
bool below(std::int32_t block_number, std::int32_t test_number)
{
    return static_cast<std::uint32_t>(block_number) < static_cast<std::uint32_t>(test_number);
}

void look_at_next_block(int channel)
{
    if (starts_block(peek_char(channel)))
        run_state.next_block_number[channel] = peek_number(channel);
}

// The channel's next line starts a block that belongs to the current test (or to one before it).
bool qualifies(int channel)
{
    return starts_block(peek_char(channel))
        && below(run_state.next_block_number[channel], run_state.next_tdc_test_number);
}

// The reader sets back the cursors of one block itself (last terminal, stub cursor, search hints) and
// notes the number of the block that follows.
void read_one_block(int channel)
{
    read_results_block(channel);
    // The elements of the next test are numbered from 1 again.
    cursors.element_counter = 1;
}

void read_tdc_line(const std::string &line)
{
    if (!line.empty() && line[0] == 'X')
        separator_line(line);
    else
        read_tdc_body_line(line);
}

void announce_service_if_due()
{
    if (run_state.service_announcement == 0)
        return;
    run_state.service_announcement = 0;
    if (cursors.current_service != nullptr)
        report_image_dispatch(cursors.current_service);
}

void run_tests(bool two_executions)
{
    std::string line;
    // The test whose results were processed last. Its elements are released as soon as another test
    // has begun: that test's "T" line has moved every cursor of the description readers away from
    // them, and nothing reads a reported test's elements again.
    report_node *reported = nullptr;
    while (next_line(TDC_CHANNEL, line) != 0) {
        // The test's own lines, normally from its "T" line: each one says that results are due again.
        for (;;) {
            run_state.no_result_since_tdc = 1;
            read_tdc_line(line);
            if (reported != nullptr && cursors.current_test != reported) {
                release_test_elements(reported);
                reported = nullptr;
            }
            if (starts_test_or_separator(peek_char(TDC_CHANNEL)) || next_line(TDC_CHANNEL, line) == 0)
                break;
        }
        run_state.next_tdc_test_number
            = starts_test_or_separator(peek_char(TDC_CHANNEL)) ? peek_number(TDC_CHANNEL) : -1;
        process_current_test_results(two_executions);
        reported = cursors.current_test;
        // What stands between the test's lines and the next test (separators and what follows them)
        // does not make results due.
        while (peek_char(TDC_CHANNEL) != 'T' && next_line(TDC_CHANNEL, line) != 0)
            read_tdc_line(line);
        // A service announced during the test (by the results or by the TDC) opens after it, once the
        // lines up to the next test have made it the current one.
        announce_service_if_due();
    }
}

} // namespace

void separator_line(const std::string &line)
{
    const classified_line classified = classify_line(line, CONTEXT_TDC);
    write_comment_record(classified.rest);
}

void process_current_test_results(bool two_executions)
{
    report_node *test = cursors.current_test;
    if (test == nullptr)
        return;
    look_at_next_block(RIO_CHANNEL);
    if (two_executions)
        look_at_next_block(RIO2_CHANNEL);
    bool first_pass = at_end(RIO_CHANNEL) || (two_executions && at_end(RIO2_CHANNEL));
    while (((first_pass || starts_block(peek_char(RIO_CHANNEL)))
               && below(run_state.next_block_number[RIO_CHANNEL], run_state.next_tdc_test_number))
        || (two_executions && qualifies(RIO2_CHANNEL))) {
        first_pass = false;
        if (qualifies(RIO_CHANNEL))
            read_one_block(RIO_CHANNEL);
        if (two_executions && qualifies(RIO2_CHANNEL))
            read_one_block(RIO2_CHANNEL);
        test->test.closing = 0;
        report_image_dispatch(test);
        test->test.closing = 1;
        const bool further_block = qualifies(RIO_CHANNEL) || (two_executions && qualifies(RIO2_CHANNEL));
        if (further_block && test->test.correct == 1 && run_state.results_mode == COLLAPSE_MODE)
            fold_execution(test);
        else
            report_image_dispatch(test);
        account_execution(test);
        clear_tdc_end_repeat(test);
        // The stub results belong to the execution just reported: the next pass starts without them, as
        // an element of the description starts, so that its stub images show only its own calls.
        clear_stub_call_table();
        // The pass's values, bounds and initial values are reported and cleared from the tree: their
        // texts may go too, so that the memory does not grow with the executions.
        end_pass_texts();
        if (run_state.new_service_seen != 0) {
            run_state.new_service_seen = 0;
            // While results follow, their own "O" line tells when the service ends; once they have
            // ended, the TDC's new service is announced after this test.
            if (at_end(RIO_CHANNEL) || (two_executions && at_end(RIO2_CHANNEL)))
                run_state.service_announcement = 1;
        }
    }
    reset_rio_report_tree(test);
    release_test_values(test);
}

void read_run_headers(bool two_executions, int results_mode, symbol postpro_options)
{
    run_state.two_executions = two_executions;
    run_state.results_mode = results_mode;
    // The files are read strictly in this order: the RIO header is checked against the key the TDC
    // header (or the DDT file it names) gave.
    read_tdc_header(postpro_options);
    read_results_header(RIO_CHANNEL);
    if (two_executions)
        read_results_header(RIO2_CHANNEL);
}

void run_per_test_driver(bool two_executions, int results_mode, symbol postpro_options)
{
    read_run_headers(two_executions, results_mode, postpro_options);
    // A results file without any block has ended before the first test: block number 0 is below every
    // test number, so each test gets its pass without results and is reported, not silently dropped.
    if (!starts_block(peek_char(RIO_CHANNEL)))
        run_state.next_block_number[RIO_CHANNEL] = 0;
    if (two_executions && !starts_block(peek_char(RIO2_CHANNEL)))
        run_state.next_block_number[RIO2_CHANNEL] = 0;

    report_node *header = cursors.header;
    if (header != nullptr)
        header->header.closing = 0;
    report_image_dispatch(header);
    report_image_dispatch(cursors.current_service);

    run_tests(two_executions);

    if (header != nullptr)
        header->header.closing = 1;
    report_image_dispatch(header);
}
