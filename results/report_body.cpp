#include "results/report_body.h"

void read_tdc_body_line(const std::string &) {}
