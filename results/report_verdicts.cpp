#include "results/report_verdicts.h"

void fold_execution(report_node *) {}
void account_execution(report_node *) {}
