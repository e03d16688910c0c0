// The translation catalogues: the .po reader, plural rules, placeholders, the choice of a
// language from the locale, and the catalogues built into the game.
#include "host/texts.h"
#include "runtime/languages.h"
#include "runtime/po_catalogue.h"
#include "runtime/testing/capturing_log.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

using runtime::CapturingLog;
using runtime::PoCatalogue;

// A raw string keeps each \n as a backslash and an n, so the .po reader has to decode the escape
// itself. The blank line at the end closes the header entry, so a test can append its own entries
// directly. The rule n > 1 yields 0 or 1, which index msgstr[0] and msgstr[1].
const char* const kHeader = R"(msgid ""
msgstr ""
"Content-Type: text/plain; charset=UTF-8\n"
"Plural-Forms: nplurals=2; plural=(n > 1);\n"

)";

TEST(PoCatalogue, ReadsTextsPatternsAndPluralFormsByTheLanguagesRule) {
    CapturingLog log;
    const std::string po = std::string(kHeader) + R"(# a translator's note
#: game/somewhere.cpp
msgid "BUY"
msgstr "COMPRAR"

#, c-format
msgid "Levels %d-%d of %d"
msgstr "%3$d: de %1$d a %2$d"

msgid ""
"While you were away\n"
"You earned"
msgstr "Enquanto você estava fora\n"
"ganhou"

msgid "%d Coin"
msgid_plural "%d Coins"
msgstr[0] "%d moeda"
msgstr[1] "%d moedas"
)";
    const PoCatalogue c("pt_BR", po, "pt_BR.po", &log);
    // The message after << is evaluated only when the check fails, so front() is never called on
    // an empty list.
    EXPECT_TRUE(log.lines.empty()) << log.lines.front();
    // BUY, the Levels pattern, the two-line text and the Coin plural pair make four. The header,
    // whose msgid is empty, is not counted, and a plural entry counts once.
    EXPECT_EQ(c.size(), 4u);
    EXPECT_EQ(c.text("BUY"), "COMPRAR");
    EXPECT_EQ(c.text("While you were away\nYou earned"), "Enquanto você estava fora\nganhou");
    // Arguments are numbered in the English order: 1 is %1$d, 12 is %2$d and 30 is %3$d. The
    // translation can therefore put the total first without any change at the call.
    EXPECT_EQ(host::tr(c, "Levels %d-%d of %d", {1, 12, 30}), "30: de 1 a 12");
    // Brazilian Portuguese takes the singular for 0 and 1.
    const std::map<long long, std::string> forms{
        {0, "0 moeda"}, {1, "1 moeda"}, {2, "2 moedas"}, {1000000, "1000000 moedas"}};
    // The number is passed twice: n picks the plural form, and the list {n} fills the %d in the
    // chosen form.
    for (const auto& [n, text] : forms)
        EXPECT_EQ(host::trn(c, "%d Coin", "%d Coins", n, {n}), text) << n;
    // A text the catalogue lacks shows in English.
    EXPECT_EQ(c.text("SELL"), "SELL");
    EXPECT_EQ(host::trn(c, "%d Gem", "%d Gems", 3, {3}), "3 Gems");
}

