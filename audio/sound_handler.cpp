/*
 * Keeps the first instance's object through scene loads and destroys the whole object of any later
 * one.
 */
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

void SoundHandler::reflect(eng::Reflect<SoundHandler>& r) {
    r.staticField("instance", &SoundHandler::instance);
}
