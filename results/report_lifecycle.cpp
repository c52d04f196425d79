#include "results/report_lifecycle.h"

void clear_tdc_end_repeat(report_node *) {}
void reset_rio_report_tree(report_node *) {}
void reset_rio_node(rio_node *) {}
void free_rio_tree(rio_node *) {}
void free_tdc_tree(report_node *) {}
