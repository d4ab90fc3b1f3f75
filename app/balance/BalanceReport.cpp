/*
 * Reduces the sessions of a balance run to statistics, writes them as JSON or CSV text, and joins
 * shards into one run. A single table of named metrics maps a session to a number, and the profile
 * spreads, the CSV columns and session_metric all draw on it. A report holds both the raw sessions
 * and the figures derived from them. read_report takes back only the set-up and the sessions,
 * merge_shards puts those in run order, and report_json then computes the figures afresh. Whatever
 * a metric reads must therefore survive the trip through session_json and read_report.
 */
#include "app/balance/BalanceReport.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>

#include "app/balance/SessionMetrics.h"

namespace {

using nlohmann::ordered_json;

// The tiny floor keeps the per-minute rates from dividing by zero when a session has no length;
// 90000 ms gives 1.5.
double minutes_of(const SessionResult& s) { return std::max(1e-9, static_cast<double>(s.length_ms) / 60000.0); }

// A counter the session never recorded reads as 0, so callers cannot tell it from one that stayed
// at zero.
std::int64_t counter(const SessionResult& s, std::string_view name) {
    const auto at = s.counts.find(std::string(name));
    return at == s.counts.end() ? 0 : at->second;
}

// Matches from the start of the name, so "coins.earned." does not pick up "vehicle_coins.earned."
// as well.
std::int64_t sum_prefixed(const SessionResult& s, std::string_view prefix) {
    std::int64_t total = 0;
    for (const auto& [name, value] : s.counts)
        if (std::string_view(name).starts_with(prefix)) total += value;
    return total;
}

// An empty whole gives 0 rather than NaN, so a session without requests has a fill rate of 0.
double ratio(std::int64_t part, std::int64_t whole) {
    return whole == 0 ? 0.0 : static_cast<double>(part) / static_cast<double>(whole);
}

using Metric = std::function<double(const SessionResult&)>;

// Built on first use and then shared. The order of the entries is the order of the metrics in the
// JSON and of the columns in the CSV, and profile_json relies on "ads_per_minute" being the first.
const std::vector<std::pair<std::string, Metric>>& metrics() {
    static const std::vector<std::pair<std::string, Metric>> table = [] {
        std::vector<std::pair<std::string, Metric>> t;
        // The counting function is captured by value, because the returned closure stays in the
        // static table long after this lambda is gone.
        const auto per_minute = [](std::function<std::int64_t(const SessionResult&)> count) {
            return [count](const SessionResult& s) { return static_cast<double>(count(s)) / minutes_of(s); };
        };
        // Copies the name into a string of its own, so that the closure does not depend on the
        // storage behind the view.
        const auto of = [](std::string_view name) {
            return [name = std::string(name)](const SessionResult& s) { return counter(s, name); };
        };
        t.emplace_back("ads_per_minute", per_minute([](const SessionResult& s) {
                           return counter(s, "ads.interstitial.shows") + counter(s, "ads.rewarded.shows") +
                                  counter(s, "ads.video.shows");
                       }));
        t.emplace_back("interstitials_per_minute", per_minute(of("ads.interstitial.shows")));
        t.emplace_back("rewarded_per_minute", per_minute(of("ads.rewarded.shows")));
        t.emplace_back("rewarded_paid_per_minute", per_minute(of("ads.rewarded.paid")));
        t.emplace_back("videos_per_minute", per_minute(of("ads.video.shows")));
        t.emplace_back("native_impressions_per_minute", per_minute(of("ads.native.impressions")));
        // Time over time, not a rate: a banner shown for 30000 ms of a 120000 ms session gives
        // 0.25.
        t.emplace_back("banner_share", [](const SessionResult& s) {
            return ratio(counter(s, "ads.banner.shown_ms"), s.length_ms);
        });
        t.emplace_back("interstitial_fill_rate", [](const SessionResult& s) {
            return ratio(counter(s, "ads.interstitial.fills"), counter(s, "ads.interstitial.requests"));
        });
        t.emplace_back("coins_per_minute",
                       per_minute([](const SessionResult& s) { return sum_prefixed(s, "coins.earned."); }));
        t.emplace_back("coins_spent_per_minute",
                       per_minute([](const SessionResult& s) { return sum_prefixed(s, "coins.spent."); }));
        t.emplace_back("vehicle_coins_per_minute",
                       per_minute([](const SessionResult& s) { return sum_prefixed(s, "vehicle_coins.earned."); }));
        t.emplace_back("vehicle_coins_spent_per_minute",
                       per_minute([](const SessionResult& s) { return sum_prefixed(s, "vehicle_coins.spent."); }));
        t.emplace_back("kills_per_minute", per_minute(of("kills")));
        // These are totals per session, not rates. The metric's name takes underscores,
        // "waves_cleared", while the lookup keeps the dotted counter name; capturing the bare
        // pointer works because string literals last as long as the program.
        for (const char* name : {"waves.cleared", "waves.reached", "deaths", "continues", "weapons.bought",
                                 "vehicles.bought", "missions.played", "drives.played"}) {
            std::string metric = name;
            std::replace(metric.begin(), metric.end(), '.', '_');
            t.emplace_back(metric, [name](const SessionResult& s) { return static_cast<double>(counter(s, name)); });
        }
        // The mean length of the session's waves: 20000 and 40000 ms give 30.0. A session without
        // waves gives 0 instead of dividing by zero.
        t.emplace_back("wave_seconds", [](const SessionResult& s) {
            std::int64_t total = 0;
            for (const std::int64_t ms : s.wave_ms) total += ms;
            return s.wave_ms.empty() ? 0.0 : static_cast<double>(total) / 1000.0 / static_cast<double>(s.wave_ms.size());
        });
        // Each item gives two metrics that belong together: whether it ever became affordable, and
        // after how many minutes. A negative counter value stands for never.
        for (const char* item : {"best_weapon", "best_vehicle"}) {
            const std::string affordable = std::string(item) + ".affordable_ms";
            // With 1 or 0 per session, the mean over a profile is the share of sessions that got
            // there: three of four give 0.75.
            t.emplace_back(std::string(item) + "_affordable", [affordable](const SessionResult& s) {
                return counter(s, affordable) >= 0 ? 1.0 : 0.0;
            });
            // A session that never could is counted at its whole length.
            t.emplace_back(std::string(item) + "_affordable_minutes", [affordable](const SessionResult& s) {
                // Using the full length keeps every session in the spread, so a value equal to the
                // session's length can also mean never; the metric above tells the two apart.
                const std::int64_t ms = counter(s, affordable);
                return static_cast<double>(ms >= 0 ? ms : s.length_ms) / 60000.0;
            });
        }
        // Plain length without the floor of minutes_of, as nothing is divided by it. sessions_csv
        // leaves it out of its metric loops because it has a fixed column there.
        t.emplace_back("minutes", [](const SessionResult& s) { return static_cast<double>(s.length_ms) / 60000.0; });
        return t;
    }();
    return table;
}

ordered_json spread_json(const Spread& s) {
    return {{"mean", s.mean}, {"p10", s.p10}, {"median", s.median}, {"p90", s.p90}, {"min", s.min}, {"max", s.max}};
}

// The share of sessions that reached each time, for a cumulative curve:
// the sorted minutes at which sessions got there (those that never did are left out).
ordered_json item_table(const std::vector<ShopItem>& items, const std::vector<const SessionResult*>& sessions,
                        std::vector<ItemTimes> SessionResult::*times) {
    // The member pointer selects weapons or vehicles, so both shops share this code. Items are
    // matched by position: entry i of a session's times belongs to entry i of the catalogue.
    ordered_json table = ordered_json::array();
    for (std::size_t i = 0; i < items.size(); ++i) {
        std::vector<double> afforded, bought;
        for (const SessionResult* s : sessions) {
            // Throws std::out_of_range if a session lists fewer items than the catalogue;
            // read_report checks the sizes for sessions that come from a file.
            const ItemTimes& t = ((*s).*times).at(i);
            if (t.affordable_ms >= 0) afforded.push_back(static_cast<double>(t.affordable_ms) / 60000.0);
            if (t.bought_ms >= 0) bought.push_back(static_cast<double>(t.bought_ms) / 60000.0);
        }
        std::sort(afforded.begin(), afforded.end());
        std::sort(bought.begin(), bought.end());
        // The shares divide by all sessions, while the lists hold only those that got there. With
        // four sessions and times 5, 8 and 12 the share is 0.75, and the curve climbs by a quarter
        // at each of those minutes.
        table.push_back({{"name", items[i].name},
                         {"price", items[i].price},
                         {"affordable_share", ratio(static_cast<std::int64_t>(afforded.size()),
                                                    static_cast<std::int64_t>(sessions.size()))},
                         {"bought_share", ratio(static_cast<std::int64_t>(bought.size()),
                                                static_cast<std::int64_t>(sessions.size()))},
                         {"affordable_minutes", afforded},
                         {"bought_minutes", bought}});
    }
    return table;
}

// Nearest rank, without interpolation; the values must already be sorted ascending. For 25 values
// and p = 0.1 the rank is ceil(2.5) = 3, so index 2 is returned. The median of four values is the
// second, not the mean of the middle two.
double percentile(const std::vector<double>& sorted, double p) {
    if (sorted.empty()) return 0.0;
    const auto rank = static_cast<std::size_t>(std::ceil(p * static_cast<double>(sorted.size())));
    // The clamp keeps a rank of 0 from wrapping around in the subtraction, and a rank above the
    // size from reading past the end.
    return sorted[std::clamp<std::size_t>(rank, 1, sorted.size()) - 1];
}

// Percentile bands of a balance over the sessions, sample by sample.
ordered_json bands(const std::vector<const SessionResult*>& sessions, std::vector<std::int64_t> SessionResult::*series) {
    // Sessions may have different numbers of samples, so the bands run to the end of the longest.
    std::size_t longest = 0;
    for (const SessionResult* s : sessions) longest = std::max(longest, ((*s).*series).size());
    ordered_json out = ordered_json::array();
    for (std::size_t i = 0; i < longest; ++i) {
        std::vector<double> values;
        // A session whose series has ended drops out instead of counting as 0, so late bands may
        // rest on fewer sessions than early ones.
        for (const SessionResult* s : sessions)
            if (i < ((*s).*series).size()) values.push_back(static_cast<double>(((*s).*series)[i]));
        std::sort(values.begin(), values.end());
        // The sample's index gives its time, with sample 0 at minute 0; this takes the samples to
        // be balance_sample_ms apart.
        out.push_back({{"minute", static_cast<double>(i) * balance_sample_ms / 60000.0},
                       {"p10", percentile(values, 0.1)},
                       {"p25", percentile(values, 0.25)},
                       {"median", percentile(values, 0.5)},
                       {"p75", percentile(values, 0.75)},
                       {"p90", percentile(values, 0.9)}});
    }
    return out;
}

// Each item becomes a pair, affordable time first and bought time second, in catalogue order.
// read_report reads the pair by position, and negative times are written as they are.
ordered_json items_json(const std::vector<ItemTimes>& items) {
    ordered_json out = ordered_json::array();
    for (const ItemTimes& t : items) out.push_back({t.affordable_ms, t.bought_ms});
    return out;
}

ordered_json session_json(const SessionResult& s) {
    ordered_json counts = ordered_json::object();
    // Walks the fixed list of names rather than the session's own map, so every session has the
    // same keys in the same order, with 0 for those not recorded. A counter outside the list is
    // not written, and a metric that reads it would see 0 after a merge.
    for (const std::string_view name : SessionMetrics::counter_names) counts[std::string(name)] = counter(s, name);
    ordered_json scenes = ordered_json::object();
    for (const auto& [scene, ms] : s.scene_ms) scenes[scene] = ms;
    return {{"profile", s.profile},       {"seed", s.seed},           {"length_ms", s.length_ms},
            {"counts", counts},           {"coins", s.coins},         {"vehicle_coins", s.vehicle_coins},
            {"wave_ms", s.wave_ms},       {"scene_ms", scenes},       {"weapons", items_json(s.weapons)},
            {"vehicles", items_json(s.vehicles)}};
}

// The order must stay as it is, because the sessions refer to items by position and not by name.
ordered_json catalogue_json(const std::vector<ShopItem>& items) {
    ordered_json out = ordered_json::array();
    for (const ShopItem& item : items) out.push_back({{"name", item.name}, {"price", item.price}});
    return out;
}

// Derives everything from run.sessions, which is why a merged run needs no figures from its
// shards. The collected pointers point into the run, so it must not change while they are in use.
ordered_json profile_json(const BalanceRun& run, const std::string& profile) {
    std::vector<const SessionResult*> sessions;
    for (const SessionResult& s : run.sessions)
        if (s.profile == profile) sessions.push_back(&s);
    ordered_json spreads = ordered_json::object();
    // Each session is reduced to one value first and so weighs the same whatever its length. Two
    // ads in one minute and two in four minutes give rates of 2.0 and 0.5, a mean of 1.25, not 4 /
    // 5 = 0.8.
    for (const auto& [name, metric] : metrics()) {
        std::vector<double> values;
        for (const SessionResult* s : sessions) values.push_back(metric(*s));
        spreads[name] = spread_json(spread_of(values));
    }
    ordered_json per_minute = ordered_json::object();
    for (const std::string_view name : SessionMetrics::counter_names) {
        // "vehicle_coins." needs its own test, since the prefix "coins." does not match it.
        if (!name.starts_with("coins.") && !name.starts_with("vehicle_coins.") && !name.starts_with("ads.")) continue;
        std::vector<double> values;
        for (const SessionResult* s : sessions) values.push_back(static_cast<double>(counter(*s, name)) / minutes_of(*s));
        per_minute[std::string(name)] = spread_of(values).mean;
    }
    std::vector<double> waves, ads;
    for (const SessionResult* s : sessions) {
        // Waves of all sessions go into one list, so a session with many waves weighs more here
        // than in the "wave_seconds" metric, which has one mean per session.
        for (const std::int64_t ms : s->wave_ms) waves.push_back(static_cast<double>(ms) / 1000.0);
        // Takes the first entry of the table to be "ads_per_minute"; a metric put before it would
        // change what this list holds.
        ads.push_back(metrics().front().second(*s));
    }
    std::sort(waves.begin(), waves.end());
    std::sort(ads.begin(), ads.end());
    // Adds up by scene name; the map's sorted keys give the scenes a fixed order in the report.
    std::map<std::string, std::int64_t> scene_ms;
    for (const SessionResult* s : sessions)
        for (const auto& [scene, ms] : s->scene_ms) scene_ms[scene] += ms;
    ordered_json scenes = ordered_json::object();
    // Divides by all sessions of the profile, also those that never entered the scene.
    for (const auto& [scene, ms] : scene_ms)
        scenes[scene] = sessions.empty() ? 0.0 : static_cast<double>(ms) / 60000.0 / static_cast<double>(sessions.size());
    return {{"name", profile},
            {"sessions", sessions.size()},
            {"metrics", spreads},
            {"per_minute_mean", per_minute},
            {"minutes_per_scene_mean", scenes},
            {"weapons", item_table(run.catalogue.weapons, sessions, &SessionResult::weapons)},
            {"vehicles", item_table(run.catalogue.vehicles, sessions, &SessionResult::vehicles)},
            {"coins_bands", bands(sessions, &SessionResult::coins)},
            {"vehicle_coins_bands", bands(sessions, &SessionResult::vehicle_coins)},
            {"wave_seconds", waves},
            {"ads_per_minute", ads}};
}

// A field as a spreadsheet reads it back: quoted when it holds a comma, a
// quote or a line break, its quotes doubled.
std::string csv_field(const std::string& text) {
    // Plain text goes out as it is; otherwise a name such as 5" gun, fast becomes "5"" gun, fast".
    if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
    std::string quoted = "\"";
    for (const char c : text) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    return quoted + "\"";
}

// Being marked noreturn, it lets read_report end its catch block without returning a value.
[[noreturn]] void bad(const std::filesystem::path& file, const std::string& what) {
    throw std::runtime_error(file.string() + ": " + what);
}

}  // namespace

