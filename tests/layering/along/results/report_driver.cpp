#include "writer/image.h"
