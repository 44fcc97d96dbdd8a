/*
 * Runs the level buttons, the delayed move to a neighbouring scene and the panel that opens over
 * the menu. LevelSelection unlocks buttons from the stored "Levels" and records the choice in
 * GameManager, while Levelloader changes scene from a coroutine, with ads on the way. PanelOpener
 * shares GameManager's ForUI flag with other popups. The public operations are registered through
 * reflect, and a missing object or service is in general skipped so that the rest of the operation
 * goes on.
 */
#include "frontend/level_selection.h"

#include <string>

#include "audio/sound_manager.h"
#include "core/game_manager.h"
#include "core/prefs_keys.h"
#include "engine/base/log.h"
#include "engine/prefs/prefs.h"
#include "engine/runtime/device.h"
#include "engine/runtime/runtime.h"
#include "engine/runtime/ui.h"
#include "frontend/service_links.h"
#include "services/mob_ads_network.h"

namespace {

// With no sound manager to be had the press is silent and the operation carries on.
void buttonSound(const eng::Component& caller, const char* operation) {
    if (auto* s = frontend::sound(caller, operation)) s->ButtonSound();
}

}  // namespace

// ---- LevelSelection -----------------------------------------------------------------------

void LevelSelection::awake() {
    // Buttons start with index 0 as the selected one, whatever temp held before.
    temp = 0;
    Instance = this;  // the latest one wins, unconditionally
}

void LevelSelection::start() {
    if (auto* a = frontend::ads(*this, "ShowBanner")) a->ShowBanner();
    UnlockLevels();
}

// Checks the index, then the reference, then the child count, since each step relies on the one
// before. Callers just skip their work on null, as the problem has been logged here.
eng::GameObject* LevelSelection::buttonChild(int index, std::size_t child, const char* operation) {
    const std::string field = "LevelBtns[" + std::to_string(index) + "]";
    if (index < 0 || static_cast<std::size_t>(index) >= LevelBtns.size()) {
        eng::log::error("LevelSelection on '" + gameObject().path() + "': " + field +
                        " is outside LevelBtns (" + std::to_string(LevelBtns.size()) +
                        " buttons); " + operation + " skips it");
        return nullptr;
    }
    eng::GameObject* button =
        frontend::required(*this, LevelBtns[static_cast<std::size_t>(index)], field, operation);
    if (!button) return nullptr;
    // Child 1 needs a count of at least 2.
    if (button->transform().childCount() <= child) {
        frontend::reportMissing(*this, field + " child " + std::to_string(child), operation);
        return nullptr;
    }
    return &button->transform().child(child).gameObject();
}

// The bound is inclusive: a stored 2 unlocks buttons 0, 1 and 2. A value beyond the row stops at
// the last button. Nothing is locked again here, so a lowered value has no effect on buttons
// already unlocked.
void LevelSelection::UnlockLevels() {
    // "Levels" is read again at every step, as the shipped loop does.
    for (int i = 0; i <= eng::prefs().getInt(prefkey::Levels) &&
                    static_cast<std::size_t>(i) < LevelBtns.size();
         ++i) {
        eng::GameObject* button = LevelBtns[static_cast<std::size_t>(i)].get();
        if (!button) {
            frontend::reportMissing(*this, "LevelBtns[" + std::to_string(i) + "]", "UnlockLevels");
            // One empty slot must not keep the later levels locked.
            continue;
        }
        if (auto* b = button->getComponent<eng::Button>())
            b->interactable = true;
        else
            frontend::reportMissing(*this, "the Button of LevelBtns[" + std::to_string(i) + "]",
                                    "UnlockLevels");
        // Independent of the Button check above, so the lock icon goes away even if that component
        // is missing.
        if (eng::GameObject* lock = buttonChild(i, 1, "UnlockLevels")) lock->setActive(false);
    }
}

void LevelSelection::LevelSelect(int l) {
    buttonSound(*this, "LevelSelect");
    // In this branch buttonChild is called for its log message alone; its result is null for such
    // an index.
    if (l < 0 || static_cast<std::size_t>(l) >= LevelBtns.size()) {
        // Checked before anything changes so a bad index from scene data leaves the choice as
        // it was.
        buttonChild(l, 0, "LevelSelect");
        return;
    }
    GameManager& gm = GameManager::Instance();
    gm.levelNumber = l;
    // The old frame goes off before the new one comes on. Choosing level 2 while temp is already 2
    // hides and shows the same frame, and in the reverse order it would end up hidden.
    if (eng::GameObject* frame = buttonChild(temp, 0, "LevelSelect")) frame->setActive(false);
    if (eng::GameObject* frame = buttonChild(l, 0, "LevelSelect")) frame->setActive(true);
    frontend::setActive(*this, Img, "Img", "LevelSelect", false);
    // Set last, because the line that hides the old frame still needs the previous index.
    temp = gm.levelNumber;
}

