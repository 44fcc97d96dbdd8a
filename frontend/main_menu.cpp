/*
 * Connects the menu's buttons to their handlers on start and then reacts to clicks and the back
 * key. Handlers that open a popup or start play first take GameManager's ForUI, and whatever ends
 * that state gives it back. Play continues in a coroutine that hands over to
 * Loading::LoadingScene. The link handlers pass their result to linkOpened, which swaps the hint
 * line for a notice and lets a second coroutine put it back.
 */
#include "frontend/main_menu.h"

#include "audio/sound_manager.h"
#include "core/game_manager.h"
#include "core/prefs_keys.h"
#include "engine/base/log.h"
#include "engine/prefs/prefs.h"
#include "engine/runtime/device.h"
#include "engine/runtime/runtime.h"
#include "frontend/loading.h"
#include "frontend/service_links.h"
#include "services/byte_brew_analytics.h"
#include "services/mob_ads_network.h"

void Mainmenu::start() {
    GameManager& gm = GameManager::Instance();
    // The flag lives in GameManager, outside this menu; if it were left true, play, privacy and
    // the back key would ignore every press.
    gm.ForUI = false;
    if (auto* s = frontend::sound(*this, "start")) s->inGameplay = false;
    eng::rt().device().setSleepTimeout(-1);  // never: the screen stays on while the game runs
    if (auto* a = frontend::ads(*this, "ShowBanner")) a->ShowBanner();

    wire(PlayBtn, "PlayBtn", &Mainmenu::PlayBtnPress);
    wire(PolicyBtn, "PolicyBtn", &Mainmenu::PolicyBtnPress);
    wire(PolicyOkBtn, "PolicyOkBtn", &Mainmenu::PolicyOkBtnPress);
    wire(VisitWebBtn, "VisitWebBtn", &Mainmenu::VisitWebsite);
    wire(RateusBtn, "RateusBtn", &Mainmenu::RateUs);
    wire(YesBtn, "YesBtn", &Mainmenu::YesBtnPress);
    wire(NoBtn, "NoBtn", &Mainmenu::NoBtnPress);

    gm.playerPosition = 0;
    eng::PrefStore& p = eng::prefs();
    // Only a stored IsFirst of 0 sets Day to 1. The flag is 1 from then on, so later visits to the
    // menu keep the day reached.
    if (p.getInt(prefkey::IsFirst) == 0) {
        p.setInt(prefkey::IsFirst, 1);
        p.setInt(prefkey::Day, 1);
    }
    isPolicy = false;
}

// An empty button field is logged and skipped, so the remaining buttons are still wired.
void Mainmenu::wire(const eng::Ref<eng::Button>& button, const char* field,
                    void (Mainmenu::*op)()) {
    eng::Button* b = frontend::required(*this, button, field, "start's wiring");
    if (!b) return;
    // The listener holds a Ref and looks the menu up at each click, so a click that finds no menu
    // does nothing instead of using a dangling this.
    eng::Ref<Mainmenu> self(this);
    clicks_.push_back(b->onClick.addListener([self, op] {
        if (Mainmenu* m = self.get()) (m->*op)();
    }));
}

void Mainmenu::buttonClick() {
    if (auto* s = frontend::sound(*this, "buttonClick")) s->PlayEffect(s->buttonClick);
}

void Mainmenu::update() {
    if (!eng::rt().input().backPressed()) return;
    eng::log::info("exit popup");
    GameManager& gm = GameManager::Instance();
    // A second back press ends here too: the exit popup is closed by NoBtnPress, not by the key
    // that opened it.
    if (gm.ForUI) return;
    gm.ForUI = true;
    buttonClick();
    frontend::setActive(*this, ExitPopup, "ExitPopup", "the back key", true);
}

void Mainmenu::PlayBtnPress() {
    GameManager& gm = GameManager::Instance();
    if (gm.ForUI) return;
    // Taken before the wait, so a second press within the 0.2 s cannot start another coroutine and
    // count a second passage in Loading.
    gm.ForUI = true;
    if (auto* s = frontend::sound(*this, "PlayBtnPress")) s->PlayEffect(s->LetsPlay);
    startCoroutine(playAfterSound());
    // Reported in the frame of the press, before the wait ends.
    if (auto* a = frontend::analytics(*this, "PlayBtnPress")) a->PlayBtnPress();
}

