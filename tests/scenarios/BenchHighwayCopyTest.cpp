#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sstream>
#include <string>

#include "app/ContentCommands.h"
#include "tests/TestRuntime.h"

namespace {

// A scene's objects as `outrider inspect --format json` shows them.
nlohmann::json inspected(const std::filesystem::path& content) {
    std::ostringstream out, err;
    EXPECT_EQ(inspect_scene(content, "Town_Highway", true, out, err), 0) << err.str();
    return nlohmann::json::parse(out.str());
}

nlohmann::json& field(nlohmann::json& object, const std::string& type, const std::string& name) {
    for (auto& component : object["components"])
        if (component["class"] == type) return component["fields"][name]["value"];
    ADD_FAILURE() << object["path"] << " has no " << type;
    static nlohmann::json none;
    return none;
}

// Blanks what the copy scales: the lanes, the road's width, the recovery
// area and the pools' lists.
void blank_scaled(nlohmann::json& object) {
    const std::string path = object["path"];
    if (path == "/Lanes") object["children"] = nlohmann::json::array();
    if (path.starts_with("/Road Ring/Segment")) object["transform"]["scale"] = nullptr;
    if (path == "/Spawner")
        for (const char* name : {"areaMin", "areaMax", "lanes"}) field(object, "VehicleRecovery", name) = nullptr;
    if (path == "/Traffic")
        for (const char* name : {"trafficCars", "trafficCarsSpawnLines"}) field(object, "TrafficPooling", name) = nullptr;
    if (path == "/Coins")
        for (const char* name : {"coins", "trafficCarsSpawnLines"}) field(object, "CoinsPooling", name) = nullptr;
    for (auto& child : object["children"]) blank_scaled(child);
}

nlohmann::json& root(nlohmann::json& roots, const std::string& path) {
    for (auto& object : roots)
        if (object["path"] == path) return object;
    ADD_FAILURE() << "no " << path;
    static nlohmann::json none;
    return none;
}

// The benchmark's copy of the town highway must stay the game's scene, its
// pools at the benchmark's counts: anything the game changes in the scene
// and the copy does not follow shows here.
TEST(BenchHighwayCopy, IsTheGamesTownHighwayWithItsPoolsAndLanesScaled) {
    nlohmann::json game = inspected(testing_support::game_content());
    nlohmann::json copy = inspected(OUTRIDER_BENCH_CONTENT "/town_highway");
    EXPECT_EQ(field(root(copy, "/Traffic"), "TrafficPooling", "trafficCars").size(), 500u);
    EXPECT_EQ(field(root(copy, "/Coins"), "CoinsPooling", "coins").size(), 2000u);
    EXPECT_EQ(root(copy, "/Lanes")["children"].size(), 30u);
    EXPECT_EQ(field(root(copy, "/Traffic"), "TrafficPooling", "trafficCarsSpawnLines").size(), 30u);
    ASSERT_EQ(game.size(), copy.size());
    for (std::size_t i = 0; i < game.size(); ++i) {
        blank_scaled(game[i]);
        blank_scaled(copy[i]);
        EXPECT_EQ(game[i].dump(1), copy[i].dump(1)) << game[i]["path"];
    }
}

}  // namespace
