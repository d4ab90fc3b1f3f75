// The localization package over small content folders written per test.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>

#include "engine/binding/ClassRegistry.h"
#include "engine/binding/ContentError.h"
#include "engine/classes/BuiltinClasses.h"
#include "engine/content/ContentLibrary.h"
#include "engine/core/World.h"
#include "engine/localization/Localization.h"
#include "engine/prefs/Prefs.h"
#include "engine/runtime/Runtime.h"
#include "engine/runtime/RuntimeOptions.h"
#include "engine/trace/TraceWriters.h"
#include "engine/ui/Text.h"

namespace {

using Files = std::map<std::string, std::string>;

// Built on first use and then shared by every test, so it outlives each Game made with it.
const engine::ClassRegistry& builtin_classes() {
    static const engine::ClassRegistry registry = [] {
        engine::ClassRegistry made;
        engine::register_builtin_classes(made);
        return made;
    }();
    return registry;
}

// The three terms cover the three outcomes: title is in both tables, music only in the English
// one, and nowhere in neither. Hidden starts inactive, so its text can be checked when it is
// activated after a change of language.
const char* const Scene = R"(
- name: Title
  components: [{ Text: { text: Designed } }, { LocalizedText: { term: title } }]
- name: Hidden
  active: false
  components: [Text, { LocalizedText: { term: music } }]
- name: Unknown
  components: [{ Text: { text: Designed } }, { LocalizedText: { term: nowhere } }]
)";

// Two languages; Spanish is still missing "music".
Files two_languages() {
    return {{"localization/languages.yaml", "languages: [English, Spanish]\n"},
            {"localization/English.yaml", "title: Settings\nmusic: Music\n"},
            {"localization/Spanish.yaml", "title: Ajustes\n"}};
}

// A content folder with one scene, Menu, in a fresh temporary directory.
class Content {
public:
    explicit Content(const Files& files) {
        // mkdtemp replaces the X's in place, so the pattern has to be a writable string, and it
        // then holds the real path.
        std::string pattern = (std::filesystem::temp_directory_path() / "outrider-l10n-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make a temporary directory");
        root_ = pattern;
        // Written before the given files, so a test could replace either of these by passing its
        // own.
        write("build.yaml", "scenes: [Menu]\n");
        write("scenes/Menu.yaml", Scene);
        for (const auto& [name, text] : files) write(name, text);
    }
    // A copy would remove the same folder a second time, perhaps while the other still used it.
    Content(const Content&) = delete;
    Content& operator=(const Content&) = delete;
    ~Content() {
        // With an error code remove_all reports failure without throwing a filesystem error, which
        // must not leave a destructor.
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }
    const std::filesystem::path& root() const noexcept { return root_; }

private:
    // Parent folders are made as needed, so the name "localization/English.yaml/inside" turns
    // English.yaml into a directory, which one malformed case relies on. The temporary stream
    // closes at the end of its statement, so the text is on disk before anything reads it.
    void write(const std::string& name, const std::string& text) const {
        std::filesystem::create_directories((root_ / name).parent_path());
        std::ofstream(root_ / name) << text;
    }
    std::filesystem::path root_;
};

struct Game {
    explicit Game(const std::filesystem::path& root, engine::RuntimeOptions options = {})
        : content(root, builtin_classes()), runtime(content, std::move(options)) {
        // The writer is added once the runtime exists, so nothing traced while it was being built
        // is recorded.
        runtime.trace().add_writer(trace);
    }
    // A stored choice goes into the preferences before boot, so the language is already chosen
    // when the scene's texts first appear.
    void open(const std::string& stored = "") {
        if (!stored.empty()) runtime.prefs().set_string(engine::Localization::preference_key, stored);
        runtime.boot("Menu");
        runtime.run(std::nullopt, 1);
    }
    engine::Localization& localization() { return engine::Localization::of(runtime); }
    // Expects the path to name an object that has a Text.
    std::string text(const std::string& path) {
        return runtime.world().find_by_path(path)->get_component<engine::Text>()->text();
    }
    std::size_t warnings(std::string_view about) const {
        return trace.matching({R"("level":"warning")", about}).size();
    }

    // Must stay declared before the runtime, which is constructed from it; members are built in
    // declaration order whatever the initializer list says.
    engine::ContentLibrary content;
    engine::Runtime runtime;
    engine::RecordingTraceWriter trace;
};

TEST(Localization, TheFirstListedLanguageIsCurrentUntilAChoiceIsStored) {
    Content files(two_languages());
    Game fresh(files.root());
    fresh.open();
    EXPECT_EQ(fresh.localization().languages(), (std::vector<std::string>{"English", "Spanish"}));
    EXPECT_EQ(fresh.localization().current_language(), "English");
    EXPECT_EQ(fresh.text("/Title"), "Settings");

    Game chosen(files.root());
    chosen.open("Spanish");
    EXPECT_EQ(chosen.localization().current_language(), "Spanish");
    EXPECT_EQ(chosen.text("/Title"), "Ajustes");

    // A stored language that is no longer listed falls back to the first one, with a single
    // warning that names it.
    Game dropped(files.root());
    dropped.open("Klingon");
    EXPECT_EQ(dropped.localization().current_language(), "English");
    EXPECT_EQ(dropped.warnings("Klingon"), 1u);
}

