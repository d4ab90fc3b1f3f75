#pragma once

#include "app/scenario/Scenario.h"

#include <filesystem>

namespace engine {
class ClassRegistry;
class ContentErrors;
class Runtime;
}  // namespace engine

// The mistakes of a scenario that only its content tells, each as
// "file:line:column: why": a scene outside the build list (with the nearest
// name and the build), a step's call of a class or method the binding does
// not have, an ad setting the networks do not know. `runtime` is made over
// the scenario's content and not yet booted.
void check_scenario(const Scenario& scenario, engine::Runtime& runtime, engine::ContentErrors& errors);

// Reads the scenario file and checks it against its content in one round:
// the scenario, or a ContentError with every mistake of the file, the
// schema's and the content's, a line each.
Scenario read_checked_scenario(const std::filesystem::path& file, const engine::ClassRegistry& classes);
