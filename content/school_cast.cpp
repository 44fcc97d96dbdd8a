// Who acts in the school: the player and camera, the guides, the mission givers and missions,
// and the director wired to all of them.
#include <iterator>
#include <string>
#include <vector>

#include "content/palette.h"
#include "content/scene_kit.h"
#include "content/school_builders.h"
#include "core/level_manager.h"
#include "dialogue/talk_zone.h"
#include "dialogue/talking_character.h"
#include "engine/runtime/media.h"
#include "engine/world/world.h"
#include "interactions/character_manager.h"
#include "interactions/hud_toggle.h"
#include "interactions/sitting_area.h"
#include "missions/location_marker.h"
#include "missions/mission_data.h"
#include "missions/mission_handler.h"
#include "missions/mission_manager.h"
#include "missions/path_generator.h"
#include "missions/reach_zone.h"
#include "missions/step_handler.h"
#include "thirdperson/thirdperson.h"

using namespace eng;
using namespace kit;
using namespace palette;

namespace school {

// Builds the school's actors and joins them by pointers and by persistent listeners, which name
// the method to call as text. buildPlayer makes the body and its camera from a Hud whose health
// bar, Sit and Stand buttons already exist. buildGuides then ties the marker and the path line to
// a camera and a player, and buildGiver sets up one mission giver, left inactive. buildDirector
// comes last, since it gathers the finished player, HUD, popups, marker, areas and enemies into
// the LevelManager and puts the tools in the player's hands.
Player buildPlayer(Runtime& rt, const Hud& hud) {
    Player p;
    auto& player = rt.createObject("Player");
    p.body = &player;
    player.setTag("Player");
    player.transform().setPosition({-21, 0, 6});
    player.transform().setEulerAngles({0, -90, 0});  // as spawn 0, so the camera starts behind
    characterBody(player);
    auto& pose = player.addComponent<Animator>();
    dress(player, kPlayerLook, kPlayerPortrait);
    auto& body = player.addComponent<ThirdPersonController>();
    // The bar is built with the HUD, before any body exists, so buildHealthBar leaves its
    // character unset and the link is made here.
    if (auto* bar = hud.healthBar->getComponent<HealthBar>()) bar->character = &body;
    p.input = &player.addComponent<ThirdPersonInput>();
    auto& hub = player.addComponent<CharacterManager>();
    hub.SittingButton = &hud.sit->gameObject();
    // Listeners find their method by this text, so a rename in CharacterManager still compiles
    // here but loses the call. The two names differ in the case of their first letter; keep them
    // as spelt.
    hud.sit->onClick.addPersistent(hub, "onSitting");
    hud.stand->onClick.addPersistent(hub, "OnStanding");
    auto& standToggle = player.addComponent<HudToggle>();
    standToggle.target = &hud.stand->gameObject();
    hub.OnSit.addPersistent(standToggle, "Show");
    hub.OnStand.addPersistent(standToggle, "Hide");
    // The seat places and parents the body; its pose is this scene's to choose.
    hub.OnSit.addPersistent(pose, "Play", "Sitting");
    hub.OnStand.addPersistent(pose, "Play", "Idle");

    auto& camObj = rt.createObject("PlayerCamera");
    p.camera = &camObj;
    // Same z as the player and 4.5 further along x (-16.5 against -21), which is behind a body
    // turned to -90.
    camObj.transform().setPosition({-16.5f, 3, 6});
    camObj.addComponent<Camera>().fieldOfView = 60;
    auto& tpc = camObj.addComponent<ThirdPersonCamera>();
    p.follow = &tpc;
    tpc.target = &player;
    // High enough over the shoulder that the player does not hide the way ahead.
    tpc.states.push_back(CameraState{"Default", 5.0f, 2.1f, 0.5f, 60});
    // The yaw repeats the body's -90, so the view starts out along the player's own facing; change
    // the two together.
    tpc.setOrbit(-90, 20);
    // The input is added before the camera exists, so this link has to wait until now.
    p.input->tpCamera = &tpc;
    return p;
}

// Takes the image and meter that buildMarkerUi leaves hidden. No destination is set here: the path
// gets its start and the line to draw with, and nothing else.
Guides buildGuides(Runtime& rt, const MarkerUi& ui, GameObject& camera, GameObject& player) {
    Guides g;
    auto& markerObj = rt.createObject("LocationMarker");
    g.marker = &markerObj.addComponent<LocationMarker>();
    g.marker->img = ui.image;
    g.marker->Meter = ui.meter;
    g.marker->offSet = {0, 60, 0};
    g.marker->minimumDistance = 2.5f;
    g.marker->cameraTarget = &camera;
    auto& pathObj = rt.createObject("PathLine");
    g.line = &pathObj.addComponent<LineRenderer>();
    g.line->width = 0.25f;
    g.line->color = kPathLine;
    g.path = &pathObj.addComponent<PathGenerator>();
    g.path->startPoint = &player;
    g.path->lineRenderer = g.line;
    return g;
}

// The root carries TalkingCharacter; the model, the stand and the talk camera hang under it, so
// switching the root off at the end hides the whole group until something activates it.
GameObject& buildGiver(Runtime& rt, GameObject& area, const MissionGiverData& g, int missionIndex,
                       int look) {
    auto& giver = marker(rt, g.name, &area, g.position, g.yaw);
    auto& model = person(rt, "Model", &giver, g.position, g.yaw, kGold);
    // One name serves both the model's dressing and the conversation picture, so the two agree
    // even when the data gives no portrait.
    const std::string portrait = g.portrait.empty() ? "portrait_giver" : g.portrait;
    constexpr int kLooks = static_cast<int>(std::size(kGiverLooks));
    // The double remainder keeps the index in range for negative looks too. With 4 looks, 5 gives
    // 1, and -1 gives -1, then 3.
    dress(model, kGiverLooks[((look % kLooks) + kLooks) % kLooks], portrait);
    // The talk spot is 2.2 m out, a little to the giver's left: from there the conversation
    // camera's two poses (fixed in TalkingCharacter) show the giver clear of the player, and
    // the player past the giver's shoulder.
    const Transform& gt = giver.transform();
    const Vec3 front = gt.forward() * 2.2f - gt.right() * 0.2f;
    // Being 0.2 aside at 2.2 out is an angle of about 5 degrees, so 180 - 5 = 175 turns the stand
    // towards the giver instead of past them. If the offsets above change, this angle must follow.
    auto& stand = marker(rt, "Stand", &giver, g.position + front, g.yaw + 175);
    trigger(stand, {1.6f, 2, 1.6f});
    groundDisc(stand, 1.2f, kTalkPlace);
    auto& camObj = rt.createObject("TalkCamera", &giver);
    camObj.transform().setLocalPosition({0.711f, 1.879f, 1.85f});
    camObj.transform().setLocalEulerAngles({18.056f, -153.243f, 0});
    auto& cam = camObj.addComponent<Camera>();
    cam.depth = 5;
    cam.fieldOfView = 50;
    // Off until a conversation needs it: there is one such camera per giver, and an active one
    // would compete with the player's.
    camObj.setActive(false);

    auto& tc = giver.addComponent<TalkingCharacter>();
    tc.AIDailogues = g.giverLines;
    tc.PlayerDailogues = g.playerLines;
    tc.missionStartingPosition = g.area;
    tc.selectedMission = missionIndex;
    tc.Talking = &model;
    tc.CharacterImage = portrait;
    tc.CharacterStandingPoint = &stand;
    tc.CutSceneCamera = &cam;
    tc.cameraSpeed = 0.6f;
    // The zone goes on the object that has the trigger volume and points back to the character on
    // the root.
    stand.addComponent<TalkZone>().giver = &tc;
    giver.setActive(false);
    return giver;
}

namespace {

/// The objects the player holds in each tool mode, selected from the tool bar; the sling gets
/// its pebble count as a badge on its button.
void buildHeldTools(Runtime& rt, LevelManager& dir, const Hud& hud, GameObject& player) {
    const std::vector<Button*>& toolButtons = hud.tools.buttons;
    // One index means the same tool in kTools, the tool bar's buttons, SelectedObject and the
    // argument of SelectedMode. buildToolBar must have made its five buttons first, and
    // SelectedObject must start empty, or the fixed slots used below would be shifted.
    for (int i = 0; i < 5; ++i) {
        auto& held = rt.createObject(std::string("Held") + kTools[i], &player);
        // Tool 0 starts in hand, matching the selection bar that buildToolBar shows at the start.
        held.setActive(i == 0);
        dir.SelectedObject.push_back(&held);
        toolButtons[static_cast<std::size_t>(i)]->onClick.addPersistent(dir, "SelectedMode", i);
    }
    auto& sling = dir.SelectedObject[2]->addComponent<ShooterWeapon>();
    auto& badge =
        panel(rt, "PebbleBadge", toolButtons[2]->gameObject(), {1, 1}, {8, 8}, {34, 34}, kGold);
    badge.getComponent<Image>()->sprite = "circle";
    // The badge lies over the button and would otherwise take the taps meant for it.
    badge.getComponent<Image>()->raycastTarget = false;
    sling.ammoText = &label(rt, "Pebbles", badge, kCentre, {0, 0}, {34, 34}, "0", 20, kGamePanel);
    if (auto* hub = player.getComponent<CharacterManager>()) hub->SlingShot = &sling;
    // Second names for slots 1 to 4; slot 0 has none. Reordering kTools means changing these lines
    // and the sling's slot 2 above.
    dir.BallonObject = dir.SelectedObject[1];
    dir.slingshotObject = dir.SelectedObject[2];
    dir.InkObject = dir.SelectedObject[3];
    dir.BatObject = dir.SelectedObject[4];
    // A wooden bat gripped by its handle, standing up out of the fist, with a knob below.
    GameObject& bat = *dir.BatObject;
    inHand(rt, bat, "Bat", MeshRenderer::Shape::Capsule, {0, 0.3f, 0}, {0.08f, 0.3f, 0.08f}, kDesk);
    inHand(rt, bat, "Knob", MeshRenderer::Shape::Sphere, {0, -0.06f, 0}, {0.06f, 0.05f, 0.06f},
           kDesk);
}

// Stores pointers and adds no listeners. Continue and the failed popup's Home, Revive and Restart
// are handed over as buttons, while wirePopupButtons binds a different set by method name.
void wirePopups(LevelManager& dir, const Popups& u) {
    dir.WelcomePopup = u.welcome;
    dir.MissionCompletePopup = u.complete;
    dir.MissionCompleteButton = u.continueButton;
    dir.MissionFailPopup = u.failed;
    dir.MissionFailHomeButton = u.home;
    dir.MissionFailReviveButton = u.revive;
    dir.MissionFailRestartButton = u.restart;
    dir.MissionFailMessage = u.failedMessage;
    dir.DayCompletePopup = u.dayComplete;
    dir.GameCompletedUI = u.gameCompleted;
    dir.WatchAdUI = u.watchAd;
    dir.NoInternetPopup = u.noInternet;
    dir.NoAdsPopup = u.noAds;
    dir.LoadingInGameCanvas = u.loadingInGame;
}

void wirePopupButtons(LevelManager& dir, const Popups& u, Button& health) {
    u.welcomeStart->onClick.addPersistent(dir, "welcomePopupClose");
    u.rate->onClick.addPersistent(dir, "GameCompleteRateUs");
    u.gameCompletedHome->onClick.addPersistent(dir, "HomeButton");
    health.onClick.addPersistent(dir, "ShowRewardPopup");
    u.watch->onClick.addPersistent(dir, "WatchAdBtnSound");
    u.watch->onClick.addPersistent(dir, "ShowRewarded");
    // The three Close buttons share one call without an argument, so closePopup is not told which
    // popup it came from.
    for (Button* c : {u.watchClose, u.noInternetClose, u.noAdsClose})
        c->onClick.addPersistent(dir, "closePopup");
}

}  // namespace

// The hud, player, popups and pointers in parts are dereferenced unchecked and must be set. The
// marker is just stored.
LevelManager& buildDirector(Runtime& rt, const DirectorParts& parts) {
    const Hud& hud = *parts.hud;
    auto& lmObj = rt.createObject("LevelManager");
    auto& dir = lmObj.addComponent<LevelManager>();
    dir.Player = parts.player->body;
    dir.PlayerCamera = parts.player->camera;
    dir.PlayerPosition = parts.spawns;
    dir.PositionForPointing = parts.pointers->pointing;
    dir.PositionForMission = parts.pointers->pointers;
    // Order is kept, so an area has the same index here as in parts.areas.
    for (GameObject* e : parts.areas) dir.Enviroments.push_back(e);
    dir.Enemies = parts.enemies;
    wirePopups(dir, *parts.popups);
    dir.newMissionText = hud.newMission;
    dir.MiniMapObject = hud.miniMap;
    dir.mainCanvas = hud.canvas;
    dir.locationMarker = parts.marker;
    dir.Joystick = hud.joystick;
    dir.MovementButtons = hud.movement;
    dir.ActionButton = &hud.action->gameObject();
    dir.InventoryPanel = hud.tools.inventory;
    dir.SelectedObjectUI = hud.tools.selection;
    buildHeldTools(rt, dir, hud, *parts.player->body);
    dir.defenseButton = &hud.defense->gameObject();
    wirePopupButtons(dir, *parts.popups, *hud.health);
    return dir;
}

}  // namespace school