TEST(Localization, AChangeRelocalizesTextsStoresSavesAndIsRecordedOnce) {
    Content files(two_languages());
    // Kept inside the temporary folder, so it disappears with it.
    const std::filesystem::path prefs = files.root() / "prefs.yaml";
    engine::RuntimeOptions options;
    options.prefs_file = prefs;
    Game game(files.root(), options);
    game.open();
    // Drops what booting recorded, so the counts below cover only the change of language.
    game.trace.clear();

    EXPECT_TRUE(game.localization().set_current_language("Spanish"));
    // No frame is stepped after the change, so active texts must be updated within the call
    // itself.
    EXPECT_EQ(game.text("/Title"), "Ajustes");
    EXPECT_EQ(game.text("/Unknown"), "Designed") << "a term no table has leaves the text";
    // This object was inactive during both the boot and the change, so its text has to be
    // localized on activation, in the language current by then.
    game.runtime.world().find_by_path("/Hidden")->set_active(true);
    EXPECT_EQ(game.text("/Hidden"), "Music") << "a term the table lacks comes from the default language";
    EXPECT_EQ(game.trace.events("language").size(), 1u);
    EXPECT_EQ(game.trace.events("prefs.saved").size(), 1u);

    // Choosing the current language again still succeeds, but records no second event.
    EXPECT_TRUE(game.localization().set_current_language("Spanish"));
    EXPECT_EQ(game.trace.events("language").size(), 1u) << "the current language changes nothing";

    EXPECT_FALSE(game.localization().set_current_language("spanish")) << "names are exact";
    EXPECT_EQ(game.localization().current_language(), "Spanish");

    // A separate Prefs reads the file again, so a choice kept only in the game's memory would
    // fail. Its own trace and log keep the reading out of the game's record.
    engine::Trace quiet;
    engine::Log log(quiet);
    engine::Prefs reread(prefs, quiet, log);
    reread.load();
    EXPECT_EQ(reread.get_string(engine::Localization::preference_key), "Spanish");
}

TEST(Localization, ContentWithoutTablesHasNoLanguagesAndLeavesTextsAlone) {
    // The folder still has its scene list and scene and lacks only the localization files, so boot
    // must succeed without them.
    Content files({});
    Game game(files.root());
    game.open();
    EXPECT_TRUE(game.localization().languages().empty());
    EXPECT_EQ(game.localization().current_language(), "");
    EXPECT_EQ(game.text("/Title"), "Designed");
    EXPECT_FALSE(game.localization().set_current_language("English"));
    EXPECT_EQ(game.warnings("English"), 1u);
}

TEST(Localization, MalformedTablesAreContentErrorsAtTheirPlace) {
    // Each case pairs its files with a part of the expected message. Places are line and column
    // counted from 1: the second English in "languages: [English, English]" starts at column 22,
    // and the list in "title: [a, b]" at column 8.
    const std::vector<std::pair<Files, std::string>> cases{
        {{{"localization/languages.yaml", "languages: English\n"}}, "languages.yaml:1:1: expected { languages:"},
        {{{"localization/languages.yaml", "languages: [English, English]\n"}, {"localization/English.yaml", ""}},
         "languages.yaml:1:22: language listed twice: English"},
        {{{"localization/languages.yaml", "languages: [../English]\n"}}, "expected a language name"},
        {{{"localization/languages.yaml", "languages: [English]\n"}}, "English.yaml: cannot be read"},
        {{{"localization/languages.yaml", "languages: [English]\n"}, {"localization/English.yaml", "title: [a, b]\n"}},
         "English.yaml:1:8: expected term: text"},
        {{{"localization/languages.yaml", "languages: [English]\n"}, {"localization/English.yaml", ""}},
         "English.yaml: expected a map { term: text } with at least one term"},
        {{{"localization/languages.yaml", "languages: [English]\n"}, {"localization/English.yaml/inside", ""}},
         "English.yaml: cannot be read: a directory, not a regular file"},
    };
    for (const auto& [tables, message] : cases) {
        Content files(tables);
        Game game(files.root());
        // Only this request is inside the try, so a content error from building the game would
        // fail the test. There is no boot, because asking for the localization must be enough to
        // read the tables.
        try {
            engine::Localization::of(game.runtime);
            ADD_FAILURE() << "accepted: " << message;
        } catch (const engine::ContentError& error) {
            // Only a part is searched for, since the temporary folder's name differs in every run.
            EXPECT_NE(std::string(error.what()).find(message), std::string::npos) << error.what();
        }
    }
}

}  // namespace
