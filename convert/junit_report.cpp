/*
 * Writes a report as JUnit XML in a second streaming pass, taking its counts from the statistics
 * of the first. The entry function builds a writer, which opens the root element and then follows
 * the reader's events: a service closes the open suite and starts the next, a test adds a case to
 * the open suite. The totals have to be known beforehand because XML attributes come before the
 * content they sum up. Between events the writer keeps only whether a suite is open, its name and
 * the position of the next one.
 */
#include "convert/junit_report.h"

#include "convert/rod_text.h"

#include <QXmlStreamWriter>

namespace
{

// Durations are written with three decimals: the most widely used JUnit schema accepts no more.
QString seconds_text(double seconds) { return QString::number(seconds, 'f', 3); }

QString number_text(int value) { return QString::number(value); }

QString text(std::string_view bytes) { return rod_text(bytes); }

// Keeps a reference to the statistics and a pointer to the output device, so both must outlive the
// object. One object writes one document, as the suite position is not reset.
class junit_writer
{
public:
    junit_writer(const report_statistics &statistics, QIODevice &output)
        : statistics_(statistics)
        , xml_(&output)
    {
        xml_.setAutoFormatting(true);
        xml_.setAutoFormattingIndent(2);
    }

    void write(std::istream &report);

private:
    void open_root();
    void open_suite(const std::string &fallback_name);
    void close_suite();
    void write_test(const rod_test &test);
    void write_properties();

