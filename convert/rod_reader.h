// Streaming reader of the report data file <name>.rod: header, services, tests, comments and summary, one block at a
// time.
#pragma once

#include <cstddef>
#include <istream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

/// A verdict word of the report: "VIDE", "CORRECT" or "INCORRECT".
enum class rod_verdict { VIDE, CORRECT, INCORRECT };

/// The report's word for `verdict`.
[[nodiscard]] const char *rod_verdict_word(rod_verdict verdict);

/// The header block. Texts are the bytes after the tag and its blank, as written.
struct rod_header {
    std::string machine_name; ///< "MO"
    std::string machine_version; ///< "VM"
    std::string service_type; ///< "TG"
    std::string source_name; ///< "SO"
    std::string source_version; ///< "VS"
    std::string test_name; ///< "PT"
    std::string test_version; ///< "VP"
    std::string prepro_version; ///< "VO"
    std::string target; ///< "CI"
    std::string prepro_date; ///< "DP"
    std::string rio_date; ///< "DE", empty when the report has none
    std::string command_line; ///< "CP"
    std::string postpro_options; ///< "OP"
    bool compare = false; ///< "FO COMPARE": two executions were compared
    std::vector<std::string> notes; ///< "CO" and "RQ" records, tag included ("RQ REQ_1")
};

/// The opening block of a service.
struct rod_service {
    std::string name; ///< "NS"
    std::string info; ///< "TS"
    std::vector<std::string> notes; ///< "CO"/"RQ" records written before its first test, tag included
};

/// One checked item of a test: a variable or stub parameter value ("NV", "MP"), a stub call count ("MN"),
/// an exception or a coverage check ("NV" with its own texts). An absent record is std::nullopt; a record
/// without a variable part ("IN" of an exception) is the empty text.
struct rod_item {
    std::string name;
    bool stub = false; ///< a stub's call count ("MN")
    bool parameter = false; ///< a stub call parameter ("MP")
    int call_number = 0; ///< "MC" of the call a parameter belongs to, 0 otherwise
    int element = 0; ///< "NB" of the element it is written in, 0 before the first element
    std::string environment; ///< "EN" of its environment, empty outside one
    std::optional<std::string> initial; ///< "IN"
    std::optional<std::string> expected; ///< "VA"
    std::optional<std::string> obtained; ///< "V1"
    std::optional<std::string> second; ///< "V2"
    rod_verdict verdict = rod_verdict::INCORRECT; ///< "RV"
};

/// A duration record: "DT <value> <unit>" or "DT not measured".
struct rod_duration {
    bool measured = false;
    double value = 0;
    std::string unit; ///< as written: "ms", "\xB5s", "cycles", "tops", "ns" or "???"
};

/// One reported test execution. A collapsed run written before the test that ends it ("NT T1 .. T2 (2)"
/// or "NT T1 " followed by its "RT") is a test of its own with only a name and a verdict.
struct rod_test {
    int position_line = -1, position_column = -1; ///< "FP6", -1 when absent
    std::string name; ///< the "NT" text; the trailing blank of a one-test run is dropped
    bool collapsed_run = false; ///< a run of folded executions without a block of its own
    rod_verdict verdict = rod_verdict::VIDE; ///< "RT"
    bool no_results = false; ///< "AT": no results line was read for the test
    std::string family; ///< "FT"
    std::vector<std::string> notes; ///< "CO"/"RQ" records of the block, tag included
    std::vector<rod_item> items;
    std::vector<rod_duration> durations; ///< one per execution compared
    int incorrect_variables = 0; ///< "VI"
    int exception_count = 0; ///< "EI"
    int incorrect_checks = 0; ///< "IC"
};

/// The counters of a service or of the whole run in the summary.
struct rod_counts {
    int nonempty = 0; ///< "TE"
    int empty = 0; ///< "TV"
    int correct = 0; ///< "TC"
    int incorrect = 0; ///< "TI"
};

/// The totals of one service in the summary.
struct rod_service_totals {
    std::string name; ///< "NS"
    rod_counts counts;
    std::vector<std::pair<std::string, int>> families; ///< "TF": family and executions
    rod_verdict verdict = rod_verdict::VIDE; ///< "RS"
    std::vector<std::string> failed_tests; ///< "LI"
};

/// Where and why a report could not be read further.
struct rod_problem {
    std::size_t line = 0; ///< 1 for the title line; one past the last line for a file that ends early
    std::string message;
};

/// What `rod_reader::next` found.
enum class rod_event {
    HEADER, ///< `header()` holds the header block
    SERVICE, ///< `service()` holds a service's opening block
    TEST, ///< `test()` holds one test execution
    COMMENT, ///< `comment()` holds a "CO"/"RQ" record between tests, tag included
    SERVICE_TOTALS, ///< `service_totals()` holds one service of the summary
    RUN_TOTALS, ///< `run_totals()` holds the totals of the run; the report is complete
    DAMAGED, ///< `problem()` says what is wrong; nothing more is read
    END, ///< after RUN_TOTALS or DAMAGED
};

/// Longest line the reader accepts. The writer's lines stay below 8,191 bytes unless a single value
/// text is longer, and input lines are at most 24,575 bytes; a longer line is garbage, and the limit
/// keeps a file without line ends from being read into memory whole.
inline constexpr std::size_t rod_line_limit = 1024 * 1024;

/// Reads a report forwards from `input`, holding one block at a time. Every call of `next` reads the
/// records of one block; a report that is not one (wrong title line), an unknown tag, a record out of
/// place or malformed, a line over `rod_line_limit` and a file that ends before the summary is complete
/// give DAMAGED once with the problem, then END. The stream must outlive the reader.
class rod_reader
{
public:
    explicit rod_reader(std::istream &input)
        : input_(input)
    {
    }

    [[nodiscard]] rod_event next();

    [[nodiscard]] const rod_header &header() const { return header_; }
    [[nodiscard]] const rod_service &service() const { return service_; }
    [[nodiscard]] const rod_test &test() const { return test_; }
    [[nodiscard]] const std::string &comment() const { return comment_; }
    [[nodiscard]] const rod_service_totals &service_totals() const { return service_totals_; }
    [[nodiscard]] const rod_counts &run_totals() const { return run_totals_; }
    [[nodiscard]] const rod_problem &problem() const { return problem_; }

private:
    struct record {
        std::string tag; // the text before the first blank
        std::string rest; // the text after it, empty without one
        bool has_rest = false;
    };
    enum class phase { TITLE, HEADER, BODY, SUMMARY, DONE, FINISHED };

    // Reads the next record into current_ (or the one pushed back); false at the end of the file or on
    // damage (then problem_ is set and damaged_ is true).
    [[nodiscard]] bool read_record();
    void push_back() { pushed_back_ = true; }
    rod_event damage(std::size_t line, std::string message);
    rod_event damage_here(const std::string &what);
    rod_event truncated();

    rod_event read_title();
    rod_event read_header();
    rod_event read_body();
    rod_event read_service();
    rod_event read_test();
    rod_event read_summary();
    rod_event read_service_totals();
    rod_event read_run_totals();

    std::istream &input_;
    phase phase_ = phase::TITLE;
    record current_;
    bool pushed_back_ = false;
    bool damaged_ = false;
    std::size_t line_number_ = 0;
    // A test that follows a collapsed run shares the run's "FP6" position.
    int pending_line_ = -1, pending_column_ = -1;

    rod_header header_;
    rod_service service_;
    rod_test test_;
    std::string comment_;
    rod_service_totals service_totals_;
    rod_counts run_totals_;
    rod_problem problem_;
};
