#pragma once

#include <memory>
#include <string>

namespace engine {

class Prototype;

// An object tree that can be instantiated any number of times, from
// templates/<path>.yaml, referred to by its resource path. The content
// loader compiles it once; instantiating copies the compiled form.
struct Template {
    std::string path;
    std::string file;
    std::shared_ptr<const Prototype> prototype;  // set once the content has loaded
};

}  // namespace engine
