#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Runtime;

// The game's texts in several languages, and the language the player reads
// them in. The tables come from the content folder:
//     localization/languages.yaml   languages: [English, Spanish, …]   (the first is the default)
//     localization/<Language>.yaml  { term: text, … }   one per listed language
// A content folder without localization/ has no languages: texts keep what
// the scene gives them. The player's choice is kept in the preferences under
// preference_key and every LocalizedText follows it.
class Localization {
public:
    static constexpr std::string_view preference_key = "Localization.Language";

    // The runtime's package. The tables and the stored choice are read on
    // first use, which comes from the scenes and so after boot has loaded
    // the preferences; a malformed table throws ContentError.
    static Localization& of(Runtime& runtime);

    explicit Localization(Runtime& runtime);

    const std::vector<std::string>& languages() const noexcept { return languages_; }
    bool supports(std::string_view language) const noexcept;
    // "" when the content has no languages.
    const std::string& current_language() const noexcept { return current_; }
    // Makes `language` current: the choice is stored and saved, recorded as
    // {"event":"language","name":…}, and every active LocalizedText shows
    // its term in it. Choosing the current language changes nothing; an
    // unsupported one is refused with a warning. False when refused.
    bool set_current_language(std::string_view language);

    // `term` in the current language, else in the default language (a table
    // still being translated); nothing when neither has it.
    std::optional<std::string> translate(std::string_view term) const;
    // The languages whose table lacks `term`, in the order they are listed.
    std::vector<std::string> languages_without(std::string_view term) const;

private:
    using Table = std::map<std::string, std::string, std::less<>>;

    void load();
    void localize_all() const;

    Runtime& runtime_;
    std::vector<std::string> languages_;
    std::map<std::string, Table, std::less<>> tables_;
    std::string current_;
};

}  // namespace engine
