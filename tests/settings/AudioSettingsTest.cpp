// The sound and music switches, the playlist and the night ambience, over
// the settings fixture.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>
#include <unistd.h>

#include "core/PrefKeys.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Time.h"
#include "engine/prefs/Prefs.h"
#include "engine/runtime/SceneManager.h"
#include "settings/Soundtracks.h"
#include "tests/TraceBodies.h"
#include "tests/settings/SettingsHarness.h"

namespace {

using settings_test::SettingsRuntime;

// Each test opens a small scene, works it through stored preferences, button presses and elapsed
// frames, and reads the outcome from the preferences, the scene's objects and the trace. The trace
// matters most where order or number counts, since it shows every play, pause and write and not
// just the final state. Tests about a scene's start must store their values before opening it. The
// fixture serves tests that need one default runtime; the others build their own.
constexpr const char* SoundButton = "/Canvas/Settings/Sound";
constexpr const char* MusicButton = "/Canvas/Settings/Music";

// Built anew for each test, so no preference, scene or trace line carries over. It opens no scene
// itself, which leaves a test free to store values first.
struct AudioSettings : ::testing::Test {
    SettingsRuntime game;

    // The fallback text makes a key that was never written differ from one that holds an empty
    // string.
    std::string stored(std::string_view key) { return game.runtime.prefs().get_string(key, "<missing>"); }
    bool shown(const std::string& path) { return game.object(path).active_self(); }
    bool listening() { return game.component<engine::AudioListener>("/Main Camera").enabled(); }
    engine::AudioSource& music() { return game.component<engine::AudioSource>("/Music"); }
    // The closing quote after the path keeps "/Music" from also matching a longer path that begins
    // with it. The result keeps trace order, so a list compared with it checks order and number
    // together.
    std::vector<std::string> audio(const std::string& path) {
        return game.bodies({R"("event":"audio")", "\"path\":\"" + path + "\""});
    }
};

TEST(AudioSettingsFirstStart, WritesBothSwitchesAsTrueAndSavesAtOnce) {
    // The process id keeps test processes that run at the same time off each other's file.
    const std::filesystem::path file = std::filesystem::temp_directory_path() / ("outrider-settings-first-start-" + std::to_string(::getpid()) + ".yaml");
    // A file left by an earlier process with the same id would already hold both keys, and this
    // would be no first start.
    std::filesystem::remove(file);
    engine::RuntimeOptions options;
    options.prefs_file = file;
    {
        // The block ends this runtime before the file is read back below.
        SettingsRuntime game(options);
        game.open("Settings");
        std::vector<std::string> writes;
        // Writes and saves are gathered into one list in trace order, so that a save shows up
        // behind the write it belongs to; two saves after both writes would fail.
        for (const std::string& line : game.trace.lines())
            if (line.find(R"("key":"MusicOn")") != std::string::npos ||
                line.find(R"("key":"SoundOn")") != std::string::npos ||
                line.find(R"("event":"prefs.saved")") != std::string::npos)
                writes.push_back(testing_support::body(line));
        EXPECT_EQ(writes, (std::vector<std::string>{
                              R"({"event":"pref","key":"MusicOn","value":"True"})", R"({"event":"prefs.saved"})",
                              R"({"event":"pref","key":"SoundOn","value":"True"})", R"({"event":"prefs.saved"})"}));
        EXPECT_TRUE(game.object("/Canvas/Settings/Sound/On").active_self());
        EXPECT_FALSE(game.object("/Canvas/Settings/Sound/Off").active_self());
        EXPECT_TRUE(game.object("/Canvas/Settings/Music/On").active_self());
        EXPECT_FALSE(game.object("/Canvas/Settings/Music/Off").active_self());
        EXPECT_TRUE(game.component<engine::AudioSource>("/Music").is_playing());
        EXPECT_TRUE(game.problems().empty()) << game.trace.text();
    }
    // Read back through a separate Prefs with its own trace and log. No scene is opened on it, so
    // the values can only come from the file.
    engine::Trace trace;
    engine::Log log(trace);
    engine::Prefs reread(file, trace, log);
    reread.load();
    EXPECT_EQ(reread.get_string(keys::MusicOn), keys::True);
    EXPECT_EQ(reread.get_string(keys::SoundOn), keys::True);
    std::filesystem::remove(file);
    std::filesystem::remove(file.string() + ".bak");
}

// The match is exact: another case or a leading space is enough to lose the "False", and even "0"
// ends up as "True".
TEST(AudioSettingsStart, KeepsFalseAndTurnsEveryOtherValueIntoTrue) {
    const std::vector<std::pair<std::string, std::string>> cases{
        {"False", "False"}, {"True", "True"}, {"true", "True"}, {"FALSE", "True"}, {" False", "True"}, {"0", "True"}};
    for (const auto& [before, after] : cases) {
        SettingsRuntime run;
        run.runtime.prefs().set_string(keys::SoundOn, before);
        run.runtime.prefs().set_string(keys::MusicOn, before);
        run.open("Settings");
        EXPECT_EQ(run.runtime.prefs().get_string(keys::SoundOn), after) << "stored \"" << before << "\"";
        EXPECT_EQ(run.runtime.prefs().get_string(keys::MusicOn), after) << "stored \"" << before << "\"";
    }
}

TEST_F(AudioSettings, TheSoundButtonSwitchesTheStoredTextIndicatorsAndListeners) {
    game.open("Settings");
    game.press(SoundButton);
    EXPECT_EQ(stored(keys::SoundOn), "False");
    EXPECT_FALSE(shown("/Canvas/Settings/Sound/On"));
    EXPECT_TRUE(shown("/Canvas/Settings/Sound/Off"));
    EXPECT_FALSE(listening()) << "sound off silences the whole scene";
    EXPECT_TRUE(music().is_playing()) << "the music goes on, unheard: its listener is off";

    game.frames(3);
    EXPECT_FALSE(listening()) << "and stays off every frame";

    game.press(SoundButton);
    EXPECT_EQ(stored(keys::SoundOn), "True");
    EXPECT_TRUE(shown("/Canvas/Settings/Sound/On"));
    EXPECT_FALSE(shown("/Canvas/Settings/Sound/Off"));
    EXPECT_TRUE(listening());
    // One event for each press: neither the opening with sound on nor the three frames in between
    // add another.
    EXPECT_EQ(game.bodies({R"("event":"listener")"}),
              (std::vector<std::string>{R"({"event":"listener","path":"/Main Camera","enabled":false})",
                                        R"({"event":"listener","path":"/Main Camera","enabled":true})"}));
    // The first "True" comes from opening the scene with nothing stored, the other two from the
    // presses.
    EXPECT_EQ(game.bodies({R"("event":"pref")", R"("key":"SoundOn")"}),
              (std::vector<std::string>{R"({"event":"pref","key":"SoundOn","value":"True"})",
                                        R"({"event":"pref","key":"SoundOn","value":"False"})",
                                        R"({"event":"pref","key":"SoundOn","value":"True"})"}));
}

TEST_F(AudioSettings, SoundStoredOffSilencesTheSceneFromItsFirstFrame) {
    game.runtime.prefs().set_string(keys::SoundOn, "False");
    game.open("Settings");
    EXPECT_FALSE(listening());
    EXPECT_FALSE(shown("/Canvas/Settings/Sound/On"));
    EXPECT_TRUE(shown("/Canvas/Settings/Sound/Off"));
}

TEST_F(AudioSettings, TheMusicButtonPausesAndRestartsTheMenuMusic) {
    game.open("Settings");
    game.press(MusicButton);
    EXPECT_EQ(stored(keys::MusicOn), "False");
    EXPECT_FALSE(shown("/Canvas/Settings/Music/On"));
    EXPECT_TRUE(shown("/Canvas/Settings/Music/Off"));
    // A frame is run before the pause is checked, while the restart below is checked straight
    // after its press.
    game.frames(1);
    EXPECT_FALSE(music().is_playing());
    EXPECT_TRUE(listening()) << "music off leaves the sound on";

    game.press(MusicButton);
    EXPECT_EQ(stored(keys::MusicOn), "True");
    EXPECT_TRUE(music().is_playing());
    EXPECT_EQ(audio("/Music"),
              (std::vector<std::string>{R"({"event":"audio","path":"/Music","call":"play","clip":"MenuTheme"})",
                                        R"({"event":"audio","path":"/Music","call":"pause","clip":"MenuTheme"})",
                                        R"({"event":"audio","path":"/Music","call":"play","clip":"MenuTheme"})"}));
}

TEST_F(AudioSettings, MusicStoredOffIsPausedInTheFirstFrame) {
    game.runtime.prefs().set_string(keys::MusicOn, "False");
    game.open("Settings");
    EXPECT_FALSE(music().is_playing());
    // The source starts playing before the switch pauses it, so both calls are expected, in this
    // order, by the time the scene is open.
    EXPECT_EQ(audio("/Music"),
              (std::vector<std::string>{R"({"event":"audio","path":"/Music","call":"play","clip":"MenuTheme"})",
                                        R"({"event":"audio","path":"/Music","call":"pause","clip":"MenuTheme"})"}));
}

// The values are stored after the scene has started, so the correction made at the start is
// already past. They equal neither "True" nor "False", and a press then changes neither text nor
// indicators.
TEST_F(AudioSettings, AValueOfTheWrongCaseMakesBothSwitchesDoNothingUntilTheNextStart) {
    game.open("Settings");
    game.press(SoundButton);  // sound off: a clear state to hold
    game.runtime.prefs().set_string(keys::SoundOn, "true");
    game.runtime.prefs().set_string(keys::MusicOn, "false");
    // Drops what the opening, the first press and the two stores have traced, so that the empty
    // lists below speak of the next presses only.
    game.trace.clear();
    game.press(SoundButton);
    game.press(MusicButton);
    game.frames(2);
    EXPECT_EQ(stored(keys::SoundOn), "true");
    EXPECT_EQ(stored(keys::MusicOn), "false");
    EXPECT_TRUE(game.bodies({R"("event":"pref")"}).empty()) << game.trace.text();
    EXPECT_TRUE(game.bodies({R"("event":"active")"}).empty()) << game.trace.text();
    // The listener stays off although the text reads "true", and the music plays on although its
    // text reads "false": both hold their last state.
    EXPECT_FALSE(listening());
    EXPECT_TRUE(music().is_playing());

    // A reload runs the start again, which turns both texts into "True", even the one that read
    // "false".
    game.runtime.scenes().reload();
    game.frames(2);
    EXPECT_EQ(stored(keys::SoundOn), "True");
    EXPECT_EQ(stored(keys::MusicOn), "True");
}

TEST_F(AudioSettings, ThePlaylistPlaysItsClipsInOrderAndWraps) {
    game.open("Settings");
    game.run(9.0);  // A 2 s, B 3 s, C 1.5 s: A, B, C, A again at 6.5 s, B at 8.5 s
    std::vector<std::string> clips;
    for (const std::string& line : audio("/Playlist")) {
        EXPECT_NE(line.find(R"("call":"play")"), std::string::npos) << line;
        // The 8 skips the characters of "clip":" with its quotes, and the 6 is the length of names
        // such as TrackA.
        clips.push_back(line.substr(line.find(R"("clip":")") + 8, 6));
    }
    EXPECT_EQ(clips, (std::vector<std::string>{"TrackA", "TrackB", "TrackC", "TrackA", "TrackB"}));
    // Five plays have begun by now, yet the number stands at 2: it wraps along with the clips.
    EXPECT_EQ(game.component<Soundtracks>("/Playlist").no, 2);
}

TEST_F(AudioSettings, ASecondPlaylistGivesWayAndAOneClipPlaylistRepeats) {
    game.open("TwoPlaylists");
    EXPECT_EQ(game.runtime.world().find_by_path("/Newcomer"), nullptr);
    ASSERT_NE(Soundtracks::Instance(game.runtime), nullptr);
    EXPECT_EQ(Soundtracks::Instance(game.runtime), &game.component<Soundtracks>("/Playlist"));
    // Five seconds hold three starts of the 2-second TrackA, at 0, 2 and 4 s; the next would come
    // at 6 s.
    game.run(5.0);
    EXPECT_TRUE(game.bodies({R"("path":"/Newcomer")", R"("event":"audio")"}).empty());
    const std::string play = R"({"event":"audio","path":"/Playlist","call":"play","clip":"TrackA"})";
    EXPECT_EQ(audio("/Playlist"), (std::vector<std::string>{play, play, play}));
}

TEST(AmbientSounds, WolfEvery100sAndOwlEvery140sStartOncePerMatchingSecond) {
    SettingsRuntime game;
    game.open("Night");
    // 700 is the first multiple of both 100 and 140 after 0, so one second more takes in a start
    // that both sounds share, at frame 42000 with 60 frames to the second.
    game.run(701.0);
    // The frame, not only the second: game time must not drift from the
    // frame count, or a sound due at second 100 starts a frame late.
    auto frames = [&](const std::string& path) {
        std::vector<long long> found;
        const std::regex frame(R"("frame":([0-9]+))");
        // Takes whole trace lines here, because the bodies used elsewhere come without the frame
        // number.
        for (const std::string& line : game.trace.matching({R"("event":"audio")", "\"path\":\"" + path + "\""})) {
            EXPECT_NE(line.find(R"("call":"play")"), std::string::npos) << line;
            std::smatch match;
            if (std::regex_search(line, match, frame)) found.push_back(std::stoll(match[1]));
        }
        return found;
    };
    EXPECT_EQ(frames("/Ambient/Wolf"), (std::vector<long long>{0, 6000, 12000, 18000, 24000, 30000, 36000, 42000}));
    EXPECT_EQ(frames("/Ambient/Owl"), (std::vector<long long>{0, 8400, 16800, 25200, 33600, 42000}));
}

// With time scale 0 the game time stays within a second in which the wolf is due, so every frame
// of these two seconds meets the condition. The single event shows that it counts once, and the
// source is not stopped by the freeze.
TEST(AmbientSounds, AFrozenGameDoesNotRestartTheSound) {
    SettingsRuntime game;
    game.open("Night");
    game.runtime.time().set_time_scale(0.0f);
    game.run(2.0);
    EXPECT_EQ(game.bodies({R"("event":"audio")", R"("path":"/Ambient/Wolf")"}).size(), 1u);
    EXPECT_TRUE(game.component<engine::AudioSource>("/Ambient/Wolf").is_playing());
}

}  // namespace
