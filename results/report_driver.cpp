#include "results/report_driver.h"

#include "files/fiofic.h"

#include <string>

// Until the readers of the test description and the results exist, the run walks both files to their
// end, so that every channel behaviour is exercised, and writes an empty report.
void run_per_test_driver(bool, int, symbol)
{
    std::string line;
    while (next_line(TDC_CHANNEL, line) != 0) {
    }
    while (next_line(RIO_CHANNEL, line) != 0) {
    }
}
