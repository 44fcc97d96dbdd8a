#include "audio/bg_sound_controller.h"

#include "engine/runtime/runtime.h"

void BgSoundController::awake() {
    // No duplicate check, as shipped: the scene holding it is entered once per run.
    eng::rt().dontDestroyOnLoad(gameObject());
}
