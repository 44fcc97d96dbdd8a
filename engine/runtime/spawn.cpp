/*
 * Spawn instantiates the original at the chosen pose and keeps a reference to the copy, while
 * Lifetime asks the runtime for a delayed destroy.
 */
#include "engine/runtime/spawn.h"

#include "engine/base/log.h"
#include "engine/runtime/runtime.h"

namespace eng {

void Spawner::Spawn() {
    GameObject* o = original.get();
    if (!o) {
        log::error("Spawner on " + gameObject().path() + ": original is not set; nothing copied");
        // Leaves last_ as it was, still on the previous copy.
        return;
    }
    const Transform& where = at ? at->transform() : transform();
    GameObject& copy = gameObject().runtime().instantiate(*o, where.position(), where.rotation());
    copy.setActive(true);
    last_ = &copy;
}

void Spawner::reflect(Reflect<Spawner>& r) {
    r.op("Spawn", &Spawner::Spawn);
}

void Lifetime::start() {
    gameObject().runtime().destroy(gameObject(), seconds);
}

}  // namespace eng
