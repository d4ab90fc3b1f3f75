#pragma once

#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

namespace engine {
template <class T>
class Binder;
}

// The sound and music switches, kept in the store as "True" or "False". While
// sound is off every audio listener of the scene is disabled, which silences
// the music too; the music played by the source on this object follows the
// music switch.
class MusicManager : public engine::Component {
    ENGINE_COMPONENT(MusicManager, engine::Component)
public:
    static void bind(engine::Binder<MusicManager>& b);

    engine::Ref<engine::SceneObject> SoundOn;
    engine::Ref<engine::SceneObject> SoundOff;
    engine::Ref<engine::SceneObject> MusicOn;
    engine::Ref<engine::SceneObject> MusicOff;

    void SoundOnOff();
    void MusicOnOff();

    void awake() override;
    void start() override;
    void update() override;

private:
    // A source without a clip, or a disabled one, would warn on every frame
    // that tries to play it; the music is then left alone.
    bool CanPlay() const;

    engine::Ref<engine::AudioSource> source_;
};
