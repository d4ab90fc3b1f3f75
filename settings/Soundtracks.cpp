/*
 * Gives the source its next clip whenever update finds it silent, with no holding the index to
 * start next, not the one playing. awake first settles which instance is registered, and one that
 * gives way never reaches playback.
 */
#include "settings/Soundtracks.h"

#include "engine/binding/Binder.h"
#include "engine/core/Log.h"
#include "engine/runtime/Remembered.h"
#include "engine/runtime/Runtime.h"

void Soundtracks::bind(engine::Binder<Soundtracks>& b) {
    b.purpose("The one background playlist: plays its clips one after another, wrapping round");
    b.field("clips", &Soundtracks::clips, "the playlist, played in order from the first").required();
}

Soundtracks* Soundtracks::Instance(engine::Runtime& runtime) { return engine::Remembered<Soundtracks>::get(runtime); }

void Soundtracks::awake() {
    source = object().get_component<engine::AudioSource>();
    source.set_label("source");
    auto& registered = engine::Remembered<Soundtracks>::slot(runtime());
    if (registered && registered.get() != this) {
        runtime().destroy(object());
        return;
    }
    registered = this;
    if (!source) log().error(describe() + ": no AudioSource on its object to play the playlist with");
}

void Soundtracks::update() {
    // The newcomer that gave way lives until the end of its first frame.
    if (object().destroy_pending() || !source || clips.empty()) return;
    // A disabled source is left alone, or each frame might move no on without a clip being heard.
    if (source->is_playing() || !source->is_active_and_enabled()) return;
    // Both no and clips are public, so an index out of range restarts the playlist.
    if (no < 0 || no >= static_cast<std::int32_t>(clips.size())) no = 0;
    source->set_clip(clips[static_cast<std::size_t>(no)]);
    source->play();
    ++no;
    // With three clips, no goes 0, 1, 2 and then back to 0.
    if (no == static_cast<std::int32_t>(clips.size())) no = 0;
}
