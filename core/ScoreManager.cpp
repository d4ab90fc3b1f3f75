/*
 * Keeps a coin balance in memory and mirrors it to the preferences store. AddScore and MinusScore
 * clamp the new balance to 32 bits, then UpdateScore shows and saves it. The stored balance is
 * loaded once, by whichever entry point runs first.
 */
#include "core/ScoreManager.h"

#include "core/Balance.h"
#include "core/PrefKeys.h"
#include "engine/binding/Binder.h"
#include "engine/prefs/Prefs.h"
#include "engine/runtime/Remembered.h"
#include "engine/runtime/Runtime.h"

void ScoreManager::bind(engine::Binder<ScoreManager>& b) {
    b.purpose("The commando coin balance of the current scene, stored between scenes");
    b.field("score", &ScoreManager::score, "the coins held; the stored balance replaces it on load");
    b.field("highScore", &ScoreManager::highScore, "the most coins held in this scene");
    b.field("scoreText", &ScoreManager::scoreText, "the Text that shows the coins").required();
    b.method("AddScore", &ScoreManager::AddScore, "adds coins");
    b.method("MinusScore", &ScoreManager::MinusScore, "takes coins away");
    b.method("UpdateScore", &ScoreManager::UpdateScore, "shows the coins and stores them");
}

ScoreManager* ScoreManager::Instance(engine::Runtime& runtime) {
    ScoreManager* wallet = engine::Remembered<ScoreManager>::get(runtime);
    if (wallet != nullptr) wallet->EnsureLoaded();
    return wallet;
}

void ScoreManager::Credit(engine::Runtime& runtime, int amount) {
    if (ScoreManager* wallet = Instance(runtime)) {
        wallet->AddScore(amount);
        return;
    }
    // With no wallet there is no label to refresh, so the stored number is changed directly; a key
    // not stored yet counts as 0.
    engine::Prefs& prefs = runtime.prefs();
    prefs.set_int(keys::HightScore, add_saturating(prefs.get_int(keys::HightScore, 0), amount));
    prefs.save();
}

void ScoreManager::EnsureLoaded() {
    if (loaded_) return;
    // From here on the copy in memory rules: later calls skip the load, and UpdateScore writes
    // score over whatever the store holds.
    loaded_ = true;
    score = runtime().prefs().get_int(keys::HightScore, 0);
}

void ScoreManager::awake() { EnsureLoaded(); }

void ScoreManager::start() { EnsureLoaded(); }

void ScoreManager::AddScore(int newScoreValue) {
    EnsureLoaded();
    score = add_saturating(score, newScoreValue);
    UpdateScore();
}

void ScoreManager::MinusScore(int newvalue) {
    EnsureLoaded();
    // Widened before the minus sign, as the lowest 32-bit value has no positive counterpart in an
    // int.
    score = add_saturating(score, -static_cast<std::int64_t>(newvalue));
    UpdateScore();
}

void ScoreManager::UpdateScore() {
    EnsureLoaded();
    scoreText->set_text(std::to_string(score));
    runtime().prefs().set_int(keys::HightScore, score);
    runtime().prefs().save();
}

void ScoreManager::update() {
    UpdateScore();
    // Kept in this component only; the key written above holds the balance, not this peak.
    if (score > highScore) highScore = score;
}
