/*
 * Queues a player's input by unscaled time and carries it out as a run reaches those times. Text
 * is parsed and checked when it is added, so a malformed entry comes back to the caller as a
 * message and queues nothing. Accepted input goes into one of two lists sorted by time, axis
 * changes or actions, each with a cursor that parts what is done from what still waits. Each frame
 * run_due plays the due axis changes first and the due actions after them; what cannot be
 * performed ends in a warning. When the run is over, warn_unperformed reports what is left behind
 * the cursors.
 */
#include "engine/runtime/ScriptedInput.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "engine/binding/ClassInfo.h"
#include "engine/binding/ClassRegistry.h"
#include "engine/binding/NearestName.h"
#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Pressable.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/platform/AdNetworks.h"
#include "engine/platform/TouchInput.h"
#include "engine/runtime/Runtime.h"
#include "engine/trace/TraceWriters.h"

namespace engine {
namespace {

// Seconds by which an input may come early. Frame times are sums that round: ten steps of 0.1 add
// up to 0.9999999999999999, and an input set for 1 still has to fall in that frame, not the next.
constexpr double input_tolerance = 1e-9;

// The whole text has to be a number, so "5s" and an empty text fail. from_chars also reads "inf"
// and "nan", which is why the value is tested for being finite as well as for its sign.
std::optional<double> parse_time(std::string_view text) {
    double value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (result.ec != std::errc{} || result.ptr != text.data() + text.size() || !std::isfinite(value) || value < 0)
        return std::nullopt;
    return value;
}

// "5", "0.016667": seconds as the trace shows them; a time past any run's
// end ("1e+300") in its shortest form rather than in three hundred digits.
std::string seconds_text(double seconds) {
    // Written as a negation so that NaN, for which every comparison is false, takes this way out
    // too.
    if (!(std::abs(seconds) < 1e9)) return trace_number_text(seconds);
    // to_string writes six decimals: 5 becomes "5.000000", then "5." and at last "5". The point
    // stops the loop, so the zeros of "100.000000" in front of it stay.
    std::string text = std::to_string(seconds);
    while (text.back() == '0') text.pop_back();
    if (text.back() == '.') text.pop_back();
    return text;
}

// The shortest text that reads back as the same float: "0.25", "-3".
std::string value_text(float value) {
    char buffer[32];
    // to_chars writes no terminating zero; the end it returns is what bounds the string.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

// Splits "T:rest" at the first colon.
std::optional<std::pair<double, std::string_view>> split_time(std::string_view text) {
    // Only the first colon counts, so the rest may hold colons of its own. "2.5:/Canvas/Play"
    // gives 2.5 and "/Canvas/Play"; the rest is a view into the caller's text and lives no longer
    // than that.
    const auto colon = text.find(':');
    if (colon == std::string_view::npos) return std::nullopt;
    const auto time = parse_time(text.substr(0, colon));
    if (!time) return std::nullopt;
    return std::pair{*time, text.substr(colon + 1)};
}

// "expected T:/Path/To/Button, got '…'": the form of an input written with its time.
std::string expected_timed(InputKind kind, std::string_view written) {
    const char* form = kind == InputKind::press  ? "T:/Path/To/Button"
                       : kind == InputKind::call ? "T:[/Path#]Component.Method[=ARG]"
                       : kind == InputKind::axis ? "T:NAME=VALUE[@SECONDS]"
                                                 : "T:TEXT";
    return "expected " + std::string(form) + ", got '" + std::string(written) + "'";
}

// Two results must be kept apart: nullopt says the text does not fit the kind, while a default
// MethodArg says no text was given. A missing argument therefore passes for every kind, even one
// that expects a number.
std::optional<MethodArg> parse_arg(ArgKind kind, const std::optional<std::string>& text, const World& world) {
    if (!text) return MethodArg{};
    const std::string& value = *text;
    switch (kind) {
        case ArgKind::none:
            return std::nullopt;
        case ArgKind::integer: {
            std::int32_t number = 0;
            const auto result = std::from_chars(value.data(), value.data() + value.size(), number);
            // Both tests are needed: "12.5" stops at the point with no error but text left over,
            // while "3000000000" is read to its end and reported as out of range for 32 bits.
            if (result.ec != std::errc{} || result.ptr != value.data() + value.size()) return std::nullopt;
            return MethodArg{number};
        }
        case ArgKind::real: {
            float number = 0;
            const auto result = std::from_chars(value.data(), value.data() + value.size(), number);
            if (result.ec != std::errc{} || result.ptr != value.data() + value.size() || !std::isfinite(number))
                return std::nullopt;
            return MethodArg{number};
        }
        case ArgKind::boolean:
            // Only these two exact words fit; "1" or "True" is refused.
            if (value == "true") return MethodArg{true};
            if (value == "false") return MethodArg{false};
            return std::nullopt;
        case ArgKind::text:
            return MethodArg{value};
        case ArgKind::object: {
            // Looked up in the world as it is at this moment, so the result depends on when
            // parse_arg is called. add_call_at leaves this kind out for that reason, and call
            // resolves it when the action is due.
            SceneObject* target = world.find_by_path(value);
            if (target == nullptr) return std::nullopt;
            return MethodArg{target};
        }
    }
    return std::nullopt;
}

std::string call_label(const ScriptedInput::Action& action) {
    return (action.path.empty() ? "" : action.path + "#") + action.component + "." + action.method;
}

// The action as add_input takes it.
std::string text_of(const ScriptedInput::Action& action) {
    switch (action.kind) {
        case InputKind::press:
            return action.path;
        case InputKind::call:
            // The equals sign is kept for an argument that is present but empty: "Shop.Name="
            // passes an empty text, "Shop.Name" passes nothing, and each has to read back as it
            // was.
            return call_label(action) + (action.arg ? "=" + *action.arg : "");
        case InputKind::axis:
        case InputKind::ads:
        case InputKind::autopilot:
            break;
    }
    return action.arg.value_or("");
}

// How a warning names the action.
std::string description(const ScriptedInput::Action& action) {
    switch (action.kind) {
        case InputKind::press:
            return "Press of " + action.path;
        case InputKind::call:
            return "Call " + call_label(action);
        case InputKind::ads:
            return "Ad setting " + text_of(action);
        case InputKind::autopilot:
            return "Autopilot " + text_of(action);
        case InputKind::axis:
            break;
    }
    return "Input";
}

// " (the nearest button: /Canvas/Play)" for a path that is a typo of a button's.
std::string nearest_button(const World& world, const std::string& path) {
    std::vector<std::string> buttons;
    world.for_each_object([&](const SceneObject& object) {
        // An object is listed once however many of its components can be pressed: the return
        // leaves the lambda for this object only, and the walk goes on to the next.
        for (const Component* component : object.components())
            if (dynamic_cast<const Pressable*>(component) != nullptr) {
                buttons.push_back(object.path());
                return;
            }
    });
    const std::string nearest = nearest_name(path, buttons);
    return nearest.empty() ? "" : " (the nearest button: " + nearest + ")";
}

}  // namespace

// `time` and `text` are written only on success; on a message they keep what the caller had in
// them.
std::optional<std::string> ScriptedInput::split_timed(InputKind kind, std::string_view written, double& time,
                                                      std::string_view& text) {
    const auto parts = split_time(written);
    if (!parts) return expected_timed(kind, written);
    time = parts->first;
    text = parts->second;
    return std::nullopt;
}

std::optional<std::string> ScriptedInput::add_timed(InputKind kind, std::string_view written) {
    double time = 0.0;
    std::string_view text;
    // The full text travels on as `written`, so that a message about a later part still quotes the
    // time in front of it.
    if (auto problem = split_timed(kind, written, time, text)) return problem;
    return add_input(kind, time, text, written);
}

std::optional<std::string> ScriptedInput::add_input(InputKind kind, double time, std::string_view text,
                                                    std::string_view written) {
    // Callers can pass a time that never went through parse_time, so it is checked here again. A
    // NaN in a queue would break the ordering that the binary searches in insert and add rely on.
    if (!std::isfinite(time) || time < 0) return "an input's time is a number of seconds of 0 or more";
    const std::string_view shown = written.empty() ? text : written;
    switch (kind) {
        case InputKind::press:
            // A path needs its slash and at least one character after it. Whether such a button
            // exists is not asked until the press is due, since the scene may be another one by
            // then.
            if (text.size() < 2 || text.front() != '/')
                return written.empty() ? "expected /Path/To/Button, got '" + std::string(text) + "'"
                                       : expected_timed(kind, written);
            press_at(time, std::string(text));
            return std::nullopt;
        case InputKind::call:
            return add_call_at(time, text, shown);
        case InputKind::axis:
            return add_axis_at(time, text, shown);
        case InputKind::ads:
        case InputKind::autopilot: {
            // Only the shape is checked here. Whether the networks accept the setting shows when
            // perform hands it to them, and a refusal then becomes an ignored input.
            if (kind == InputKind::ads && text.find('=') == std::string_view::npos)
                return "an ad setting is NAME=VALUE, got '" + std::string(text) + "'";
            if (kind == InputKind::autopilot && text != "on" && text != "off")
                return "the autopilot is switched on or off, got '" + std::string(text) + "'";
            Action action;
            action.time = time;
            action.kind = kind;
            // Set for both kinds: perform dereferences it for an ad setting and compares it with
            // "on" for the autopilot.
            action.arg = std::string(text);
            add(std::move(action));
            return std::nullopt;
        }
    }
    return "unknown kind of input";
}

// Takes the text apart from the outside in: path, argument, then class and method.
// "/Hall/Door#Lock.Open=a.b" yields the path "/Hall/Door", the argument "a.b", the class "Lock"
// and the method "Open". Nothing is queued unless the class and the method are known.
std::optional<std::string> ScriptedInput::add_call_at(double time, std::string_view rest, std::string_view text) {
    const std::string expected = expected_timed(InputKind::call, text);
    Action action;
    action.time = time;
    action.kind = InputKind::call;
    // Only a text that starts with a slash is searched for '#', so a '#' in the argument of a call
    // without a path stays part of the argument.
    if (!rest.empty() && rest.front() == '/') {
        const auto hash = rest.find('#');
        if (hash == std::string_view::npos) return expected;
        action.path = std::string(rest.substr(0, hash));
        rest.remove_prefix(hash + 1);
    }
    // The argument is cut off before the dot is looked for. Otherwise "Shop=1.5", which names no
    // method, would be split at the dot of its number.
    const auto equals = rest.find('=');
    if (equals != std::string_view::npos) {
        action.arg = std::string(rest.substr(equals + 1));
        rest = rest.substr(0, equals);
    }
    const auto dot = rest.find('.');
    // Refuses a text with no dot, with nothing before it (".Open") and with nothing after it
    // ("Lock.").
    if (dot == std::string_view::npos || dot == 0 || dot + 1 == rest.size()) return expected;
    action.component = std::string(rest.substr(0, dot));
    action.method = std::string(rest.substr(dot + 1));
    const ClassInfo* info = runtime_.classes().find(action.component);
    if (info == nullptr) {
        const std::string nearest = runtime_.classes().nearest(action.component);
        return "unknown component class '" + action.component + "' in '" + std::string(text) + "'" +
               (nearest.empty() ? "" : "; did you mean '" + nearest + "'?");
    }
    const Method* method = info->find_method(action.method);
    if (method == nullptr) {
        std::string known;
        for (const Method* bound : info->methods()) known += (known.empty() ? "" : ", ") + bound->name;
        return action.component + " has no bound method '" + action.method + "' in '" + std::string(text) + "' (" +
               (known.empty() ? "it binds none" : "it binds " + known) + ")";
    }
    // An argument too many is an error, while a missing one is let through, here as in parse_arg.
    if (action.arg && method->arg == ArgKind::none)
        return action.component + "." + action.method + " takes no argument, in '" + std::string(text) + "'";
    // A malformed value fails here, where the caller can still say so; an
    // object path can only be looked up once the scene is there.
    if (action.arg && method->arg != ArgKind::object && !parse_arg(method->arg, action.arg, runtime_.world()))
        return action.component + "." + action.method + " takes " + std::string(to_string(method->arg)) + ", got '" +
               *action.arg + "' in '" + std::string(text) + "'";
    add(std::move(action));
    return std::nullopt;
}

// Turns one text into one or two changes. "NAME=0.25@2" at time 1 queues 0.25 at 1 and the end of
// the hold, a return to 0, at 3; without '@' only the first is queued and the value stays until
// the axis is set again.
std::optional<std::string> ScriptedInput::add_axis_at(double time, std::string_view rest, std::string_view text) {
    const std::string quoted = "'" + std::string(text) + "'";
    const auto equals = rest.find('=');
    if (equals == std::string_view::npos || equals == 0) return expected_timed(InputKind::axis, text);
    const std::string_view name = rest.substr(0, equals);
    std::string_view number = rest.substr(equals + 1);
    std::optional<double> duration;
    if (const auto at = number.find('@'); at != std::string_view::npos) {
        duration = parse_time(number.substr(at + 1));
        // parse_time accepts 0, so a hold of no length has to be refused separately.
        if (!duration || *duration <= 0.0) return "expected a hold of more than 0 seconds after '@', got " + quoted;
        number = number.substr(0, at);
    }
    const auto axis = enum_from_name<InputAxis>(name);
    if (!axis)
        return "unknown axis '" + std::string(name) + "' in " + quoted + " (the axes are " + TouchInput::axis_names() +
               ")";
    float value = 0.0f;
    const auto parsed = std::from_chars(number.data(), number.data() + number.size(), value);
    if (parsed.ec != std::errc{} || parsed.ptr != number.data() + number.size() || !std::isfinite(value))
        return "expected a finite number as the value of " + std::string(name) + ", got " + quoted;
    // Counted up before use, so the first setting is number 1 and 0 stays free to mean that
    // nothing holds the axis. Both changes carry the same number, by which move_axis knows whose
    // hold is ending.
    const std::size_t setting = ++settings_;
    insert({time, *axis, value, setting, false});
    if (duration) insert({time + *duration, *axis, 0.0f, setting, true});
    return std::nullopt;
}

void ScriptedInput::insert(AxisChange change) {
    // At the same time, settings come before the ends of holds: a hold that
    // ends as another setting begins is taken over, not set to 0 first.
    const auto earlier = [](const AxisChange& a, const AxisChange& b) {
        return a.time < b.time || (a.time == b.time && !a.ends_hold && b.ends_hold);
    };
    // The search begins at the cursor, so a change queued with a time already past lands among
    // those still waiting, not among those done, where it would never be played. upper_bound puts
    // it behind its equals, which keeps ties in the order given.
    const auto at = std::upper_bound(axis_changes_.begin() + static_cast<std::ptrdiff_t>(next_axis_),
                                     axis_changes_.end(), change, earlier);
    axis_changes_.insert(at, change);
}

// The kind is left at its default, which is a press.
void ScriptedInput::press_at(double time, std::string path) {
    Action action;
    action.time = time;
    action.path = std::move(path);
    add(std::move(action));
}

// Keeps the waiting part of the list sorted by time, with ties in the order they were added. As in
// insert, the part before the cursor is never touched, so input that comes late is performed at
// the next chance.
void ScriptedInput::add(Action action) {
    const auto at = std::upper_bound(actions_.begin() + static_cast<std::ptrdiff_t>(next_), actions_.end(), action.time,
                                     [](double time, const Action& queued) { return time < queued.time; });
    actions_.insert(at, std::move(action));
}

// Both loops look at the list size again on each turn, so an action that queues another one due by
// now sees it performed in this same call. An axis change queued by an action waits for the next
// call, because the axis loop is over by then.
void ScriptedInput::run_due() {
    const double now = runtime_.time().unscaled_time();
    // Copies: what an input sets off may queue more input, which can move the lists.
    while (next_axis_ < axis_changes_.size() && axis_changes_[next_axis_].time <= now + input_tolerance) {
        // The cursor moves on before the change is played: anything queued meanwhile is then
        // inserted behind it, and this one is not played twice.
        const AxisChange change = axis_changes_[next_axis_++];
        move_axis(change);
    }
    while (next_ < actions_.size() && actions_[next_].time <= now + input_tolerance) {
        const Action action = actions_[next_++];
        perform(action);
    }
}

// Plays a change unless it is the end of a hold that a later setting has taken over. If setting 1
// holds an axis from 0 to 2 and setting 2 sets it at 1, the end at 2 finds 2 as the holder and is
// dropped without the listener hearing of it.
void ScriptedInput::move_axis(const AxisChange& change) {
    std::size_t& holder = setting_holding_[static_cast<std::size_t>(change.axis)];
    if (change.ends_hold && holder != change.setting) return;
    // The end of a hold frees the axis; a setting claims it, with or without an end of its own.
    holder = change.ends_hold ? 0 : change.setting;
    if (listener_ != nullptr)
        listener_->performed(InputKind::axis, std::string(to_string(change.axis)) + "=" + value_text(change.value));
    runtime_.touch_input().set_axis(change.axis, change.value);
}

// Moves both cursors to the end of their lists, so empty() is true afterwards and a second call
// logs nothing.
void ScriptedInput::warn_unperformed() {
    const std::string end = " ignored: the run ended at " + seconds_text(runtime_.time().unscaled_time()) + " s";
    // A hold that outlasts the run is no loss: only settings that never came are.
    for (; next_axis_ < axis_changes_.size(); ++next_axis_) {
        const AxisChange& change = axis_changes_[next_axis_];
        if (!change.ends_hold)
            runtime_.log().warning("Axis " + std::string(to_string(change.axis)) + "=" + value_text(change.value) +
                                   " at " + seconds_text(change.time) + " s" + end);
    }
    for (; next_ < actions_.size(); ++next_) {
        const Action& action = actions_[next_];
        runtime_.log().warning(description(action) + " at " + seconds_text(action.time) + " s" + end);
    }
}

void ScriptedInput::perform(const Action& action) {
    // Told before the outcome is known, so an input that turns out to be ignored has been reported
    // as performed too.
    if (listener_ != nullptr) listener_->performed(action.kind, text_of(action));
    switch (action.kind) {
        case InputKind::press:
            press(action);
            break;
        case InputKind::call:
            call(action);
            break;
        case InputKind::ads:
            if (auto problem = runtime_.ads().configure(*action.arg)) ignore(action, *problem);
            break;
        case InputKind::autopilot:
            // Any argument other than "on", or none, switches it off.
            runtime_.set_autopilot(action.arg == "on");
            break;
        case InputKind::axis:
            break;  // axes move through their own list
    }
}

void ScriptedInput::ignore(const Action& action, const std::string& why) {
    runtime_.log().warning(description(action) + " ignored: " + why);
    // The time passed on is the one the input was set for, not that of the frame, which may be a
    // little later.
    if (ignored_listener_ != nullptr) ignored_listener_->ignored(action.kind, action.time, text_of(action), why);
}

void ScriptedInput::press(const Action& action) {
    // Traced before the lookup, so a press that finds nothing still shows in the trace.
    runtime_.trace().emit("press", {{"path", action.path}});
    SceneObject* target = runtime_.world().find_by_path(action.path);
    if (target == nullptr) {
        ignore(action, "no such object" + nearest_button(runtime_.world(), action.path));
        return;
    }
    // The first component that can be pressed decides alone: if it refuses, the press is ignored
    // even when another one follows on the same object. An empty refusal means that it takes the
    // press.
    for (const auto& component : target->components()) {
        auto* pressable = dynamic_cast<Pressable*>(component);
        if (pressable == nullptr) continue;
        const std::string refusal = pressable->refuses_press();
        if (!refusal.empty()) {
            ignore(action, refusal);
            return;
        }
        runtime_.world().call(*component, "press", [&] { pressable->press(); });
        return;
    }
    ignore(action, "it has no button");
}

void ScriptedInput::call(const Action& action) {
    const std::string label = call_label(action);
    runtime_.trace().emit("call", {{"target", label}});
    const auto ignored = [&](const std::string& why) { ignore(action, why); };
    // Looked up again although add_call_at has checked both, because add takes a ready-made action
    // without any check. A method that was found also implies a class, so `info` can be
    // dereferenced below.
    const ClassInfo* info = runtime_.classes().find(action.component);
    const Method* method = info == nullptr ? nullptr : info->find_method(action.method);
    if (method == nullptr) {
        ignored("no such method");
        return;
    }
    Component* receiver = nullptr;
    // Without a path the world picks the receiver by class. If that finds none, a second search
    // that takes in inactive objects only serves to give a more exact reason; what it finds is
    // never called.
    if (action.path.empty()) {
        receiver = runtime_.world().find_component_of_class(*info);
        // The player cannot reach what is hidden; say so rather than "none".
        if (receiver == nullptr)
            if (const Component* hidden = runtime_.world().find_component_of_class(*info, true)) {
                ignored("every " + action.component + " in the scene is on an inactive object, such as " +
                        hidden->object().path());
                return;
            }
    } else if (SceneObject* target = runtime_.world().find_by_path(action.path)) {
        // An object without the component and a path that leads to no object both leave the
        // receiver null and end in the same warning.
        receiver = target->get_component(*info);
    }
    if (receiver == nullptr) {
        ignored("no such component in the scene");
        return;
    }
    // Parsed from its text at the time of the call, when an object path can be resolved in the
    // current scene. For the other kinds a text checked on adding gives its value here.
    const std::optional<MethodArg> arg = parse_arg(method->arg, action.arg, runtime_.world());
    if (!arg) {
        ignored("argument '" + action.arg.value_or("") + "' is not " + std::string(to_string(method->arg)));
        return;
    }
    runtime_.world().call(*receiver, method->name, [&] { method->call(*receiver, *arg); });
}

}  // namespace engine
