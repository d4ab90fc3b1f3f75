/*
 * Turns a scene snapshot and recent trace events into the JSON text the live view's server sends
 * to its page. Small helpers each build the value for one object, panel or widget, and
 * snapshot_json moves their arrays into a single object and prints it. Optional values are mostly
 * left out when unset instead of being written as null, so a reader must test for the key. The
 * trace skips the JSON library and is joined as text.
 */
#include "app/live/SnapshotJson.h"

#include <nlohmann/json.hpp>

namespace {

using nlohmann::json;

json point(const engine::Vec3& p) { return json::array({p.x, p.y, p.z}); }

// Shapes are built first and moved in. A destination or route appears only when the object has
// one.
json object_json(const ObjectView& object) {
    json shapes = json::array();
    for (const ShapeView& shape : object.shapes) {
        json view{{"trigger", shape.trigger}, {"static", shape.is_static}};
        // A shape without corners is round and goes out as center and radius. Otherwise its
        // corners go out as [x, z] pairs without the height, so the corner (1, 5, 2) becomes [1,
        // 2]. The keys present tell a reader which kind it is.
        if (shape.corners.empty()) {
            view["center"] = point(shape.center);
            view["radius"] = shape.radius;
        } else {
            json corners = json::array();
            for (const engine::Vec3& corner : shape.corners) corners.push_back(json::array({corner.x, corner.z}));
            view["corners"] = std::move(corners);
        }
        shapes.push_back(std::move(view));
    }
    json made{{"path", object.path},
              {"tag", object.tag},
              {"layer", object.layer},
              {"position", point(object.position)},
              {"forward", point(object.forward)},
              {"components", object.components},
              {"shapes", std::move(shapes)},
              {"camera", object.camera}};
    if (object.destination) made["destination"] = point(*object.destination);
    if (!object.route.empty()) {
        json route = json::array();
        for (const engine::Vec3& corner : object.route) route.push_back(point(corner));
        made["route"] = std::move(route);
    }
    return made;
}

json panel_json(const PanelView& panel) {
    json texts = json::array();
    for (const TextView& text : panel.texts) texts.push_back({{"path", text.path}, {"text", text.text}, {"label", text.label}});
    json buttons = json::array();
    for (const ButtonView& button : panel.buttons)
        buttons.push_back({{"path", button.path}, {"label", button.label}, {"interactable", button.interactable}});
    json gauges = json::array();
    // A gauge is held as a TextView, and its text goes out under "value" as a string.
    for (const TextView& gauge : panel.gauges) gauges.push_back({{"path", gauge.path}, {"value", gauge.text}, {"label", gauge.label}});
    return {{"path", panel.path},
            {"texts", std::move(texts)},
            {"images", panel.images},
            {"gauges", std::move(gauges)},
            {"buttons", std::move(buttons)}};
}

// The rectangle is always written as left, top, width, height; the other keys depend on what the
// widget shows. The flags "slider" and "button" are written only when true, so a missing one means
// false.
json widget_json(const WidgetView& widget) {
    json made{{"path", widget.path}, {"rect", json::array({widget.left, widget.top, widget.width, widget.height})}};
    if (widget.text) {
        made["text"] = *widget.text;
        made["font_size"] = widget.font_size;
        made["alignment"] = widget.alignment;
    }
    if (widget.image) {
        made["image"] = *widget.image;
        // The color goes out only beside an image, so a widget with text alone carries none.
        made["color"] = json::array({widget.color.r, widget.color.g, widget.color.b, widget.color.a});
    }
    // Shared by two kinds: the filled part of an image, or a slider's position in its range.
    if (widget.image || widget.slider) made["fill"] = widget.fill;
    if (widget.slider) made["slider"] = true;
    if (widget.choice) made["choice"] = *widget.choice;
    if (widget.button) {
        made["button"] = true;
        made["interactable"] = widget.interactable;
    }
    return made;
}

}  // namespace

// The result is a single line: dump with -1 adds no line breaks and escapes those inside strings.
// The server relies on this, as it puts the text into one "data:" line of an event stream.
std::string snapshot_json(const SceneSnapshot& snapshot, const SessionState& session) {
    json objects = json::array();
    for (const ObjectView& object : snapshot.objects) objects.push_back(object_json(object));
    json panels = json::array();
    for (const PanelView& panel : snapshot.panels) panels.push_back(panel_json(panel));
    json screen = json::array();
    for (const WidgetView& widget : snapshot.screen) screen.push_back(widget_json(widget));
    json prefs = json::array();
    for (const PrefView& pref : snapshot.prefs)
        prefs.push_back({{"key", pref.key}, {"value", pref.value}, {"int", pref.is_int}});
    json outline = json::array();
    // Each edge is flattened to four numbers seen from above: from (1, 0, 2) to (3, 0, 4) becomes
    // [1, 2, 3, 4].
    for (const auto& [from, to] : snapshot.navigation_outline) outline.push_back({from.x, from.z, to.x, to.z});
    // "screen" holds the size in pixels, while the elements of snapshot.screen go out as
    // "widgets". "recording" and "problem" are always present, as empty strings when there is
    // nothing to tell.
    json made{{"scene", snapshot.scene},
              {"navigation", std::move(outline)},
              {"frame", snapshot.frame},
              {"time", snapshot.time},
              {"time_scale", snapshot.time_scale},
              {"autopilot", snapshot.autopilot},
              {"paused", session.paused},
              {"speed", session.speed},
              {"over", session.over},
              {"recording", session.recording},
              {"problem", session.problem},
              {"coins", snapshot.coins},
              {"vehicle_coins", snapshot.vehicle_coins},
              {"objects", std::move(objects)},
              {"panels", std::move(panels)},
              {"prefs", std::move(prefs)},
              {"screen", json::array({snapshot.screen_width, snapshot.screen_height})},
              {"widgets", std::move(screen)}};
    if (snapshot.hit_points) made["hit_points"] = *snapshot.hit_points;
    if (snapshot.weapon) made["weapon"] = *snapshot.weapon;
    if (!snapshot.weapon_path.empty()) made["weapon_path"] = snapshot.weapon_path;
    if (snapshot.player_speed) made["player_speed"] = *snapshot.player_speed;
    if (snapshot.player_on_screen) made["player_on_screen"] = point(*snapshot.player_on_screen);
    // Texts come from content and the game: whatever bytes they hold, the
    // page gets valid JSON.
    return made.dump(-1, ' ', false, json::error_handler_t::replace);
}

// Each line's json must be an object with at least one member, because its opening brace is
// dropped and a comma put before the rest. Number 7 with {"a":1} becomes {"n":7,"a":1}. No lines
// give [].
std::string trace_json(const std::vector<const TraceLines::Line*>& lines) {
    std::string out = "[";
    for (const TraceLines::Line* line : lines) {
        // Longer than the opening bracket means that an event was already written, so a comma is
        // due.
        if (out.size() > 1) out += ',';
        // The trace's own JSON, valid whatever the game wrote, with its number in front.
        out += "{\"n\":" + std::to_string(line->number) + ',';
        out.append(line->json, 1);
    }
    out += ']';
    return out;
}