// The names must match exactly; an unknown one gives nothing, which a caller can tell from a
// statistic that is 0.
std::optional<double> Spread::over(std::string_view statistic) const {
    if (statistic == "mean") return mean;
    if (statistic == "median") return median;
    if (statistic == "p10") return p10;
    if (statistic == "p90") return p90;
    if (statistic == "min") return min;
    if (statistic == "max") return max;
    return std::nullopt;
}

// Looks the name up from the front of the table and computes the value anew on each call; nothing
// is cached in the session.
std::optional<double> session_metric(const SessionResult& session, std::string_view metric) {
    for (const auto& [name, compute] : metrics())
        if (name == metric) return compute(session);
    return std::nullopt;
}

// Taken once from the table and in its order, so each name listed here is one that session_metric
// knows.
const std::vector<std::string>& metric_names() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> out;
        for (const auto& [name, _] : metrics()) out.push_back(name);
        return out;
    }();
    return names;
}

// Takes its own copy because it sorts it. No values give a spread of all zeros. For 4, 1, 3, 2 the
// mean is 2.5, p10 is 1, the median 2 and p90 4.
Spread spread_of(std::vector<double> values) {
    Spread s;
    if (values.empty()) return s;
    std::sort(values.begin(), values.end());
    double total = 0;
    // Summing after the sort makes the rounding, and so the mean's exact bits, independent of the
    // order in which the values came.
    for (const double v : values) total += v;
    s.mean = total / static_cast<double>(values.size());
    s.p10 = percentile(values, 0.1);
    s.median = percentile(values, 0.5);
    s.p90 = percentile(values, 0.9);
    s.min = values.front();
    s.max = values.back();
    return s;
}

