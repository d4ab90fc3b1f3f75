#pragma once

#include <string>

#include <yaml-cpp/yaml.h>

namespace engine {

// An object tree that can be instantiated any number of times, loaded from
// templates/<path>.yaml and referred to by its resource path.
struct Template {
    std::string path;
    std::string file;
    YAML::Node root;
};

}  // namespace engine
