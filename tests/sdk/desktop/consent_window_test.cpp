// The consent form as a modal over the game, answered with real clicks.
#include "fixture.h"
#include "sdk/consent/consent_standin.h"
#include "services/gdpr_script.h"

using namespace overlays_test;

namespace {

struct AnswerCase {
    const char* label;
    bool consent;  ///< which button is clicked
    sdk::ConsentStatus recorded;
    bool formAgain;  ///< the form script shows the form again while consent is still required
};

void PrintTo(const AnswerCase& c, std::ostream* os) {
    *os << c.label;
}

class ConsentWindow : public OverlayWindowTest, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(ConsentWindow, the_form_covers_the_game_and_a_click_on_a_button_records_the_answer) {
    const AnswerCase& c = GetParam();
    sdk::setSetting(platform().settings(), "consent.status", "required");
    const Pixels game = gameScreenshot();
    rt.createObject("Consent").addComponent<GDPRScript>();
    headless(1);
    ASSERT_TRUE(platform().consentStandIn().formShowing());
    ASSERT_TRUE(consentForm.modal());

    const Pixels shown = screenshot("consent_form", 0.5);
    // The white form in the middle (here right of its title); round it the game, dimmed.
    const eng::Rect inForm{kWidth / 2.0f + 200, kHeight / 2.0f + 70, 40, 40};
    EXPECT_LT(distance(shown.mean(inForm), {0.98f, 0.98f, 0.99f}), 0.06f);
    const eng::Rect outside{40, kHeight / 2.0f, 60, 60};
    const eng::Color before = game.mean(outside), after = shown.mean(outside);
    EXPECT_LT(after.r + after.g + after.b, 0.6f * (before.r + before.g + before.b));

    // A click beside the buttons answers nothing; then the chosen button.
    int clicks = 0;
    const bool answered = interact(3, [&](double t) {
        if (clicks == 0 && t > 0.3) {
            ++clicks;
            EXPECT_TRUE(click(inForm)) << "xdotool failed";
        } else if (clicks == 1 && t > 0.5) {
            ++clicks;
            EXPECT_TRUE(consentForm.modal()) << "a click beside the buttons answered the form";
            EXPECT_TRUE(click(c.consent ? consentForm.consentButton() : consentForm.refuseButton()))
                << "xdotool failed";
        }
        return clicks == 2 && !platform().consentStandIn().formShowing();
    });
    EXPECT_TRUE(answered) << "the click on the button did not answer the form";
    headless(1);
    EXPECT_EQ(platform().consent().consentStatus(), c.recorded);
    EXPECT_EQ(platform().standInStore().getInt(sdk::ConsentStandIn::kStatusKey),
              static_cast<int>(c.recorded));
    EXPECT_EQ(platform().consentStandIn().choice(),
              c.consent ? sdk::ConsentAnswer::Consent : sdk::ConsentAnswer::Refuse);
    EXPECT_EQ(platform().consentStandIn().formShowing(), c.formAgain);
    EXPECT_EQ(consentForm.modal(), c.formAgain);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, ConsentWindow,
    ::testing::Values(AnswerCase{"consent", true, sdk::ConsentStatus::Obtained, false},
                      // Either button is a decision; a refusal only rules out personalised ads.
                      AnswerCase{"do_not_consent", false, sdk::ConsentStatus::Obtained, false}),
    [](const auto& p) { return std::string(p.param.label); });

}  // namespace
