#pragma once
// The one place game code plays effects, the loop, the loud music clip, and the vibration.
#include <string>
#include <string_view>

#include "engine/runtime/handle.h"
#include "engine/runtime/media.h"
#include "engine/runtime/object.h"

class SoundManager : public eng::Behaviour<SoundManager> {
  public:
    /// The last created manager; a newer one replaces it, nothing is destroyed.
    static inline eng::Ref<SoundManager> instance;

    eng::Ref<eng::AudioSource> effectSource;    ///< plays every one-shot effect
    eng::Ref<eng::AudioSource> loopSource;      ///< plays the clip set by PlayLoop
    eng::Ref<eng::AudioSource> BGSourceMain;    ///< menu music; replaced by "BgSoundMain"'s
    eng::Ref<eng::AudioSource> BGSourceSchool;  ///< held for scene data only
    eng::AudioClip buttonClick{"click"};
    eng::AudioClip NormalTap{"tap"};
    eng::AudioClip CompleteSound{"complete"};  ///< mission completed
    eng::AudioClip CompleteSSound{"goal"};     ///< small completion (PlayComplete)
    eng::AudioClip FailSound{"fail"};
    eng::AudioClip LetsPlay{"whoosh"};
    eng::Ref<eng::AudioSource> musicSource;  ///< plays LoudMusic
    eng::AudioClip LoudMusic{"fanfare"};
    /// True while a gameplay scene is shown; the settings panel then keeps the menu music silent.
    bool inGameplay = false;

    void awake() override;

    /// Plays `x` once on effectSource, over any one-shot still playing.
    void PlayEffect(const eng::AudioClip& x);
    void ButtonSound();
    void PlayNormalTap();
    void PlayComplete();
    /// Makes `x` the clip of loopSource and starts it; the source's loop flag repeats it.
    void PlayLoop(const eng::AudioClip& x);
    /// Stops loopSource and clears its clip.
    void StopLoop();
    /// Plays LoudMusic once on musicSource at effectSource's current volume.
    void playLoudMusic();
    /// One device vibration, only while "Vibration" holds 1 (read at each call).
    void Vibrate();

    static void reflect(eng::Reflect<SoundManager>& r);

  private:
    // Scene data names clips by their sound name.
    void playEffectNamed(const std::string& clip) { PlayEffect(eng::AudioClip{clip}); }
    void playLoopNamed(const std::string& clip) { PlayLoop(eng::AudioClip{clip}); }
    /// The source, or null after logging which field of which object is empty.
    eng::AudioSource* source(const eng::Ref<eng::AudioSource>& ref, std::string_view field,
                             std::string_view operation) const;
};
