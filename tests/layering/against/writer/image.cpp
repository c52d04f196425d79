// Including a lower layer is fine; the fault is in the results file beside it.
#include "results/report_tree.h"
