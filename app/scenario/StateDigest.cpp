/*
 * Reduces a runtime to sorted text entries that can be hashed or compared. capture_state writes
 * the entries, and state_hash and compare_states both rely on the key order of the map, so the
 * order in which objects are visited affects only the numbering of equal paths.
 */
#include "app/scenario/StateDigest.h"

#include <charconv>
#include <unordered_map>
#include <variant>

#include "app/scenario/Fnv.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/motion/RigidBody.h"
#include "engine/prefs/Prefs.h"
#include "engine/runtime/Runtime.h"
#include "engine/ui/Text.h"

namespace {

// Without a precision, to_chars gives the shortest text that reads back as the same float. Since
// states are compared as text, 0 and -0 count as different.
void append(std::string& out, float value) {
    char buffer[32];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    if (!out.empty()) out += ' ';
    out.append(buffer, end);
}

std::string numbers(std::initializer_list<float> values) {
    std::string out;
    for (const float value : values) append(out, value);
    return out;
}

}  // namespace

StateEntries capture_state(engine::Runtime& runtime) {
    StateEntries state;
    for (const auto& [key, value] : runtime.prefs().entries()) {
        // The type is part of the value, so an int 5 that became the string "5" shows up as a
        // difference.
        if (const auto* number = std::get_if<std::int32_t>(&value))
            state["pref " + key] = "int " + std::to_string(*number);
        else
            state["pref " + key] = "string " + std::get<std::string>(value);
    }
    std::unordered_map<std::string, int> seen;
    runtime.world().for_each_object([&](engine::SceneObject& object) {
        std::string path = object.path();
        // The count is kept under the plain path, before the suffix is added: three objects at "A"
        // become "A", "A[2]" and "A[3]".
        if (const int count = ++seen[path]; count > 1) path += "[" + std::to_string(count) + "]";
        state["active " + path] = object.active_self() ? "true" : "false";
        const engine::Transform& t = object.transform();
        const engine::Vec3& p = t.local_position();
        const engine::Quat& r = t.local_rotation();
        const engine::Vec3& s = t.local_scale();
        state["transform " + path] = numbers({p.x, p.y, p.z, r.x, r.y, r.z, r.w, s.x, s.y, s.z});
        if (const auto* text = object.get_component<engine::Text>()) state["text " + path] = text->text();
        if (const auto* body = object.get_component<engine::RigidBody>(); body != nullptr && body->id()) {
            const engine::Vec3 v = body->velocity();
            const engine::Vec3 w = body->angular_velocity();
            state["body " + path] = numbers({v.x, v.y, v.z, w.x, w.y, w.z});
        }
    });
    return state;
}

std::string state_hash(const StateEntries& state) {
    Fnv hash;
    for (const auto& [key, value] : state) {
        hash.add(key);
        // Separators keep "ab" with "c" apart from "a" with "bc". The length is given because a
        // view made from the literal alone would end at the zero and be empty.
        hash.add(std::string_view("\0", 1));
        hash.add(value);
        hash.add(std::string_view("\n", 1));
    }
    return hash.hex();
}

std::vector<StateDifference> compare_states(const StateEntries& expected, const StateEntries& actual) {
    std::vector<StateDifference> differences;
    auto e = expected.begin();
    auto a = actual.begin();
    // Walks both sorted maps side by side, the smaller key being the one the other side lacks. For
    // keys a, c against b, c it reports a without an actual value, b without an expected one, and
    // then compares c.
    while (e != expected.end() || a != actual.end()) {
        if (a == actual.end() || (e != expected.end() && e->first < a->first)) {
            differences.push_back({e->first, e->second, std::nullopt});
            ++e;
        } else if (e == expected.end() || a->first < e->first) {
            differences.push_back({a->first, std::nullopt, a->second});
            ++a;
        } else {
            if (e->second != a->second) differences.push_back({e->first, e->second, a->second});
            ++e;
            ++a;
        }
    }
    return differences;
}
