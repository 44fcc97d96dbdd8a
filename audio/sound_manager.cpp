/*
 * Plays one-shot effects, a replaceable loop clip and a loud clip, each through its own audio
 * source. The play and stop calls fetch their source through one checked lookup, which logs an
 * empty reference and returns null, so the call does nothing instead of crashing. On waking, a
 * manager makes itself the current instance and looks up the music object that outlives scenes.
 */
#include "audio/sound_manager.h"

#include <string>

#include "core/prefs_keys.h"
#include "engine/base/log.h"
#include "engine/prefs/prefs.h"
#include "engine/runtime/device.h"
#include "engine/runtime/runtime.h"

void SoundManager::awake() {
    // Set before the lookup, so the manager can be reached even when the music object is missing
    // and awake returns early.
    instance = this;
    // The menu music lives on the object BgSoundController keeps through scene loads, so each
    // scene's manager picks up the one already playing.
    eng::GameObject* bg = eng::rt().find("BgSoundMain");
    if (!bg) {
        // BGSourceMain keeps what scene data gave it (usually nothing): the settings' volume
        // changes on it then do nothing.
        eng::log::error("SoundManager on " + gameObject().path() +
                        ": no active object named \"BgSoundMain\" for BGSourceMain");
        return;
    }
    // An object without an AudioSource empties the reference, because a null result is assigned
    // too.
    BGSourceMain = bg->getComponent<eng::AudioSource>();
}

// `field` and `operation` serve only the log text, so callers pass the names a maintainer would
// search for.
eng::AudioSource* SoundManager::source(const eng::Ref<eng::AudioSource>& ref,
                                       std::string_view field, std::string_view operation) const {
    eng::AudioSource* s = ref.get();
    if (!s)
        eng::log::error("SoundManager on " + gameObject().path() + ": " + std::string(field) +
                        " is not set; " + std::string(operation) + " plays nothing");
    return s;
}

void SoundManager::PlayEffect(const eng::AudioClip& x) {
    if (auto* s = source(effectSource, "effectSource", "PlayEffect")) s->playOneShot(x);
}

void SoundManager::ButtonSound() {
    if (auto* s = source(effectSource, "effectSource", "ButtonSound")) s->playOneShot(buttonClick);
}

void SoundManager::PlayNormalTap() {
    if (auto* s = source(effectSource, "effectSource", "PlayNormalTap")) s->playOneShot(NormalTap);
}

void SoundManager::PlayComplete() {
    if (auto* s = source(effectSource, "effectSource", "PlayComplete"))
        s->playOneShot(CompleteSSound);
}

void SoundManager::PlayLoop(const eng::AudioClip& x) {
    if (auto* s = source(loopSource, "loopSource", "PlayLoop")) {
        // Assigned first, because play takes no clip and starts the one the source holds.
        s->clip = x;
        s->play();
    }
}

void SoundManager::StopLoop() {
    if (auto* s = source(loopSource, "loopSource", "StopLoop")) {
        s->stop();
        s->clip = {};
    }
}

void SoundManager::playLoudMusic() {
    auto* music = source(musicSource, "musicSource", "playLoudMusic");
    auto* effects = source(effectSource, "effectSource", "playLoudMusic");
    // Both lookups come before this test, so two empty sources are both logged in one call.
    if (!music || !effects) return;
    // Copied at each call because the settings panel's music slider sets effectSource and
    // loopSource but not musicSource. With effects at 0.3 the clip plays at 0.3, and with effects
    // at 0 it is silent.
    music->setVolume(effects->volume());
    music->playOneShot(LoudMusic);
}

void SoundManager::Vibrate() {
    if (eng::prefs().getInt(prefkey::Vibration) == 1) eng::rt().device().vibrate();
}

void SoundManager::reflect(eng::Reflect<SoundManager>& r) {
    // Bound to the wrapper that takes a string, since scene data supplies a sound name and not an
    // AudioClip; PlayLoop below does the same.
    r.op("PlayEffect", &SoundManager::playEffectNamed);
    r.op("ButtonSound", &SoundManager::ButtonSound);
    r.op("PlayNormalTap", &SoundManager::PlayNormalTap);
    r.op("PlayComplete", &SoundManager::PlayComplete);
    r.op("PlayLoop", &SoundManager::playLoopNamed);
    r.op("StopLoop", &SoundManager::StopLoop);
    r.op("playLoudMusic", &SoundManager::playLoudMusic);
    r.op("Vibrate", &SoundManager::Vibrate);
    r.staticField("instance", &SoundManager::instance);
    r.field("effectSource", &SoundManager::effectSource);
    r.field("loopSource", &SoundManager::loopSource);
    r.field("BGSourceMain", &SoundManager::BGSourceMain);
    r.field("BGSourceSchool", &SoundManager::BGSourceSchool);
    // Clips read and write as their sound names, as scene data names them.
    auto clip = [&r](const char* name, eng::AudioClip SoundManager::*member) {
        // Both lambdas capture the member pointer by value, so each property keeps its own clip
        // after this helper returns.
        r.property(
            name, [member](const SoundManager& s) { return (s.*member).name; },
            [member](SoundManager& s, const std::string& v) { (s.*member).name = v; });
    };
    clip("buttonClick", &SoundManager::buttonClick);
    clip("NormalTap", &SoundManager::NormalTap);
    clip("CompleteSound", &SoundManager::CompleteSound);
    clip("CompleteSSound", &SoundManager::CompleteSSound);
    clip("FailSound", &SoundManager::FailSound);
    clip("LetsPlay", &SoundManager::LetsPlay);
    r.field("musicSource", &SoundManager::musicSource);
    clip("LoudMusic", &SoundManager::LoudMusic);
    r.field("inGameplay", &SoundManager::inGameplay);
}
