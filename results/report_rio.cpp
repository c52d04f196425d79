#include "results/report_rio.h"

void read_results_block(int) {}
