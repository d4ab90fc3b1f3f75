#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <utility>

#include "engine/math/Color.h"

namespace engine {

struct AudioClip {
    std::string name;
    float length = 0.0f;  // seconds: a playing source stops after it unless it loops
};

struct Sprite {
    std::string name;
};

struct Texture {
    std::string name;
};

// What the designer gave; a runtime keeps the colour the game sets
// (MaterialColors), since content is shared and never changes.
struct Material {
    std::string name;
    Color color = Color::white();
    std::size_t index = 0;  // 0 to material_count() - 1, in the order first added
};

// The art and sound the content refers to by name, from assets.yaml:
//
//     audio:    { Click: { length: 0.4 } }
//     sprites:  [ CoinIcon ]
//     textures: [ AdIcon ]
//     materials: [ Chrome ]                        (white), or
//     materials: { Chrome: {}, Glow: { color: [1, 0.5, 0] } }
class Assets {
public:
    const AudioClip* audio(std::string_view name) const { return find(audio_, name); }
    const Sprite* sprite(std::string_view name) const { return find(sprites_, name); }
    const Texture* texture(std::string_view name) const { return find(textures_, name); }
    const Material* material(std::string_view name) const { return find(materials_, name); }

    void add(AudioClip clip) { audio_[clip.name] = std::move(clip); }
    void add(Sprite sprite) { sprites_[sprite.name] = std::move(sprite); }
    void add(Texture texture) { textures_[texture.name] = std::move(texture); }
    std::size_t material_count() const noexcept { return materials_.size(); }

    void add(Material material) {
        const auto [it, added] = materials_.try_emplace(material.name);
        const std::size_t index = added ? materials_.size() - 1 : it->second.index;
        it->second = std::move(material);
        it->second.index = index;
    }

private:
    template <class T>
    static const T* find(const std::map<std::string, T, std::less<>>& table, std::string_view name) {
        const auto it = table.find(name);
        return it == table.end() ? nullptr : &it->second;
    }

    std::map<std::string, AudioClip, std::less<>> audio_;
    std::map<std::string, Sprite, std::less<>> sprites_;
    std::map<std::string, Texture, std::less<>> textures_;
    std::map<std::string, Material, std::less<>> materials_;
};

}  // namespace engine
