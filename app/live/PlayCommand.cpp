/*
 * Lets a person play in a terminal through curses. Player::run() loops over four steps: it handles
 * the waiting keys, lets go of stick keys that stopped repeating, advances the session by the time
 * gone by, and redraws when a redraw is due. Keys act on the LiveSession, and the screen is drawn
 * from its snapshots and trace, so Player itself keeps just the state of the keyboard and the
 * view. play_in_terminal() opens the session first, closes the screen before it ends the session,
 * and turns the outcome into an exit code.
 */
#include "app/live/PlayCommand.h"

#include <curses.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <map>
#include <string>

#include "app/Cli.h"
#include "app/live/LiveSession.h"
#include "engine/text/Escape.h"

namespace {

using Clock = std::chrono::steady_clock;

// Terminals report key presses, not releases: a stick key holds its axis
// while the key repeats, and lets go this long after the last repeat.
constexpr auto hold_time = std::chrono::milliseconds(300);
// Drawing runs at most 20 times a second, while the loop itself turns faster to keep frames and
// keys on time.
constexpr auto redraw_every = std::chrono::milliseconds(50);
constexpr int ctrl_c = 3;

// A key that pushes one axis to a fixed value; two keys may share an axis, with opposite values.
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
    // The locale is set before initscr() so that curses takes text in the user's encoding.
    // keypad() makes an arrow key arrive as one KEY_ code. timeout(10) has getch() wait up to 10
    // ms and then return ERR, which paces the loop in run() without a sleep. The -1 in the colour
    // pairs is the terminal's own background, which use_default_colors() allows.
    Screen() {
        std::setlocale(LC_ALL, "");
        initscr();
        // Raw, so that Ctrl-C comes as a key and quits saving, as q does.
        raw();
        noecho();
        keypad(stdscr, TRUE);
        curs_set(0);
        timeout(10);
        if (has_colors()) {
            start_color();
            use_default_colors();
            init_pair(log_info, COLOR_BLUE, -1);
            init_pair(log_warning, COLOR_YELLOW, -1);
            init_pair(log_error, COLOR_RED, -1);
        }
    }
    // The colour pairs of the trace's log lines, by level.
    static constexpr short log_info = 1, log_warning = 2, log_error = 3;
    // One owner of the terminal: a copy would call endwin() a second time.
    Screen(const Screen&) = delete;
    Screen& operator=(const Screen&) = delete;
    ~Screen() { endwin(); }
};

// Borrows the session, which must outlive it; the caller ends the session after run() returns.
class Player {
public:
    explicit Player(LiveSession& session) : session_(session) {}

