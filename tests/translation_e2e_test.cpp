// A French run with one compiled translation file installed: exactly the translated message changes.
#include "support/run_binary.h"

#include <gtest/gtest.h>

namespace {

// The test installation holds bibli_fr.qm only; a locale of language and territory finds it by
// cutting the territory off the file name.
const std::string installation = "KOVRINDIR=" QUELT_TEST_DATA "/installation";

} // namespace

TEST(TranslationEndToEnd, OnlyTheTranslatedMessageChanges)
{
    scratch_dir dir;
    dir.write("run.tdc", "H1\n");
    const run_result french = run_queltpostpro(dir, {"run", "out"}, {installation, "LANG=fr_FR.UTF-8"});
    EXPECT_EQ(french.standard_error, banner_line + copyright_line
                  + "Kovrin-E-IMPOUVFIC,  Impossible d'ouvrir le fichier run.rio\n"
                  + "Kovrin-I-ENDERRNWR,  End of execution with 1 error(s)\n");
    EXPECT_EQ(french.status, 5);

    const run_result english = run_queltpostpro(dir, {"run", "out"}, {installation, "LANG=en_GB.UTF-8"});
    EXPECT_EQ(english.standard_error, banner_line + copyright_line
                  + "Kovrin-E-IMPOUVFIC,  Cannot open the file run.rio\n"
                  + "Kovrin-I-ENDERRNWR,  End of execution with 1 error(s)\n");
}
