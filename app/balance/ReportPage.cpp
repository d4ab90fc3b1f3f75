/*
 * Turns the JSON of a balance report into one HTML page with its styles and SVG plots written
 * inline. `report_html` parses the report and, for each profile, adds a sentence of answers and a
 * row of figures, then closes with a table that sets the profiles side by side. The plotting
 * functions take values out of the JSON, scale and draw them through a Plot, and wrap the result
 * with `figure`. Nothing is computed anew about the sessions except counts and shares for drawing.
 * A key missing from the JSON ends in an exception, not in a gap on the page.
 */
#include "app/balance/ReportPage.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <vector>

#include "engine/text/Escape.h"

namespace {

using nlohmann::ordered_json;

// Sizes in SVG units. With the plain right margin the plot area is 640 - 56 - 16 = 568 wide and
// 260 - 14 - 34 = 212 high; with a legend the width shrinks to 408.
constexpr double width = 640, height = 260, left = 56, top = 14, bottom = 34;
// The right margin, and the one that holds a legend beside the plot.
constexpr double plain_right = 16, legend_right = 176;
constexpr const char* palette[] = {"#1f77b4", "#d62728", "#2ca02c", "#9467bd", "#ff7f0e", "#8c564b",
                                   "#e377c2", "#7f7f7f", "#bcbd22", "#17becf", "#393b79"};

// Cuts off text that would not fit the buffer rather than writing past it; snprintf ends it with a
// zero either way.
std::string fixed(double value, int decimals = 1) {
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
    return buffer;
}

// A round step for about five ticks over [0, high].
double tick_step(double high) {
    if (high <= 0) return 1;
    const double raw = high / 5;
    const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
    for (const double m : {1.0, 2.0, 5.0, 10.0})
        if (raw <= m * magnitude) return m * magnitude;
    return 10 * magnitude;
}

// One plot: axes from 0 to the highs given, and what is drawn in them.
class Plot {
public:
    // A high of zero or less is replaced by 1, so that the scaling in `x` and `y` never divides by
    // zero. `legend` only reserves the wide margin; the entries have to be added by a call of
    // `legend`.
    Plot(double x_high, double y_high, std::string x_label, std::string y_label, bool legend = false)
        : x_high_(x_high > 0 ? x_high : 1), y_high_(y_high > 0 ? y_high : 1), right_(legend ? legend_right : plain_right),
          x_label_(std::move(x_label)), y_label_(std::move(y_label)) {}

    double x(double value) const { return left + (width - left - right_) * value / x_high_; }
    // SVG counts y downwards, so the value is subtracted from the bottom edge: with a high of 100,
    // 0 lies at 226, 50 at 120 and 100 at 14. Values above the high are not clipped and land above
    // the plot area.
    double y(double value) const { return height - bottom - (height - top - bottom) * value / y_high_; }

    void polyline(const std::vector<std::pair<double, double>>& points, const std::string& colour) {
        if (points.empty()) return;
        body_ += "<polyline fill=\"none\" stroke=\"" + colour + "\" stroke-width=\"2\" points=\"";
        for (const auto& [px, py] : points) body_ += fixed(x(px)) + "," + fixed(y(py)) + " ";
        body_ += "\"/>\n";
    }
    // The area between two curves over the same x values.
    void band(const std::vector<double>& xs, const std::vector<double>& low, const std::vector<double>& high,
              const std::string& colour, double opacity) {
        if (xs.empty()) return;
        body_ += "<polygon fill=\"" + colour + "\" fill-opacity=\"" + fixed(opacity, 2) + "\" points=\"";
        for (std::size_t i = 0; i < xs.size(); ++i) body_ += fixed(x(xs[i])) + "," + fixed(y(high[i])) + " ";
        // Counts down with an unsigned index: the test comes before the decrement takes effect in
        // the body, so index 0 is still drawn and the loop ends there.
        for (std::size_t i = xs.size(); i-- > 0;) body_ += fixed(x(xs[i])) + "," + fixed(y(low[i])) + " ";
        body_ += "\"/>\n";
    }
    // One unit is taken off the width to leave a gap between neighbours, and 0.5 is the least, so
    // that a very narrow bar never gets a negative width. The height is `y(0) - y(value)` because
    // y runs downwards.
    void bar(double from, double to, double value, const std::string& colour) {
        body_ += "<rect fill=\"" + colour + "\" fill-opacity=\"0.6\" x=\"" + fixed(x(from)) + "\" y=\"" +
                 fixed(y(value)) + "\" width=\"" + fixed(std::max(0.5, x(to) - x(from) - 1)) + "\" height=\"" +
                 fixed(y(0) - y(value)) + "\"/>\n";
    }
    // Places the entries in the right margin, 14 units apart from the top. In a Plot built without
    // room for a legend the labels would run past the edge.
    void legend(const std::vector<std::pair<std::string, std::string>>& entries) {
        double at = top + 4;
        for (const auto& [label, colour] : entries) {
            body_ += "<rect x=\"" + fixed(width - right_ + 8) + "\" y=\"" + fixed(at) +
                     "\" width=\"10\" height=\"10\" fill=\"" + colour + "\"/><text x=\"" +
                     fixed(width - right_ + 22) + "\" y=\"" + fixed(at + 9) + "\">" + engine::markup_escaped(label) + "</text>\n";
            at += 14;
        }
    }

