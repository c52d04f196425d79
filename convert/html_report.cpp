/*
 * Turns a test report into one HTML page with its style built in, using two sources: statistics
 * gathered beforehand and the report itself, read as a stream. The page head, run header and
 * service table come from the statistics, so they can stand before any test has been read. After
 * that, the reader's events drive the page: a service event opens a section and each test event
 * adds one foldable block to it. Table links and section ids share nothing but their position, so
 * services must come from the stream in the order of the statistics' suites.
 */
#include "convert/html_report.h"

#include "convert/rod_text.h"

#include <QString>

namespace
{

// The style of the page. Each verdict has a colour and its word is always written next to it, so the
// page reads the same without colour.
constexpr const char16_t *page_style
    = u"body{font-family:sans-serif;margin:1.5em;color:#1a1a1a;background:#fff}\n"
      u"table{border-collapse:collapse;margin:.5em 0}\n"
      u"th,td{border:1px solid #999;padding:.2em .6em;text-align:left;vertical-align:top}\n"
      u"th{background:#eee}\n"
      u".verdict{font-weight:bold}\n"
      u"tr.CORRECT,header.CORRECT{background:#e8f5e9}\n"
      u"tr.INCORRECT,header.INCORRECT{background:#ffebee}\n"
      u"tr.VIDE,header.VIDE{background:#f5f5f5}\n"
      u".CORRECT .verdict,.verdict.CORRECT{color:#1b5e20}\n"
      u".INCORRECT .verdict,.verdict.INCORRECT{color:#b71c1c}\n"
      u".VIDE .verdict,.verdict.VIDE{color:#555}\n"
      u"header{padding:.5em 1em;border:1px solid #999}\n"
      u".incomplete{border:2px solid #b71c1c;padding:.5em;background:#fff3e0}\n"
      u"details{margin:.3em 0;padding:.2em .5em;border-left:.4em solid #999}\n"
      u"details.CORRECT{border-left-color:#1b5e20}\n"
      u"details.INCORRECT{border-left-color:#b71c1c}\n"
      u"summary{cursor:pointer}\n"
      u".note{font-style:italic}\n";

// Decodes before it escapes, so the markup characters in the decoded text are escaped too. Strings
// from the report must pass through here before they are joined to markup, since put() and cell()
// write what they are given.
QString text(std::string_view bytes) { return html_escaped(rod_text(bytes)); }

// The same word is shown to the reader and used as a CSS class, so changing a word also means
// changing the selectors in page_style.
QString word(rod_verdict verdict) { return QString::fromLatin1(rod_verdict_word(verdict)); }

// Takes finished HTML: the caller escapes the content first.
QString cell(const QString &content) { return QStringLiteral("<td>") + content + QStringLiteral("</td>"); }

QString verdict_cell(rod_verdict verdict)
{
    // The cell names no verdict class of its own. Its colour comes from the class of the enclosing
    // row, through selectors such as ".CORRECT .verdict".
    return QStringLiteral("<td class=\"verdict\">") + word(verdict) + QStringLiteral("</td>");
}

// The figures of one line of the service table.
struct service_figures {
    // The test count includes the empty ones.
    int tests = 0, correct = 0, incorrect = 0, empty = 0;
    rod_verdict verdict = rod_verdict::VIDE;
};

// The summary's own figures when it holds the service, else the test blocks counted.
service_figures figures_of(const suite_statistics &suite)
{
    service_figures figures;
    if (suite.totals) {
        const rod_counts &counts = suite.totals->counts;
        // The summary counts nonempty and empty tests apart, so they are added up here, and its
        // verdict is taken as it stands rather than worked out again.
        figures
            = { counts.nonempty + counts.empty, counts.correct, counts.incorrect, counts.empty, suite.totals->verdict };
        return figures;
    }
    figures = { suite.tests, suite.correct, suite.incorrect, suite.empty, rod_verdict::CORRECT };
    // One incorrect test decides the verdict. Otherwise the service is VIDE when all its tests are
    // empty, which includes having none (0 == 0); 5 tests with 2 empty and none incorrect stay
    // CORRECT.
    if (suite.incorrect > 0)
        figures.verdict = rod_verdict::INCORRECT;
    else if (suite.tests == suite.empty)
        figures.verdict = rod_verdict::VIDE;
    return figures;
}

class html_writer
{
public:
    html_writer(const report_statistics &statistics, QIODevice &output)
        : statistics_(statistics)
        , output_(output)
    {
    }

    // Meant for one call per writer: the section counter is not reset, so a second call would
    // number its sections on from the first and miss the table's links.
    void write(std::istream &report);

private:
    // UTF-8 here must agree with the charset that write_head() declares.
    void put(const QString &html) { output_.write(html.toUtf8()); }
    void write_head();
    void write_run();
    void write_service_table();
    void open_section(const std::string &name, const std::string &info, const std::vector<std::string> &notes);
    void close_section();
    void write_test(const rod_test &test);

