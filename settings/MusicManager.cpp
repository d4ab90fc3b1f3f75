/*
 * Works from the two stored strings: the toggles write them, and update reads them back on every
 * call and brings the on and off objects, the listeners and the music source into line. A value
 * changed elsewhere in the store therefore takes effect too. start first rewrites both keys as
 * "True" or "False", because update and the toggles ignore anything else.
 */
#include "settings/MusicManager.h"

#include <string_view>

#include "core/PrefKeys.h"
#include "engine/audio/AudioListener.h"
#include "engine/binding/Binder.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/prefs/Prefs.h"
#include "engine/runtime/Runtime.h"

namespace {

// A missing key or any value but "False" turns the switch on.
void Normalise(engine::Prefs& prefs, std::string_view key) {
    prefs.set_string(key, prefs.get_string(key) == keys::False ? keys::False : keys::True);
    prefs.save();
}

// The toggle of one switch; any value but "True" or "False" is left alone.
void Toggle(engine::Prefs& prefs, std::string_view key, engine::SceneObject& on, engine::SceneObject& off) {
    const std::string value = prefs.get_string(key);
    if (value == keys::True) {
        on.set_active(false);
        off.set_active(true);
        prefs.set_string(key, keys::False);
    } else if (value == keys::False) {
        on.set_active(true);
        off.set_active(false);
        prefs.set_string(key, keys::True);
    } else {
        return;
    }
    prefs.save();
}

}  // namespace

void MusicManager::bind(engine::Binder<MusicManager>& b) {
    b.purpose("The sound and music switches: stores each, plays or pauses the music, mutes the listeners");
    b.field("SoundOn", &MusicManager::SoundOn, "the object shown while sound is on").required();
    b.field("SoundOff", &MusicManager::SoundOff, "the object shown while sound is off").required();
    b.field("MusicOn", &MusicManager::MusicOn, "the object shown while music is on").required();
    b.field("MusicOff", &MusicManager::MusicOff, "the object shown while music is off").required();
    b.method("SoundOnOff", &MusicManager::SoundOnOff, "switches the stored sound setting and its two objects");
    b.method("MusicOnOff", &MusicManager::MusicOnOff, "switches the stored music setting and its two objects");
}

void MusicManager::awake() {
    source_ = object().get_component<engine::AudioSource>();
    source_.set_label("the music AudioSource on this object");
    // Logged rather than thrown, so the switches keep working without music; later uses of source_
    // test it first.
    if (!source_) log().error(describe() + ": no AudioSource on its object to play the music with");
}

// The order matters: the source is tested before it is dereferenced.
bool MusicManager::CanPlay() const { return source_ && source_->clip() != nullptr && source_->is_active_and_enabled(); }

void MusicManager::start() {
    // Runs before the stored music switch is looked at; if that is "False", update pauses the
    // source.
    if (CanPlay()) source_->play();
    Normalise(runtime().prefs(), keys::MusicOn);
    Normalise(runtime().prefs(), keys::SoundOn);
}

void MusicManager::update() {
    const std::string sound = runtime().prefs().get_string(keys::SoundOn);
    if (sound == keys::True || sound == keys::False) {
        const bool on = sound == keys::True;
        SoundOn->set_active(on);
        SoundOff->set_active(!on);
        // Repeated on every update, so a listener that joins the scene later also gets the current
        // setting.
        runtime().world().for_each_object_of_type<engine::AudioListener>(
            [on](engine::AudioListener& listener) { listener.set_enabled(on); });
    }

    const std::string music = runtime().prefs().get_string(keys::MusicOn);
    if (music == keys::True) {
        MusicOn->set_active(true);
        MusicOff->set_active(false);
        // The is_playing test keeps a running clip from being started again on each frame, and
        // also means a clip that has ended starts over while music is on.
        if (CanPlay() && !source_->is_playing()) source_->play();
    } else if (music == keys::False) {
        MusicOn->set_active(false);
        MusicOff->set_active(true);
        // CanPlay is not needed here, since only a source that is already playing gets paused.
        if (source_ && source_->is_playing()) source_->pause();
    }
}

// The two objects change at once; the listeners follow when update next reads the stored value.
void MusicManager::SoundOnOff() { Toggle(runtime().prefs(), keys::SoundOn, *SoundOn, *SoundOff); }

void MusicManager::MusicOnOff() { Toggle(runtime().prefs(), keys::MusicOn, *MusicOn, *MusicOff); }
