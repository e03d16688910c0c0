// The languages the game is shown in, their catalogues (po/<code>.po, built into the program)
// and the choice among them: the player's own pick, else the system's locale (LANGUAGE,
// LC_ALL, LC_MESSAGES, LANG, as gettext reads them; navigator.languages in a browser), else
// English, the source text.
#pragma once

#include "host/log.h"
#include "host/texts.h"
#include "runtime/po_catalogue.h"

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace runtime {

// The languages are host::kLanguages.
using LanguageInfo = host::Language;
inline std::span<const LanguageInfo> gameLanguages() { return host::kLanguages; }
inline bool isGameLanguage(std::string_view code) { return host::isLanguage(code); }

// The text of po/<code>.po as built into the program; empty for English and unknown codes.
std::string_view embeddedCatalogue(std::string_view language);

// The game's language for a locale name ("de_DE.UTF-8", "pt-BR", "es", "C"); empty when none
// fits (English speakers get English that way too).
std::string_view languageForLocale(std::string_view locale);

// The game's language for the environment's locale variables, read through `getenv`; "en"
// when none names a language the game has.
std::string_view systemLanguage(const std::function<const char*(const char*)>& getenv);

// The first of a browser's preferred languages the game has; "en" when none.
std::string_view preferredLanguage(const std::vector<std::string>& preferred);

// The catalogue the game shows: one language at a time, read from its built-in .po text when
// chosen (a broken entry is logged there and shows in English).
class GameTexts final : public host::Texts {
public:
    // `log` may be null; it must outlive this.
    explicit GameTexts(host::Log* log) : log_(log) {}
    ~GameTexts() override;

    std::string_view language() const override { return language_; }
    std::string_view text(std::string_view english) const override {
        return catalogue_ ? catalogue_->text(english) : english;
    }
    std::string_view plural(std::string_view english, std::string_view englishPlural,
                            std::int64_t n) const override {
        return catalogue_ ? catalogue_->plural(english, englishPlural, n)
                          : (n == 1 ? english : englishPlural);
    }
    bool use(std::string_view language) override;

private:
    host::Log* log_;
    std::string language_ = "en";
    std::unique_ptr<PoCatalogue> catalogue_;
};

}  // namespace runtime
