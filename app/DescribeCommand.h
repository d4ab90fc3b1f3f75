#pragma once

#include <optional>
#include <ostream>
#include <string>

// `outrider describe`: the registered component classes; with a class
// name, its fields (type, default, required), bound methods (argument) and
// the callbacks it overrides. Returns the exit code.
int describe_classes(const std::optional<std::string>& class_name, std::ostream& out, std::ostream& err);