eng::Routine Mainmenu::playAfterSound() {
    co_await eng::WaitForSeconds(0.2);
    // LoadingScene leaves ForUI as it is, so the guard taken by PlayBtnPress has to be released
    // here.
    GameManager::Instance().ForUI = false;
    eng::rt().tweens().killAll();
    Loading::LoadingScene(2);
}

void Mainmenu::PolicyBtnPress() {
    GameManager& gm = GameManager::Instance();
    if (gm.ForUI) return;
    gm.ForUI = true;
    buttonClick();
    frontend::setActive(*this, PrivacyPopup, "PrivacyPopup", "PolicyBtnPress", true);
}

void Mainmenu::PolicyOkBtnPress() {
    GameManager::Instance().ForUI = false;
    buttonClick();
    frontend::setActive(*this, PrivacyPopup, "PrivacyPopup", "PolicyOkBtnPress", false);
}

void Mainmenu::YesBtnPress() {
    buttonClick();
    eng::rt().quit();
}

void Mainmenu::NoBtnPress() {
    buttonClick();
    frontend::setActive(*this, ExitPopup, "ExitPopup", "NoBtnPress", false);
    GameManager::Instance().ForUI = false;
}

void Mainmenu::RateUs() {
    buttonClick();
    // The notice is for a store page that failed to open; a missing ad service is only logged.
    if (auto* a = frontend::ads(*this, "RateUs")) linkOpened(a->openStorePage());
}

void Mainmenu::linkOpened(bool opened) {
    eng::Text* t = NoticeText.get();
    if (opened || !t) return;
    // Saves the hint only when the line is not already showing the notice. Otherwise a second
    // failure within the 3 s would save the notice as the hint, and it would never go away.
    if (t->text != kNoLinkOpener) hint_ = t->text;
    t->text = kNoLinkOpener;
    // Each failure gets its own number. With failures at 0 s and 2 s, the first routine wakes at 3
    // s with 1, finds 2 and stops; the second restores the hint at 5 s.
    startCoroutine(noticeRoutine(++noticeGeneration_));
}

eng::Routine Mainmenu::noticeRoutine(int generation) {
    co_await eng::WaitForSecondsRealtime(3);
    // A later failed link keeps the notice up for its own 3 s.
    if (generation != noticeGeneration_) co_return;
    // Fetched again because the text object may have gone during the wait.
    if (eng::Text* t = NoticeText.get()) t->text = hint_;
}

void Mainmenu::VisitWebsite() {
    buttonClick();
    linkOpened(eng::rt().device().openUrl(websiteAddress));
}

void Mainmenu::VisitWebsitePolicy() {
    buttonClick();
    linkOpened(eng::rt().device().openUrl(privacyPolicyAddress));
}

void Mainmenu::reflect(eng::Reflect<Mainmenu>& r) {
    r.op("PlayBtnPress", &Mainmenu::PlayBtnPress);
    r.op("PolicyBtnPress", &Mainmenu::PolicyBtnPress);
    r.op("PolicyOkBtnPress", &Mainmenu::PolicyOkBtnPress);
    r.op("YesBtnPress", &Mainmenu::YesBtnPress);
    r.op("NoBtnPress", &Mainmenu::NoBtnPress);
    r.op("RateUs", &Mainmenu::RateUs);
    r.op("VisitWebsite", &Mainmenu::VisitWebsite);
    r.op("VisitWebsitePolicy", &Mainmenu::VisitWebsitePolicy);
    r.field("PlayBtn", &Mainmenu::PlayBtn);
    r.field("PrivacyPopup", &Mainmenu::PrivacyPopup);
    r.field("PolicyBtn", &Mainmenu::PolicyBtn);
    r.field("PolicyOkBtn", &Mainmenu::PolicyOkBtn);
    r.field("VisitWebBtn", &Mainmenu::VisitWebBtn);
    r.field("RateusBtn", &Mainmenu::RateusBtn);
    r.field("ExitPopup", &Mainmenu::ExitPopup);
    r.field("YesBtn", &Mainmenu::YesBtn);
    r.field("NoBtn", &Mainmenu::NoBtn);
    r.staticField("isPolicy", &Mainmenu::isPolicy);
    r.field("NoticeText", &Mainmenu::NoticeText);
    r.field("websiteAddress", &Mainmenu::websiteAddress);
    r.field("privacyPolicyAddress", &Mainmenu::privacyPolicyAddress);
}
