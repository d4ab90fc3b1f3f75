#pragma once

#include <filesystem>
#include <ostream>
#include <string>

// `outrider check`: builds every scene of the build list and every template
// without running them, reads the language tables, and reports each content
// error. Returns the exit code.
int check_content(const std::filesystem::path& content_dir, std::ostream& out, std::ostream& err);

// `outrider inspect SCENE`: the scene's objects, components and field values,
// as indented text or (`json`) as one JSON array of objects.
int inspect_scene(const std::filesystem::path& content_dir, const std::string& scene, bool json, std::ostream& out,
                  std::ostream& err);
