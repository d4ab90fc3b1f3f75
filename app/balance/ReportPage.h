#pragma once

#include <string>

// report.html from the text of report.json: one self-contained page (its
// styles inline, its plots SVG drawn here), so the same report always gives
// the same bytes and the page needs no network.
std::string report_html(const std::string& report_json);