void LevelSelection::Back() {
    // Tweens are stopped before the load so that none goes on working on objects of the scene
    // being left.
    eng::rt().tweens().killAll();
    eng::rt().loadScene("MainMenu");
}

void LevelSelection::reflect(eng::Reflect<LevelSelection>& r) {
    // The strings are the names under which these members are reached by reflection, so renaming
    // one breaks whatever refers to it.
    r.op("LevelSelect", &LevelSelection::LevelSelect);
    r.op("Back", &LevelSelection::Back);
    r.op("UnlockLevels", &LevelSelection::UnlockLevels);
    r.field("LevelBtns", &LevelSelection::LevelBtns);
    r.field("Img", &LevelSelection::Img);
    r.staticField("Instance", &LevelSelection::Instance);
    r.field("temp", &LevelSelection::temp);
}

// ---- Levelloader --------------------------------------------------------------------------

void Levelloader::LoadLevel() {
    buttonSound(*this, "LoadLevel");
    // The step gives the direction. The switch is passed as a pointer to member, not as a value,
    // so that the coroutine can read it later.
    startCoroutine(loadAfterWait(+1, &Levelloader::ShowAdForward));
}

void Levelloader::Back() {
    buttonSound(*this, "Back");
    startCoroutine(loadAfterWait(-1, &Levelloader::ShowAdBack));
}

void Levelloader::LevelSelectSound() {
    buttonSound(*this, "LevelSelectSound");
}

eng::Routine Levelloader::loadAfterWait(int step, bool Levelloader::*showAd) {
    frontend::setActive(*this, LoadingCanvas, "LoadingCanvas", "the level load", true);
    if (auto* a = frontend::ads(*this, "ShowCustomBanner")) a->ShowCustomBanner();
    // Reachability is tested once, before the wait. Offline, both the 0.7 s and the interstitial
    // are left out.
    if (eng::rt().device().internetReachable()) {
        co_await eng::WaitForSeconds(0.7);
        // The switch is read when the wait is over, not when the button was pressed.
        if (this->*showAd)
            if (auto* a = frontend::ads(*this, "ShowInterstitial")) a->ShowInterstitial("");
    }
    co_await eng::WaitForSeconds(2);
    // The ads service is looked up again after the waits and not kept across them, since it may
    // have changed meanwhile.
    if (auto* a = frontend::ads(*this, "HideCustomBanner")) a->HideCustomBanner();
    eng::Runtime& r = eng::rt();
    r.tweens().killAll();
    // The active scene is read after the waits: from index 3 a step of +1 loads 4 and -1 loads 2.
    r.loadScene(r.activeSceneIndex() + step);
}

void Levelloader::reflect(eng::Reflect<Levelloader>& r) {
    r.op("LoadLevel", &Levelloader::LoadLevel);
    r.op("Back", &Levelloader::Back);
    r.op("LevelSelectSound", &Levelloader::LevelSelectSound);
    r.field("LoadingCanvas", &Levelloader::LoadingCanvas);
    r.field("ShowAdForward", &Levelloader::ShowAdForward);
    r.field("ShowAdBack", &Levelloader::ShowAdBack);
}

// ---- PanelOpener --------------------------------------------------------------------------

void PanelOpener::Open() {
    GameManager& gm = GameManager::Instance();
    // Returns before the sound, so a press that is ignored is also silent.
    if (gm.ForUI) return;
    gm.ForUI = true;
    buttonSound(*this, "Open");
    frontend::setActive(*this, panel, "panel", "Open", true);
}

void PanelOpener::Close() {
    // Cleared without a test, so the next Open gets through even if this panel was already closed.
    GameManager::Instance().ForUI = false;
    buttonSound(*this, "Close");
    frontend::setActive(*this, panel, "panel", "Close", false);
}

void PanelOpener::reflect(eng::Reflect<PanelOpener>& r) {
    r.op("Open", &PanelOpener::Open);
    r.op("Close", &PanelOpener::Close);
    r.field("panel", &PanelOpener::panel);
}
