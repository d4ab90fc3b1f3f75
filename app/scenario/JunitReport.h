#pragma once

#include <string>
#include <vector>

// The results as JUnit XML, which CI systems read: a test suite per
// scenario file, a test case per reported line.
class JunitReport {
public:
    void begin_suite(const std::string& name);
    void add(const std::string& suite, const std::string& name, bool passed, const std::string& detail);
    std::string xml() const;

private:
    struct Case {
        std::string name;
        bool passed = false;
        std::string detail;
    };
    struct Suite {
        std::string name;
        std::vector<Case> cases;
    };
    std::vector<Suite> suites_;
};
