// Program entry of queltpostpro.
#include "driver/postada95.h"

int main(int argc, char **argv) { run_report_generator(argc, argv); }
