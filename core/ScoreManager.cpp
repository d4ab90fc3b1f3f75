#include "core/ScoreManager.h"

#include <limits>

#include "core/PrefKeys.h"
#include "engine/binding/Binder.h"
#include "engine/core/Runtime.h"

namespace {

// Balances saturate at the 32-bit limits: a wrap would turn a rich player
// into a debtor.
std::int32_t saturating_add(std::int32_t a, std::int64_t b) {
    const std::int64_t sum = static_cast<std::int64_t>(a) + b;
    if (sum > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
    if (sum < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(sum);
}

}  // namespace

void ScoreManager::bind(engine::Binder<ScoreManager>& b) {
    b.field("score", &ScoreManager::score);
    b.field("highScore", &ScoreManager::highScore);
    b.field("scoreText", &ScoreManager::scoreText).required();
    b.method("AddScore", &ScoreManager::AddScore);
    b.method("MinusScore", &ScoreManager::MinusScore);
    b.method("UpdateScore", &ScoreManager::UpdateScore);
}

ScoreManager* ScoreManager::Instance(engine::Runtime& runtime) {
    auto& remembered = runtime.class_state<Statics>()._Insatance;
    if (!remembered) remembered = runtime.find_object_of_type<ScoreManager>();
    ScoreManager* wallet = remembered.get();
    if (wallet != nullptr) wallet->EnsureLoaded();
    return wallet;
}

void ScoreManager::EnsureLoaded() {
    if (loaded_) return;
    loaded_ = true;
    score = prefs().get_int(keys::HightScore, 0);
}

void ScoreManager::awake() { EnsureLoaded(); }

void ScoreManager::start() { EnsureLoaded(); }

void ScoreManager::AddScore(int newScoreValue) {
    EnsureLoaded();
    score = saturating_add(score, newScoreValue);
    UpdateScore();
}

void ScoreManager::MinusScore(int newvalue) {
    EnsureLoaded();
    score = saturating_add(score, -static_cast<std::int64_t>(newvalue));
    UpdateScore();
}

void ScoreManager::UpdateScore() {
    EnsureLoaded();
    scoreText->set_text(std::to_string(score));
    prefs().set_int(keys::HightScore, score);
    prefs().save();
}

void ScoreManager::update() {
    UpdateScore();
    if (score > highScore) highScore = score;
}
