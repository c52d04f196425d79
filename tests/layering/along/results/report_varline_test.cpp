// Tests may include whatever they exercise.
#include "writer/line_writer.h"
