#pragma once

#include <span>
#include <string_view>

// The live view's page, built into the program from app/live/web/ and the
// pinned browser libraries, so that no request ever reads a file.
struct WebAsset {
    std::string_view name;  // "index.html"
    std::string_view type;  // "text/html; charset=utf-8"
    std::string_view body;
};

// Every file of the page; "three.js" only when the build could get it.
std::span<const WebAsset> web_assets();
// The asset of that name, or nullptr.
const WebAsset* find_web_asset(std::string_view name);
