#pragma once
// The main menu (build index 1): play, the privacy notice, the rate and website links, and the
// exit confirmation that the back key opens. GameManager's ForUI is the busy guard: while a
// popup is open or the play transition runs, play, privacy and the back key are ignored.
#include <string>

#include "engine/runtime/handle.h"
#include "engine/runtime/object.h"
#include "engine/runtime/routine.h"
#include "engine/runtime/ui.h"

class Mainmenu : public eng::Behaviour<Mainmenu> {
  public:
    eng::Ref<eng::Button> PlayBtn;
    eng::Ref<eng::GameObject> PrivacyPopup;
    eng::Ref<eng::Button> PolicyBtn;
    eng::Ref<eng::Button> PolicyOkBtn;
    eng::Ref<eng::Button> VisitWebBtn;
    eng::Ref<eng::Button> RateusBtn;
    eng::Ref<eng::GameObject> ExitPopup;
    eng::Ref<eng::Button> YesBtn;
    eng::Ref<eng::Button> NoBtn;
    /// The menu's hint line; it says so for a while when a link could not be opened.
    eng::Ref<eng::Text> NoticeText;
    static constexpr const char* kNoLinkOpener = "No app here can open that link.";
    /// Cleared on start; nothing reads it.
    static inline bool isPolicy = false;

    /// The maker's website and its privacy-policy page, opened in the browser.
    std::string websiteAddress = "https://example.org/schoolgame/";
    std::string privacyPolicyAddress = "https://example.org/schoolgame/privacy-policy.html";

    void start() override;
    void update() override;

    void PlayBtnPress();
    void PolicyBtnPress();
    void PolicyOkBtnPress();
    void YesBtnPress();
    void NoBtnPress();
    void RateUs();
    void VisitWebsite();
    /// Not wired on start: scene data attaches it (the link inside the privacy notice).
    void VisitWebsitePolicy();

    static void reflect(eng::Reflect<Mainmenu>& r);

  private:
    void wire(const eng::Ref<eng::Button>& button, const char* field, void (Mainmenu::*op)());
    void buttonClick();
    eng::Routine playAfterSound();
    void linkOpened(bool opened);
    eng::Routine noticeRoutine(int generation);
    std::string hint_;
    int noticeGeneration_ = 0;
    std::vector<eng::Connection> clicks_;
};
