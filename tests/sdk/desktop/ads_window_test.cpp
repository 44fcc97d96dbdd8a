// Full-screen test ads and banners shown through the game's ad orchestrator, in a real window.
#include "fixture.h"

using namespace overlays_test;

namespace {

// Colours the overlays are expected to paint, compared with screenshot samples through distance().
// A change of colour in the overlays needs the same change here.
const eng::Color kAdBackground{0.07f, 0.08f, 0.12f};
const eng::Color kBannerPaper{1, 1, 1};

// Base for the ad tests. ready() has to come before ads(), which dereferences
// MobAdsNetwork::instance, and the 1.5 s it runs are 90 frames without a window.
class AdWindowTest : public OverlayWindowTest {
  protected:
    /// The service objects started and their first ads loaded, in game time only.
    void ready(const ServiceObjectSettings& s = {}) {
        buildServiceObjects(rt, s);
        headless(1.5);
        ASSERT_NE(MobAdsNetwork::instance.get(), nullptr);
    }
    /// A strip at the height of the ad's title, left of the text.
    static eng::Rect titleBand() { return {40, kHeight * 0.58f, 200, 50}; }
};

TEST_F(AdWindowTest, an_interstitial_covers_the_game_pauses_it_and_a_click_on_close_resumes_it) {
    ready();
    ASSERT_NE(ads().interstitial(), nullptr);
    // Taken before the ad opens, as the reference for telling the ad's pixels from the game's.
    const Pixels game = gameScreenshot();
    EXPECT_FALSE(rt.applicationPaused());

    ads().ShowInterstitial("Loading_Scene");
    headless(1.0 / 60);  // the show is taken at the next pump
    EXPECT_TRUE(rt.applicationPaused());
    bool pausedThroughout = true;
    // The &= keeps a single unpaused frame on record, so a short resume in the middle of the ad
    // fails the test even if the game is paused again at the end.
    const Pixels shown = screenshot("ads_interstitial", 0.8,
                                    [&](double) { pausedThroughout &= rt.applicationPaused(); });
    EXPECT_TRUE(pausedThroughout);
    EXPECT_TRUE(ads().adRunning());
    const eng::Color band = shown.mean(titleBand());
    EXPECT_LT(distance(band, kAdBackground), 0.1f) << "the ad's title band is not the ad's colour";
    EXPECT_GT(distance(band, game.mean(titleBand())), 0.3f) << "the game still shows through";
    // The start-up banner at the top is covered too, wholly.
    ASSERT_NE(ads().banner(), nullptr);
    // The box spans x 360 to 420 and y 680 to 710, inside the start-up banner. The limit is tight
    // because white differs from the ad's background by 2.73 in total: a banner showing through by
    // just 2% would already add about 0.05.
    EXPECT_LT(distance(shown.mean({kWidth / 2.0f - 280, kHeight - 40.0f, 60, 30}), kAdBackground),
              0.03f)
        << "the banner shows through the ad";

    bool clicked = false;
    // The flag limits the test to one click, sent after 0.4 s so that the window has had time to
    // open. The loop then waits for both effects, the closed ad and the resumed game, as they
    // needn't fall in the same frame.
    const bool closed = interact(3, [&](double t) {
        if (!clicked && t > 0.4) {
            clicked = true;
            EXPECT_TRUE(click(ad.closeButton())) << "xdotool failed";
        }
        return clicked && !platform().adScreen().isOpen() && !rt.applicationPaused();
    });
    EXPECT_TRUE(closed) << "the click on the close button did not close the ad";
    EXPECT_FALSE(ad.modal());
    EXPECT_TRUE(logged("Interstitial ad1 full screen content closed."));
    EXPECT_FALSE(ads().adRunning());
}

TEST_F(AdWindowTest, a_rewarded_ad_counts_down_along_its_bottom_edge) {
    // Four seconds, so that the picture taken after one second catches the bar partly filled.
    sdk::setSetting(platform().settings(), "adLengthSeconds", "4");
    ready();
    int success = 0, fail = 0;
    ads().ShowRewardedAd([&] { ++success; }, [&] { ++fail; }, "LevelFail");
    const Pixels shown = screenshot("ads_rewarded", 1.0);
    EXPECT_TRUE(rt.applicationPaused());
    // About a quarter of the bar has filled, the rest has not.
    const eng::Color filled = shown.mean({10, 1, 40, 5});
    // At 1 s of 4 the fill reaches about x = 320 of 1280. The first sample ends at x = 50 and this
    // one starts at 1024, so both stay clear of the moving edge even if the timing is some way
    // off.
    const eng::Color empty = shown.mean({kWidth * 0.8f, 1, 40, 5});
    EXPECT_GT(filled.r, 0.8f);
    EXPECT_GT(distance(filled, empty), 0.5f);
    // Neither callback may run while the ad is still open.
    EXPECT_EQ(success + fail, 0);
}

// When the close button is clicked and how many rewards that earns. The failure count has no field
// because it is 0 in each case.
struct RewardCase {
    const char* label;
    double closeAfter;  ///< real seconds after the window opens; the ad lasts 1 s
    int success;
};

void PrintTo(const RewardCase& c, std::ostream* os) {
    *os << c.label;
}

class RewardedWindow : public AdWindowTest, public ::testing::WithParamInterface<RewardCase> {};

TEST_P(RewardedWindow, a_click_on_close_ends_the_ad_and_only_a_watched_one_earns) {
    const RewardCase& c = GetParam();
    sdk::setSetting(platform().settings(), "adLengthSeconds", "1");
    ready();
    int success = 0, fail = 0;
    ads().ShowRewardedAd([&] { ++success; }, [&] { ++fail; }, "LevelFail");
    bool clicked = false;
    // Four seconds leave room for the latest click, at 1.6 s, and for the close that follows it.
    const bool closed = interact(4, [&](double t) {
        if (!clicked && t > c.closeAfter) {
            clicked = true;
            EXPECT_TRUE(click(ad.closeButton())) << "xdotool failed";
        }
        return clicked && !platform().adScreen().isOpen() && !rt.applicationPaused();
    });
    EXPECT_TRUE(closed) << "the click on the close button did not close the ad";
    // Runs 18 more frames so that a reward still on its way is counted before the checks.
    headless(0.3);
    EXPECT_EQ(success, c.success);
    // Closing early earns nothing, but it doesn't count as a failure to show the ad either.
    EXPECT_EQ(fail, 0);
    EXPECT_TRUE(logged("Rewarded ad full screen content closed."));
}

// With an ad of 1 s, a click after 0.3 s comes too soon and earns 0, while one after 1.6 s finds
// the ad watched and earns 1.
INSTANTIATE_TEST_SUITE_P(Close, RewardedWindow,
                         ::testing::Values(RewardCase{"closed_early", 0.3, 0},
                                           RewardCase{"watched_to_the_end", 1.6, 1}),
                         [](const auto& p) { return std::string(p.param.label); });

TEST_F(AdWindowTest, shown_banners_are_drawn_at_their_size_and_position) {
    // Taken before ready() creates the banners, so it shows the bare game at the places the probes
    // compare.
    const Pixels game = gameScreenshot();
    ServiceObjectSettings s;
    s.customBannerPosition = sdk::AdPosition::BottomRight;
    ready(s);
    const sdk::BannerState* banner = nullptr;
    for (const auto& b : platform().mobileAdsStandIn().banners())
        if (b.size == sdk::AdSize::banner() && b.visible) banner = &b;
    ASSERT_NE(banner, nullptr);
    // The probes below are worked out for a banner at the top edge and would sample the wrong
    // places for any other position.
    ASSERT_EQ(banner->position, sdk::AdPosition::Top);
    const Pixels shown = screenshot("banner", 0.5);
    // 320 x 50 dp on a 400 dp high window: 576 x 90 pixels, centred along the top edge, and the
    // 300 x 250 dp rectangle (540 x 450) in the bottom-right corner.
    struct Probe {
        eng::Rect box;
        bool onBanner;
    };
    // The origin is at the bottom left, so top is the banner's lower edge: 720 - 90 = 630. With
    // left = 640 - 288 = 352 the banner covers x 352 to 928.
    const float top = kHeight - 90, left = kWidth / 2.0f - 288;
    // The outside probes lie close to the edges, so a wrong size or offset shows up. The rectangle
    // covers x 740 to 1280 and y 0 to 450: the probe above it starts at y 460, and the one to its
    // left ends at x 730.
    const Probe probes[] = {
        {{left + 6, top + 6, 30, 20}, true},      // bottom-left corner of the banner
        {{left + 540, top + 6, 30, 78}, true},    // its right end
        {{left - 40, top + 6, 30, 78}, false},    // beside it
        {{left + 6, top - 40, 30, 30}, false},    // below it
        {{kWidth - 530.0f, 10, 30, 30}, true},    // the rectangle's bottom-left corner
        {{kWidth - 530.0f, 460, 30, 30}, false},  // above the rectangle
        {{kWidth - 580.0f, 10, 30, 30}, false},   // left of the rectangle
    };
    for (const Probe& p : probes) {
        const eng::Color c = shown.mean(p.box);
        // The probes share the same two checks, so the trace is needed to tell which box failed.
        SCOPED_TRACE(::testing::Message() << "probe at " << p.box.x << ", " << p.box.y);
        if (p.onBanner) {
            EXPECT_LT(distance(c, kBannerPaper), 0.06f) << "no banner here";
        } else {
            EXPECT_LT(distance(c, game.mean(p.box)), 0.06f) << "the game does not show here";
        }
    }
}

TEST_F(AdWindowTest, a_real_click_on_a_banner_is_the_banners_and_not_the_games) {
    ServiceObjectSettings s;
    s.customBannerPosition = sdk::AdPosition::BottomRight;
    ready(s);
    sdk::BannerView* view = ads().banner();
    ASSERT_NE(view, nullptr);
    int bannerClicks = 0, gameClicks = 0;
    view->onAdClicked += [&] { ++bannerClicks; };
    // A game button right under the banner.
    eng::GameObject* canvas = rt.find("Canvas");
    ASSERT_NE(canvas, nullptr);
    auto& under = rt.createObject("UnderTheBanner", canvas);
    auto& r = under.addComponent<eng::UiRect>();
    // Anchors and pivot sit at the top centre, the same place the banner is centred on, so a click
    // in the middle of the banner is over the button too.
    r.anchorMin = r.anchorMax = r.pivot = {0.5f, 1};
    r.sizeDelta = {600, 100};
    under.addComponent<eng::Image>();
    auto counting = under.addComponent<eng::Button>().onClick.addListener([&] { ++gameClicks; });

    bool clicked = false;
    const sdk::BannerState* state = nullptr;
    for (const auto& b : platform().mobileAdsStandIn().banners())
        if (b.size == sdk::AdSize::banner()) state = &b;
    ASSERT_NE(state, nullptr);
    // Asks the overlay's own layout function for the place, so the click follows the banner if its
    // scaling changes.
    const eng::Rect placed = sdk::BannerOverlay::placement(*state, kWidth, kHeight);
    const bool done = interact(3, [&](double t) {
        if (!clicked && t > 0.4) {
            clicked = true;
            EXPECT_TRUE(click(placed)) << "xdotool failed";
        }
        // Ends on the first banner click. If the game's button took it instead, the loop runs into
        // its 3 s limit and done stays false.
        return bannerClicks > 0;
    });
    EXPECT_TRUE(done) << "the click did not reach the banner";
    // Twelve more frames let a repeated banner click or a late button click show up before the
    // counts are checked.
    headless(0.2);
    EXPECT_EQ(bannerClicks, 1);
    EXPECT_EQ(gameClicks, 0) << "the game's button under the banner took the click";
}

}  // namespace
