#pragma once

#include <map>
#include <string>
#include <string_view>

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

struct Material {
    std::string name;
};

// The art and sound the content refers to by name, from assets.yaml:
//
//     audio:    { Click: { length: 0.4 } }
//     sprites:  [ CoinIcon ]
//     textures: [ AdIcon ]
//     materials: [ Chrome ]
class Assets {
public:
    const AudioClip* audio(std::string_view name) const { return find(audio_, name); }
    const Sprite* sprite(std::string_view name) const { return find(sprites_, name); }
    const Texture* texture(std::string_view name) const { return find(textures_, name); }
    const Material* material(std::string_view name) const { return find(materials_, name); }

    void add(AudioClip clip) { audio_[clip.name] = std::move(clip); }
    void add(Sprite sprite) { sprites_[sprite.name] = std::move(sprite); }
    void add(Texture texture) { textures_[texture.name] = std::move(texture); }
    void add(Material material) { materials_[material.name] = std::move(material); }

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