TEST(PoCatalogue, ABrokenEntryShowsInEnglishWithALogLineAndTheRestLoads) {
    struct Case {
        const char* what;
        const char* entry;  // for the English text "X %d"
        // A part of the expected log line, enough to tell which check turned the entry down.
        const char* logged;
    };
    const Case cases[] = {
        {"an empty translation", "msgid \"X %d\"\nmsgstr \"\"\n", "no translation"},
        {"a number dropped", "msgid \"X %d\"\nmsgstr \"Y\"\n", "placeholders differ"},
        {"a number added", "msgid \"X %d\"\nmsgstr \"Y %d %d\"\n", "placeholders differ"},
        {"a text for a number", "msgid \"X %d\"\nmsgstr \"Y %s\"\n", "placeholders differ"},
        {"a position past the numbers", "msgid \"X %d\"\nmsgstr \"Y %2$d\"\n",
         "placeholders differ"},
        {"a stray percent", "msgid \"X %d\"\nmsgstr \"Y %d %\"\n", "placeholders differ"},
        {"an unclosed string", "msgid \"X %d\"\nmsgstr \"Y %d\n", "no keyword and string"},
        {"an unknown keyword", "msgid \"X %d\"\nmsgtext \"Y %d\"\n", "out of place"},
        {"a bare word", "msgid \"X %d\"\nhello\n", "no keyword and string"},
        {"plural forms too few", "msgid \"X %d\"\nmsgid_plural \"X %d\"\nmsgstr[0] \"Y %d\"\n",
         "has 1 forms, the language 2"},
        {"a plural index too high", "msgid \"X %d\"\nmsgid_plural \"X %d\"\nmsgstr[9] \"Y %d\"\n",
         "no plural form's msgstr"},
    };
    for (const Case& c : cases) {
        CapturingLog log;
        // The broken entry sits between two good ones, so the checks on A and C show that the
        // reader neither loses what came before nor swallows what follows. The unclosed string is
        // the hardest case here, as its quote must not run on into the entry for C.
        const std::string po = std::string(kHeader) + "msgid \"A\"\nmsgstr \"B\"\n\n" + c.entry +
                               "\nmsgid \"C\"\nmsgstr \"D\"\n";
        const PoCatalogue cat("xx", po, "xx.po", &log);
        EXPECT_EQ(host::tr(cat, "X %d", {7}), "X 7") << c.what;
        // Singular and plural English are the same here, so the fallback reads "X 7" whichever
        // form is picked.
        EXPECT_EQ(host::trn(cat, "X %d", "X %d", 7, {7}), "X 7") << c.what;
        EXPECT_EQ(cat.text("A"), "B") << c.what;
        EXPECT_EQ(cat.text("C"), "D") << c.what;
        // Each broken entry counts as dropped once and logs one line, even where several of its
        // lines could be at fault.
        EXPECT_EQ(cat.dropped(), 1u) << c.what;
        ASSERT_EQ(log.lines.size(), 1u) << c.what;
        EXPECT_TRUE(log.contains("xx.po:")) << log.lines[0];
        EXPECT_TRUE(log.contains(c.logged)) << c.what << ": " << log.lines[0];
        EXPECT_TRUE(log.contains("the English text shows")) << log.lines[0];
    }
}

TEST(PoCatalogue, FuzzyEntriesAndABadPluralRuleAreNotUsed) {
    CapturingLog log;
    const PoCatalogue c("xx", R"(msgid ""
msgstr "Plural-Forms: nplurals=2; plural=(n >;\n"

#, fuzzy
msgid "A"
msgstr "B"

msgid "%d C"
msgid_plural "%d Cs"
msgstr[0] "%d D"
msgstr[1] "%d Ds"
)",
                        "xx.po", &log);
    // The fuzzy mark keeps B from being used, so the lookup returns its own key.
    EXPECT_EQ(c.text("A"), "A");
    EXPECT_TRUE(log.contains("xx.po:1: the header's Plural-Forms")) << log.lines.at(0);
    // English's rule stands in.
    EXPECT_EQ(host::trn(c, "%d C", "%d Cs", 1, {1}), "1 D");
    // Zero tells the two rules apart: English (n != 1) takes the plural form for it, where the n >
    // 1 of the shared header would take the singular. The entry's own translations stay in use;
    // only the rule is replaced.
    EXPECT_EQ(host::trn(c, "%d C", "%d Cs", 0, {0}), "0 Ds");
}

TEST(PoCatalogue, EmptyOrGarbledFilesGiveEnglish) {
    for (const char* text : {"", "\n\n\n", "msgid", "\"orphan\"\n", "msgstr \"x\"\n",
                             "msgid \"a\\q\"\nmsgstr \"b\"\n", "\xff\xfe\x00garbage"}) {
        CapturingLog log;
        const PoCatalogue c("xx", text, "xx.po", &log);
        // A string with no keyword, or a msgstr with no msgid before it, must not create an entry.
        EXPECT_EQ(c.size(), 0u) << text;
        EXPECT_EQ(c.text("a"), "a");
    }
}