    // Puts the document together on demand and changes nothing in the Plot. The axes and labels
    // come first and `body_` last, since later SVG elements are painted over earlier ones.
    std::string svg(const std::string& title) const {
        std::string out = "<svg class=\"plot\" xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 " + fixed(width, 0) +
                          " " + fixed(height, 0) + "\" width=\"" + fixed(width, 0) + "\" height=\"" +
                          fixed(height, 0) + "\" role=\"img\" aria-label=\"" + engine::markup_escaped(title) + "\">\n";
        out += "<g class=\"axes\" stroke=\"#999\">";
        out += "<line x1=\"" + fixed(left) + "\" y1=\"" + fixed(y(0)) + "\" x2=\"" + fixed(width - right_) + "\" y2=\"" +
               fixed(y(0)) + "\"/>";
        out += "<line x1=\"" + fixed(left) + "\" y1=\"" + fixed(top) + "\" x2=\"" + fixed(left) + "\" y2=\"" +
               fixed(y(0)) + "\"/></g>\n";
        const double xs = tick_step(x_high_), ys = tick_step(y_high_);
        // Decimals follow the step, so that neighbouring labels differ: a y step of 0.2 is written
        // with one decimal, 0.05 with two, 50 with none.
        const int xd = xs < 1 ? 1 : 0, yd = ys < 1 ? (ys < 0.1 ? 2 : 1) : 0;
        // The small allowance keeps the last tick when repeated adding of the step has drifted
        // slightly above the high.
        for (double t = 0; t <= x_high_ + 1e-9; t += xs)
            out += "<text x=\"" + fixed(x(t)) + "\" y=\"" + fixed(height - bottom + 14) +
                   "\" text-anchor=\"middle\">" + fixed(t, xd) + "</text>";
        for (double t = 0; t <= y_high_ + 1e-9; t += ys)
            out += "<text x=\"" + fixed(left - 4) + "\" y=\"" + fixed(y(t) + 4) + "\" text-anchor=\"end\">" +
                   fixed(t, yd) + "</text>";
        out += "\n<text x=\"" + fixed((left + width - right_) / 2) + "\" y=\"" + fixed(height - 4) +
               "\" text-anchor=\"middle\">" + engine::markup_escaped(x_label_) + "</text>";
        out += "<text transform=\"translate(12," + fixed((top + height - bottom) / 2) +
               ") rotate(-90)\" text-anchor=\"middle\">" + engine::markup_escaped(y_label_) + "</text>\n";
        return out + body_ + "</svg>\n";
    }

private:
    double x_high_, y_high_, right_;
    std::string x_label_, y_label_;
    std::string body_;
};

// Expects the title as plain text. It is escaped here for the caption and in `svg` for the label,
// so a caller that escaped it beforehand would make the entities themselves visible.
std::string figure(const std::string& title, const Plot& plot) {
    return "<figure><figcaption>" + engine::markup_escaped(title) + "</figcaption>\n" + plot.svg(title) + "</figure>\n";
}

std::vector<double> numbers(const ordered_json& list) { return list.get<std::vector<double>>(); }

// Draws the spread of a balance over time from percentiles already worked out in the report. The
// bands are expected in order of their minutes, as the last one sets the end of the x axis.
std::string balance_plot(const ordered_json& profile, const char* key, const std::string& what) {
    const ordered_json& bands = profile.at(key);
    std::vector<double> xs, p10, p25, p50, p75, p90;
    for (const auto& b : bands) {
        xs.push_back(b.at("minute").get<double>());
        p10.push_back(b.at("p10").get<double>());
        p25.push_back(b.at("p25").get<double>());
        p50.push_back(b.at("median").get<double>());
        p75.push_back(b.at("p75").get<double>());
        p90.push_back(b.at("p90").get<double>());
    }
    // The 90th percentile is the highest curve drawn, so its peak sets the axis, with 5 % of
    // headroom: a peak of 2000 gives 2100. Without any bands, 1 stands in.
    const double top_value = p90.empty() ? 1 : *std::max_element(p90.begin(), p90.end());
    Plot plot(xs.empty() ? 1 : xs.back(), top_value * 1.05, "minutes into the session", what, true);
    // The wide band goes first and the narrow one over it; both are translucent, so the middle
    // half of the sessions comes out darker. The median line is drawn last to stay on top.
    plot.band(xs, p10, p90, palette[0], 0.18);
    plot.band(xs, p25, p75, palette[0], 0.32);
    std::vector<std::pair<double, double>> median;
    for (std::size_t i = 0; i < xs.size(); ++i) median.emplace_back(xs[i], p50[i]);
    plot.polyline(median, palette[0]);
    plot.legend({{"median", palette[0]}});
    return figure(profile.at("name").get<std::string>() + ": " + what + " over time (median, 25–75 % and 10–90 % of sessions)",
                  plot);
}

// Draws for each priced item a staircase of the share of sessions that could pay for it by a given
// minute. The times must be in ascending order, or the line would run backwards.
std::string afford_plot(const ordered_json& profile, const char* key, const std::string& what, double minutes) {
    Plot plot(minutes, 1.0, "minutes into the session", "share of sessions", true);
    // At least 1, so that the shares below can be divided by it even for a profile without
    // sessions.
    const double sessions = std::max(1.0, profile.at("sessions").get<double>());
    std::vector<std::pair<std::string, std::string>> legend;
    std::size_t colour = 0;
    for (const auto& item : profile.at(key)) {
        // Free items are left out before a colour is taken, so they use up none of the palette.
        if (item.at("price").get<double>() <= 0) continue;
        // Starts over when the palette runs out: the twelfth priced item has the colour of the
        // first.
        const std::string& paint = palette[colour++ % std::size(palette)];
        std::vector<std::pair<double, double>> curve{{0, 0}};
        double reached = 0;
        // Two points at the same time make an upright step. With 4 sessions and times 2 and 5 the
        // line goes from 0 to 0.25 at minute 2 and to 0.5 at minute 5, and stays there to the end,
        // because two sessions never got that far.
        for (const double t : numbers(item.at("affordable_minutes"))) {
            curve.emplace_back(t, reached / sessions);
            reached += 1;
            curve.emplace_back(t, reached / sessions);
        }
        curve.emplace_back(minutes, reached / sessions);
        plot.polyline(curve, paint);
        legend.emplace_back(item.at("name").get<std::string>() + " (" + fixed(item.at("price").get<double>(), 0) + ")",
                            paint);
    }
    plot.legend(legend);
    return figure(profile.at("name").get<std::string>() + ": when each " + what + " is first affordable", plot);
}

// Sorts the values into 20 equal bins from 0 to the largest one; they must not be negative, as the
// bin number is used as an index. With no values the axes are drawn with empty bins.
std::string histogram(const std::string& title, const std::vector<double>& values, const std::string& what) {
    // The floor of 1e-9 avoids dividing by zero when all the values are 0.
    const double high = values.empty() ? 1 : std::max(1e-9, *std::max_element(values.begin(), values.end()));
    constexpr int bins = 20;
    std::vector<double> counts(bins, 0);
    // With a largest value of 50 each bin spans 2.5, and 12 falls into bin 4 (12 / 50 * 20 = 4.8).
    // The largest value itself would give 20, one past the end, so it is moved into the last bin.
    for (const double v : values) counts[std::min(bins - 1, static_cast<int>(v / high * bins))] += 1;
    Plot plot(high, std::max(1.0, *std::max_element(counts.begin(), counts.end())), what, "count");
    for (int i = 0; i < bins; ++i) plot.bar(high * i / bins, high * (i + 1) / bins, counts[static_cast<std::size_t>(i)], palette[0]);
    return figure(title, plot);
}

// The rows follow the metrics of the first profile. Another profile must have each of these too,
// or `at` throws, and a metric that only a later profile has gets no row.
std::string metric_table(const ordered_json& profiles) {
    std::string out = "<table><thead><tr><th>metric (median, 10–90 %)</th>";
    for (const auto& p : profiles) out += "<th>" + engine::markup_escaped(p.at("name").get<std::string>()) + "</th>";
    out += "</tr></thead><tbody>\n";
    // Has to come before `front()`, which must not be called on an empty list.
    if (profiles.empty()) return out + "</tbody></table>\n";
    for (const auto& [name, _] : profiles.front().at("metrics").items()) {
        out += "<tr><td>" + engine::markup_escaped(name) + "</td>";
        for (const auto& p : profiles) {
            const auto& m = p.at("metrics").at(name);
            out += "<td>" + fixed(m.at("median").get<double>(), 2) + " <small>(" + fixed(m.at("p10").get<double>(), 2) +
                   "–" + fixed(m.at("p90").get<double>(), 2) + ")</small></td>";
        }
        out += "</tr>\n";
    }
    for (const auto& [name, _] : profiles.front().at("per_minute_mean").items()) {
        out += "<tr><td>" + engine::markup_escaped(name) + " a minute (mean)</td>";
        for (const auto& p : profiles) out += "<td>" + fixed(p.at("per_minute_mean").at(name).get<double>(), 2) + "</td>";
        out += "</tr>\n";
    }
    return out + "</tbody></table>\n";
}

// The two questions a designer asks first, answered in a sentence.
std::string answer(const ordered_json& profile, double minutes) {
    const auto& ads = profile.at("metrics").at("ads_per_minute");
    std::string text = "<b>" + engine::markup_escaped(profile.at("name").get<std::string>()) + "</b> sees " +
                       fixed(ads.at("median").get<double>(), 2) + " full-screen ads a minute (median; " +
                       fixed(ads.at("p10").get<double>(), 2) + " to " + fixed(ads.at("p90").get<double>(), 2) +
                       " for 80 % of sessions)";
    const ordered_json* best = nullptr;
    for (const auto& item : profile.at("weapons"))
        if (best == nullptr || item.at("price").get<double>() > best->at("price").get<double>()) best = &item;
    if (best == nullptr) return text + ".";
    const std::vector<double> times = numbers(best->at("affordable_minutes"));
    text += "; the best weapon, " + engine::markup_escaped(best->at("name").get<std::string>()) + " (" +
            fixed(best->at("price").get<double>(), 0) + " coins), is affordable in " +
            fixed(100 * best->at("affordable_share").get<double>(), 0) + " % of sessions within " + fixed(minutes, 1) +
            " minutes";
    // The lower median of the sessions that got there: of four times it takes the second, of five
    // the third. Like the staircase, this relies on ascending times. It is skipped when no session
    // could afford the weapon.
    if (!times.empty()) text += ", at minute " + fixed(times[(times.size() - 1) / 2], 1) + " in the median of those";
    return text + ".";
}

}  // namespace

