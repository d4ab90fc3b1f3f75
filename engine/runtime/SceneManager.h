#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Runtime;

// Loads scenes of the build list by name or index. A load is asynchronous:
// the request returns at once and the switch happens at the start of a later
// frame, replacing every object not kept across loads.
class SceneManager {
public:
    explicit SceneManager(Runtime& runtime) : runtime_(runtime) {}

    // An unknown name or index is logged as an error and changes nothing.
    void load_async(std::string_view name);
    void load_async(int build_index);
    void reload();

    const std::string& current_name() const noexcept { return current_name_; }
    int current_index() const noexcept { return current_index_; }
    int scene_count() const noexcept;
    std::optional<int> index_of(std::string_view name) const;
    bool load_pending() const noexcept { return pending_.has_value(); }
    // The first scene that failed to build, with the reason; the game stays
    // in the scene it was in, and a headless run ends.
    const std::optional<std::string>& load_failure() const noexcept { return load_failure_; }

    // Frame step: performs a requested switch.
    void switch_if_due();

private:
    void request(int index);

    Runtime& runtime_;
    std::string current_name_;
    int current_index_ = -1;
    std::optional<int> pending_;
    std::optional<std::string> load_failure_;
    std::int64_t requested_in_frame_ = 0;
};

}  // namespace engine
