#include "writer/fcov.h"

void set_coverage_file(const std::string &) {}
void load_coverage() {}
void emit_coverage_group(char, std::int32_t) {}
int coverage_lists(char, std::int32_t, std::string_view) { return 0; }
void reset_coverage() {}
