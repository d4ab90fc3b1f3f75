/*
 * Turns parsed YAML nodes into checked C++ values, or throws an engine::ContentError that begins
 * with the node's place in the file. A caller walks a map with for_each_key, whose handlers read
 * their own node through the typed readers. Those readers check the kind of the node first, then
 * that its whole text parses, then its range, so a value that comes back needs no second check.
 * The object holds just the file name for its messages, so one reader can serve a whole file.
 */
#pragma once

#include <charconv>
#include <cmath>
#include <functional>
#include <map>
#include <string>

#include "app/scenario/NumberText.h"
#include "app/scenario/Scenario.h"
#include "engine/binding/ContentError.h"
#include "engine/binding/ContentNode.h"
#include "engine/content/YamlFile.h"

// Reads the values of a YAML file of the command line (a scenario, a player
// profile) as strictly as content: each value must be of its kind and in
// its range, and every error names the file, line and column.
class StrictReader {
public:
    explicit StrictReader(std::string file) : file_(std::move(file)) {}

    // Being [[noreturn]], it lets a reader end in a call to fail without a return after it, as
    // boolean does.
    [[noreturn]] void fail(const engine::ContentNode& node, const std::string& problem) const {
        throw engine::ContentError(engine::place(file_, node) + problem);
    }

    // Calls the handler of each key of `map`; an unknown key is an error
    // that lists the known ones.
    void for_each_key(const engine::ContentNode& map, const std::string& what,
                      const std::map<std::string, std::function<void(const engine::ContentNode&)>>& handlers,
                      engine::ContentErrors& errors) const {
        // Throws at once, as there are no keys to go through; problems with single keys go to
        // `errors` instead. A known key that is absent calls no handler and is no error here, so
        // defaults and required keys are up to the caller.
        if (!map.is_map()) fail(map, what + " is a map of keys and values");
        for (std::size_t i = 0; i < map.size(); ++i) {
            const engine::ContentNode& key = map.keys[i];
            const auto handler = handlers.find(key.text);
            if (handler == handlers.end()) {
                std::string known;
                for (const auto& [name, _] : handlers) known += (known.empty() ? "" : ", ") + name;
                errors.add(engine::place(file_, key) + "unknown key '" + key.text + "' in " + what +
                           " (known: " + known + ")");
                // The walk goes on after an unknown key, so one reading can report several of
                // them.
                continue;
            }
            errors.attempt([&] { handler->second(map.items[i]); });
        }
    }

    std::string text(const engine::ContentNode& node, const std::string& what) const {
        if (!node.is_scalar()) fail(node, what + " is a text");
        return node.text;
    }
    double seconds(const engine::ContentNode& node, const std::string& what) const {
        double value = 0;
        // The isfinite test is needed because from_chars also reads "inf" and "nan", and a NaN
        // would pass both range comparisons. "1.5" gives 1.5, while "-1" and "1.5s" fail.
        if (!node.is_scalar() || !parse(node.text, value) || !std::isfinite(value) || value < 0 || value > max_seconds)
            fail(node, what + " is a number of seconds from 0 to 1000000000, got " + shown(node));
        return value;
    }
    // A number from `low` to `high`, such as a chance from 0 to 1.
    double number(const engine::ContentNode& node, const std::string& what, double low, double high) const {
        double value = 0;
        if (!node.is_scalar() || !parse(node.text, value) || !std::isfinite(value) || value < low || value > high)
            fail(node, what + " is a number from " + shortest_text(low) + " to " + shortest_text(high) + ", got " +
                           shown(node));
        return value;
    }
    // Both bounds are allowed values, and their common type is the type parsed. With
    // std::uint32_t, "4294967296" fails as out of range rather than wrapping to 0, and "3.0" fails
    // because parsing stops at the point.
    template <class Integer>
    Integer integer(const engine::ContentNode& node, const std::string& what, Integer low, Integer high) const {
        Integer value{};
        if (!node.is_scalar() || !parse(node.text, value) || value < low || value > high)
            fail(node, what + " is a whole number from " + std::to_string(low) + " to " + std::to_string(high) +
                           ", got " + shown(node));
        return value;
    }
    bool boolean(const engine::ContentNode& node, const std::string& what) const {
        if (node.is_scalar() && node.text == "true") return true;
        if (node.is_scalar() && node.text == "false") return false;
        fail(node, what + " is true or false, got " + shown(node));
    }
    const engine::ContentNode& list(const engine::ContentNode& node, const std::string& what) const {
        if (!node.is_list()) fail(node, what + " is a list");
        return node;
    }
    static ScenarioPlace place_of(const engine::ContentNode& node) { return {node.line, node.column}; }

private:
    // Beyond any useful run.
    static constexpr double max_seconds = 1e9;

    template <class Number>
    static bool parse(const std::string& text, Number& value) {
        // from_chars accepts a number followed by other text, so the end pointer must also reach
        // the end: "12x" parses 12 but stops at the x. It takes no leading space or plus sign and
        // does not depend on the locale.
        const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
        return result.ec == std::errc{} && result.ptr == text.data() + text.size();
    }
    static std::string shown(const engine::ContentNode& node) {
        if (node.is_scalar()) return "'" + node.text + "'";
        return node.is_null() ? "nothing" : node.is_list() ? "a list" : "a map";
    }

    std::string file_;
};
