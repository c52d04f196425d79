// A results file that includes the report images: the check must refuse it.
#include "results/report_values.h"
#include "writer/image.h"