TEST(PluralRule, EvaluatesTheRulesOfGettextsManual) {
    struct Case {
        const char* rule;
        std::map<long long, int> forms;
    };
    // In the Polish rule, 22 ends in 2 and 22%100 >= 20, so it takes form 1. 12 also ends in 2,
    // but 12%100 is neither below 10 nor at least 20, so it falls through to form 2. In the
    // Russian rule, 11 fails the first test through n%100 != 11 and ends at form 2, while 21
    // passes it and takes form 0.
    const Case cases[] = {
        {"nplurals=2; plural=(n != 1);", {{0, 1}, {1, 0}, {2, 1}}},
        {"nplurals=2; plural=n>1;", {{0, 0}, {1, 0}, {2, 1}}},
        {"nplurals=1; plural=0;", {{0, 0}, {5, 0}}},
        // Polish and Russian, with ?: chains, && and ||.
        {"nplurals=3; plural=(n==1 ? 0 : n%10>=2 && n%10<=4 && (n%100<10 || n%100>=20) ? 1 : 2);",
         {{1, 0}, {2, 1}, {4, 1}, {5, 2}, {12, 2}, {22, 1}, {25, 2}}},
        {"nplurals=3; plural=(n%10==1 && n%100!=11 ? 0 : n%10>=2 && n%10<=4 && (n%100<10 || "
         "n%100>=20) ? 1 : 2);",
         {{1, 0}, {11, 2}, {21, 0}, {3, 1}, {13, 2}}},
        // A rule that points past its forms gives the first one.
        {"nplurals=2; plural=n;", {{0, 0}, {1, 1}, {7, 0}}},
    };
    for (const Case& c : cases) {
        std::string error;
        const auto rule = runtime::PluralRule::parse(c.rule, error);
        // ASSERT leaves the test here on a failed parse, so the loop below never dereferences an
        // empty result.
        ASSERT_TRUE(rule) << c.rule << ": " << error;
        for (const auto& [n, form] : c.forms) EXPECT_EQ(rule->formFor(n), form) << c.rule << " n=" << n;
    }
    // In order: an unclosed bracket, zero forms, no nplurals, an operator with no right operand,
    // and a variable other than n. Each must also fill in the error text.
    for (const char* bad : {"nplurals=2; plural=(n != 1;", "nplurals=0; plural=0;",
                            "plural=n;", "nplurals=2; plural=n +;", "nplurals=2; plural=m;"}) {
        std::string error;
        EXPECT_FALSE(runtime::PluralRule::parse(bad, error)) << bad;
        EXPECT_FALSE(error.empty());
    }
}

TEST(Texts, FormatsPatternsWithoutEverShowingAWrongNumber) {
    struct Case {
        const char* pattern;
        std::string out;
    };
    const Case cases[] = {
        {"LEVEL %d", "LEVEL 12"},
        {"%2$d of %1$d", "7 of 12"},
        {"%d%% and %d", "12% and 7"},
        {"%d %d %d %d", "12 7 bee %d"},  // past the arguments: left as written
        {"100% sure", "100% sure"},
        {"trailing %", "trailing %"},
        {"%x %5$d", "%x %5$d"},
    };
    // Every pattern gets the same three arguments, the last one a text. A placeholder with no
    // argument behind it, such as the fourth %d or %5$d, stays in the output as written.
    for (const Case& c : cases) EXPECT_EQ(host::formatText(c.pattern, {12, 7, "bee"}), c.out) << c.pattern;
    EXPECT_TRUE(runtime::placeholdersMatch("%d of %d", "%2$d von %1$d"));
    EXPECT_TRUE(runtime::placeholdersMatch("%s  Lv.%d", "%s  Stufe %d"));
    // Numbered and plain placeholders may not be mixed in one translation.
    EXPECT_FALSE(runtime::placeholdersMatch("%d of %d", "%1$d von %d"));
    // The count is right, but the first number would show twice and the second not at all.
    EXPECT_FALSE(runtime::placeholdersMatch("%d of %d", "%1$d von %1$d"));
}