std::string report_json(const BalanceRun& run) {
    ordered_json report;
    // read_report accepts only this exact text, so the two must change together.
    report["format"] = "outrider balance report 1";
    report["minutes"] = run.minutes;
    report["seeds"] = run.seeds;
    report["profile_names"] = run.profiles;
    // Written only for a shard. merge_shards resets both numbers to 0, so a merged run has no such
    // key, just like a run played whole.
    if (run.shards > 0) report["shard"] = {{"index", run.shard}, {"count", run.shards}};
    report["catalogue"] = {{"weapons", catalogue_json(run.catalogue.weapons)},
                           {"vehicles", catalogue_json(run.catalogue.vehicles)}};
    ordered_json profiles = ordered_json::array();
    for (const std::string& profile : run.profiles) profiles.push_back(profile_json(run, profile));
    report["profiles"] = profiles;
    ordered_json sessions = ordered_json::array();
    for (const SessionResult& s : run.sessions) sessions.push_back(session_json(s));
    report["sessions"] = sessions;
    return report.dump(1) + "\n";
}

// Restores the set-up and the sessions and ignores the "profiles" section, which report_json
// derives again. Failures to open, parse or find a field all end in a std::runtime_error that
// names the file.
BalanceRun read_report(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) bad(file, "cannot be read");
    ordered_json report;
    try {
        report = ordered_json::parse(in);
        // Checked before any other field, so a foreign JSON file with another format is refused as
        // such and not for some missing key. The error thrown here is not a JSON exception and
        // passes the catch below untouched.
        if (report.at("format") != "outrider balance report 1") bad(file, "is not a report of outrider balance");
        BalanceRun run;
        run.minutes = report.at("minutes").get<double>();
        run.seeds = report.at("seeds").get<std::vector<std::uint32_t>>();
        run.profiles = report.at("profile_names").get<std::vector<std::string>>();
        // Without the key both numbers stay 0, which marks a whole run.
        if (report.contains("shard")) {
            run.shard = report["shard"].at("index").get<int>();
            run.shards = report["shard"].at("count").get<int>();
        }
        // The catalogue has to be read before the sessions, whose item lists are checked against
        // its sizes.
        for (const char* kind : {"weapons", "vehicles"})
            for (const auto& item : report.at("catalogue").at(kind))
                (std::string_view(kind) == "weapons" ? run.catalogue.weapons : run.catalogue.vehicles)
                    .push_back({item.at("name").get<std::string>(), item.at("price").get<std::int32_t>()});
        for (const auto& s : report.at("sessions")) {
            SessionResult session;
            session.profile = s.at("profile").get<std::string>();
            session.seed = s.at("seed").get<std::uint32_t>();
            session.length_ms = s.at("length_ms").get<std::int64_t>();
            for (const auto& [name, value] : s.at("counts").items()) session.counts[name] = value.get<std::int64_t>();
            session.coins = s.at("coins").get<std::vector<std::int64_t>>();
            session.vehicle_coins = s.at("vehicle_coins").get<std::vector<std::int64_t>>();
            session.wave_ms = s.at("wave_ms").get<std::vector<std::int64_t>>();
            for (const auto& [scene, ms] : s.at("scene_ms").items()) session.scene_ms[scene] = ms.get<std::int64_t>();
            for (const char* kind : {"weapons", "vehicles"})
                for (const auto& pair : s.at(kind))
                    (std::string_view(kind) == "weapons" ? session.weapons : session.vehicles)
                        .push_back({pair.at(0).get<std::int64_t>(), pair.at(1).get<std::int64_t>()});
            // item_table indexes every session by catalogue position, so a list of another length
            // is refused here. The number in the message counts from 1, as this session is not yet
            // in the run.
            if (session.weapons.size() != run.catalogue.weapons.size() ||
                session.vehicles.size() != run.catalogue.vehicles.size())
                bad(file, "session " + std::to_string(run.sessions.size() + 1) + " does not list every item of the shops");
            run.sessions.push_back(std::move(session));
        }
        // merge_shards uses the shard number minus one as an index, so it must lie in 1 to N: 8/8
        // passes, 0/8 and 9/8 do not.
        if (run.shards < 0 || (run.shards > 0 && (run.shard < 1 || run.shard > run.shards)))
            bad(file, "its shard " + std::to_string(run.shard) + "/" + std::to_string(run.shards) + " is none");
        return run;
    } catch (const nlohmann::json::exception& error) {
        bad(file, std::string("is not a report of outrider balance: ") + error.what());
    }
}