    // Runs until the player quits or the session is over. The time since the last pass includes
    // waiting for keys and drawing, so the game keeps up with the clock.
    void run() {
        Clock::time_point last = Clock::now();
        Clock::time_point drawn{};
        while (!quit_) {
            // Takes all waiting keys before any frame runs, so their inputs go into the next
            // frame.
            for (int key = getch(); key != ERR; key = getch()) handle(key);
            const Clock::time_point now = Clock::now();
            // Done before advance(), so the frames about to run already see the axis at zero.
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
    // Stick keys and digits are dealt with first and return early; the other keys get a snapshot
    // of the game as it stands.
    void handle(int key) {
        const Clock::time_point now = Clock::now();
        for (const StickKey& stick : stick_keys)
            if (stick.key == key) {
                Held& held = held_[static_cast<std::size_t>(stick.axis)];
                // A repeat of the same key only moves the deadline on; without this test each
                // repeat would queue another axis input. Going from w to s changes the value from
                // 1 to -1 at once, with no zero between.
                if (held.value != stick.value) session_.set_axis(stick.axis, stick.value);
                held = {stick.value, now + hold_time};
                return;
            }
        if (key >= '0' && key <= '9') {
            // Four digits at most, so std::stoi() in press_numbered() stays far inside an int;
            // further digits are ignored.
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
                // Without a weapon the key does nothing. A call that is accepted returns nothing,
                // so value_or("") also clears an older message.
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
                // The session clamps the result: from 1 the steps up are 2, 4 and 8, and there it
                // stays; down, they are 0.5 and 0.25.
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
            case 'x':
                if (session_.recording()) {
                    // The name is read before stopping, because recording() returns nothing
                    // afterwards.
                    const std::string file = session_.recording()->string();
                    session_.stop_recording();
                    message_ = "recording stopped; " + file + " replays up to here";
                } else {
                    message_ = "not recording";
                }
                break;
            case KEY_NPAGE:
                // May run past the end of the list; draw() knows its length and clamps scroll_
                // there.
                scroll_ += page_rows_;
                break;
            case KEY_PPAGE:
                scroll_ = std::max(0, scroll_ - page_rows_);
                break;
            case 'q':
            case ctrl_c:
                quit_ = true;
                break;
            default:
                break;
        }
    }

    // Enter with no digits gives 0, which matches no button since numbers start at 1. The typed
    // digits are dropped whether or not a button is found.
    void press_numbered(const SceneSnapshot& shown) {
        const int number = number_.empty() ? 0 : std::stoi(number_);
        number_.clear();
        for (const ButtonView* button : shown.buttons())
            if (number_of(shown, button->path) == number) {
                session_.press(button->path);
                message_.clear();
                return;
            }
        message_ = "no button [" + std::to_string(number) + "] on the screen";
    }

    // A button keeps its number while its scene stays loaded, wherever its
    // panel moves on the screen: numbers go by button path.
    int number_of(const SceneSnapshot& shown, const std::string& path) {
        // A frame lower than the last one seen, say 3 after 500, means the same scene was started
        // over, so its buttons are numbered afresh.
        if (shown.scene != numbered_scene_ || shown.frame < numbered_frame_) {
            numbers_.clear();
            numbered_scene_ = shown.scene;
        }
        numbered_frame_ = shown.frame;
        const auto found = numbers_.find(path);
        if (found != numbers_.end()) return found->second;
        // Paths are only ever cleared all together, so the size plus one is always a free number.
        // A button that is hidden and shown again finds its old one.
        const int number = static_cast<int>(numbers_.size()) + 1;
        numbers_.emplace(path, number);
        return number;
    }

    // An axis last repeated at 1.00 s is let go in the first pass at or after 1.30 s. Setting the
    // value to zero marks it released, so the zero is sent once.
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
        // On an 80-column screen, text at column 53 has 27 columns left. Rows outside the window
        // are dropped, so draw() need not check each row on a small terminal. A negative width
        // means no limit but the edge.
        const int room = COLS - column;
        if (row < 0 || row >= LINES || room <= 0) return;
        mvaddnstr(row, column, engine::escaped_line(text).c_str(), width < 0 ? room : std::min(width, room));
    }

    // Rebuilds the whole screen in memory; refresh() then sends the terminal what differs. Rows 0
    // to 2 hold the status, the body starts at row 3, and below it come a rule, the trace and the
    // key help.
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
        // The cast drops the fraction, so 99.9 shows as 99.
        if (shown.hit_points) status += "  hit points " + std::to_string(static_cast<int>(*shown.hit_points));
        if (shown.weapon) status += "  weapon " + *shown.weapon;
        if (shown.player_speed) {
            char kmh[32];
            // From metres per second: 25 shows as 90 km/h.
            std::snprintf(kmh, sizeof kmh, "  speed %.0f km/h", *shown.player_speed * 3.6f);
            status += kmh;
        }
        put(1, 0, status);
        if (const auto file = session_.recording()) put(2, 0, "recording into " + file->string());
        // The right half of the row shows the answer to a key first; the session's problem appears
        // when there is none.
        if (!message_.empty())
            put(2, COLS / 2, message_);
        else if (session_.problem())
            put(2, COLS / 2, *session_.problem());

        const int prefs_column = COLS * 2 / 3;
        // With 40 lines the trace gets 10 and body_end is 28: the body takes rows 3 to 27, the
        // rule 28, the trace 29 to 38 and the help 39.
        const int trace_rows = std::max(4, LINES / 4);
        const int body_end = LINES - trace_rows - 2;
        // The topmost panel (drawn last) first; a list longer than the room scrolls.
        std::vector<std::pair<int, std::string>> listed;  // indent, text
        for (auto panel = shown.panels.rbegin(); panel != shown.panels.rend(); ++panel) {
            listed.emplace_back(0, panel->path);
            for (const TextView& text : panel->texts) listed.emplace_back(2, "\"" + text.text + "\"  " + text.path);
            for (const std::string& image : panel->images) listed.emplace_back(2, "image " + image);
            for (const TextView& gauge : panel->gauges) listed.emplace_back(2, gauge.path + ": " + gauge.text);
            for (const ButtonView& button : panel->buttons)
                listed.emplace_back(2, "[" + std::to_string(number_of(shown, button.path)) + "] " + button.label +
                                           (button.interactable ? "" : " (disabled)"));
        }
        const int room = std::max(3, body_end - 3);
        // Two rows less than the room, for the "more above" and "more below" lines, so paging
        // skips no entry.
        page_rows_ = std::max(1, room - 2);
        // The extra 1 pays for the "more above" row. With 100 entries and room for 25, scrolling
        // stops at 76: one row for the notice and 24 for entries 76 to 99. Clamping at each draw
        // also pulls the view back when the list shrinks or the window grows.
        scroll_ = std::clamp(scroll_, 0, std::max(0, static_cast<int>(listed.size()) - room + 1));
        int row = 3;
        const int first = scroll_;
        if (first > 0) put(row++, 0, "... " + std::to_string(first) + " more above (PgUp)", prefs_column - 1);
        int index = first;
        for (; index < static_cast<int>(listed.size()) && row < body_end; ++index) {
            // The last body row is kept for "more below" unless the entry is the final one. With
            // room for 25, a list of 25 fits whole; a list of 26 shows 24 and then "2 more below".
            const bool last_row = row == body_end - 1 && index + 1 < static_cast<int>(listed.size());
            if (last_row) break;
            const auto& [indent, text] = listed[static_cast<std::size_t>(index)];
            put(row++, indent, text, prefs_column - 1 - indent);
        }
        if (index < static_cast<int>(listed.size()))
            put(row, 0, "... " + std::to_string(static_cast<int>(listed.size()) - index) + " more below (PgDn)",
                prefs_column - 1);
        row = 3;
        put(row++, prefs_column, "preferences");
        for (const PrefView& pref : shown.prefs) {
            // This column does not scroll; preferences that do not fit are left out.
            if (row >= body_end) break;
            put(row++, prefs_column + 2, pref.key + " = " + (pref.is_int ? pref.value : "\"" + pref.value + "\""));
        }
        row = body_end;
        put(row++, 0, std::string(static_cast<std::size_t>(std::max(0, COLS)), '-'));
        for (const TraceLines::Line* line : session_.trace().tail(static_cast<std::size_t>(trace_rows))) {
            // The level is found by searching the JSON text, so it depends on that exact spelling,
            // with no space after the colon. A log line with neither level counts as info, and
            // other events keep pair 0, the plain colour.
            const short pair = line->event != "log"                                        ? 0
                               : line->json.find(R"("level":"error")") != std::string::npos   ? Screen::log_error
                               : line->json.find(R"("level":"warning")") != std::string::npos ? Screen::log_warning
                                                                                               : Screen::log_info;
            if (pair != 0) attron(COLOR_PAIR(pair));
            put(row++, 0, line->text);
            // Switched off again after the line, or the colour would run on into what is drawn
            // next.
            if (pair != 0) attroff(COLOR_PAIR(pair));
        }
        // Written on the last row and cut at the right edge, so a narrow window loses the end of
        // the help. While digits are typed they show here, as in "press [12] Enter".
        put(LINES - 1, 0,
            (number_.empty() ? std::string("number+Enter: press") : "press [" + number_ + "] Enter") +
                "  wasd: move/drive  arrows: look  space: fire  r: reload  p: pause  n: step  +/-: speed"
                "  o: autopilot  x: stop recording  PgUp/PgDn: panels  R: restart  q: quit");
        refresh();
    }

