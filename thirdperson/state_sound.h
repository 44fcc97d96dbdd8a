#pragma once
// The sound the package's animations play when a state begins (a footstep, a swing), subject
// to the "Sound" preference.
#include <string>

#include "engine/runtime/handle.h"
#include "engine/runtime/media.h"
#include "thirdperson/package.h"

class AnimatorStateSound : public eng::Behaviour<AnimatorStateSound, PackageBehaviour> {
  public:
    eng::Ref<eng::Animator> animator;   ///< empty: the animator on this object
    eng::Ref<eng::AudioSource> source;  ///< empty: the audio source on this object
    eng::AudioClip clip;
    std::string stateName;  ///< entering this state plays the sound; empty: never

    /// "Sound" 0: logs "Sounds ON" and plays the clip once; 1: logs "Sounds OFF" and plays
    /// nothing; any other value: plays nothing.
    void playStateSound();

    void start() override;
    void update() override;
    static void reflect(eng::Reflect<AnimatorStateSound>& r);

  private:
    bool inState_ = false;
    float lastStateTime_ = 0;
};
