#pragma once

#include "commando/missions/WildlifeAi.h"

// A dinosaur: strolls while the player is beyond 35, charges between 10
// and 35, bites under 10 (10 hit points at most every 2.11 s); wounded, it
// charges at any distance above 10. Dead after its third hit; pays 20 coins.
// Its clips play on its own object's animation.
class DinoAi : public WildlifeAi {
    ENGINE_COMPONENT(DinoAi, WildlifeAi)
public:
    static void bind(engine::Binder<DinoAi>& b);
    DinoAi() : WildlifeAi(4) {}

    void start() override;

protected:
    void Think(float d) override;
    engine::Animation& Clips() override { return *animation_; }

private:
    void Charge();
    void Attack();
    void Bite();

    engine::Ref<engine::Animation> animation_;
};
