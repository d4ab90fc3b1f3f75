#include "app/live/PlayCommand.h"

#include <curses.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <string>

#include "app/Cli.h"
#include "app/live/LiveSession.h"
#include "engine/text/Escape.h"

namespace {

using Clock = std::chrono::steady_clock;

// Terminals report key presses, not releases: a stick key holds its axis
// while the key repeats, and lets go this long after the last repeat.
constexpr auto hold_time = std::chrono::milliseconds(300);
constexpr auto redraw_every = std::chrono::milliseconds(50);
constexpr int ctrl_c = 3;

struct StickKey {
    int key;
    engine::InputAxis axis;
    float value;
};

// w/s: forward and back, or throttle and brake; a/d: sideways, or steering;
// the arrows drag the look.
constexpr std::array<StickKey, 8> stick_keys{{
    {'w', engine::InputAxis::vertical, 1.0f},
    {'s', engine::InputAxis::vertical, -1.0f},
    {'a', engine::InputAxis::horizontal, -1.0f},
    {'d', engine::InputAxis::horizontal, 1.0f},
    {KEY_UP, engine::InputAxis::mouse_y, 1.0f},
    {KEY_DOWN, engine::InputAxis::mouse_y, -1.0f},
    {KEY_LEFT, engine::InputAxis::mouse_x, -1.0f},
    {KEY_RIGHT, engine::InputAxis::mouse_x, 1.0f},
}};

// The curses screen for as long as it lives.
class Screen {
public:
    Screen() {
        std::setlocale(LC_ALL, "");
        initscr();
        // Raw, so that Ctrl-C comes as a key and quits saving, as q does.
        raw();
        noecho();
        keypad(stdscr, TRUE);
        curs_set(0);
        timeout(10);
    }
    Screen(const Screen&) = delete;
    Screen& operator=(const Screen&) = delete;
    ~Screen() { endwin(); }
};

class Player {
public:
    explicit Player(LiveSession& session) : session_(session) {}

    void run() {
        Clock::time_point last = Clock::now();
        Clock::time_point drawn{};
        while (!quit_) {
            for (int key = getch(); key != ERR; key = getch()) handle(key);
            const Clock::time_point now = Clock::now();
            release_sticks(now);
            if (quit_) break;
            session_.advance(std::chrono::duration<double>(now - last).count());
            last = now;
            if (now - drawn >= redraw_every) {
                draw();
                drawn = now;
            }
            // The game quit by itself (its exit dialog) or cannot go on.
            if (session_.over()) break;
        }
    }

private:
    void handle(int key) {
        const Clock::time_point now = Clock::now();
        for (const StickKey& stick : stick_keys)
            if (stick.key == key) {
                Held& held = held_[static_cast<std::size_t>(stick.axis)];
                if (held.value != stick.value) session_.set_axis(stick.axis, stick.value);
                held = {stick.value, now + hold_time};
                return;
            }
        if (key >= '0' && key <= '9') {
            if (number_.size() < 4) number_ += static_cast<char>(key);
            return;
        }
        const SceneSnapshot shown = session_.snapshot();
        switch (key) {
            case '\n':
            case KEY_ENTER:
                press_numbered(shown);
                break;
            case KEY_BACKSPACE:
            case 127:
                if (!number_.empty()) number_.pop_back();
                break;
            case 27:
                number_.clear();
                break;
            case ' ':
                if (!shown.weapon_path.empty())
                    message_ = session_.call(shown.weapon_path + "#Weapon.fire").value_or("");
                break;
            case 'r':
                if (!shown.weapon_path.empty())
                    message_ = session_.call(shown.weapon_path + "#Weapon.reload").value_or("");
                break;
            case 'p':
                session_.set_paused(!session_.paused());
                break;
            case 'n':
                session_.step();
                break;
            case '+':
            case '=':
                session_.set_speed(session_.speed() * 2);
                break;
            case '-':
                session_.set_speed(session_.speed() / 2);
                break;
            case 'o':
                session_.set_autopilot(!shown.autopilot);
                break;
            case 'R':
                message_ = session_.restart().value_or("");
                break;
            case 'q':
            case ctrl_c:
                quit_ = true;
                break;
            default:
                break;
        }
    }

    void press_numbered(const SceneSnapshot& shown) {
        const auto buttons = shown.buttons();
        const int number = number_.empty() ? 0 : std::stoi(number_);
        number_.clear();
        if (number >= 1 && number <= static_cast<int>(buttons.size())) {
            session_.press(buttons[static_cast<std::size_t>(number - 1)]->path);
            message_.clear();
        } else {
            message_ = "no button [" + std::to_string(number) + "] on the screen";
        }
    }

    void release_sticks(Clock::time_point now) {
        for (std::size_t axis = 0; axis < held_.size(); ++axis) {
            Held& held = held_[axis];
            if (held.value == 0.0f || now < held.until) continue;
            session_.set_axis(static_cast<engine::InputAxis>(axis), 0.0f);
            held.value = 0.0f;
        }
    }

