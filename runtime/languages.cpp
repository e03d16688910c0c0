#include "runtime/languages.h"

#include <cctype>

namespace runtime {

std::string_view languageForLocale(std::string_view locale) {
    // language[_territory][.codeset][@modifier], or a browser's language-territory.
    locale = locale.substr(0, locale.find_first_of(".@"));
    const std::string_view lang = locale.substr(0, locale.find_first_of("_-"));
    std::string lower;
    for (char c : lang) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lower == "en") return "en";
    if (lower == "de") return "de";
    if (lower == "es") return "es";
    // Portuguese from anywhere reads the Brazilian catalogue sooner than English.
    if (lower == "pt") return "pt_BR";
    return {};
}

std::string_view systemLanguage(const std::function<const char*(const char*)>& getenv) {
    const auto value = [&](const char* name) -> std::string_view {
        const char* v = getenv(name);
        return v ? std::string_view(v) : std::string_view();
    };
    // The locale that messages follow: the first of LC_ALL, LC_MESSAGES, LANG that is set.
    std::string_view locale = value("LC_ALL");
    if (locale.empty()) locale = value("LC_MESSAGES");
    if (locale.empty()) locale = value("LANG");
    // gettext reads LANGUAGE's list first, unless the locale is the plain "C" one.
    if (!locale.empty() && locale != "C" && locale != "POSIX") {
        std::string_view list = value("LANGUAGE");
        while (!list.empty()) {
            const auto colon = list.find(':');
            const std::string_view one = list.substr(0, colon);
            if (const auto l = languageForLocale(one); !l.empty()) return l;
            list = colon == std::string_view::npos ? std::string_view() : list.substr(colon + 1);
        }
    }
    const auto l = languageForLocale(locale);
    return l.empty() ? std::string_view("en") : l;
}

std::string_view preferredLanguage(const std::vector<std::string>& preferred) {
    for (const std::string& p : preferred)
        if (const auto l = languageForLocale(p); !l.empty()) return l;
    return "en";
}

GameTexts::~GameTexts() = default;

bool GameTexts::use(std::string_view language) {
    if (!isGameLanguage(language)) return false;
    if (language == language_) return true;
    if (language == "en") {
        catalogue_.reset();
    } else {
        catalogue_ = std::make_unique<PoCatalogue>(std::string(language), embeddedCatalogue(language),
                                                   "po/" + std::string(language) + ".po", log_);
    }
    language_ = std::string(language);
    return true;
}

}  // namespace runtime
