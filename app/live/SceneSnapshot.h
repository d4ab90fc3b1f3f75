#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/live/ScreenLayout.h"
#include "engine/math/Vec3.h"

namespace engine {
class Runtime;
}

// A footprint on the ground plane, seen from above: a polygon in world X and
// Z, or a circle.
struct ShapeView {
    std::vector<engine::Vec3> corners;  // a polygon when not empty (y left at 0)
    engine::Vec3 center;                // a circle's
    float radius = 0.0f;
    bool trigger = false;
    bool is_static = false;
};

// An object of the world that stands somewhere: not a UI element.
struct ObjectView {
    std::string path;
    std::string tag;
    std::string layer;
    engine::Vec3 position;
    engine::Vec3 forward;
    std::vector<std::string> components;  // class names, in the object's order
    std::vector<ShapeView> shapes;
    std::optional<engine::Vec3> destination;  // a navigation agent's, while it has a path
    std::vector<engine::Vec3> route;          // the corners of its walk there, the last its end
    bool camera = false;                      // the main camera
};

struct ButtonView {
    std::string path;
    std::string label;  // its first text, or its name
    bool interactable = true;
};

struct TextView {
    std::string path;
    std::string text;
    std::string label;  // the text under its object's name, as the page shows it: "Coins: 250"
};

// A screen of UI as the player sees it: what is visible under one object.
struct PanelView {
    std::string path;
    std::vector<TextView> texts;
    std::vector<std::string> images;  // "path: sprite"
    std::vector<TextView> gauges;     // sliders and dropdowns: "0.95 of 0 to 1", "choice 2"
    std::vector<ButtonView> buttons;
};

struct PrefView {
    std::string key;
    std::string value;
    bool is_int = false;
};

// What is there to see of the game at one instant, for the live front ends.
struct SceneSnapshot {
    std::string scene;
    std::int64_t frame = 0;
    double time = 0.0;
    double time_scale = 1.0;
    bool autopilot = false;
    std::vector<ObjectView> objects;
    std::vector<PanelView> panels;
    // The visible UI as the player's screen lays it out.
    std::vector<WidgetView> screen;
    // The border of the navigation mesh's walkable ground, edge by edge.
    std::vector<std::pair<engine::Vec3, engine::Vec3>> navigation_outline;
    // The commando wallet's balance (the scene's, else the stored one) and
    // the vehicle coins.
    std::int32_t coins = 0;
    std::int32_t vehicle_coins = 0;
    std::optional<float> hit_points;    // the shooter player's, in a mission
    std::optional<std::string> weapon;  // "Carbine 23/30"
    std::string weapon_path;            // the weapon in hand, for fire and reload
    // The speed of the player's rigid body (a vehicle), in metres a second.
    std::optional<float> player_speed;
    std::vector<PrefView> prefs;
    // The screen the cameras project onto, in pixels.
    int screen_width = 0;
    int screen_height = 0;
    // Where the main camera shows the player: x and y on the viewport from
    // the bottom left, z the distance in front.
    std::optional<engine::Vec3> player_on_screen;

    // Every visible button, in the order the panels show them: the numbers a
    // front end gives them.
    std::vector<const ButtonView*> buttons() const;
};

SceneSnapshot take_snapshot(engine::Runtime& runtime);
