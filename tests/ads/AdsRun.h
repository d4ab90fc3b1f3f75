/*
 * Starts the ads test data in a known state, with the networks configured before the first scene
 * boots, and turns the recorded trace into calls, messages and frame numbers that tests can
 * compare.
 */
#pragma once

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "ads/GoogleAdMobController.h"
#include "core/PrefKeys.h"
#include "engine/platform/AdNetworks.h"
#include "engine/prefs/Prefs.h"
#include "engine/runtime/SceneManager.h"
#include "tests/TestRuntime.h"
#include "tests/TraceBodies.h"

namespace ads_test {

using testing_support::bodies;
using testing_support::body;

// Reads the number after the first colon, so the frame must be the line's first field. Pass the
// raw trace line: on the result of body() the first value is text and stoll throws.
inline std::int64_t frame_of(const std::string& line) { return std::stoll(line.substr(line.find(':') + 1)); }

// The ads fixture, started in its first scene (a facade, no wallet) with
// 100 coins in the store and the given --ads settings.
struct AdsRun : testing_support::TestRuntime {
    explicit AdsRun(const std::vector<std::string_view>& settings = {}, const std::filesystem::path& prefs_file = {})
        : TestRuntime(testing_support::test_data("ads"), default_options(prefs_file)) {
        configure_ads(settings);
        boot("Start");
        runtime.prefs().set_int(keys::HightScore, 100);
        frames(1);
    }

    GoogleAdMobController& facade() { return GoogleAdMobController::Instance(runtime).checked(); }
    void load(const std::string& scene) {
        // The load is only requested here; the frame after it completes it.
        runtime.scenes().load_async(scene);
        frames(1);
    }
    // The SDK calls recorded since the last clear, without stamps.
    std::vector<std::string> ad_calls() const { return testing_support::bodies(trace.events("ad")); }
    std::vector<std::string> log_messages() const {
        std::vector<std::string> messages;
        for (const std::string& line : trace.events("log")) {
            const std::string key = R"("message":")";
            const auto start = line.find(key) + key.size();
            // Cuts up to the last quote of the line, so the message must be its last string;
            // trailing spaces are kept.
            messages.push_back(line.substr(start, line.rfind('"') - start));
        }
        return messages;
    }
    std::int32_t stored_coins() { return runtime.prefs().get_int(keys::HightScore, 0); }
};

}  // namespace ads_test
