#include "audio/sound_handler.h"

#include "engine/runtime/runtime.h"

void SoundHandler::awake() {
    if (instance) {
        eng::rt().destroy(gameObject());
        return;
    }
    instance = this;
    eng::rt().dontDestroyOnLoad(gameObject());
}