// The header and the rows walk the same lists in the same order; a change to one loop needs the
// same change in the other, or the columns shift.
std::string sessions_csv(const BalanceRun& run) {
    std::ostringstream out;
    out << "profile,seed,minutes";
    for (const std::string& name : metric_names())
        if (name != "minutes") out << ',' << name;
    for (const std::string_view name : SessionMetrics::counter_names) out << ',' << name;
    out << '\n';
    // Six significant digits, so 12.3456789 becomes 12.3457. The stream of its own leaves the
    // formatting of the main one alone.
    const auto number = [](double value) {
        std::ostringstream text;
        text.precision(6);
        text << value;
        return text.str();
    };
    for (const SessionResult& s : run.sessions) {
        out << csv_field(s.profile) << ',' << s.seed << ',' << number(static_cast<double>(s.length_ms) / 60000.0);
        // The optional is dereferenced without a test because the names come from the very table
        // that session_metric searches.
        for (const std::string& name : metric_names())
            if (name != "minutes") out << ',' << number(*session_metric(s, name));
        for (const std::string_view name : SessionMetrics::counter_names) out << ',' << counter(s, name);
        out << '\n';
    }
    return out.str();
}

// Checks that the shards form one complete run before it deals their sessions back in order. The
// shards may be given in any order, but each shard number must lie in 1 to N, which read_report
// ensures.
BalanceRun merge_shards(std::vector<BalanceRun> shards) {
    if (shards.empty()) throw std::runtime_error("no shards to merge");
    // Copied, not moved, since the first shard's sessions are still needed below. The set-up of
    // the merged run, its catalogue included, comes from this shard.
    BalanceRun merged = shards.front();
    merged.shard = merged.shards = 0;
    merged.sessions.clear();
    const int count = shards.front().shards;
    if (count == 0) throw std::runtime_error("a report of a whole run is not a shard");
    std::vector<bool> seen(static_cast<std::size_t>(count), false);
    for (const BalanceRun& shard : shards) {
        if (shard.shards != count || shard.minutes != merged.minutes || shard.seeds != merged.seeds ||
            shard.profiles != merged.profiles)
            throw std::runtime_error("shard " + std::to_string(shard.shard) + "/" + std::to_string(shard.shards) +
                                     " is of another run (profiles, seeds, minutes or shard count differ)");
        // Without this test a repeated shard would silently replace the earlier one in by_index.
        if (seen.at(static_cast<std::size_t>(shard.shard - 1)))
            throw std::runtime_error("shard " + std::to_string(shard.shard) + "/" + std::to_string(count) +
                                     " is given twice");
        seen[static_cast<std::size_t>(shard.shard - 1)] = true;
    }
    // Once this loop passes, every slot of by_index is sure to be filled, so the pointers read
    // below are never null.
    for (int k = 0; k < count; ++k)
        if (!seen[static_cast<std::size_t>(k)])
            throw std::runtime_error("shard " + std::to_string(k + 1) + "/" + std::to_string(count) + " is missing");
    // Session i of the run is in shard i % N + 1, the i / N-th of it.
    const std::size_t total = merged.profiles.size() * merged.seeds.size();
    // Points into the shards, which stay unchanged until the end of the function.
    std::vector<const BalanceRun*> by_index(static_cast<std::size_t>(count));
    for (const BalanceRun& shard : shards) by_index[static_cast<std::size_t>(shard.shard - 1)] = &shard;
    for (std::size_t i = 0; i < total; ++i) {
        // With three shards, session 7 has 7 % 3 = 1 and 7 / 3 = 2: the third session of shard 2.
        const BalanceRun& shard = *by_index[i % static_cast<std::size_t>(count)];
        const std::size_t within = i / static_cast<std::size_t>(count);
        // Shards may rightly differ by one session: ten sessions over three shards make 4, 3 and
        // 3. Only a session that the run's order calls for and the shard lacks is an error.
        if (within >= shard.sessions.size())
            throw std::runtime_error("shard " + std::to_string(shard.shard) + "/" + std::to_string(count) +
                                     " has fewer sessions than its part of the run");
        merged.sessions.push_back(shard.sessions[within]);
    }
    return merged;
}
