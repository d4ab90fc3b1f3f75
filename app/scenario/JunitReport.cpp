/*
 * Collects test results by suite and writes them out as one XML document. Suites and cases keep
 * the order in which they were added, and nothing is counted until xml() is called, so it can be
 * called at any point and reflects the results so far.
 */
#include "app/scenario/JunitReport.h"

#include <algorithm>

#include "engine/text/Escape.h"

namespace {

// Text fit for an XML attribute: first as the terminal lines show it (so
// that what XML 1.0 cannot hold, controls, U+FFFE, invalid UTF-8, is an
// escape of plain ASCII), then with the markup characters escaped.
std::string escaped(const std::string& text) { return engine::markup_escaped(engine::escaped_line(text)); }

}  // namespace

// Lets a suite without cases still appear in the report, with tests="0".
void JunitReport::begin_suite(const std::string& name) { suites_.push_back({name, {}}); }

// A suite not begun yet is added at the end. If two have the same name, the first takes the case.
void JunitReport::add(const std::string& suite, const std::string& name, bool passed, const std::string& detail) {
    auto found = std::find_if(suites_.begin(), suites_.end(), [&](const Suite& s) { return s.name == suite; });
    if (found == suites_.end()) found = suites_.insert(suites_.end(), Suite{suite, {}});
    found->cases.push_back({name, passed, detail});
}

std::string JunitReport::xml() const {
    // The totals stand in the root element's opening tag, so they are counted before any suite is
    // written.
    std::size_t tests = 0, failures = 0;
    for (const Suite& suite : suites_)
        for (const Case& c : suite.cases) {
            ++tests;
            failures += c.passed ? 0 : 1;
        }
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<testsuites name=\"outrider test\" tests=\"" +
                      std::to_string(tests) + "\" failures=\"" + std::to_string(failures) + "\">\n";
    for (const Suite& suite : suites_) {
        const auto failed =
            std::count_if(suite.cases.begin(), suite.cases.end(), [](const Case& c) { return !c.passed; });
        out += "  <testsuite name=\"" + escaped(suite.name) + "\" tests=\"" + std::to_string(suite.cases.size()) +
               "\" failures=\"" + std::to_string(failed) + "\">\n";
        for (const Case& c : suite.cases) {
            out += "    <testcase classname=\"" + escaped(suite.name) + "\" name=\"" + escaped(c.name) + "\"";
            // The detail is written for a failed case only; a passed one drops it.
            if (c.passed)
                out += "/>\n";
            else
                out += ">\n      <failure message=\"" + escaped(c.detail) + "\"/>\n    </testcase>\n";
        }
        out += "  </testsuite>\n";
    }
    out += "</testsuites>\n";
    return out;
}
