/*
 * Checks AudioSource and AudioListener through their playback state and the lines they leave in
 * the trace. Media boots the scene and runs one frame before each test body, so sources that play
 * on awake are already sounding. Tests then move game time with game.run and compare the recorded
 * calls of one object at a time. A call that changes nothing, or that is refused, is expected to
 * leave no audio line.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Time.h"
#include "tests/TestRuntime.h"
#include "tests/TraceBodies.h"

namespace {

using testing_support::test_data;
using testing_support::TestRuntime;

using testing_support::body;

// The Media scene, loaded and started; /Speaker holds the 0.5 s Click.
struct Media : TestRuntime {
    Media() : TestRuntime(test_data("widgets")) {
        boot("Media");
        frames(1);
    }
    engine::AudioSource& speaker() { return component<engine::AudioSource>("/Speaker"); }
    std::vector<std::string> audio_events(const std::string& path) {
        std::vector<std::string> seen;
        // The pattern includes the closing quote of the path, so an object whose path merely
        // starts with the same text is not picked up. Without the path, the automatic play of
        // /Jingle would turn up among the lines of /Speaker.
        for (const std::string& line : trace.matching({R"("event":"audio")", "\"path\":\"" + path + "\""}))
            seen.push_back(body(line));
        return seen;
    }
};

// The clip lasts 0.5 s. The run counts 0.25 s, then nothing while time is frozen, then 0.2 s to
// reach 0.45 s, and 0.1 s more to pass the end.
TEST(AudioSource, PlaysForTheClipLengthOfGameTime) {
    Media game;
    engine::AudioSource& speaker = game.speaker();
    EXPECT_FALSE(speaker.is_playing()) << "play_on_awake is off";
    speaker.play();
    game.run(0.25);
    EXPECT_TRUE(speaker.is_playing());
    EXPECT_NEAR(speaker.time(), 0.25, 1e-9);

    // Three seconds at scale 0 would outlast the clip many times over if the source counted
    // unscaled time.
    game.runtime.time().set_time_scale(0.0f);
    game.run(3.0);
    EXPECT_TRUE(speaker.is_playing()) << "a frozen game holds its sounds";
    EXPECT_NEAR(speaker.time(), 0.25, 1e-9);

    game.runtime.time().set_time_scale(1.0f);
    game.run(0.2);
    EXPECT_TRUE(speaker.is_playing());
    game.run(0.1);
    EXPECT_FALSE(speaker.is_playing());
    // Ending resets the position to exactly 0 instead of leaving it at the clip's length.
    EXPECT_EQ(speaker.time(), 0.0);
    speaker.stop();
    EXPECT_EQ(game.audio_events("/Speaker"),
              (std::vector<std::string>{R"({"event":"audio","path":"/Speaker","call":"play","clip":"Click"})"}))
        << "stopping a clip that has ended changes nothing the player hears";
}

TEST(AudioSource, PauseHoldsThePlaceAndUnPauseGoesOnFromIt) {
    Media game;
    engine::AudioSource& speaker = game.speaker();
    speaker.play();
    // 0.2 s play before the pause, and the 1.0 s spent paused does not count. After un_pause, 0.25
    // s leads to 0.45 s, still inside the clip, and 0.1 s more passes its end.
    game.run(0.2);
    speaker.pause();
    EXPECT_FALSE(speaker.is_playing());
    game.run(1.0);
    EXPECT_NEAR(speaker.time(), 0.2, 1e-9);
    speaker.un_pause();
    EXPECT_TRUE(speaker.is_playing());
    game.run(0.25);
    EXPECT_TRUE(speaker.is_playing());
    game.run(0.1);
    EXPECT_FALSE(speaker.is_playing());

    // Stopping a paused clip is recorded, and it drops the held place. The un_pause that follows
    // has nothing to resume, so it neither plays nor leaves a line.
    speaker.play();
    speaker.pause();
    speaker.stop();
    speaker.un_pause();
    EXPECT_FALSE(speaker.is_playing());
    EXPECT_EQ(game.audio_events("/Speaker"),
              (std::vector<std::string>{
                  R"({"event":"audio","path":"/Speaker","call":"play","clip":"Click"})",
                  R"({"event":"audio","path":"/Speaker","call":"pause","clip":"Click"})",
                  R"({"event":"audio","path":"/Speaker","call":"un_pause","clip":"Click"})",
                  R"({"event":"audio","path":"/Speaker","call":"play","clip":"Click"})",
                  R"({"event":"audio","path":"/Speaker","call":"pause","clip":"Click"})",
                  R"({"event":"audio","path":"/Speaker","call":"stop","clip":"Click"})",
              }));
}

TEST(AudioSource, LoopingClipPlaysOnAndWrapsItsTime) {
    Media game;
    engine::AudioSource& speaker = game.speaker();
    speaker.set_loop(true);
    speaker.play();
    // 1.2 s is two full rounds of the 0.5 s clip plus 0.2 s, and that remainder is the expected
    // position.
    game.run(1.2);
    EXPECT_TRUE(speaker.is_playing());
    EXPECT_NEAR(speaker.time(), 0.2, 1e-6);
}

// Each activation calls for a new play line, while the silence caused by deactivation is not
// recorded, so two plays stand next to each other without a stop.
TEST(AudioSource, PlayOnAwakePlaysOnEveryEnableAndDeactivationSilences) {
    Media game;
    engine::AudioSource& jingle = game.component<engine::AudioSource>("/Jingle");
    EXPECT_TRUE(jingle.is_playing());
    jingle.object().set_active(false);
    EXPECT_FALSE(jingle.is_playing());
    jingle.object().set_active(true);
    EXPECT_TRUE(jingle.is_playing());
    EXPECT_EQ(game.audio_events("/Jingle"), (std::vector<std::string>{
                                                R"({"event":"audio","path":"/Jingle","call":"play","clip":"Click"})",
                                                R"({"event":"audio","path":"/Jingle","call":"play","clip":"Click"})",
                                            }));
}

TEST(AudioSource, MuteVolumeAndOneShotsAreRecorded) {
    Media game;
    engine::AudioSource& speaker = game.speaker();
    // The value is clamped to 1, which the volume already is, so there is no change to record. The
    // second set_mute below is left out for the same reason.
    speaker.set_volume(4.0f);  // already at the top of 0..1
    speaker.set_volume(0.25f);
    speaker.set_mute(true);
    speaker.set_mute(true);
    speaker.play_one_shot(game.content.assets().audio("Theme"));
    EXPECT_FALSE(speaker.is_playing()) << "a one-shot is not the source's clip";
    EXPECT_EQ(game.audio_events("/Speaker"),
              (std::vector<std::string>{
                  R"({"event":"audio","path":"/Speaker","call":"volume","value":0.25})",
                  R"({"event":"audio","path":"/Speaker","call":"mute","value":true})",
                  R"({"event":"audio","path":"/Speaker","call":"one_shot","clip":"Theme"})",
              }));
}

// Each play is refused for one cause only: first the inactive object, then, with the object active
// again, the missing clip. That makes two warnings, and no audio line for either.
TEST(AudioSource, PlayWithoutAClipOrWhileInactiveWarns) {
    Media game;
    engine::AudioSource& speaker = game.speaker();
    speaker.object().set_active(false);
    speaker.play();
    speaker.object().set_active(true);
    speaker.set_clip(nullptr);
    speaker.play();
    EXPECT_FALSE(speaker.is_playing());
    EXPECT_EQ(game.trace.matching({R"("level":"warning")", "AudioSource on /Speaker"}).size(), 2u);
    EXPECT_TRUE(game.audio_events("/Speaker").empty());
}

TEST(AudioListener, EnabledChangesByCodeAreRecordedButNotTheLoadedState) {
    Media game;
    auto& listener = game.component<engine::AudioListener>("/Camera");
    // Loading the scene must not count as a change, so the trace starts without listener lines.
    EXPECT_TRUE(game.trace.events("listener").empty());
    listener.set_enabled(false);
    // Already disabled, so this repeat leaves no line.
    listener.set_enabled(false);
    listener.set_enabled(true);
    std::vector<std::string> seen;
    for (const std::string& line : game.trace.events("listener")) seen.push_back(body(line));
    EXPECT_EQ(seen, (std::vector<std::string>{
                        R"({"event":"listener","path":"/Camera","enabled":false})",
                        R"({"event":"listener","path":"/Camera","enabled":true})",
                    }));
}

}  // namespace
