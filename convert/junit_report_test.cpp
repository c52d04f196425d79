/*
 * Checks the JUnit conversion by comparing whole documents, and the decoding and escaping of texts
 * by a table of cases. The document tests append records to a common header and pass the result
 * through a helper that runs both passes in memory, as the program does on a file. Indentation and
 * attribute order are part of the comparison, so a change of layout in the writer shows up here
 * too.
 */
#include "convert/junit_report.h"
#include "convert/rod_text.h"

#include <QBuffer>
#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace
{

// Runs statistics, rewind and writing in the order the converter needs. Without the rewind the
// writer would start where the first pass stopped reading.
std::string junit_of(const std::string &report)
{
    // The name passed to gather_statistics is not opened as a file; it only appears in problem
    // messages, as in "run.rod:28".
    std::istringstream input(report);
    const report_statistics statistics = gather_statistics(input, "run.rod");
    EXPECT_TRUE(rewind_report(input));
    QBuffer output;
    output.open(QIODevice::WriteOnly);
    write_junit_report(statistics, input, output);
    return output.data().toStdString();
}

// Fifteen lines, which the line number expected for the damaged report depends on. The machine,
// source and command line contain <, >, & and quotes, so that each property value tests escaping.
const std::string header = "QUELT Pendrax ROD:1.1.2 generated result file.\n"
                           "MO host <1>\nVM 6.1\nTG unit\nSO q&a.adb\nVS 2.0\nPT queue_test\nVP 1.0\nVO 8.0.1\n"
                           "CI native\nDP 2026-01-02\nCP quelt \"-tdc\" q.ptu\nOP q out\nDI\nFO COMPARE\n";

} // namespace

// One suite with a test of each verdict and two executions compared: the attributes summed, the
// failure listing the incorrect items with their second execution, every text escaped, the micro
// sign byte read as Latin-1 and a control byte replaced.
TEST(JunitReport, WritesOneSuitePerServiceAndOneCasePerExecution)
{
    // Put lasts 1500 microseconds, 0.0015 s, which three decimals show as 0.002. The durations in
    // cycles and the unmeasured ones give no time attribute. Queue.Ok is correct, so it must be
    // absent from the failure of its test.
    const std::string report = header
        + "NS Queue\nTS \n"
          "NT Put\nRT CORRECT\nFT f\nCO note \x01 here\nDT 1500.000000 \xB5s\nDT 1.000000 ms\n"
          "VI 0\nEI 0\nIC 0\n"
          "NT Get<&>\nRT INCORRECT\nFT f\nNB 1\nNV Queue.Size\nIN 0\nVA 1\nV1 2\nV2 3\n"
          "RV INCORRECT\nNV Queue.Ok\nIN 0\nVA 1\nV1 1\nV2 1\nRV CORRECT\n"
          "MN Log\nVA any\nV1 0\nV2 ???\nRV INCORRECT\nDT 3.000000 cycles\n"
          "DT 3.000000 cycles\nVI 1\nEI 0\nIC 1\n"
          "NT Idle\nRT VIDE\nFT f\nDT not measured\nDT not measured\nVI 0\nEI 0\nIC 0\n"
          "DB\nNS Queue\nTE 2\nTF f 3\nTV 1\nTC 1\nTI 1\nRS INCORRECT\nLI Get<&>\n"
          "BG\nTE 2\nTV 1\nTC 1\nTI 1\n";
    EXPECT_EQ(junit_of(report),
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<testsuites name=\"queue_test\" tests=\"3\" failures=\"1\" errors=\"0\" skipped=\"1\" time=\"0.002\">\n"
        "  <testsuite name=\"Queue\" tests=\"3\" failures=\"1\" errors=\"0\" skipped=\"1\" time=\"0.002\">\n"
        "    <properties>\n"
        "      <property name=\"machine\" value=\"host &lt;1&gt;\"/>\n"
        "      <property name=\"source\" value=\"q&amp;a.adb\"/>\n"
        "      <property name=\"test script\" value=\"queue_test\"/>\n"
        "      <property name=\"command line\" value=\"quelt &quot;-tdc&quot; q.ptu\"/>\n"
        "    </properties>\n"
        "    <testcase classname=\"Queue\" name=\"Put\" time=\"0.002\">\n"
        "      <system-out>CO note \xEF\xBF\xBD here</system-out>\n"
        "    </testcase>\n"
        "    <testcase classname=\"Queue\" name=\"Get&lt;&amp;&gt;\">\n"
        "      <failure message=\"Queue.Size: expected 1, obtained 2, second 3; Log: expected any, obtained 0, "
        "second ??"
        "?\" type=\"INCORRECT\">Queue.Size: expected 1, obtained 2, second 3\n"
        "Log: expected any, obtained 0, second ??"
        "?</failure>\n"
        "    </testcase>\n"
        "    <testcase classname=\"Queue\" name=\"Idle\">\n"
        "      <skipped message=\"empty test\"/>\n"
        "    </testcase>\n"
        "  </testsuite>\n"
        "</testsuites>\n");
}

