// The game in each of its languages, through the driver: the menus' texts as a player meets
// them (tests/app/data/texts_tour.txt), English exactly as the game has always shown it.
#include "app/zigroll_process.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using apptest::readFile;
using apptest::runZigroll;
using apptest::TempDir;

const std::string kData = ZIGROLL_TEST_DATA;

apptest::RunResult tour(const std::vector<std::string>& lang) {
    TempDir data;
    std::vector<std::string> args{"--headless", "--data-dir", data.str(), "--seed", "1",
                                  "--clock", "2026-01-01 09:00:00"};
    args.insert(args.end(), lang.begin(), lang.end());
    args.insert(args.end(), {"--script", kData + "/texts_tour.txt"});
    return runZigroll(args);
}

TEST(Languages, EachLanguageShowsTheMenusInFull) {
    // The expected outputs were read through by eye; English is the game's output from
    // before it had catalogues.
    for (const char* lang : {"en", "de", "es", "pt_BR"}) {
        const auto r = tour({"--lang", lang});
        ASSERT_EQ(r.exitCode, 0) << lang << ": " << r.err;
        EXPECT_EQ(r.out, readFile(kData + "/texts_tour." + lang + ".out")) << lang;
        EXPECT_EQ(r.err.find("warning"), std::string::npos) << lang << ": " << r.err;
    }
}

TEST(Languages, EnglishUnlessAskedAndAnUnknownLanguageIsEnglishWithAWarning) {
    const std::string english = readFile(kData + "/texts_tour.en.out");
    // A script's output does not follow the host's locale.
    const auto plain = tour({});
    EXPECT_EQ(plain.out, english);
    for (const char* bad : {"xx", "fr_FR.UTF-8", "../../etc/passwd"}) {
        const auto r = tour({"--lang", bad});
        ASSERT_EQ(r.exitCode, 0) << bad << ": " << r.err;
        EXPECT_EQ(r.out, english) << bad;
        EXPECT_NE(r.err.find("is no language of the game (en, de, es, pt_BR); the game shows English"),
                  std::string::npos)
            << r.err;
    }
    // A locale's name picks its language.
    EXPECT_EQ(tour({"--lang", "de_DE.UTF-8"}).out, readFile(kData + "/texts_tour.de.out"));
    EXPECT_EQ(runZigroll({"--headless", "--lang"}).exitCode, 2);
    EXPECT_NE(runZigroll({"--help"}).out.find("--lang LANG"), std::string::npos);
}

}  // namespace
