#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {
class ContentLibrary;
}

struct ShopItem {
    std::string name;
    std::int32_t price = 0;
};

// What the shops of the content sell and for how much: the armory's
// weapons and the showroom's vehicles, as their scenes set them up.
struct ItemCatalogue {
    std::vector<ShopItem> weapons;
    std::vector<ShopItem> vehicles;
};

// Loads the armory and the showroom once, headless, and reads their prices.
ItemCatalogue read_item_catalogue(const engine::ContentLibrary& content);
