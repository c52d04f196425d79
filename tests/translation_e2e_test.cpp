// A French run with one compiled translation file installed: exactly the translated message changes.
#include "support/run_binary.h"

#include <gtest/gtest.h>

namespace
{

// The test installation holds bibli_fr.qm only; a locale of language and territory finds it by
// cutting the territory off the file name.
const std::string installation = "KOVRINDIR=" QUELT_TEST_DATA "/installation";

} // namespace

TEST(TranslationEndToEnd, OnlyTheTranslatedMessageChanges)
{
    // Only run.tdc is written, so opening run.rio fails and gives the one error whose text the
    // installed translation covers.
    scratch_dir dir;
    dir.write("run.tdc", "H0 2026-12-18 10:00:00\n");
    const run_result french = run_queltpostpro(dir, { "run", "out" }, { installation, "LANG=fr_FR.UTF-8" });
    // The closing line stays English in the French run, which shows that a text without a
    // translation falls back to its original.
    EXPECT_EQ(french.standard_error,
        banner_line + copyright_line + "Kovrin-E-IMPOUVFIC,  Impossible d'ouvrir le fichier run.rio\n"
            + "Kovrin-I-ENDERRNWR,  End of execution with 1 error(s)\n");
    EXPECT_EQ(french.status, 5);

    // The directory and the installation are the same as before and only LANG differs, so the
    // changed message can come from the locale alone.
    const run_result english = run_queltpostpro(dir, { "run", "out" }, { installation, "LANG=en_GB.UTF-8" });
    EXPECT_EQ(english.standard_error,
        banner_line + copyright_line + "Kovrin-E-IMPOUVFIC,  Cannot open the file run.rio\n"
            + "Kovrin-I-ENDERRNWR,  End of execution with 1 error(s)\n");
}

namespace
{

// An installation whose lib/locale holds the compiled test translations under the given names.
std::string installation_with(const scratch_dir &dir, const std::vector<std::pair<std::string, std::string>> &files)
{
    // This call comes first because it makes the lib/locale directory that the copies go into;
    // copy_file creates no directories and throws when its target cannot be written.
    const std::string setting = plain_installation(dir);
    const std::filesystem::path locale = dir.base() / "installation" / "lib" / "locale";
    for (const auto &[compiled, installed_as] : files)
        std::filesystem::copy_file(
            std::filesystem::path(QUELT_TEST_DATA) / "installation" / "lib" / "locale" / compiled,
            locale / installed_as);
    return setting;
}

// The two compiled files translate the same message differently, so the printed line tells which
// file answered.
const std::string translated_line = "Kovrin-E-IMPOUVFIC,  Impossible d'ouvrir le fichier run.rio\n";
const std::string override_line = "Kovrin-E-IMPOUVFIC,  Fichier introuvable : run.rio\n";

} // namespace

TEST(TranslationEndToEnd, FileSearchAndInstallationOrderDecideWhichTranslationAnswers)
{
    // Each pair names a compiled test file and the name it is installed under. With override_fr.qm
    // as cab_fr.qm next to bibli_fr.qm, for example, the override line must appear, so the cab
    // file was asked first.
    const struct {
        const char *what;
        std::vector<std::pair<std::string, std::string>> files;
        std::string expected;
    } cases[] = {
        { "the full name without suffix comes before the full name with it",
            { { "override_fr.qm", "bibli_fr_FR" }, { "bibli_fr.qm", "bibli_fr_FR.qm" } }, override_line },
        { "the full name comes before the language alone",
            { { "override_fr.qm", "bibli_fr_FR.qm" }, { "bibli_fr.qm", "bibli_fr.qm" } }, override_line },
        { "a file for a later prefix is consulted first",
            { { "bibli_fr.qm", "bibli_fr.qm" }, { "override_fr.qm", "cab_fr.qm" } }, override_line },
        { "an earlier prefix answers when the later file lacks the text", { { "bibli_fr.qm", "kovident_fr.qm" } },
            translated_line },
        { "the prefix alone is the last name tried", { { "bibli_fr.qm", "bibli.qm" } }, translated_line },
        { "no file for the locale", { { "bibli_fr.qm", "bibli_de.qm" } },
            "Kovrin-E-IMPOUVFIC,  Cannot open the file run.rio\n" },
    };
    // Every case gets its own scratch directory, so a translation installed for an earlier case
    // cannot answer in a later one.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        scratch_dir dir;
        dir.write("run.tdc", "H0 2026-12-18 10:00:00\n");
        const run_result result
            = run_queltpostpro(dir, { "run", "out" }, { installation_with(dir, c.files), "LANG=fr_FR.UTF-8" });
        EXPECT_EQ(result.standard_error,
            banner_line + copyright_line + c.expected + "Kovrin-I-ENDERRNWR,  End of execution with 1 error(s)\n");
    }
}
