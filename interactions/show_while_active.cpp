/*
 * Copies each source's hierarchy state to its target, hiding the target when the source is unset.
 */
#include "interactions/show_while_active.h"

void ShowWhileActive::lateUpdate() {
    for (const Pair& p : pairs) {
        eng::GameObject* t = p.target.get();
        if (!t) continue;
        const eng::GameObject* s = p.source.get();
        const bool on = s && s->activeInHierarchy();
        if (t->activeSelf() != on) t->setActive(on);
    }
}