    // Writes `text` at (row, column), cut at the right edge and at `width`,
    // escaped: names from content reach the panels.
    static void put(int row, int column, const std::string& text, int width = -1) {
        const int room = COLS - column;
        if (row < 0 || row >= LINES || room <= 0) return;
        mvaddnstr(row, column, engine::escaped_line(text).c_str(), width < 0 ? room : std::min(width, room));
    }

    void draw() {
        const SceneSnapshot shown = session_.snapshot();
        erase();
        char speed[16];
        std::snprintf(speed, sizeof speed, "%gx", session_.speed());
        char time[32];
        std::snprintf(time, sizeof time, "%.2f s", shown.time);
        put(0, 0,
            "Outrider  scene " + shown.scene + "  frame " + std::to_string(shown.frame) + "  " + time + "  speed " +
                speed + (session_.paused() ? "  PAUSED" : "") + (shown.autopilot ? "  autopilot on" : ""));
        std::string status =
            "coins " + std::to_string(shown.coins) + "  vehicle coins " + std::to_string(shown.vehicle_coins);
        if (shown.hit_points) status += "  hit points " + std::to_string(static_cast<int>(*shown.hit_points));
        if (shown.weapon) status += "  weapon " + *shown.weapon;
        if (shown.player_speed) {
            char kmh[32];
            std::snprintf(kmh, sizeof kmh, "  speed %.0f km/h", *shown.player_speed * 3.6f);
            status += kmh;
        }
        put(1, 0, status);
        if (const auto file = session_.recording()) put(2, 0, "recording into " + file->string());
        if (!message_.empty())
            put(2, COLS / 2, message_);
        else if (session_.problem())
            put(2, COLS / 2, *session_.problem());

        const int prefs_column = COLS * 2 / 3;
        const int trace_rows = std::max(4, LINES / 4);
        const int body_end = LINES - trace_rows - 2;
        int row = 3;
        int number = 0;
        for (const PanelView& panel : shown.panels) {
            put(row++, 0, panel.path, prefs_column - 1);
            for (const TextView& text : panel.texts)
                put(row++, 2, "\"" + text.text + "\"  " + text.path, prefs_column - 3);
            for (const std::string& image : panel.images) put(row++, 2, "image " + image, prefs_column - 3);
            for (const TextView& gauge : panel.gauges) put(row++, 2, gauge.path + ": " + gauge.text, prefs_column - 3);
            for (const ButtonView& button : panel.buttons)
                put(row++, 2,
                    "[" + std::to_string(++number) + "] " + button.label + (button.interactable ? "" : " (disabled)"),
                    prefs_column - 3);
            if (row >= body_end) break;
        }
        row = 3;
        put(row++, prefs_column, "preferences");
        for (const PrefView& pref : shown.prefs) {
            if (row >= body_end) break;
            put(row++, prefs_column + 2, pref.key + " = " + (pref.is_int ? pref.value : "\"" + pref.value + "\""));
        }
        row = body_end;
        put(row++, 0, std::string(static_cast<std::size_t>(std::max(0, COLS)), '-'));
        for (const TraceLines::Line* line : session_.trace().tail(static_cast<std::size_t>(trace_rows)))
            put(row++, 0, line->text);
        put(LINES - 1, 0,
            (number_.empty() ? std::string("number+Enter: press") : "press [" + number_ + "] Enter") +
                "  wasd: move/drive  arrows: look  space: fire  r: reload  p: pause  n: step  +/-: speed"
                "  o: autopilot  R: restart  q: quit");
        refresh();
    }

    struct Held {
        float value = 0.0f;
        Clock::time_point until{};
    };

    LiveSession& session_;
    std::array<Held, engine::input_axis_count> held_{};
    std::string number_;
    std::string message_;  // why the last key did nothing
    bool quit_ = false;
};

}  // namespace

int play_in_terminal(const RunOptions& options, std::ostream& err) {
    const bool terminal = isatty(STDIN_FILENO) != 0 && isatty(STDOUT_FILENO) != 0;
    // Without a terminal the options are still checked, but no recording is
    // started: it would replace an earlier one with a game nobody played.
    RunOptions checked = options;
    if (!terminal) checked.record.reset();
    int code = exit_ok;
    std::unique_ptr<LiveSession> session = open_live_session(checked, "play", err, code);
    if (!session) return code;
    if (!terminal) {
        err << "outrider play: needs a terminal to play in (use outrider run for a headless run)\n";
        return exit_failure;
    }
    {
        Screen screen;
        Player(*session).run();
    }
    if (auto problem = session->quit()) {
        err << "outrider play: " << *problem << '\n';
        return exit_failure;
    }
    return exit_ok;
}
