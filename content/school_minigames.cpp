// The school's mini-games and the HUD each one adds (school_minigames.h).
#include "content/school_minigames.h"

#include <string>
#include <vector>

#include "content/palette.h"
#include "content/scene_kit.h"
#include "core/level_manager.h"
#include "engine/runtime/media.h"
#include "engine/runtime/spawn.h"
#include "engine/world/world.h"
#include "interactions/character_manager.h"
#include "interactions/hud_toggle.h"
#include "interactions/show_while_active.h"
#include "interactions/trigger_relay.h"
#include "minigames/balloon_filling.h"
#include "minigames/basketball.h"
#include "minigames/boxing.h"
#include "minigames/paper_plane.h"
#include "minigames/slingshot_spray.h"
#include "missions/step_handler.h"
#include "painting/painting.h"
#include "thirdperson/thirdperson.h"

using namespace eng;
using namespace kit;
using namespace palette;

namespace school {

namespace {

constexpr Color kCourt{0.78f, 0.45f, 0.28f};
constexpr Color kRope{0.9f, 0.15f, 0.15f};
constexpr Color kWhite{0.95f, 0.95f, 0.95f};
constexpr Color kWater{0.30f, 0.60f, 0.95f};
constexpr Color kBalloon{0.95f, 0.30f, 0.45f};
constexpr Color kPebble{0.55f, 0.55f, 0.58f};
// The fourth component is opacity: at 0.35 the bar's track still shows through the band.
constexpr Color kBand{0.25f, 0.90f, 0.35f, 0.35f};
constexpr Color kPaint{0.85f, 0.15f, 0.55f};

// ---- Small pieces ----------------------------------------------------------------------------

MeshRenderer& mesh(GameObject& o, MeshRenderer::Shape shape, Vec3 size, Color color,
                   Vec3 offset = {}) {
    // Adds something to see and nothing to touch. Callers that need contact add their own
    // collider, as the basketball, the thrown balloon and the pebble do; posts, ropes and the
    // boxing mat stay without one and can be walked through.
    auto& m = o.addComponent<MeshRenderer>();
    m.shape = shape;
    m.size = size;
    m.color = color;
    m.offset = offset;
    return m;
}

/// A looping gold sparkle that marks a place from afar.
ParticleSystem& sparkle(GameObject& o, int count, float speed, float gravity) {
    auto& p = o.addComponent<ParticleSystem>();
    p.loop = true;
    p.playOnAwake = true;
    p.burstCount = count;
    p.startSpeed = speed;
    p.startColor = kGold;
    p.gravity = gravity;
    return p;
}

/// An inactive holder for templates: what is under it never wakes, its copies do.
GameObject& shelf(Runtime& rt, GameObject& parent) {
    // Each call makes a new holder, so a group with two templates gets two of them. The template's
    // own active flag stays on and the inactive parent alone keeps it asleep, which is why a copy
    // placed elsewhere is awake at once.
    auto& s = rt.createObject("Templates", &parent);
    s.setActive(false);
    return s;
}

/// A group's step handler, which shows the group when its step begins.
StepHandler& stepTarget(GameObject& group) {
    // The handler and the toggle sit on the very group they show, and the builders that call this
    // hide that group as their last act. Show therefore runs as a plain call on an inactive
    // object, so it must not depend on the group being awake first.
    auto& step = group.addComponent<StepHandler>();
    auto& show = group.addComponent<HudToggle>();
    show.target = &group;
    step.OnStart.addPersistent(show, "Show");
    return step;
}

/// A trigger zone that shows `hudObject` while the player stands in it.
void showWhileInside(GameObject& zone, GameObject& hudObject) {
    // Adds a fresh relay and a fresh toggle on each call, because a toggle has a single target;
    // calling it twice for one zone shows two objects. The caller hides hudObject beforehand,
    // since nothing here sets its first state.
    auto& relay = zone.addComponent<TriggerRelay>();
    auto& toggle = zone.addComponent<HudToggle>();
    toggle.target = &hudObject;
    relay.onEnter.addPersistent(toggle, "Show");
    relay.onExit.addPersistent(toggle, "Hide");
}

/// A camera state that swings the follow camera behind the player, `pitch` degrees down.
void addBehindState(ThirdPersonCamera& follow, const char* name, float distance, float height,
                    float pitch) {
    // This stores the view under its name and does not select it. The name has to match, letter
    // for letter, the string later given to changeState, and the compiler cannot check that match.
    CameraState view{name, distance, height, 0.5f, 58};
    view.behindTarget = true;
    view.pitch = pitch;
    follow.states.push_back(view);
}

/// The follow camera takes `state` while the player stands in `zone` (with a TriggerRelay).
void cameraWhileInside(GameObject& zone, ThirdPersonCamera& follow, const char* state) {
    // The relay must already be on the zone, because the pointer is used unchecked. Both
    // zoneButton and showWhileInside add one, so call either of them first. With several relays on
    // a zone, one is enough here, as they share the same object and its triggers.
    auto* relay = zone.getComponent<TriggerRelay>();
    relay->onEnter.addPersistent(follow, "changeState", std::string(state));
    relay->onExit.addPersistent(follow, "resetState");
}

/// A HUD button shown while the player stands in `zone` (a trigger of `size`).
Button& zoneButton(Runtime& rt, GameObject& zone, Vec3 size, GameObject& parent, const char* name,
                   const char* text) {
    // Start buttons from this helper share one screen position, so zones that use it must not
    // overlap, or two buttons would lie on top of each other. The button is hidden before the zone
    // is wired and appears on the first entry.
    trigger(zone, size);
    auto& b = button(rt, name, parent, kBottomRight, {-60, 330}, {280, 84}, text, kGo, 30);
    b.gameObject().setActive(false);
    showWhileInside(zone, b.gameObject());
    return b;
}

/// A panel with a line of text, hidden.
GameObject& notice(Runtime& rt, const char* name, GameObject& parent, Vec2 anchor, Vec2 pos,
                   Vec2 size, const char* text, float fontSize, Color color = kGold) {
    auto& p = panel(rt, name, parent, anchor, pos, size, kBacking);
    // A message must not swallow taps aimed at the controls around or behind it.
    p.getComponent<Image>()->raycastTarget = false;
    label(rt, "Label", p, kCentre, {0, 0}, size, text, fontSize, color);
    p.setActive(false);
    return p;
}

/// A charge bar with its good band marked (from `bandFrom` to `bandTo` of the bar), hidden.
Slider& chargeBar(Runtime& rt, const char* name, GameObject& parent, Vec2 pos, float bandFrom,
                  float bandTo) {
    auto& o = panel(rt, name, parent, kBottom, pos, {460, 34}, kTrack);
    auto& s = o.addComponent<Slider>();
    // The bar is a display: the game moves its value, and the player's finger must not drag it.
    s.interactable = false;
    auto& band = rt.createObject("Band", &o);
    auto& r = band.addComponent<UiRect>();
    // The limits are fractions of the bar's width, and a zero sizeDelta makes the band fill
    // exactly the space between the anchors. On the 460-wide bar, 0.3 to 0.7 covers 138 to 322.
    // The band is just a picture: the builders do not pass these limits to the game components, so
    // changing them here does not change which releases count.
    r.anchorMin = {bandFrom, 0}, r.anchorMax = {bandTo, 1}, r.sizeDelta = {0, 0};
    auto& img = band.addComponent<Image>();
    img.color = kBand;
    img.raycastTarget = false;
    o.setActive(false);
    return s;
}

/// A button with a pointing-hand hint on its first child (hidden until something enables it).
Button& buttonWithHint(Runtime& rt, const char* name, GameObject& parent, Vec2 anchor, Vec2 pos,
                       const char* text, Color color) {
    // The order of the children matters: the hint has to be the button's first child, so the
    // button is made without text and its caption is added last. Adding the caption earlier would
    // push the hint out of that place.
    auto& b = plainButton(rt, name, parent, anchor, pos, {200, 76}, color);
    auto& hint = rt.createObject("Hint", &b.gameObject());
    place(hint, kTop, {0, 70}, {60, 60});
    hint.addComponent<HandIndicator>();
    auto& hand = panel(rt, "Hand", hint, kCentre, {0, 0}, {48, 60}, kGold);
    auto& img = *hand.getComponent<Image>();
    img.sprite = "marker";
    img.raycastTarget = false;
    // The image component is switched off, not its object, so the hand appears as soon as that
    // component is enabled.
    img.setEnabled(false);
    caption(rt, b.gameObject(), text, 30);
    return b;
}

// ---- Basketball (yard) -----------------------------------------------------------------------

BasketballShooter& buildBasketball(Runtime& rt, GameObject& yard, const Hud& hud,
                                   const Player& player, MiniGames& games) {
    // Positions given to marker and solid here are not offsets from the court: the court is at x
    // 36, the playing spot at 33.4 and the ring at 41.65. Moving the court's marker number alone
    // would not move the game; the other numbers have to follow.
    auto& court = marker(rt, "Basketball Court", &yard, {36, 0, 0});
    games.court = &court;
    StepHandler& step = stepTarget(court);

    // The hoop stands on the yard's pole (x 42): a board above it and the ring in front.
    solid(rt, "HoopPost", &court, {42, 3.5f, 0}, {0.2f, 1, 0.2f}, kHoop);
    solid(rt, "Backboard", &court, {42.15f, 3.55f, 0}, {0.08f, 1.0f, 1.6f}, kWhite);
    auto& ring = marker(rt, "Ring", &court, {41.65f, 3.05f, 0});
    mesh(ring, MeshRenderer::Shape::Cylinder, {0.55f, 0.04f, 0.55f}, kHoop);
    // With a height of 0.25 around y 2.9 the goal's trigger spans 2.775 to 3.025, just below the
    // ring at 3.05, so a ball falling through the ring enters it. As a trigger it does not stop
    // the ball.
    auto& goal = marker(rt, "GoalPoint", &court, {41.65f, 2.9f, 0});
    auto& goalBox = goal.addComponent<BoxCollider>();
    goalBox.size = {0.5f, 0.25f, 0.5f};
    goalBox.isTrigger = true;
    std::vector<Ref<ParticleSystem>> confetti;
    // One burst to each side of the hoop: 0.9 lies just past the edges of the backboard, which is
    // 1.6 wide and ends at 0.8.
    for (float z : {-0.9f, 0.9f}) {
        auto& c = marker(rt, "Confetti", &court, {41.2f, 3.2f, z});
        auto& p = c.addComponent<ParticleSystem>();
        p.duration = 1.6f;
        p.burstCount = 120;
        p.startSpeed = 3.5f;
        p.startSize = 0.16f;
        p.colors = {kGold, kGo, kButton, kDanger, kWhite};
        confetti.push_back(&p);
    }

    // The playing spot faces the hoop; its box is the court, where the start button shows.
    auto& spot = marker(rt, "PlayingSpot", &court, {33.4f, 0, 0}, 90);
    groundDisc(spot, 1.4f, kPlace);
    auto& idle = marker(rt, "CourtSparkle", &court, {33.4f, 0.2f, 0});
    sparkle(idle, 24, 1.2f, 0.2f);
    // Shared by the ball shown in the hand and the shooting point, so the flight starts where the
    // held ball was seen. Keep the two on the same position.
    const Vec3 handAt{33.85f, 1.55f, 0.22f};
    auto& inHand = marker(rt, "BallInHand", &court, handAt);
    mesh(inHand, MeshRenderer::Shape::Sphere, {0.24f, 0.24f, 0.24f}, kCourt);
    inHand.setActive(false);
    // Its right axis, reversed, points at the hoop and 45 degrees up.
    auto& aim = marker(rt, "ShootingPoint", &court, handAt);
    // Worked through: the right axis (1, 0, 0) turned -45 degrees about z becomes (0.71, -0.71,
    // 0), and the half turn about y makes it (-0.71, -0.71, 0). Reversed, that is (0.71, 0.71, 0):
    // towards +x, where the hoop is, and equally far up.
    aim.transform().setEulerAngles({0, 180, -45});

    auto& ballTemplate = rt.createObject("Basketball", &shelf(rt, court));
    mesh(ballTemplate, MeshRenderer::Shape::Sphere, {0.24f, 0.24f, 0.24f}, kCourt);
    ballTemplate.addComponent<SphereCollider>().radius = 0.12f;
    auto& body = ballTemplate.addComponent<Rigidbody>();
    body.mass = 0.6f;
    // A kinematic body ignores gravity and forces, so a copy stays where it is put until this is
    // switched off for the throw.
    body.setKinematic(true);
    ballTemplate.addComponent<BasketBall>();

    auto& path = rt.createObject("BallPath", &court);
    auto& line = path.addComponent<LineRenderer>();
    line.width = 0.06f;
    line.color = {1, 1, 1, 0.8f};

    // HUD: start (in the court), throw, bar, exit, goal count and messages.
    GameObject& hudRoot = *hud.hud;
    Button& start =
        zoneButton(rt, spot, {2.4f, 2, 2.4f}, hudRoot, "BasketballStart", "Play basketball");
    // The controls used during play start hidden and hang below the HUD, not below the court.
    // Hiding the court does not hide them, so the game component is given references to switch
    // them itself.
    auto& throwButton =
        button(rt, "ThrowButton", hudRoot, kBottomRight, {-60, 60}, {220, 150}, "Throw", kGo, 36);
    throwButton.gameObject().setActive(false);
    Slider& bar = chargeBar(rt, "BasketballBar", hudRoot, {0, 130}, 0.3f, 0.7f);
    auto& exit = button(rt, "BasketballExit", hudRoot, kTopRight, {-24, -160}, {160, 64}, "Exit",
                        kQuiet, 28);
    exit.gameObject().setActive(false);
    auto& goals = panel(rt, "GoalCounter", hudRoot, kTopRight, {-24, -250}, {220, 64}, kBacking);
    goals.getComponent<Image>()->raycastTarget = false;
    label(rt, "Caption", goals, {0, 0.5f}, {16, 0}, {100, 50}, "Goals", 28, kSoftText,
          TextAlign::Left);
    Text& count =
        label(rt, "Count", goals, {1, 0.5f}, {-16, 0}, {80, 50}, "0", 40, kGold, TextAlign::Right);
    goals.setActive(false);
    GameObject& goalText =
        notice(rt, "GoalText", hudRoot, kTopRight, {-24, -330}, {220, 70}, "Goal!", 48);
    GameObject& basketText =
        notice(rt, "BasketText", hudRoot, kBottom, {0, 180}, {640, 56},
               "Hold Throw, let go while the bar is in the green", 28, kMessage);

    // The game component sits on a child of the court, so it sleeps as long as the court is
    // hidden. It works on what is handed over below: the court as the object carrying the step
    // handler, the HUD parts it swaps, and the player's animator, camera and input.
    auto& gameObj = rt.createObject("BasketballGame", &court);
    auto& s = gameObj.addComponent<BasketballShooter>();
    s.ball = &ballTemplate;
    s.ballInHand = &inHand;
    s.ShootingPoint = &aim;
    s.playingPosition = &spot;
    s.trajectoryLine = &line;
    s.playerAnimator = player.body->getComponent<Animator>();
    s.mainCamera = player.camera->getComponent<Camera>();
    s.particles = &idle;
    s.inputManager = player.input;
    s.ThrowingButton = &throwButton;
    s.GoalText = &goalText;
    s.BasketText = &basketText;
    s.ExitButton = &exit.gameObject();
    s.MovementCanvas = hud.joystick;
    s.MovementButtons = hud.movement;
    s.InventoryObject = hud.tools.inventory;
    s.Bar = &bar;
    s.speedOfBar = 1.2f;  // a sweep of the bar in two thirds of a second
    s.stepHandler = &court;
    s.GoalTextObject = &goals;
    s.GoalTextUI = &count;
    s.Confegti = confetti;
    (void)step;

    // Handlers are bound by the method's name as text, so renaming a method of the shooter means
    // changing its string here too. Pressing and releasing Throw are bound apart because the hold
    // between them is what charges the shot.
    start.onClick.addPersistent(s, "StartPlayingBasketBall");
    exit.onClick.addPersistent(s, "CancelThrowing");
    throwButton.onPointerDown.addPersistent(s, "ButtonDownHandle");
    throwButton.onPointerUp.addPersistent(s, "ButtonUpHandle");
    // The ball leaves the hand at this moment of the throw.
    player.body->getComponent<Animator>()->addEvent("ThrowBall", 0.35f).addPersistent(s, "Shoot");
    // Registers the view under this name; nothing in this function switches to it.
    addBehindState(*player.follow, "BasketBall", 4.2f, 2.3f, 12);
    // Hidden last, once everything is attached. The toggle made by stepTarget brings the court
    // back when its step starts.
    court.setActive(false);
    return s;
}

// ---- Balloons (corridor) ---------------------------------------------------------------------

BallonFilling& buildBalloonTap(Runtime& rt, GameObject& corridor, const Hud& hud,
                               const Player& player, MiniGames& games) {
    // The marker is where the player stands, with the sink and pipe behind it at lower z. The same
    // object later carries the start zone, the step handler and the filling game, so hiding it
    // puts all three away together.
    auto& tap = marker(rt, "Water Tap", &corridor, {5, 0, -1.6f});
    games.tap = &tap;
    stepTarget(tap);
    solid(rt, "Sink", &tap, {5, 0.45f, -2.55f}, {1.1f, 0.9f, 0.6f}, kStone);
    solid(rt, "Pipe", &tap, {5, 1.3f, -2.8f}, {0.08f, 0.8f, 0.08f}, kWhite);
    auto& handle = marker(rt, "TapHandle", &tap, {5, 1.25f, -2.6f});
    mesh(handle, MeshRenderer::Shape::Box, {0.28f, 0.05f, 0.08f}, kHoop);
    auto& spout = marker(rt, "Spout", &tap, {5, 1.18f, -2.55f});
    mesh(spout, MeshRenderer::Shape::Cylinder, {0.06f, 0.12f, 0.06f}, kWhite);
    // The balloon hangs from the spout and swells downwards with the bar.
    auto& balloon = marker(rt, "Ballon", &tap, {5, 1.02f, -2.5f});
    auto& swell = mesh(balloon, MeshRenderer::Shape::Sphere, {0.1f, 0.13f, 0.1f}, kBalloon);
    // The shape adds to the base mesh. At full weight the size is 0.1 + 0.22 = 0.32 wide and 0.13
    // + 0.24 = 0.37 high, the same as the finished balloon below. The shift of -0.12 is half the
    // added height, so the top stays at 1.085 under the spout while the bottom sinks. Change the
    // three figures together.
    swell.blendShapes.push_back({"Swell", {0.22f, 0.24f, 0.22f}, {0, -0.12f, 0}});
    balloon.setActive(false);
    auto& popAt = marker(rt, "BurstEffect", &tap, {5, 0.95f, -2.5f});
    auto& pop = popAt.addComponent<ParticleSystem>();
    pop.burstCount = 60;
    pop.startColor = kWater;
    pop.startSpeed = 2.5f;
    pop.duration = 0.8f;
    // Finished balloons hop from under the spout out of the sink.
    auto& hopFrom = marker(rt, "BalloonSpot", &tap, {5, 0.6f, -2.55f});
    auto& finished = rt.createObject("FinishedBalloon", &hopFrom);
    mesh(finished, MeshRenderer::Shape::Sphere, {0.32f, 0.37f, 0.32f}, kBalloon);
    finished.setActive(false);
    auto& burst = rt.createObject("BurstBalloon", &shelf(rt, tap));
    // The flat disc is drawn 0.9 below the object's own position, so a copy made at balloon height
    // shows its splash near the floor.
    mesh(burst, MeshRenderer::Shape::Cylinder, {0.5f, 0.03f, 0.5f}, kWater, {0, -0.9f, 0});
    burst.addComponent<Lifetime>().seconds = 2.5f;

    auto& camObj = marker(rt, "TapCamera", &tap, {5.35f, 1.45f, -1.55f});
    // A look direction is the target minus the eye, here (-0.35, -0.5, -0.95): down and in towards
    // the point where the burst effect sits. Both points are written out again, so a moved camera
    // or balloon needs its numbers changed here as well.
    camObj.transform().setRotation(
        Quat::lookRotation(Vec3{5, 0.95f, -2.5f} - Vec3{5.35f, 1.45f, -1.55f}));
    auto& cam = camObj.addComponent<Camera>();
    cam.depth = 8;
    cam.fieldOfView = 50;
    camObj.setActive(false);
    games.tapCamera = &camObj;

    // Throwable balloons: the thrower lives on the player so its stored count is read at start.
    auto& thrower = player.body->addComponent<ThrowManager>();
    thrower.itemName = "Ballon";
    auto& throwable = rt.createObject("ThrownBalloon", &shelf(rt, tap));
    mesh(throwable, MeshRenderer::Shape::Sphere, {0.3f, 0.34f, 0.3f}, kBalloon);
    throwable.addComponent<SphereCollider>().radius = 0.16f;
    throwable.addComponent<Rigidbody>().mass = 0.4f;
    thrower.throwableObject = &throwable;

    // The tap's own screen: the third-person HUD is hidden while filling.
    GameObject& canvas = *hud.canvas;
    // Placed on the canvas itself and not below the third-person HUD, because that HUD is hidden
    // while filling and would take these controls with it.
    auto& ui = rt.createObject("BalloonUI", &canvas);
    ui.addComponent<UiRect>().stretch();
    // The band is the last quarter of the bar, 345 to 460 of its width, so the balloon has to be
    // nearly full when the button is let go.
    Slider& bar = chargeBar(rt, "BalloonBar", ui, {0, 130}, 0.75f, 1.0f);
    auto& fill =
        button(rt, "FillButton", ui, kBottomRight, {-60, 60}, {240, 150}, "Hold to fill", kGo, 32);
    fill.gameObject().setActive(false);
    Button& exit = buttonWithHint(rt, "BalloonExit", ui, kTopRight, {-24, -130}, "Exit", kQuiet);
    exit.gameObject().setActive(false);
    GameObject& prompt =
        notice(rt, "TapToFillText", ui, kBottom, {0, 186}, {700, 54},
               "Hold the button - let go when the bar is in the green", 28, kMessage);
    GameObject& added = notice(rt, "BallonAddedText", ui, kTopLeft, {24, -130}, {300, 70},
                               "Balloon added!", 40, kGo);

    GameObject& hudRoot = *hud.hud;
    // Unlike the rest of the balloon controls this button belongs to the third-person HUD, so it
    // disappears with that HUD while the player fills.
    Button& start = zoneButton(rt, tap, {1.8f, 2, 1.6f}, hudRoot, "BalloonStart", "Fill balloons");

    auto& b = tap.addComponent<BallonFilling>();
    b.ThirdPersonCamera = player.camera;
    b.ThirdPersonCharacter = player.body;
    b.ThirdPersonCanvas = hud.hud;
    b.TapCamera = &camObj;
    b.TapObject = &handle;
    b.Ballon = &balloon;
    b.BurstBallon = &burst;
    b.BrustParticles = &pop;
    b.ReferenceBallon = &finished;
    b.TapToFillText = &prompt;
    b.BallonAddedText = &added;
    b.BallonManager = &thrower;
    b.FillingButton = &fill;
    b.ExitButton = &exit;
    b.Bar = &bar;
    b.speedOfBar = 0.9f;
    b.stepHandler = &tap;
    start.onClick.addPersistent(b, "StartBallonFilling");
    fill.onPointerDown.addPersistent(b, "PointerDown");
    fill.onPointerUp.addPersistent(b, "PointerUp");
    games.balloons = &b;
    tap.setActive(false);
    return b;
}

// ---- Boxing (yard) ---------------------------------------------------------------------------

BoxingGame& buildBoxingRing(Runtime& rt, GameObject& yard, const Hud& hud, const Player& player,
                            MiniGames& games) {
    // Ring parts are placed relative to this point, so changing it moves the whole ring with its
    // fighters, entry and exit.
    const Vec3 centre{23, 0, 10};
    auto& ring = marker(rt, "Boxing Ring", &yard, centre);
    auto& mat = marker(rt, "Mat", &ring, centre);
    // The offset of half the mat's thickness rests it on the ground, from 0 to 0.04, instead of
    // sinking half of it.
    mesh(mat, MeshRenderer::Shape::Box, {5, 0.04f, 5}, Color{0.2f, 0.3f, 0.6f}, {0, 0.02f, 0});
    // Posts and ropes are only seen, like the ropes of a school's practice ring.
    for (float dx : {-2.5f, 2.5f})
        for (float dz : {-2.5f, 2.5f})
            mesh(marker(rt, "Post", &ring, centre + Vec3{dx, 0.6f, dz}), MeshRenderer::Shape::Box,
                 {0.15f, 1.2f, 0.15f}, kWhite);
    // Ropes run at two heights along three sides. The -x side stays open: the player's corner
    // faces +x, and the Boxing view follows from behind, about 4 m back, so it looks in through
    // that side.
    for (float h : {0.7f, 1.1f}) {
        auto rope = [&](Vec3 at, Vec3 size) {
            auto& r = marker(rt, "Rope", &ring, centre + at);
            mesh(r, MeshRenderer::Shape::Box, size, kRope);
        };
        rope({0, h, -2.5f}, {5, 0.04f, 0.04f});
        rope({0, h, 2.5f}, {5, 0.04f, 0.04f});
        rope({2.5f, h, 0}, {0.04f, 0.04f, 5});
    }
    // The fighters start face to face on one line: the player 1.2 m left of the centre looking
    // along +x, the boxer 1.5 m right of it looking back, 2.7 m apart.
    auto& spot = marker(rt, "PlayerCorner", &ring, centre + Vec3{-1.2f, 0, 0}, 90);

    // The opponent: the package's fighter and its fight behaviour; its handler is the step's.
    auto& boxer = person(rt, "Boxer", &ring, centre + Vec3{1.5f, 0, 0}, -90, kEnemy);
    kit::characterBody(boxer);
    auto& boxerBody = boxer.addComponent<ThirdPersonController>();
    boxerBody.parentCarries = false;
    boxerBody.walkSpeed = 2;
    auto& boxerFighter = boxer.addComponent<MeleeFighter>();
    boxerFighter.punchDamage = 8;
    boxer.addComponent<FightAI>();
    // The step is carried by the boxer, not the ring. The ring is not hidden between steps, so it
    // does without the toggle that stepTarget would add.
    StepHandler& step = boxer.addComponent<StepHandler>();
    auto& playerFighter = player.body->addComponent<MeleeFighter>();
    // Each fighter must know the other, so both components have to exist before the links are set.
    // The player's fighter is added to the shared player body here, and the damage set above
    // applies to the boxer alone.
    playerFighter.opponent = &boxerFighter;
    boxerFighter.opponent = &playerFighter;

    // Fight controls with a health bar for each fighter.
    GameObject& hudRoot = *hud.hud;
    // Buttons and health bars share this parent so that one switch shows or hides the whole set of
    // fight controls.
    auto& controls = rt.createObject("FightButtons", &hudRoot);
    controls.addComponent<UiRect>().stretch();
    auto& punch =
        button(rt, "Punch", controls, kBottomRight, {-60, 60}, {200, 140}, "Punch", kDanger, 36);
    auto& block =
        button(rt, "Block", controls, kBottomRight, {-290, 60}, {180, 120}, "Block", kButton, 32);
    auto& leave = button(rt, "LeaveRing", controls, kTopRight, {-24, -160}, {200, 64}, "Leave ring",
                         kQuiet, 26);
    // The bar reads from the character's controller, not from its fighter component. It drives a
    // horizontally filled image stretched over the track, so the image's fill amount is the health
    // shown.
    auto healthBar = [&](const char* name, Vec2 anchor, Vec2 pos, const char* who,
                         ThirdPersonController& c) {
        auto& back = panel(rt, name, controls, anchor, pos, {300, 40}, kTrack);
        back.getComponent<Image>()->raycastTarget = false;
        auto& fillObj = rt.createObject("Fill", &back);
        fillObj.addComponent<UiRect>().stretch();
        auto& img = fillObj.addComponent<Image>();
        img.color = kGo;
        img.fillMethod = FillMethod::Horizontal;
        img.raycastTarget = false;
        label(rt, "Name", back, kCentre, {0, 0}, {280, 36}, who, 24);
        auto& bar = back.addComponent<HealthBar>();
        bar.character = &c;
        bar.fill = &img;
    };
    healthBar("PlayerHealth", kTopLeft, {24, -120}, "You",
              *player.body->getComponent<ThirdPersonController>());
    healthBar("BoxerHealth", kTopRight, {-24, -250}, "Boxer", boxerBody);
    controls.setActive(false);

    // The countdown, centred; its end rings the fighters in.
    auto& countdown =
        label(rt, "FightText", *hud.canvas, kBottom, {0, 40}, {460, 190}, "Get ready!", 96, kGold);
    countdown.gameObject().setActive(false);
    auto& ft = countdown.gameObject().addComponent<FightText>();
    // The start runs as a chain: Ring is called on the bell, which holds the countdown object; the
    // countdown's completeEvent calls StartFight; and the bell's onFight calls StartBout on both
    // fighters. They share that one event, so neither gets a head start, and cutting any link
    // leaves them standing.
    auto& bell = ring.addComponent<BoxingBell>();
    bell.countdown = &countdown.gameObject();
    ft.completeEvent.addPersistent(bell, "StartFight");
    bell.onFight.addPersistent(playerFighter, "StartBout");
    bell.onFight.addPersistent(boxerFighter, "StartBout");

    auto& game = ring.addComponent<BoxingGame>();
    game.playerPosition = &spot;
    // Outside the ropes, which end at 2.5 m from the centre, and inside the entry's trigger, which
    // spans 2.8 to 4.4 m. A player put here is back where the start button is offered.
    game.playerExitPosition = &marker(rt, "RingExit", &ring, centre + Vec3{0, 0, -3.5f});
    game.Fighter = &boxer;
    game.enableButtons = &controls;
    // The normal controls that give way during a bout. The Leave button's wiring further down
    // walks this same list to bring them back, so an entry added here is restored there too, and
    // the list must be filled before that loop runs.
    game.disableButtons = {hud.joystick, hud.tools.inventory, &hud.health->gameObject(),
                           hud.miniMap};
    games.boxing = &game;

    // Into the ring from its south side, or when the bout's step begins.
    auto& entry = marker(rt, "RingEntry", &ring, centre + Vec3{0, 0, -3.6f});
    groundDisc(entry, 1.4f, kPlace);
    Button& start = zoneButton(rt, entry, {2, 2, 1.6f}, hudRoot, "BoxingStart", "Box!");
    addBehindState(*player.follow, "Boxing", 4, 2.2f, 12);
    // The button and the step's start lead to the same three calls, so a bout begins alike either
    // way. A further action needed at the start belongs in this loop, not on one of the two
    // events.
    for (Event<>* e : {&start.onClick, &step.OnStart}) {
        e->addPersistent(game, "StartBoxing");
        e->addPersistent(bell, "Ring");
        e->addPersistent(*player.follow, "changeState", std::string("Boxing"));
    }
    punch.onClick.addPersistent(playerFighter, "Punch");
    block.onPointerDown.addPersistent(playerFighter, "BlockDown");
    block.onPointerUp.addPersistent(playerFighter, "BlockUp");
    // Beaten: the victory; knocked out: the step fails. Either way the bout is over.
    boxerFighter.onKnockedOut.addPersistent(game, "EndBoxing");
    boxerFighter.onKnockedOut.addPersistent(playerFighter, "StopBout");
    playerFighter.onKnockedOut.addPersistent(boxerFighter, "StopBout");
    playerFighter.onKnockedOut.addPersistent(step, "failMe");
    // Leaving gives the normal controls back.
    leave.onClick.addPersistent(playerFighter, "StopBout");
    leave.onClick.addPersistent(boxerFighter, "StopBout");
    leave.onClick.addPersistent(*player.follow, "resetState");
    // A toggle has one target, so every object to be restored gets a toggle of its own on the
    // ring: one that hides the fight controls and four that show the normal ones. The ring thus
    // carries several HudToggles, and looking one up by type would not tell them apart.
    auto restore = [&](GameObject& target, const char* op) {
        auto& t = ring.addComponent<HudToggle>();
        t.target = &target;
        leave.onClick.addPersistent(t, op);
    };
    restore(controls, "Hide");
    for (const auto& o : game.disableButtons) restore(*o, "Show");
    return game;
}

// ---- Paper plane (yard) ----------------------------------------------------------------------

void buildPaperPlane(Runtime& rt, GameObject& yard, const Hud& hud, const Player& player) {
    // The target first: it carries the step, and the plane template under it flies to it.
    auto& target = marker(rt, "Paper Plane Target", &yard, {33, 0, -12});
    // Added directly, without stepTarget: this target is not hidden, so there is nothing to show
    // when its step begins.
    auto& step = target.addComponent<StepHandler>();
    // The frame is only seen: the plane flies into its trigger, and walkers pass it by.
    for (float dz : {-1.1f, 1.1f})
        mesh(marker(rt, "FramePost", &target, {33, 1.5f, -12 + dz}), MeshRenderer::Shape::Box,
             {0.12f, 3, 0.12f}, kHoop);
    mesh(marker(rt, "FrameTop", &target, {33, 3.0f, -12}), MeshRenderer::Shape::Box,
         {0.12f, 0.12f, 2.3f}, kHoop);
    auto& end = marker(rt, "EndPoint", &target, {33, 0, -12});
    end.setTag("EndPoint");
    auto& endBox = end.addComponent<BoxCollider>();
    // Raised by half its height, the trigger reaches from the ground to 3 m, and its 2.1 m width
    // fills the gap between the posts. Anything flying through the frame passes through it.
    endBox.size = {0.6f, 3, 2.1f};
    endBox.center = {0, 1.5f, 0};
    endBox.isTrigger = true;
    auto& arrival = end.addComponent<TriggerRelay>();
    // The relay reacts to this tag, which the plane template carries and its copies take over. A
    // player walking through the frame does not complete the step. The two strings must stay
    // equal.
    arrival.otherTag = "PaperPlane";
    arrival.onEnter.addPersistent(step, "completeMe");
    auto& aimAt = marker(rt, "Bullseye", &target, {33, 1.7f, -12});

    // The template stays inactive (it never flies); the spawner's copies are active.
    auto& plane = rt.createObject("PaperPlane", &target);
    plane.setTag("PaperPlane");
    mesh(plane, MeshRenderer::Shape::Box, {0.34f, 0.04f, 0.5f}, kWhite);
    auto& wing = rt.createObject("Fold", &plane);
    mesh(wing, MeshRenderer::Shape::Box, {0.04f, 0.1f, 0.46f}, Color{0.8f, 0.85f, 0.95f},
         {0, 0.05f, 0});
    plane.addComponent<BoxCollider>().size = {0.34f, 0.06f, 0.5f};
    auto& body = plane.addComponent<Rigidbody>();
    body.setUseGravity(false);  // it glides on its own lift
    auto& physics = plane.addComponent<PaperPlanePhysics>();
    // The plane steers for the bullseye at 1.7 m, well inside the trigger's 0 to 3 m, and not for
    // the tagged end point, which lies on the ground. Starting from x 20.2 at 1.5 m, it covers
    // 12.8 m along +x and rises 0.2 m.
    physics.endPoint = &aimAt;
    // Set on the template so that each copy brings its own limit, and planes that miss do not pile
    // up with repeated throws.
    plane.addComponent<Lifetime>().seconds = 12;
    plane.setActive(false);

    auto& launch = marker(rt, "PlaneLaunch", &yard, {19, 0, -12}, 90);
    groundDisc(launch, 1.2f, kPlace);
    // Half a metre past the zone's front edge at x 19.7, so a copy appears ahead of the player and
    // not inside them.
    auto& from = marker(rt, "LaunchPoint", &launch, {20.2f, 1.5f, -12}, 90);
    auto& spawner = launch.addComponent<Spawner>();
    spawner.original = &plane;
    spawner.at = &from;
    // Must come before cameraWhileInside, which uses the relay this call puts on the launch zone.
    Button& start = zoneButton(rt, launch, {1.4f, 2, 1.4f}, *hud.hud, "PlaneStart", "Throw plane");
    start.onClick.addPersistent(spawner, "Spawn");
    addBehindState(*player.follow, "Aiming", 4.5f, 2.2f, 6);
    cameraWhileInside(launch, *player.follow, "Aiming");
}

// ---- Pebble points and the spray wall (yard) -------------------------------------------------

void buildPebblePoints(Runtime& rt, GameObject& yard, MiniGames& games) {
    auto& group = marker(rt, "Pebble Points", &yard, {27, 0, 4});
    games.pebbles = &group;
    stepTarget(group);
    const Vec3 at[] = {{27, 0, 4}, {29, 0, 12.5f}, {25, 0, -5}};
    for (int i = 0; i < 3; ++i) {
        auto& point = marker(rt, "PebblePoint" + std::to_string(i), &group, at[i]);
        trigger(point, {1.2f, 1.6f, 1.2f});
        // Stones and sparkle hang below a child of the point, so they can be hidden after a
        // pick-up while the point, its trigger and its components stay active and can bring them
        // back.
        auto& effect = marker(rt, "Pebbles", &point, at[i]);
        for (int k = 0; k < 5; ++k) {
            // The remainder gives the column and the whole-number division the row: k 0 to 2 fill
            // x -0.18, 0 and 0.18 at z -0.1, and k 3 and 4 take the first two columns at z 0.1.
            // The division must happen before the cast, or the rows would smear into a slope.
            auto& stone = marker(rt, "Stone", &effect,
                                 at[i] + Vec3{0.18f * static_cast<float>(k % 3) - 0.18f, 0.06f,
                                              0.2f * static_cast<float>(k / 3) - 0.1f});
            mesh(stone, MeshRenderer::Shape::Sphere, {0.12f, 0.1f, 0.12f}, kPebble);
        }
        sparkle(effect, 16, 0.8f, 0.1f);
        point.addComponent<PebbleCollector>().particles = &effect;
        games.pebblePoints.push_back(&point);
    }
    group.setActive(false);
}

// Paint flows from the surface to the HUD: the surface reports its coverage, the report sets the
// bar's fill, and the Done button, once it is shown, completes the step. The zone in front of the
// wall decides when the bar and the camera view are on.
void buildSprayWall(Runtime& rt, GameObject& yard, const Player& player, MiniGames& games) {
    // The target is the spray screen's canvas, placed at the wall: the bar and its exit are its
    // children, shown while the player stands in front of the wall.
    auto& target = marker(rt, "Spray Wall", &yard, {40, 0, -12.8f});
    games.sprayWall = &target;
    auto& step = target.addComponent<StepHandler>();
    target.addComponent<Canvas>().sortOrder = 1;
    target.addComponent<UiRect>().stretch();
    auto& wall = solid(rt, "Wall", &target, {40, 1.25f, -13.2f}, {4.4f, 2.5f, 0.3f}, kWall);
    // Lies exactly on the wall's front: the centre at z -13.2 plus half of the 0.3 thickness is
    // -13.05. If the wall moves or gets thicker, this number has to follow, or the paint floats or
    // vanishes inside it.
    auto& face = marker(rt, "Face", &wall, {40, 1.25f, -13.05f}, 180);
    auto& surface = face.addComponent<PaintableSurface>();
    surface.size = {4, 2.4f};
    // With 20 by 12 cells on 4 by 2.4 m each cell is a 0.2 m square. Change size and counts
    // together to keep them square.
    surface.columns = 20;
    surface.rows = 12;
    surface.paintColor = kPaint;

    // A separate object is needed for the track because the bar's own image is the part that
    // fills. Both have the same place and size, and the track is created first so that it is drawn
    // underneath.
    auto& track = panel(rt, "SprayTrack", target, kBottom, {0, 116}, {460, 40}, kTrack);
    track.getComponent<Image>()->raycastTarget = false;
    track.setActive(false);
    auto& ui = rt.createObject("SprayBar", &target);
    place(ui, kBottom, {0, 116}, {460, 40});
    auto& bar = ui.addComponent<Image>();
    bar.color = kPaint;
    bar.fillMethod = FillMethod::Horizontal;
    bar.setFillAmount(0);
    bar.raycastTarget = false;
    label(rt, "Caption", ui, kCentre, {0, 0}, {440, 40}, "Paint the wall", 26);
    Button& done = buttonWithHint(rt, "SprayDone", ui, kTop, {0, 84}, "Done", kGo);
    done.gameObject().setActive(false);
    auto& filling = ui.addComponent<SprayBarFilling>();
    filling.ExitButton = &done.gameObject();
    ui.setActive(false);
    games.sprayBar = &bar;
    // The dynamic form passes on the value the event carries, so the bar follows the coverage; a
    // plain persistent call would send a fixed argument or none.
    surface.onCoverageChanged.addPersistentDynamic(bar, "set_fillAmount");
    done.onClick.addPersistent(step, "completeMe");

    // In front of the wall, facing it; the camera swings behind the painter there.
    auto& zone = marker(rt, "SprayZone", &target, {40, 0, -10.6f}, 180);
    // As wide as the wall, x 37.8 to 42.2, and from z -12.4 to -8.8, so the player can step back a
    // little and still paint with the bar in view.
    trigger(zone, {4.4f, 2, 3.6f});
    // Two calls because track and bar are separate objects. They also add the relays that
    // cameraWhileInside needs below.
    showWhileInside(zone, track);
    showWhileInside(zone, ui);
    addBehindState(*player.follow, "Spraying", 3.6f, 1.9f, 8);
    cameraWhileInside(zone, *player.follow, "Spraying");
}

}  // namespace

// Builders write what others need into g as they go, so the references returned by the tap and the
// ring can be ignored. The player's body must already have its Animator and ThirdPersonController,
// which are used unchecked. The paper plane leaves nothing in g, as its wiring is complete by
// itself.
MiniGames buildMiniGames(Runtime& rt, const Hud& hud, const Player& player, GameObject& corridor,
                         GameObject& yard) {
    MiniGames g;
    g.basketball = &buildBasketball(rt, yard, hud, player, g);
    buildBalloonTap(rt, corridor, hud, player, g);
    buildBoxingRing(rt, yard, hud, player, g);
    buildPaperPlane(rt, yard, hud, player);
    buildPebblePoints(rt, yard, g);
    buildSprayWall(rt, yard, player, g);
    return g;
}

// Runs after buildMiniGames, since it looks up the ThrowManager, the pebble step and the
// collectors made there. It also expects the director's three held objects to be set, a
// ShooterWeapon on the sling and a CharacterManager on the player's body; all of these are used
// without a check.
void equipMiniGameTools(Runtime& rt, const MiniGames& games, const Hud& hud, const Player& player,
                        LevelManager& director) {
    GameObject& hudRoot = *hud.hud;
    auto& follow = hudRoot.addComponent<ShowWhileActive>();
    // Ties a button to a tool: the pair lets the button follow the tool's active state. The three
    // tool buttons share one screen position, which works as long as no two tools are held at
    // once.
    auto toolButton = [&](GameObject& tool, const char* name, const char* text, Color color) {
        auto& b = button(rt, name, hudRoot, kBottomRight, {-60, 60}, {200, 130}, text, color, 32);
        b.gameObject().setActive(false);
        follow.pairs.push_back({&tool, &b.gameObject()});
        return &b;
    };

    // Balloons: thrown from the hand; the count shows as a badge on the balloon tool.
    GameObject& heldBalloon = *director.BallonObject;
    heldBalloon.transform().setLocalPosition({0.3f, 1.3f, 0.4f});
    inHand(rt, heldBalloon, "Balloon", MeshRenderer::Shape::Sphere, {0, 0.16f, 0},
           {0.26f, 0.3f, 0.26f}, kBalloon);
    auto& thrower = *player.body->getComponent<ThrowManager>();
    thrower.throwStartPoint = &heldBalloon;
    // The balloon tool is found by its place in the toolbar, so reordering the tools would move
    // the badge to another one.
    Button& balloonTool = *hud.tools.buttons[1];
    auto& badge =
        panel(rt, "BalloonBadge", balloonTool.gameObject(), {1, 1}, {8, 8}, {34, 34}, kGold);
    badge.getComponent<Image>()->sprite = "circle";
    badge.getComponent<Image>()->raycastTarget = false;
    thrower.countText =
        &label(rt, "Balloons", badge, kCentre, {0, 0}, {34, 34}, "0", 20, kGamePanel);
    toolButton(heldBalloon, "ThrowBalloon", "Throw", kButton)
        ->onClick.addPersistent(thrower, "throwItem");

    // The sling: a shot fires the model's "Action"; pick-ups fill it and come back later.
    GameObject& heldSling = *director.slingshotObject;
    heldSling.transform().setLocalPosition({0.3f, 1.3f, 0.45f});
    // A wooden fork on a handle, with its band across the prongs.
    auto& model = rt.createObject("SlingshotModel", &heldSling);
    inHand(rt, model, "Handle", MeshRenderer::Shape::Cylinder, {0, 0.03f, 0},
           {0.035f, 0.08f, 0.035f}, kDesk);
    inHand(rt, model, "Fork", MeshRenderer::Shape::Box, {0, 0.12f, 0}, {0.13f, 0.025f, 0.03f},
           kDesk);
    for (float side : {-1.0f, 1.0f})
        inHand(rt, model, side < 0 ? "ProngLeft" : "ProngRight", MeshRenderer::Shape::Box,
               {0.055f * side, 0.18f, 0}, {0.025f, 0.11f, 0.03f}, kDesk);
    inHand(rt, model, "Band", MeshRenderer::Shape::Box, {0, 0.215f, 0.005f},
           {0.09f, 0.012f, 0.012f}, kBalloon);
    auto& slingAnim = model.addComponent<Animator>();
    slingAnim.defaultState = "Idle";
    slingAnim.addTransition("Action", "Shoot");
    auto& shot = model.addComponent<slingshotanimation>();
    shot.anim = &slingAnim;
    auto& sling = *heldSling.getComponent<ShooterWeapon>();
    auto& pebble = rt.createObject("Pebble", &shelf(rt, heldSling));
    mesh(pebble, MeshRenderer::Shape::Sphere, {0.08f, 0.08f, 0.08f}, kPebble);
    pebble.addComponent<SphereCollider>().radius = 0.04f;
    pebble.addComponent<Rigidbody>().mass = 0.05f;
    sling.projectile = &pebble;
    sling.muzzle = &heldSling;
    sling.onShot.addPersistent(shot, "ChangeAnim");
    toolButton(heldSling, "ShootSling", "Shoot", kDanger)->onClick.addPersistent(sling, "shoot");
    // The handler that stepTarget put on the pebble group; the loop below binds all three points
    // to it.
    auto* pebbleStep = games.pebbles->getComponent<StepHandler>();
    for (const auto& p : games.pebblePoints) {
        auto& pickup = p->addComponent<AmmoPickup>();
        pickup.weapon = &sling;
        // Matches the five stones drawn at each point, so the player gets what is seen lying
        // there.
        pickup.amount = 5;
        // The same object the collector holds, so the pick-up and the collector's EnableBack act
        // on one and the same heap of pebbles.
        pickup.effect = p->getComponent<PebbleCollector>()->particles;
        pickup.onPickedUp.addPersistent(*p->getComponent<PebbleCollector>(), "EnableBack");
        // One pick-up is the pebbles step's goal.
        pickup.onPickedUp.addPersistent(*pebbleStep, "completeMe");
    }

    // The ink: a spray can whose brush paints where the camera looks.
    GameObject& heldInk = *director.InkObject;
    heldInk.transform().setLocalPosition({0.3f, 1.25f, 0.4f});
    inHand(rt, heldInk, "Can", MeshRenderer::Shape::Cylinder, {0, 0.06f, 0}, {0.08f, 0.1f, 0.08f},
           kPaint);
    inHand(rt, heldInk, "Nozzle", MeshRenderer::Shape::Cylinder, {0, 0.18f, 0},
           {0.04f, 0.02f, 0.04f}, Color::white());
    heldInk.addComponent<SprayPaint>();
    auto& brush = heldInk.addComponent<PaintBrush>();
    brush.aim = player.camera;
    // The follow camera looks from behind the player, so the body can stand between it and the
    // wall; without this the spray could land on the player's back.
    brush.ignore = player.body;
    // A stroke 0.9 m across covers about four and a half of the spray wall's 0.2 m cells, so the
    // wall fills in a few sweeps.
    brush.radius = 0.45f;
    auto& spray = heldInk.addComponent<LineRenderer>();
    spray.width = 0.1f;
    spray.color = {kPaint.r, kPaint.g, kPaint.b, 0.6f};
    brush.spray = &spray;
    Button* sprayButton = toolButton(heldInk, "SprayButton", "Spray", kPaint);
    // Painting lasts as long as the button is held, so both ends are bound; without the release
    // the brush would keep painting.
    sprayButton->onPointerDown.addPersistent(brush, "StartPainting");
    sprayButton->onPointerUp.addPersistent(brush, "StopPainting");

    auto& hub = *player.body->getComponent<CharacterManager>();
    // The hub receives the three groups that start hidden and are shown by their steps. The ring,
    // the plane target and the spray wall stay visible and are not handed over.
    hub.PebbleCollector = games.pebbles;
    hub.BasketBall = games.court;
    hub.BallonFilling = games.tap;
}

}  // namespace school
