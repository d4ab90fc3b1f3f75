/*
 * Looks up map values by key and reports unsuitable nodes as ContentError.
 */
#include "engine/binding/ContentNode.h"

#include "engine/binding/ContentError.h"
#include "engine/binding/FieldContext.h"

namespace engine {

const ContentNode* ContentNode::find(std::string_view key) const noexcept {
    if (kind != Kind::map) return nullptr;
    // keys[i] belongs to items[i]; if a key occurs twice, the first one wins.
    for (std::size_t i = 0; i < keys.size(); ++i)
        if (keys[i].text == key) return &items[i];
    return nullptr;
}

void FieldContext::fail(const ContentNode& at, std::string_view expected) const {
    throw ContentError(failure(at, expected));
}

}  // namespace engine