    // What one axis is held at and when it lets go; a value of 0 means not held, and `until` then
    // has no meaning.
    struct Held {
        float value = 0.0f;
        Clock::time_point until{};
    };

    LiveSession& session_;
    // Indexed by the InputAxis value, which release_sticks() casts back from the index.
    std::array<Held, engine::input_axis_count> held_{};
    std::string number_;
    std::string message_;  // why the last key did nothing
    bool quit_ = false;
    std::map<std::string, int> numbers_;  // button path -> its number, while its scene is loaded
    std::string numbered_scene_;
    std::int64_t numbered_frame_ = 0;  // a restart of the scene runs its frames again
    int scroll_ = 0;                   // panel lines scrolled past
    // Set by draw() from the window's height; 1 until the first drawing.
    int page_rows_ = 1;
};

}  // namespace

// Returns the exit code. Bad options are reported by open_live_session(), even without a terminal.
int play_in_terminal(const RunOptions& options, std::ostream& err) {
    const bool terminal = isatty(STDIN_FILENO) != 0 && isatty(STDOUT_FILENO) != 0;
    // Without a terminal the options are still checked, but no recording is
    // started: it would replace an earlier one with a game nobody played.
    RunOptions checked = options;
    if (!terminal) checked.record.reset();
    int code = exit_ok;
    std::unique_ptr<LiveSession> session = open_live_session(checked, "play", err, code);
    if (!session) return code;
    // Leaves before quit(), so this path does not save the preferences of a game that was not
    // played.
    if (!terminal) {
        err << "outrider play: needs a terminal to play in (use outrider run for a headless run)\n";
        return exit_failure;
    }
    {
        // The block ends the screen before quit() runs, so an error is printed on the normal
        // terminal and not into the curses display.
        Screen screen;
        Player(*session).run();
    }
    // Reached however the loop ended, by key, by the game's own quit or by a failure, so the
    // saving happens in each case.
    if (auto problem = session->quit()) {
        err << "outrider play: " << *problem << '\n';
        return exit_failure;
    }
    return exit_ok;
}
