// The report generator's usage text as the decoder prints it after each of its messages.
#pragma once

#include <string>

// The report generator's usage as printed: the XT line is gone.
inline const std::string report_usage = "\nUsage queltpostpro:\n"
                                        "\t<RIO_file_root>\n"
                                        "\t<RO_file>\n"
                                        "\t[-RA[=<TEST|COLLAPSE|ERROR>]]\n"
                                        "\t[-VA[=<EVAL|NOEVAL|COMBINED>]]\n"
                                        "\t[-LE[=<GB|FA|FR>]]\n"
                                        "\t[-COMPARE[=<STRICT>]]\n"
                                        "\t[-RO|-NORO]\n"
                                        "\t[-ROD|-NOROD]\n"
                                        "\t[-PORTRAIT|-NOPORTRAIT]\n"
                                        "\t[-LANDSCAPE|-NOLANDSCAPE]\n"
                                        "\t[-CIO=<coverage_file>]\n"
                                        "\t[-STUDIO_LOG=<studio_log_file>]\n";
