// The fields the game's components are known by, reachable by name in the registry that the
// inspector and scenarios use: each one typed, and writable unless it only reports a state.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "audio/main_button_handler.h"
#include "audio/settings.h"
#include "audio/sound_handler.h"
#include "audio/sound_manager.h"
#include "camera/camera_controls.h"
#include "engine/runtime/reflect.h"
#include "frontend/level_selection.h"
#include "frontend/loading.h"
#include "frontend/main_menu.h"
#include "minigames/balloon_filling.h"
#include "minigames/basketball.h"
#include "minigames/boxing.h"
#include "minigames/paper_plane.h"
#include "minigames/slingshot_spray.h"
#include "missions/mini_map.h"
#include "services/app_open_ad_controller.h"
#include "services/byte_brew_analytics.h"
#include "services/byte_brew_connection.h"
#include "services/gdpr_script.h"
#include "services/mob_ads_network.h"
#include "support/case_name.h"

namespace {

using eng::Field;
using eng::FieldKind;
using eng::TypeInfo;

// Checks the component registry against tables of field names. Each row pairs a function that
// yields a component's TypeInfo with two word lists; the parameterised test splits the lists,
// looks up each name and checks what the registry offers for that kind of field. The suites below
// differ only in their rows and share the one test body, so covering another component takes a new
// row and no new code.
struct NamedFields {
    const TypeInfo& (*type)();
    const char* fields;    ///< every field the component is known by, space-separated
    const char* readOnly;  ///< those that only report a state
};

// Splits on any run of whitespace. The long lists are written as adjacent literals, which the
// compiler joins with nothing between them, so a piece that is followed by another must end in a
// space. Without it "inputManager" and "ThrowingButton" would fuse into one name that no lookup
// finds.
std::vector<std::string> words(const char* text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

class NamedFieldsTest : public testing::TestWithParam<NamedFields> {};

// Runs once per row and checks the names in the order they are listed. What is required depends on
// the field's kind: a list needs its access functions, an event needs its invoker, and other
// fields need a setter exactly when they are not listed as read-only.
TEST_P(NamedFieldsTest, each_field_is_typed_and_writable_unless_it_only_reports) {
    const TypeInfo& type = GetParam().type();
    const auto readOnly = words(GetParam().readOnly);
    for (const std::string& name : words(GetParam().fields)) {
        // Adds the type and field to failure messages, which would otherwise not say which name of
        // a long row went wrong. The trace ends with each pass of the loop.
        SCOPED_TRACE(type.name + "." + name);
        const Field* f = type.findField(name);
        // Has to be an ASSERT, since f is dereferenced next. It ends the test for this component,
        // so names later in the row stay unchecked until this one is found.
        ASSERT_NE(f, nullptr);
        EXPECT_NE(f->kind, FieldKind::Other);
        // Only names from the fields list are looked up. A name that stands in readOnly alone is
        // never tested, so a read-only field belongs in both lists, as shownArea does in the
        // MiniMap row.
        const bool reports = std::find(readOnly.begin(), readOnly.end(), name) != readOnly.end();
        // Lists and events are judged by their own functions alone; for them the read-only list
        // and setAt play no part. A list needs both sizeAt and item, so that it can be counted and
        // its elements reached.
        if (f->kind == FieldKind::List)
            EXPECT_TRUE(f->sizeAt && f->item);
        else if (f->kind == FieldKind::Event)
            EXPECT_TRUE(f->invoke);
        else
            EXPECT_EQ(static_cast<bool>(f->setAt), !reports);
    }
}

// Gives each component a plain function whose address fits NamedFields::type. A row therefore
// names typeOf<BoxingGame> without calling it, and the TypeInfo is fetched only when the test body
// or the case-name lambda calls type().
template <class T>
const TypeInfo& typeOf() {
    return TypeInfo::of<T>();
}

// The names must match the registry letter for letter, odd spellings included: BurstBallon and
// BrustParticles stand in the same row. Renaming a field in the registry means changing its row as
// well. Cases are named after the component's type, and gtest wants names unique within one
// instantiation, so a component gets a single row here.
INSTANTIATE_TEST_SUITE_P(
    MiniGames, NamedFieldsTest,
    testing::Values(
        NamedFields{typeOf<BasketballShooter>,
                    "instance ball ballInHand ShootingPoint playingPosition hoop shootingForce "
                    "maxChargeTime trajectoryLine playerAnimator mainCamera trajectoryResolution "
                    "particles ballRigidbody chargeTime isCharging trajectoryPoints inputManager "
                    "ThrowingButton GoalText BasketText ExitButton MovementCanvas MovementButtons "
                    "InventoryObject Bar speedOfBar stepHandler isCharacterInAction "
                    "waitingForShoot isInBasketBallArea isPressed isOne isTwo GoalTextObject "
                    "GoalTextUI Confegti counterForGoal",
                    ""},
        NamedFields{typeOf<BallonFilling>,
                    "ThirdPersonCamera ThirdPersonCharacter ThirdPersonCanvas TapCamera TapObject "
                    "Ballon BurstBallon BrustParticles ReferenceBallon TapToFillText "
                    "BallonAddedText BallonManager FillingButton ExitButton Bar speedOfBar "
                    "stepHandler isFilling isWaiting isPressed isOne isTwo isTaskCalled",
                    ""},
        NamedFields{typeOf<BoxingGame>,
                    "playerPosition playerExitPosition Fighter enableButtons disableButtons", ""},
        NamedFields{typeOf<FightText>, "myText completeEvent", ""},
        NamedFields{typeOf<PaperPlanePhysics>,
                    "endPoint launchForce glideForce dragForce rotationSpeed useWind rb "
                    "hasLaunched",
                    ""},
        NamedFields{typeOf<PebbleCollector>, "particles", ""},
        NamedFields{typeOf<slingshotanimation>, "anim jumpHash", ""},
        NamedFields{typeOf<SprayBarFilling>, "ExitButton barFilling hasFilled", ""}),
    testsupport::caseNames([](const NamedFields& c) { return c.type().name; }));

// Several components share field names: isLoading is in the LoadingStarting, Loading and LoadAds
// rows. Each is looked up in its own TypeInfo, so every one of them has to register it. Near twins
// are separate names too, such as AdsDisplayed in Loading and adDisplayed in LoadAds.
INSTANTIATE_TEST_SUITE_P(
    FrontEnd, NamedFieldsTest,
    testing::Values(
        NamedFields{typeOf<LoadingStarting>, "Bar isLoading AdsDisplayed", ""},
        NamedFields{typeOf<Loading>,
                    "LoadingText LoadingAdText SceneToLoad LoadingAd AdsDisplayed "
                    "CounterforDisplayAds isLoading Bar",
                    ""},
        NamedFields{typeOf<LoadAds>,
                    "LoadingAd Loading slider timer showAd adDisplayed isLoading isLoadingScene",
                    ""},
        NamedFields{typeOf<Mainmenu>,
                    "PlayBtn PrivacyPopup PolicyBtn PolicyOkBtn VisitWebBtn RateusBtn ExitPopup "
                    "YesBtn NoBtn isPolicy",
                    ""},
        NamedFields{typeOf<LevelSelection>, "LevelBtns Img Instance temp", ""},
        NamedFields{typeOf<Levelloader>, "LoadingCanvas ShowAdForward ShowAdBack", ""}),
    testsupport::caseNames([](const NamedFields& c) { return c.type().name; }));

INSTANTIATE_TEST_SUITE_P(
    AudioAndCamera, NamedFieldsTest,
    testing::Values(
        NamedFields{typeOf<SoundManager>,
                    "instance effectSource loopSource BGSourceMain BGSourceSchool buttonClick "
                    "NormalTap CompleteSound CompleteSSound FailSound LetsPlay musicSource "
                    "LoudMusic inGameplay",
                    ""},
        NamedFields{typeOf<SoundHandler>, "instance", ""},
        NamedFields{typeOf<Settings>,
                    "instance SettingPanelPopup SettingOpenButton SettingCloseButton HomeButton "
                    "MusicText MusicSlider VolumeText VolumeSlider VibrationButtonOn "
                    "VibrationButtonOff inGameplay initialMiniMap",
                    ""},
        NamedFields{typeOf<MainButtonHandler>, "buttonPlayerPref", ""},
        NamedFields{typeOf<Movement>,
                    "speed cameraRotSpeed rotClampMin rotClampMax rot cameraRot getAnim anim angle",
                    ""},
        NamedFields{typeOf<CameraScript>,
                    "speed angularSpeed m_totalXAngleDeg m_totalYAngleDeg m_move", ""},
        NamedFields{typeOf<GameControl>, "onMobileOnly infoUI", ""}),
    testsupport::caseNames([](const NamedFields& c) { return c.type().name; }));

// The rows here show both sides of the read-only rule. In AppOpenAdController, _adUnitId is
// expected to be writable, while appOpenAd and IsAdAvailable only report. The instance entries
// show that static members are expected in the registry too, since code reaches the ad service as
// MobAdsNetwork::instance.
INSTANTIATE_TEST_SUITE_P(
    Services, NamedFieldsTest,
    testing::Values(
        NamedFields{typeOf<MobAdsNetwork>,
                    "instance interstitial1 bannerView customBannerView rewardedAd appOpenAd "
                    "_consentController PackageName TestMode SecondaryIdAndroid SecondaryIdIOS "
                    "_gameId RewardedPlacementId InterstitialPlacementId _bannerType "
                    "_bannerPosition statusOfBanner Admob_Banner _customBannerPosition "
                    "statusOfCustomBanner Admob_Custom_Banner Admob_Interstitial1 Admob_Rewarded "
                    "AppOpenRequired AdmobAppOpen initialized isAdRunning isAdClosed "
                    "isAppOpenRunning isRewardedAdLoaded successAction failAction "
                    "rewardedLocation",
                    "interstitial1 bannerView customBannerView rewardedAd appOpenAd successAction "
                    "failAction"},
        NamedFields{typeOf<AppOpenAdController>, "_adUnitId appOpenAd IsAdAvailable",
                    "appOpenAd IsAdAvailable"},
        NamedFields{typeOf<GDPRScript>, "_consentForm", "_consentForm"},
        NamedFields{typeOf<ByteBrewConnection>,
                    "instance BannerHandler CustomBannerHandler InterstitialHandler "
                    "OpenAppHandler connectionBuild isUsingRemoteConfig",
                    ""},
        NamedFields{typeOf<ByteBrewAnalytics>, "instance myType eventName", ""}),
    testsupport::caseNames([](const NamedFields& c) { return c.type().name; }));

// MiniMap's last four fields only report what the map shows, so giving one of them a setter fails
// the test; the nine before them are not listed as read-only.
INSTANTIATE_TEST_SUITE_P(
    Hud, NamedFieldsTest,
    testing::Values(NamedFields{typeOf<MiniMap>,
                                "view plans player marker playerDot facingDot targetDot "
                                "facingReach open shownArea playerOnMap targetShown targetOnMap",
                                "shownArea playerOnMap targetShown targetOnMap"},
                    NamedFields{typeOf<MapPlan>, "worldMin worldMax", ""}),
    testsupport::caseNames([](const NamedFields& c) { return c.type().name; }));

}  // namespace
