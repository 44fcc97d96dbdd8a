/*
 * Ties a button's interactable state to an integer preference, read when the object starts and at
 * each checkButton call, and set for good by enableButton.
 */
#include "audio/main_button_handler.h"

#include "engine/prefs/prefs.h"
#include "engine/runtime/ui.h"
#include "frontend/service_links.h"

void MainButtonHandler::start() {
    checkButton();
}

void MainButtonHandler::checkButton() {
    auto* b = getComponent<eng::Button>();
    if (!b) {
        frontend::reportMissing(*this, "the Button on its object", "checkButton");
        return;
    }
    // A stored value other than 1, such as 0 or 2, turns the button off.
    b->interactable = eng::prefs().getInt(buttonPlayerPref) == 1;
}

void MainButtonHandler::enableButton() {
    // Stored before the Button is looked up, so the flag is kept even when the component is
    // missing.
    eng::prefs().setInt(buttonPlayerPref, 1);
    if (auto* b = getComponent<eng::Button>())
        b->interactable = true;
    else
        frontend::reportMissing(*this, "the Button on its object", "enableButton");
}

void MainButtonHandler::reflect(eng::Reflect<MainButtonHandler>& r) {
    r.op("enableButton", &MainButtonHandler::enableButton);
    r.op("checkButton", &MainButtonHandler::checkButton);
    r.field("buttonPlayerPref", &MainButtonHandler::buttonPlayerPref);
}
