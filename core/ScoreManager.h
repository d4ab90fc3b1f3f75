#pragma once

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"

namespace engine {
class Runtime;
template <class T>
class Binder;
}  // namespace engine

// The commando coin balance of the current scene. The store is what carries
// the balance between scenes: each wallet loads it once and writes it back
// on every frame and after every credit or debit.
class ScoreManager : public engine::Component {
    ENGINE_COMPONENT(ScoreManager, engine::Component)
public:
    static void bind(engine::Binder<ScoreManager>& b);

    // The current scene's wallet, or nullptr when the scene has none.
    static ScoreManager* Instance(engine::Runtime& runtime);
    // Credits the scene's wallet, or the stored balance when the scene has
    // none (coins earned from an ad must not be lost).
    static void Credit(engine::Runtime& runtime, int amount);

    std::int32_t score = 0;
    std::int32_t highScore = 0;
    engine::Ref<engine::Text> scoreText;

    void AddScore(int newScoreValue);
    void MinusScore(int newvalue);
    void UpdateScore();

    void awake() override;
    void start() override;
    void update() override;

private:
    // The stored balance is read before anything can change this wallet's
    // balance: on creation, and again by every way in (Instance, the credit
    // and debit operations), so no credit is ever overwritten by the load.
    void EnsureLoaded();

    bool loaded_ = false;
};