// Text that is not valid JSON makes the parse throw before any of the page is built. The ordered
// kind of JSON keeps the keys as the report has them, which gives the rows of the table their
// order.
std::string report_html(const std::string& report_json) {
    const ordered_json report = ordered_json::parse(report_json);
    const double minutes = report.at("minutes").get<double>();
    const ordered_json& profiles = report.at("profiles");
    std::string names;
    // Joins the names unescaped, as in "casual, keen"; the title and the heading each escape the
    // whole string when they use it.
    for (const auto& p : profiles) names += (names.empty() ? "" : ", ") + p.at("name").get<std::string>();
    std::string page =
        "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\"><title>Balance: " + engine::markup_escaped(names) +
        "</title>\n<style>body{font:14px/1.4 sans-serif;margin:24px;color:#222}figure{display:inline-block;margin:"
        "8px}figcaption{font-weight:bold;max-width:640px}.answers{font-size:16px}svg text{font-size:11px;fill:#333}table{border-collapse:collapse}td,th{"
        "border:1px solid #ccc;padding:2px 8px;text-align:right}td:first-child{text-align:left}</style></head>\n"
        "<body>\n<h1>Balance: " +
        engine::markup_escaped(names) + "</h1>\n<p>" + std::to_string(report.at("sessions").size()) + " sessions of " +
        fixed(minutes, 1) + " minutes.</p>\n<ul class=\"answers\">\n";
    for (const auto& profile : profiles) page += "<li>" + answer(profile, minutes) + "</li>\n";
    page += "</ul>\n";
    for (const auto& profile : profiles) {
        page += "<h2>" + engine::markup_escaped(profile.at("name").get<std::string>()) + "</h2>\n";
        page += balance_plot(profile, "coins_bands", "commando coins");
        page += balance_plot(profile, "vehicle_coins_bands", "vehicle coins");
        page += afford_plot(profile, "weapons", "weapon", minutes);
        page += afford_plot(profile, "vehicles", "vehicle", minutes);
        // The title is passed with the raw profile name, since `figure` does the escaping, unlike
        // the heading above, which has to do it itself.
        page += histogram(profile.at("name").get<std::string>() + ": wave durations", numbers(profile.at("wave_seconds")),
                          "seconds");
        page += histogram(profile.at("name").get<std::string>() + ": ads a minute, by session",
                          numbers(profile.at("ads_per_minute")), "full-screen ads a minute");
    }
    return page + "<h2>Side by side</h2>\n" + metric_table(profiles) + "</body></html>\n";
}
