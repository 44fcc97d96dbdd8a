#pragma once
// Keeps one audio object alive across scene changes; later copies remove themselves.
#include "engine/runtime/handle.h"
#include "engine/runtime/object.h"

class SoundHandler : public eng::Behaviour<SoundHandler> {
  public:
    /// The surviving handler; empty until the first one wakes.
    static inline eng::Ref<SoundHandler> instance;

    void awake() override;
    static void reflect(eng::Reflect<SoundHandler>& r);
};
