/*
 * Sends the player through a SceneChanger on entering a doorway, and hides the loading overlay on
 * a timer.
 */
#include "missions/teleport_zone.h"

#include "engine/world/world.h"
#include "missions/cut_scene.h"
#include "missions/step_handler.h"

void TeleportZone::onTriggerEnter(eng::Collider& other) {
    if (!other.gameObject().compareTag("Player")) return;
    auto* teleport = getComponent<SceneChanger>();
    // Without a SceneChanger the step is not completed either.
    if (!teleport) return;
    teleport->changeScene();
    if (auto* h = getComponent<StepHandler>()) h->completeEvent.invoke();
}

void TeleportOverlay::onEnable() {
    // Drops a Hide still pending from an earlier showing, which would cut this one short.
    cancelInvoke("Hide");
    invoke("Hide", hideAfter);
}

void TeleportOverlay::Hide() {
    gameObject().setActive(false);
}

void TeleportOverlay::reflect(eng::Reflect<TeleportOverlay>& r) {
    r.op("Hide", &TeleportOverlay::Hide);
}
