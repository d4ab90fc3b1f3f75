// `outrider describe` explains what the binding explains: a class that
// states its purpose says what each of its own fields and methods means.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/GameClasses.h"
#include "engine/binding/ClassRegistry.h"

namespace {

// What a class leaves unexplained: "field X", "method Y", "its purpose".
std::vector<std::string> unexplained(const engine::ClassInfo& type) {
    std::vector<std::string> missing;
    if (type.purpose().empty()) missing.push_back("its purpose");
    const engine::ClassInfo* parent = type.parent_info();
    for (const engine::FieldInfo* field : type.fields()) {
        const bool inherited = parent != nullptr && parent->find_field(field->name) == field;
        if (!inherited && field->doc.empty()) missing.push_back("field " + field->name);
    }
    for (const engine::Method& method : type.own_methods())
        if (method.doc.empty()) missing.push_back("method " + method.name);
    return missing;
}

std::string listed(const std::vector<std::string>& parts) {
    std::string text;
    for (const std::string& part : parts) text += (text.empty() ? "" : ", ") + part;
    return text;
}

TEST(DescribeTexts, EveryClassThatStatesItsPurposeExplainsEachOwnFieldAndMethod) {
    engine::ClassRegistry registry;
    register_game_classes(registry);
    for (const engine::ClassInfo* type : registry.all())
        if (!type->purpose().empty()) {
            EXPECT_EQ(listed(unexplained(*type)), "") << type->name();
        }
}

// The list `outrider describe` prints is the registry's; each entry is one
// line of purpose and one text per field and method.
TEST(DescribeTexts, EveryListedClassExplainsItsPurposeAndEachOwnFieldAndMethod) {
    engine::ClassRegistry registry;
    register_game_classes(registry);
    for (const engine::ClassInfo* type : registry.all()) EXPECT_EQ(listed(unexplained(*type)), "") << type->name();
}

TEST(DescribeTexts, TheCommandoClassesAndTheWalletAreExplainedWholly) {
    engine::ClassRegistry registry;
    register_game_classes(registry);
    const char* const commando[] = {
        "ScoreManager",     "LoadSplash",  "ButtonSkip",  "SelfDestroy",       "PanelSwitching",
        "DailyReward",      "MenuManager", "Bonus",       "CrossPromoManager", "WeaponSwitch",
        "GunLockManagemnt", "GameMaster",  "WaveSpawner", "EnemyManager",      "DinoAi",
        "DeerAi",           "wayps",       "DrawGizmos",  "lookAtdino",        "CrosssHairTransform",
        "AINameTag",        "GunRatate",   "WildlifeAi",
    };
    for (const char* name : commando) {
        const engine::ClassInfo* type = registry.find(name);
        ASSERT_NE(type, nullptr) << name;
        EXPECT_EQ(listed(unexplained(*type)), "") << name;
    }
}

}  // namespace
