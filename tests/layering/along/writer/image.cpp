// Including the own and the lower layers, and the named exceptions, passes.
#include "writer/image.h"
#include "diagnostics/ferror.h"
#include "results/report_tree.h"