    // Both references are borrowed, so the statistics and the device must outlive the writer.
    const report_statistics &statistics_;
    QIODevice &output_;
    // Number of sections opened so far, which is also the number in the id of the latest one.
    std::size_t next_suite_ = 0;
    bool section_open_ = false;
};

void html_writer::write(std::istream &report)
{
    write_head();
    write_run();
    write_service_table();
    rod_reader reader(report);
    for (rod_event event = reader.next(); event != rod_event::END; event = reader.next()) {
        switch (event) {
        case rod_event::SERVICE:
            // HTML sections have no end event of their own: the next service closes the previous
            // one. Before the first service this does nothing.
            close_section();
            open_section(reader.service().name, reader.service().info, reader.service().notes);
            break;
        case rod_event::TEST:
            // A test that comes before any service gets a section titled with the test script's
            // name. It uses up a section number too, so the table links agree only if the
            // statistics count it as a suite.
            if (!section_open_)
                open_section(statistics_.header.test_name, std::string(), {});
            write_test(reader.test());
            break;
        case rod_event::COMMENT:
            put(QStringLiteral("<p class=\"note\">") + text(reader.comment()) + QStringLiteral("</p>\n"));
            break;
        // The header and totals were already written from the statistics, and END stops the loop
        // before reaching the switch. A DAMAGED event writes nothing and reading goes on.
        case rod_event::HEADER:
        case rod_event::SERVICE_TOTALS:
        case rod_event::RUN_TOTALS:
        case rod_event::DAMAGED:
        case rod_event::END:
            break;
        }
    }
    // Ends the last service, which no later event closes.
    close_section();
    put(QStringLiteral("</body>\n</html>\n"));
}

void html_writer::write_head()
{
    put(QStringLiteral("<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
                       "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>Test report ")
        + text(statistics_.header.test_name) + QStringLiteral("</title>\n<style>\n") + QString::fromUtf16(page_style)
        + QStringLiteral("</style>\n</head>\n<body>\n"));
}

void html_writer::write_run()
{
    // The run's own totals when the summary is complete, else the test blocks read.
    rod_counts totals;
    if (statistics_.run_totals) {
        totals = *statistics_.run_totals;
    } else {
        for (const suite_statistics &suite : statistics_.suites) {
            // A suite's test count includes its empty tests: 5 tests with 2 empty add 3 here and 2
            // to the empty total, and the page shows 3 + 2 = 5.
            totals.nonempty += suite.tests - suite.empty;
            totals.empty += suite.empty;
            totals.correct += suite.correct;
            totals.incorrect += suite.incorrect;
        }
    }
    // Worked out from the counts even when the run's own totals are used. Incorrect is checked
    // first, so a run with one incorrect test is never shown as VIDE; a run without tests is VIDE.
    const rod_verdict verdict = totals.incorrect != 0 ? rod_verdict::INCORRECT
        : totals.nonempty == 0                        ? rod_verdict::VIDE
                                                      : rod_verdict::CORRECT;
    const rod_header &header = statistics_.header;
    put(QStringLiteral("<header class=\"") + word(verdict) + QStringLiteral("\">\n<h1>Test report ")
        + text(header.test_name) + QStringLiteral("</h1>\n<p>Verdict: <span class=\"verdict\">") + word(verdict)
        + QStringLiteral("</span></p>\n<p class=\"totals\">") + QString::number(totals.nonempty + totals.empty)
        + QStringLiteral(" tests: ") + QString::number(totals.correct) + QStringLiteral(" correct, ")
        + QString::number(totals.incorrect) + QStringLiteral(" incorrect, ") + QString::number(totals.empty)
        + QStringLiteral(" empty</p>\n<table class=\"facts\">\n"));
    const auto fact = [this](const char16_t *name, const std::string &value, const std::string &version) {
        QString shown = text(value);
        if (!version.empty())
            shown += QLatin1Char(' ') + text(version);
        put(QStringLiteral("<tr><th>") + QString::fromUtf16(name) + QStringLiteral("</th>") + cell(shown)
            + QStringLiteral("</tr>\n"));
    };
    fact(u"Machine", header.machine_name, header.machine_version);
    fact(u"Source", header.source_name, header.source_version);
    fact(u"Test script", header.test_name, header.test_version);
    fact(u"Command line", header.command_line, std::string());
    // Falls back to the other date when the header has no rio_date.
    fact(u"Date", header.rio_date.empty() ? header.prepro_date : header.rio_date, std::string());
    put(QStringLiteral("</table>\n</header>\n"));
    if (statistics_.problem)
        put(QStringLiteral("<p class=\"incomplete\" role=\"alert\"><strong>Incomplete report</strong>: ")
            + text(problem_text(statistics_)) + QStringLiteral("</p>\n"));
}

void html_writer::write_service_table()
{
    put(QStringLiteral("<h2>Services</h2>\n<table class=\"services\">\n<thead><tr><th>Service</th><th>Tests</th>"
                       "<th>Correct</th><th>Incorrect</th><th>Empty</th><th>Verdict</th></tr></thead>\n<tbody>\n"));
    for (std::size_t i = 0; i < statistics_.suites.size(); ++i) {
        const suite_statistics &suite = statistics_.suites[i];
        const service_figures figures = figures_of(suite);
        // Suite i links to "service-" followed by i + 1, because open_section() numbers from 1:
        // the first suite leads to service-1.
        put(QStringLiteral("<tr class=\"") + word(figures.verdict) + QStringLiteral("\"><td><a href=\"#service-")
            + QString::number(i + 1) + QStringLiteral("\">") + text(suite.name) + QStringLiteral("</a></td>")
            + cell(QString::number(figures.tests)) + cell(QString::number(figures.correct))
            + cell(QString::number(figures.incorrect)) + cell(QString::number(figures.empty))
            + verdict_cell(figures.verdict) + QStringLiteral("</tr>\n"));
    }
    put(QStringLiteral("</tbody>\n</table>\n"));
}

void html_writer::open_section(const std::string &name, const std::string &info, const std::vector<std::string> &notes)
{
    // Incremented before use, so the first id is service-1 as the table expects.
    ++next_suite_;
    section_open_ = true;
    put(QStringLiteral("<section class=\"service\" id=\"service-") + QString::number(next_suite_)
        + QStringLiteral("\">\n<h2>Service ") + text(name) + QStringLiteral("</h2>\n"));
    if (!info.empty())
        put(QStringLiteral("<p class=\"info\">") + text(info) + QStringLiteral("</p>\n"));
    for (const std::string &note : notes)
        put(QStringLiteral("<p class=\"note\">") + text(note) + QStringLiteral("</p>\n"));
}

void html_writer::close_section()
{
    // Makes the call harmless when nothing is open, so write() can call it before each service and
    // at the end without checking.
    if (!section_open_)
        return;
    section_open_ = false;
    put(QStringLiteral("</section>\n"));
}

void html_writer::write_test(const rod_test &test)
{
    const bool incorrect = test.verdict == rod_verdict::INCORRECT;
    // Both branches finish the class attribute and the tag; only an incorrect test gets the "open"
    // attribute and starts unfolded.
    QString html = QStringLiteral("<details class=\"test ") + word(test.verdict)
        + (incorrect ? QStringLiteral("\" open>\n") : QStringLiteral("\">\n"))
        + QStringLiteral("<summary><span class=\"verdict\">") + word(test.verdict) + QStringLiteral("</span> ")
        + text(test.name);
    if (!test.family.empty())
        html += QStringLiteral(" (") + text(test.family) + QLatin1Char(')');
    html += QStringLiteral("</summary>\n");
    if (test.collapsed_run)
        html += QStringLiteral("<p>Executions folded into one line.</p>\n");
    if (test.no_results)
        html += QStringLiteral("<p class=\"verdict INCORRECT\">No results</p>\n");
    for (const std::string &note : test.notes)
        html += QStringLiteral("<p class=\"note\">") + text(note) + QStringLiteral("</p>\n");
    // An incorrect test shows its incorrect items; a folded correct or empty one shows all of them.
    bool table_open = false;
    for (const rod_item &item : test.items) {
        if (incorrect && item.verdict != rod_verdict::INCORRECT)
            continue;
        // The table starts with the first item that passes the filter, so a test with nothing to
        // list gets no bare heading row.
        if (!table_open) {
            html
                += QStringLiteral("<table class=\"items\">\n<thead><tr><th>Item</th><th>Initial</th><th>Expected</th>"
                                  "<th>Obtained</th><th>Second execution</th><th>Verdict</th></tr></thead>\n<tbody>\n");
            table_open = true;
        }
        // A value the item lacks becomes an empty cell, which keeps the six columns lined up but
        // looks the same as an empty text.
        html += QStringLiteral("<tr class=\"") + word(item.verdict) + QStringLiteral("\">") + cell(text(item.name))
            + cell(text(item.initial.value_or(""))) + cell(text(item.expected.value_or("")))
            + cell(text(item.obtained.value_or(""))) + cell(text(item.second.value_or(""))) + verdict_cell(item.verdict)
            + QStringLiteral("</tr>\n");
    }
    if (table_open)
        html += QStringLiteral("</tbody>\n</table>\n");
    for (const rod_duration &duration : test.durations) {
        html += QStringLiteral("<p class=\"duration\">Duration: ");
        // Measured values have six fixed decimals, so 0.5 is written as 0.500000 before its unit.
        if (duration.measured)
            html += QString::number(duration.value, 'f', 6) + QLatin1Char(' ') + text(duration.unit);
        else
            html += QStringLiteral("not measured");
        html += QStringLiteral("</p>\n");
    }
    html += QStringLiteral("</details>\n");
    put(html);
}

} // namespace

// The statistics must describe the same report as the stream, which is read from its current
// position, and the device must already be open for writing. Output goes out piece by piece, one
// test at a time.
void write_html_report(const report_statistics &statistics, std::istream &report, QIODevice &output)
{
    html_writer writer(statistics, output);
    writer.write(report);
}