// A damaged report keeps what was complete: the tests before the damage, then the mark in the last
// suite. A test without results says so.
TEST(JunitReport, MarksADamagedReportAsIncomplete)
{
    const std::string report = header
        + "NS Queue\nTS x\nNT Lost\nRT INCORRECT\nAT Lost\nFT f\nDT not measured\n"
          "VI 0\nEI 0\nIC 0\nNT Half\nRT CORRECT\n";
    // The suite prints time 0.000 as the sum of no measured durations, while its testcase has no
    // time attribute.
    EXPECT_EQ(junit_of(report),
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<testsuites name=\"queue_test\" tests=\"1\" failures=\"1\" errors=\"0\" skipped=\"0\" time=\"0.000\">\n"
        "  <testsuite name=\"Queue\" tests=\"1\" failures=\"1\" errors=\"0\" skipped=\"0\" time=\"0.000\">\n"
        "    <properties>\n"
        "      <property name=\"machine\" value=\"host &lt;1&gt;\"/>\n"
        "      <property name=\"source\" value=\"q&amp;a.adb\"/>\n"
        "      <property name=\"test script\" value=\"queue_test\"/>\n"
        "      <property name=\"command line\" value=\"quelt &quot;-tdc&quot; q.ptu\"/>\n"
        "    </properties>\n"
        "    <testcase classname=\"Queue\" name=\"Lost\">\n"
        "      <failure message=\"no results\" type=\"INCORRECT\">no results</failure>\n"
        "    </testcase>\n"
        "    <system-err>incomplete report: run.rod:28: truncated report (no summary)</system-err>\n"
        "  </testsuite>\n"
        "</testsuites>\n");
}

TEST(JunitReport, ReportTextsBecomeUnicode)
{
    // The literal with \x02 is split before "c", which would otherwise be read as another
    // hexadecimal digit. The one with a null byte needs its length of 3, or the string would end
    // after "n".
    const struct {
        std::string bytes;
        QString text;
    } cases[] = {
        { "plain", QStringLiteral("plain") },
        { "caf\xC3\xA9", QStringLiteral("caf\u00E9") }, // valid UTF-8 stays UTF-8
        { "caf\xE9", QStringLiteral("caf\u00E9") }, // not UTF-8: Latin-1
        { "40 \xB5s", QStringLiteral("40 \u00B5s") }, // the micro sign byte of the duration unit
        { "a\tb\x02"
          "c",
            QStringLiteral("a\tb\uFFFDc") }, // a control byte XML cannot hold
        { std::string("n\0l", 3), QStringLiteral("n\uFFFDl") },
    };
    // The trace names the failing case by its raw bytes, since the loop checks them all on one
    // line.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(rod_text(c.bytes), c.text);
    }
    // Both kinds of quote must be escaped, so that the result also fits inside an attribute value.
    EXPECT_EQ(html_escaped(QStringLiteral("<a href=\"x\">'&'</a>")),
        QStringLiteral("&lt;a href=&quot;x&quot;&gt;&#39;&amp;&#39;&lt;/a&gt;"));
}
