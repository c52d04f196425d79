#include "writer/fcov.h"
