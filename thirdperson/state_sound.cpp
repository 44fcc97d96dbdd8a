/*
 * Polls an animator on each update and plays a clip when the chosen state begins, if the "Sound"
 * preference allows it.
 */
#include "thirdperson/state_sound.h"

#include "engine/base/log.h"
#include "engine/prefs/prefs.h"

using namespace eng;

void AnimatorStateSound::start() {
    if (!animator) animator = getComponent<Animator>();
    if (!source) source = getComponent<AudioSource>();
}

void AnimatorStateSound::update() {
    Animator* a = animator.get();
    if (!a || stateName.empty()) return;
    bool in = a->currentState() == stateName;
    // A replay of the same state restarts its clock: that is an entry too.
    bool entered = in && (!inState_ || a->stateTime() < lastStateTime_);
    // Stored on every poll, in the state or not, so leaving and coming back counts as an entry, as
    // does a clock falling from 0.8 to 0.1.
    inState_ = in;
    lastStateTime_ = a->stateTime();
    if (entered) playStateSound();
}

void AnimatorStateSound::playStateSound() {
    // Read at each entry, so a changed preference applies from the next one.
    int setting = prefs().getInt("Sound");
    if (setting == 0) {
        log::info("Sounds ON");
        if (AudioSource* s = source.get())
            s->playOneShot(clip);
        else
            thirdperson::reportMissing(*this, "source");
    } else if (setting == 1) {
        log::info("Sounds OFF");
    }
}

void AnimatorStateSound::reflect(Reflect<AnimatorStateSound>& r) {
    r.op("playStateSound", &AnimatorStateSound::playStateSound);
    r.field("stateName", &AnimatorStateSound::stateName);
}
