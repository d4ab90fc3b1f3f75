#pragma once

#include <string>

namespace engine {

class Prototype;

// An object tree that can be instantiated any number of times, from
// templates/<path>.yaml, referred to by its resource path. The content
// loader compiles it once; instantiating copies the compiled form.
struct Template {
    std::string path;
    std::string file;
    const Prototype* prototype = nullptr;  // set once the content has loaded; the content owns it
};

}  // namespace engine
