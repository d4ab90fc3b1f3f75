#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Trace;
class Log;

// The application around the game: quitting, addresses opened outside it
// (store pages), and the graphics quality level.
class Application {
public:
    Application(const Trace& trace, const Log& log) : trace_(trace), log_(log) {}

    void quit();
    bool quit_requested() const noexcept { return quit_requested_; }

    // Only web pages over https and store pages leave the game; anything else
    // could start an arbitrary handler on the device, so it is refused, and so
    // is an address with a space, invalid UTF-8 or anything unprintable in it.
    bool open_url(std::string_view address);
    static bool is_allowed_address(std::string_view address) noexcept;

    int quality_level() const noexcept { return quality_level_; }
    const std::vector<std::string>& quality_names() const noexcept { return quality_names_; }
    void set_quality_names(std::vector<std::string> names);
    // Out-of-range levels are clamped, as a platform's settings would.
    void set_quality_level(int level);
    // The game's own list of levels, given by its content. Only the first
    // configuration sets the starting level: a scene that carries the list
    // and is loaded again keeps the level the player has chosen since.
    void configure_quality(std::vector<std::string> names, int starting_level);

private:
    const Trace& trace_;
    const Log& log_;
    bool quit_requested_ = false;
    std::vector<std::string> quality_names_{"Low", "Medium", "High"};
    int quality_level_ = 2;
    bool quality_configured_ = false;
};

}  // namespace engine