    const report_statistics &statistics_;
    QXmlStreamWriter xml_;
    // Position in statistics_.suites of the next suite to open. It moves on even when no entry is
    // left there.
    std::size_t next_suite_ = 0;
    bool suite_open_ = false;
    // A copy, not a reference, because the name can come from a local variable of open_suite. Each
    // testcase repeats it as its classname.
    std::string suite_name_;
};

void junit_writer::write(std::istream &report)
{
    xml_.writeStartDocument();
    open_root();
    rod_reader reader(report);
    for (rod_event event = reader.next(); event != rod_event::END; event = reader.next()) {
        switch (event) {
        case rod_event::SERVICE:
            close_suite();
            open_suite(reader.service().name);
            break;
        case rod_event::TEST:
            // A testcase needs a testsuite around it, so a test met before any service opens one,
            // with the run's name as fallback.
            if (!suite_open_)
                open_suite(statistics_.header.test_name);
            write_test(reader.test());
            break;
        // These events write nothing: header, counts and damage are taken from statistics_. There
        // is no default label, so a compiler that warns about unhandled enumerators will point
        // here when an event is added.
        case rod_event::HEADER:
        case rod_event::COMMENT:
        case rod_event::SERVICE_TOTALS:
        case rod_event::RUN_TOTALS:
        case rod_event::DAMAGED:
        case rod_event::END:
            break;
        }
    }
    // Damage met before any service or test leaves no suite open. This one gives close_suite an
    // element to put the problem text in.
    if (statistics_.problem && !suite_open_)
        open_suite(statistics_.header.test_name);
    close_suite();
    xml_.writeEndElement();
    xml_.writeEndDocument();
}

void junit_writer::open_root()
{
    // The seconds are summed unrounded and rounded once when written, so the root can differ from
    // the sum of the printed suite times: two suites of 0.0004 s print 0.000 each, the root 0.001.
    int tests = 0, failures = 0, skipped = 0;
    double seconds = 0;
    for (const suite_statistics &suite : statistics_.suites) {
        tests += suite.tests;
        failures += suite.incorrect;
        skipped += suite.empty;
        seconds += suite.seconds;
    }
    xml_.writeStartElement(QStringLiteral("testsuites"));
    xml_.writeAttribute(QStringLiteral("name"), text(statistics_.header.test_name));
    xml_.writeAttribute(QStringLiteral("tests"), number_text(tests));
    xml_.writeAttribute(QStringLiteral("failures"), number_text(failures));
    // Every incorrect execution counts as a failure, so the number of errors is a constant zero.
    xml_.writeAttribute(QStringLiteral("errors"), number_text(0));
    xml_.writeAttribute(QStringLiteral("skipped"), number_text(skipped));
    xml_.writeAttribute(QStringLiteral("time"), seconds_text(seconds));
}

// The suites were counted in the same order by the first pass; a suite the first pass did not see
// (the file changed in between) is written with zero counts.
void junit_writer::open_suite(const std::string &fallback_name)
{
    // Declared before the choice below because the reference may be bound to it until the end of
    // the method.
    suite_statistics empty_suite;
    empty_suite.name = fallback_name;
    const suite_statistics &suite
        = next_suite_ < statistics_.suites.size() ? statistics_.suites[next_suite_] : empty_suite;
    ++next_suite_;
    suite_open_ = true;
    suite_name_ = suite.name;
    xml_.writeStartElement(QStringLiteral("testsuite"));
    xml_.writeAttribute(QStringLiteral("name"), text(suite.name));
    xml_.writeAttribute(QStringLiteral("tests"), number_text(suite.tests));
    xml_.writeAttribute(QStringLiteral("failures"), number_text(suite.incorrect));
    xml_.writeAttribute(QStringLiteral("errors"), number_text(0));
    xml_.writeAttribute(QStringLiteral("skipped"), number_text(suite.empty));
    xml_.writeAttribute(QStringLiteral("time"), seconds_text(suite.seconds));
    write_properties();
}

// Called straight after the suite's attributes, so the properties come before its first testcase.
// The pairs hold pointers into the header, which avoids copying the strings.
void junit_writer::write_properties()
{
    const rod_header &header = statistics_.header;
    xml_.writeStartElement(QStringLiteral("properties"));
    for (const auto &[name, value] :
        { std::pair<const char16_t *, const std::string *> { u"machine", &header.machine_name },
            { u"source", &header.source_name }, { u"test script", &header.test_name },
            { u"command line", &header.command_line } }) {
        xml_.writeStartElement(QStringLiteral("property"));
        xml_.writeAttribute(QStringLiteral("name"), QString::fromUtf16(name));
        xml_.writeAttribute(QStringLiteral("value"), text(*value));
        xml_.writeEndElement();
    }
    xml_.writeEndElement();
}

void junit_writer::close_suite()
{
    if (!suite_open_)
        return;
    suite_open_ = false;
    // Only the last suite can be open when the reading stopped on damage.
    if (statistics_.problem)
        xml_.writeTextElement(
            QStringLiteral("system-err"), QStringLiteral("incomplete report: ") + text(problem_text(statistics_)));
    xml_.writeEndElement();
}

void junit_writer::write_test(const rod_test &test)
{
    xml_.writeStartElement(QStringLiteral("testcase"));
    xml_.writeAttribute(QStringLiteral("classname"), text(suite_name_));
    xml_.writeAttribute(QStringLiteral("name"), text(test.name));
    // Without a usable duration the attribute is left out, so an unmeasured test is not shown as
    // taking 0.000 s.
    double seconds = 0;
    if (test_seconds(test, seconds))
        xml_.writeAttribute(QStringLiteral("time"), seconds_text(seconds));
    switch (test.verdict) {
    case rod_verdict::INCORRECT: {
        // The same lines are used twice: joined with "; " for the one-line message attribute, and
        // one per line as the text of the element.
        QStringList lines;
        if (test.no_results)
            lines << QStringLiteral("no results");
        for (const rod_item &item : test.items) {
            if (item.verdict == rod_verdict::INCORRECT)
                lines << failure_line(item);
        }
        // An incorrect test can have results but no incorrect item. This line keeps its failure
        // from being blank.
        if (lines.isEmpty())
            lines << QStringLiteral("incorrect execution");
        xml_.writeStartElement(QStringLiteral("failure"));
        xml_.writeAttribute(QStringLiteral("message"), lines.join(QStringLiteral("; ")));
        xml_.writeAttribute(QStringLiteral("type"), QStringLiteral("INCORRECT"));
        xml_.writeCharacters(lines.join(QLatin1Char('\n')));
        xml_.writeEndElement();
        break;
    }
    case rod_verdict::VIDE:
        // Qt adds the attributes that follow to the empty element and closes it by itself, so
        // there is no writeEndElement here.
        xml_.writeEmptyElement(QStringLiteral("skipped"));
        xml_.writeAttribute(QStringLiteral("message"), QStringLiteral("empty test"));
        break;
    case rod_verdict::CORRECT:
        break;
    }
    // Notes are written whatever the verdict, after the failure or skipped element.
    if (!test.notes.empty()) {
        QStringList notes;
        for (const std::string &note : test.notes)
            notes << text(note);
        xml_.writeTextElement(QStringLiteral("system-out"), notes.join(QLatin1Char('\n')));
    }
    xml_.writeEndElement();
}

} // namespace

// A missing expected or obtained value leaves its place blank but keeps the label, while a missing
// or empty second value drops its whole part.
QString failure_line(const rod_item &item)
{
    QString line = rod_text(item.name) + QStringLiteral(": expected ") + rod_text(item.expected.value_or(""))
        + QStringLiteral(", obtained ") + rod_text(item.obtained.value_or(""));
    if (item.second && !item.second->empty())
        line += QStringLiteral(", second ") + rod_text(*item.second);
    return line;
}

void write_junit_report(const report_statistics &statistics, std::istream &report, QIODevice &output)
{
    junit_writer writer(statistics, output);
    writer.write(report);
}