TEST(Languages, TheLocaleChoosesTheLanguageAsGettextReadsIt) {
    struct Case {
        std::map<std::string, std::string> env;
        const char* language;
    };
    // LC_ALL wins over LC_MESSAGES, which wins over LANG. A region without its own catalogue falls
    // back on its language, so es_MX gives es and pt_PT gives pt_BR. LANGUAGE is a list tried in
    // order: in fr:de:es, fr has no catalogue, so de is taken.
    const Case cases[] = {
        {{}, "en"},
        {{{"LANG", "de_DE.UTF-8"}}, "de"},
        {{{"LANG", "es_MX.UTF-8"}}, "es"},
        {{{"LANG", "pt_PT.UTF-8"}}, "pt_BR"},
        {{{"LANG", "pt_BR"}}, "pt_BR"},
        {{{"LANG", "fr_FR.UTF-8"}}, "en"},
        {{{"LANG", "C.UTF-8"}}, "en"},
        {{{"LANG", "de_DE.UTF-8"}, {"LC_MESSAGES", "es_ES.UTF-8"}}, "es"},
        {{{"LC_MESSAGES", "es_ES.UTF-8"}, {"LC_ALL", "pt_BR.UTF-8"}}, "pt_BR"},
        {{{"LANG", "en_GB.UTF-8"}, {"LANGUAGE", "fr:de:es"}}, "de"},
        // LANGUAGE counts only where the locale is no plain "C" one.
        {{{"LANG", "C"}, {"LANGUAGE", "de"}}, "en"},
    };
    for (const Case& c : cases) {
        // Stands in for the C getenv, null for an unset name included, so the result does not
        // depend on the environment the tests run in. The pointers it returns point into c.env,
        // which outlives the call.
        const auto getenv = [&](const char* name) -> const char* {
            const auto it = c.env.find(name);
            return it == c.env.end() ? nullptr : it->second.c_str();
        };
        EXPECT_EQ(runtime::systemLanguage(getenv), c.language);
    }
    // These tags use a hyphen where locales use an underscore; pt-BR must still find pt_BR. The
    // first entry with a catalogue wins, so de is not reached.
    EXPECT_EQ(runtime::preferredLanguage({"fr-FR", "pt-BR", "de"}), "pt_BR");
    EXPECT_EQ(runtime::preferredLanguage({"ja"}), "en");
    EXPECT_EQ(runtime::preferredLanguage({}), "en");
}

TEST(Languages, EveryBuiltInCatalogueLoadsWhole) {
    for (const runtime::LanguageInfo& l : runtime::gameLanguages()) {
        CapturingLog log;
        runtime::GameTexts texts(&log);
        ASSERT_TRUE(texts.use(l.code));
        EXPECT_EQ(texts.language(), l.code);
        // Checked before the second load below, which writes to the same log.
        EXPECT_TRUE(log.lines.empty()) << l.code << ": " << log.lines.front();
        if (l.code == "en") continue;
        // Loaded again directly, since the size and the dropped count are read from the catalogue
        // itself.
        const PoCatalogue c(std::string(l.code), runtime::embeddedCatalogue(l.code), "po", &log);
        EXPECT_GT(c.size(), 100u) << l.code;
        EXPECT_EQ(c.dropped(), 0u) << l.code;
    }
    runtime::GameTexts texts(nullptr);
    // An unknown code is refused and the language in use stays as it was.
    EXPECT_FALSE(texts.use("xx"));
    EXPECT_EQ(texts.language(), "en");
    EXPECT_TRUE(texts.use("de"));
    EXPECT_EQ(texts.text("BALL SHOP"), "KUGEL-SHOP");
    // Switching back on the same object must leave no German text behind.
    EXPECT_TRUE(texts.use("en"));
    EXPECT_EQ(texts.text("BALL SHOP"), "BALL SHOP");
}

}  // namespace
