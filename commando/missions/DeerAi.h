#pragma once

#include "commando/missions/WildlifeAi.h"

// A deer: strolls while the player is beyond 30, runs from waypoint to
// waypoint when the player comes nearer (6.5 between 20 and 30, 5.5 under
// 20) and, once hit, at 5 whatever the distance. Never attacks. Dead after
// its second hit; pays 50 coins. Its clips play on the animation `anim`;
// left unset, on the first animation at or below the deer's own object.
class DeerAi : public WildlifeAi {
    ENGINE_COMPONENT(DeerAi, WildlifeAi)
public:
    static void bind(engine::Binder<DeerAi>& b);

    DeerAi() : WildlifeAi(3) {}

    engine::Ref<engine::Animation> anim;

    void start() override;

protected:
    void Think(float d) override;
    engine::Animation& Clips() override { return *anim; }
};
