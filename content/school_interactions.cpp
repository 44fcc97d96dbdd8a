// The school's interactions: swing doors and teleports between the areas, the combination
// locker and its dial screen, the teacher's lesson, the wall clock, the story book and the
// lesson's cut-scene.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "content/palette.h"
#include "content/scene_kit.h"
#include "content/school_builders.h"
#include "dialogue/book_reading_script.h"
#include "dialogue/book_stand.h"
#include "engine/runtime/media.h"
#include "engine/world/world.h"
#include "interactions/hud_toggle.h"
#include "interactions/locker_handler.h"
#include "interactions/locker_zone.h"
#include "interactions/teacher_actions.h"
#include "interactions/teacher_lesson.h"
#include "interactions/v_locker.h"
#include "missions/clock.h"
#include "missions/cut_scene.h"
#include "missions/step_handler.h"
#include "missions/teleport_zone.h"
#include "thirdperson/ai.h"
#include "thirdperson/controller.h"

using namespace eng;
using namespace palette;
using kit::kBottom;
using kit::kBottomRight;
using kit::kCentre;
using kit::kTop;
using kit::kTopLeft;
using kit::kTopRight;
using kit::solid;

namespace school {

namespace {

inline constexpr Color kDoorLeaf{0.55f, 0.36f, 0.22f};
inline constexpr Color kLockerDoor{0.22f, 0.46f, 0.55f};
inline constexpr Color kSteel{0.75f, 0.78f, 0.82f};
inline constexpr Color kClockFace{0.97f, 0.96f, 0.92f};
inline constexpr Color kHand{0.1f, 0.1f, 0.12f};
inline constexpr Color kSecondHand{0.85f, 0.2f, 0.2f};
inline constexpr Color kPaper{0.98f, 0.95f, 0.86f};
inline constexpr Color kInk{0.18f, 0.14f, 0.10f};

/// A canvas below a scene object, so that it is shown and hidden with it.
GameObject& childCanvas(Runtime& rt, const char* name, GameObject& parent, int sortOrder) {
    auto& o = rt.createObject(name, &parent);
    auto& c = o.addComponent<Canvas>();
    c.referenceHeight = 720;
    c.sortOrder = sortOrder;
    o.addComponent<UiRect>().stretch();
    return o;
}

GameObject& box(Runtime& rt, const char* name, GameObject& parent, Vec3 localPos, Vec3 size,
                Color color, MeshRenderer::Shape shape = MeshRenderer::Shape::Box) {
    auto& o = rt.createObject(name, &parent);
    o.transform().setLocalPosition(localPos);
    auto& m = o.addComponent<MeshRenderer>();
    m.shape = shape;
    m.size = size;
    m.color = color;
    return o;
}

/// The texts of the story book, one per level number.
const std::array<const char*, 19> kStories = {
    "On the first day the bell rang twice, and nobody knew why.",
    "The janitor keeps a map of every hidden corner of the school.",
    "Room 4 was once a music room; the walls still hum at night.",
    "A fox crossed the yard at dawn and left prints by the fountain.",
    "The oldest locker in the corridor has never been opened.",
    "Ms Rivera writes the date on the board before anyone arrives.",
    "The paper plane record stands at forty-two metres and a bit.",
    "Under the bench in the yard, someone carved a tiny star.",
    "The clock in the classroom runs a little fast on Fridays.",
    "Coach Miller lost his whistle three times this year.",
    "The library book about comets has a bookmark from 1987.",
    "When it rains, the corridor smells of chalk and oranges.",
    "Sam can balance a basketball on one finger for a minute.",
    "The fountain was built by the first class to leave the school.",
    "A pigeon watches every lesson from the window ledge.",
    "The combination to the old locker is written nowhere at all.",
    "Last winter the yard froze and the whole school went skating.",
    "The teacher's desk has a drawer that only opens on Mondays.",
    "Every story in this book is true, or very nearly true.",
};

}  // namespace

// ---- Swing doors and teleports ------------------------------------------------------------------

vLocker& buildSwingLeaf(Runtime& rt, GameObject& parent, const std::string& name, Vec3 hinge,
                        float yaw, Vec3 leaf, Vec3 triggerSize, Vec3 triggerCentre, Color color) {
    auto& frame = marker(rt, name, &parent, hinge, yaw);
    // The leaf moves: it is left out of the navigation bake, which would shut the doorway.
    frame.addComponent<NavSurface>().ignore = true;
    auto& area = frame.addComponent<BoxCollider>();
    area.isTrigger = true;
    area.size = triggerSize;
    area.center = triggerCentre;
    auto& pivot = rt.createObject("Pivot", &frame);
    auto& panel = box(rt, "Leaf", pivot, {leaf.x * 0.5f, leaf.y * 0.5f, 0}, leaf, color);
    panel.addComponent<BoxCollider>().size = leaf;
    box(rt, "Handle", panel, {leaf.x * 0.38f, 0, -leaf.z}, {0.06f, 0.06f, 0.12f}, kSteel);
    auto& door = frame.addComponent<vLocker>();
    door.pivot = &pivot;
    return door;
}

void buildClassroomDoors(Runtime& rt, GameObject& classroom, Vec3 doorway) {
    // Two leaves meeting in the middle of the 3 m doorway; both swing out, away from the room.
    const Vec3 leaf{1.46f, 2.5f, 0.08f};
    // Each leaf's trigger spans the whole doorway, 2 m into the room and 2 m out.
    const Vec3 area{3.0f, 2.5f, 4.0f}, centre{1.5f, 1.25f, 0};
    vLocker* leaves[2] = {
        &buildSwingLeaf(rt, classroom, "ClassroomDoorSouth", doorway + Vec3{0, 0, -1.5f}, -90, leaf,
                        area, centre, kDoorLeaf),
        &buildSwingLeaf(rt, classroom, "ClassroomDoorNorth", doorway + Vec3{0, 0, 1.5f}, 90, leaf,
                        area, centre, kDoorLeaf)};
    // A player coming from a desk rarely walks up square to the doorway.
    for (vLocker* l : leaves) l->minAngleToOpen = 60;
}

GameObject& teleportDoor(Runtime& rt, GameObject& area, const char* name, Vec3 doorway,
                         float outward, int toEnv, int toSpawn) {
    // A short closed passage beyond the doorway: the half second before the move is spent in
    // it, not walking off the edge of the area.
    const float depth = 2.4f, half = 1.5f, h = 2.6f, t = 0.3f;
    const Vec3 mid = doorway + Vec3{outward * depth * 0.5f, 0, 0};
    auto& passage = marker(rt, std::string(name) + "Passage", &area, mid);
    solid(rt, "Floor", &passage, mid + Vec3{0, -0.25f, 0}, {depth, 0.5f, 2 * half}, kFloorCorridor);
    solid(rt, "SideA", &passage, mid + Vec3{0, h / 2, half + t / 2}, {depth, h, t}, kWall);
    solid(rt, "SideB", &passage, mid + Vec3{0, h / 2, -half - t / 2}, {depth, h, t}, kWall);
    solid(rt, "End", &passage, doorway + Vec3{outward * (depth + t / 2), h / 2, 0},
          {t, h, 2 * half + 2 * t}, kWall);

    auto& d = marker(rt, name, &area, mid + Vec3{outward * 0.3f, 0, 0});
    trigger(d, {1.4f, 2.5f, 2 * half});
    auto& m = d.addComponent<MeshRenderer>();
    m.size = {0.2f, 2.6f, 2 * half};
    m.color = kDoor;
    m.offset = {0, 1.3f, 0};
    auto& changer = d.addComponent<SceneChanger>();
    changer.ShiftToScene = toEnv;
    changer.playerPosition = toSpawn;
    d.addComponent<TeleportZone>();
    d.addComponent<StepHandler>();
    return d;
}

void buildTeleportOverlay(Runtime& rt, GameObject& overlay) {
    overlay.addComponent<UiRect>().stretch();
    overlay.addComponent<Image>().color = kLoadingShade;
    kit::label(rt, "Label", overlay, kBottom, {0, 60}, {600, 80}, "Loading...", 44, kGold);
    overlay.addComponent<TeleportOverlay>().hideAfter = 1;
}

// ---- The combination locker ---------------------------------------------------------------------

GameObject& buildCombinationLocker(Runtime& rt, GameObject& corridor, Vec3 front) {
    // The cabinet stands against the north wall with its door on the corridor side (-z).
    auto& locker = marker(rt, "CombinationLocker", &corridor, front);
    solid(rt, "Cabinet", &locker, front + Vec3{0, 1, 0.27f}, {0.9f, 2, 0.46f}, kLocker);
    box(rt, "Whistle", locker, {0, 1.1f, 0.2f}, {0.12f, 0.12f, 0.12f}, kGold,
        MeshRenderer::Shape::Sphere);
    auto& handler = locker.addComponent<LockerHandler>();
    auto& step = locker.addComponent<StepHandler>();
    handler.onUnlocked.addPersistent(step, "completeMe");

    // The door faces into the cabinet, so the player in the corridor stands behind it and it
    // swings out towards them.
    vLocker& door =
        buildSwingLeaf(rt, locker, "LockerDoor", front + Vec3{-0.44f, 0.02f, 0.02f}, 0,
                       {0.88f, 1.96f, 0.04f}, {1.2f, 2, 1.6f}, {0.44f, 1, -0.8f}, kLockerDoor);
    door.openBothSide = false;
    door.autoOpen = false;
    door.gameObject().getComponent<BoxCollider>()->setEnabled(false);
    handler.lockerDoor = &door.gameObject();
    box(rt, "Dial", *door.pivot, {0.7f, 1.1f, -0.04f}, {0.14f, 0.14f, 0.03f}, kSteel,
        MeshRenderer::Shape::Sphere);

    auto& spot = marker(rt, "LockerSpot", &locker, front + Vec3{0, 0, -1.1f});
    trigger(spot, {1.4f, 2, 1.2f});
    groundDisc(spot, 1.2f, kPlace);
    spot.addComponent<LockerZone>().locker = &handler;
    return locker;
}

GameObject& buildPlainLocker(Runtime& rt, GameObject& corridor, const std::string& name,
                             Vec3 front) {
    // No lock: its door opens for a player who walks up to it and closes once they go.
    auto& locker = marker(rt, name, &corridor, front);
    solid(rt, "Cabinet", &locker, front + Vec3{0, 1, 0.27f}, {0.9f, 2, 0.46f}, kLocker);
    vLocker& door =
        buildSwingLeaf(rt, locker, "LockerDoor", front + Vec3{-0.44f, 0.02f, 0.02f}, 0,
                       {0.88f, 1.96f, 0.04f}, {1.2f, 2, 1.6f}, {0.44f, 1, -0.8f}, kLockerDoor);
    door.openBothSide = false;
    return locker;
}

RotateAndAnimateUI& buildDialScreen(Runtime& rt, GameObject& canvas) {
    auto& screen = rt.createObject("DialScreen", &canvas);
    screen.addComponent<UiRect>().stretch();
    screen.addComponent<Image>().color = kShade;  // takes the taps meant for the HUD below
    // In the right-hand column, clear of the banners at the top centre.
    auto& board = kit::panel(rt, "Board", screen, kBottomRight, {-12, 12}, {316, 600}, kGamePanel);
    kit::label(rt, "Title", board, kTop, {0, -12}, {296, 44}, "Open the locker", 32, kGold);
    kit::label(rt, "Hint", board, kBottom, {0, 8}, {296, 84},
               "Drag sideways to turn the dial. Bring the red dot to the gold mark, three times.",
               20, kSoftText);
    auto& dialObj = kit::panel(rt, "Dial", board, kBottom, {0, 140}, {300, 300}, kSteel);
    dialObj.getComponent<Image>()->sprite = "circle";
    auto& inner = kit::panel(rt, "Inner", dialObj, kCentre, {0, 0}, {200, 200}, kQuiet);
    inner.getComponent<Image>()->sprite = "circle";
    auto& arrow = kit::panel(rt, "Arrow", dialObj, kCentre, {0, 150}, {26, 26}, kDanger);
    arrow.getComponent<Image>()->sprite = "circle";
    auto& face = screen.addComponent<LockerDialFace>();
    face.arrow = arrow.getComponent<UiRect>();
    face.radius = 150;
    for (int k = 0; k < 3; ++k) {
        auto& mark = kit::panel(rt, ("Mark" + std::to_string(k)).c_str(), dialObj, kCentre,
                                {0, 184}, {20, 20}, kQuiet);
        mark.getComponent<Image>()->sprite = "circle";
        face.marks[k] = mark.getComponent<UiRect>();
    }
    // The padlock: its body, and the shackle that lifts when the lock opens.
    // In the board's top corner, outside the ring of marks.
    auto& shackle = kit::panel(rt, "Shackle", board, kTopRight, {-22, -60}, {36, 46}, kSteel);
    kit::panel(rt, "Body", board, kTopRight, {-12, -92}, {56, 46}, kGold);
    auto& paddle = rt.createObject("LockPaddle", &screen);
    face.paddle = shackle.getComponent<UiRect>();
    face.paddleRest = face.paddle->anchoredPosition;

    auto& indication = kit::label(rt, "Indication", canvas, kBottom, {0, 190}, {700, 44},
                                  "The locker is locked: find the combination!", 28, kGold);
    indication.gameObject().setActive(false);

    auto& dial = screen.addComponent<RotateAndAnimateUI>();
    dial.dialer = dialObj.getComponent<UiRect>();
    dial.LockPaddle = &paddle;
    dial.Indication = &indication.gameObject();
    return dial;
}

// ---- The teacher ------------------------------------------------------------------------------

TeacherActions& buildTeacher(Runtime&, GameObject& teacher) {
    auto* anim = teacher.getComponent<Animator>();
    // At the board she lifts the chalk; facing the class she stands.
    anim->addTransition("WorkingBoard", "HoldingChalk", true);
    anim->addTransition("WorkingBoard", "Idle", false);
    auto& actions = teacher.addComponent<TeacherActions>();
    auto& lesson = teacher.addComponent<TeacherLesson>();
    lesson.boardSeconds = 6;
    lesson.classSeconds = 4;
    lesson.boardYaw = -90;
    lesson.classYaw = 90;
    return actions;
}

void buildProvokedBully(GameObject& enemy) {
    // Left alone he keeps to himself; drawing the slingshot or the bat where he can see it
    // sets him on the player, and putting it away calms him again.
    auto* ai = enemy.getComponent<AIController>();
    if (!ai) return;
    auto holding = std::make_shared<vTargetIsHolding>();
    auto& fsm = enemy.addComponent<AIStateMachine>();
    AIState calm, provoked;
    calm.name = "Calm";
    calm.transitions.push_back({holding, "Provoked", ""});
    calm.onEnter.addPersistent(*ai, "disengage");
    provoked.name = "Provoked";
    provoked.transitions.push_back({holding, "", "Calm"});
    provoked.onEnter.addPersistent(*ai, "engageTarget");
    fsm.states = {calm, provoked};
}

// ---- The wall clock ---------------------------------------------------------------------------

Clock& buildWallClock(Runtime& rt, GameObject& classroom, Vec3 at) {
    // Facing the room: its local +z points at the pupils, so the hands turn clockwise to them.
    auto& clockObj = marker(rt, "WallClock", &classroom, at, 180);
    auto& faceObj = box(rt, "Face", clockObj, {0, 0, -0.02f}, {1.2f, 0.04f, 1.2f}, kClockFace,
                        MeshRenderer::Shape::Cylinder);
    faceObj.transform().setLocalEulerAngles({90, 0, 0});
    for (int h = 0; h < 12; ++h) {
        auto& tick = rt.createObject("Tick" + std::to_string(h), &clockObj);
        tick.transform().setLocalEulerAngles({0, 0, 30.0f * static_cast<float>(h)});
        auto& m = tick.addComponent<MeshRenderer>();
        m.size = {0.04f, h % 3 == 0 ? 0.13f : 0.08f, 0.01f};
        m.offset = {0, 0.5f, 0.01f};
        m.color = kHand;
    }
    auto hand = [&](const char* name, float length, float width, float depth, Color color) {
        auto& o = rt.createObject(name, &clockObj);
        auto& m = o.addComponent<MeshRenderer>();
        m.size = {width, length, 0.01f};
        m.offset = {0, length * 0.4f, depth};
        m.color = color;
        return &o;
    };
    auto& clock = clockObj.addComponent<Clock>();
    clock.hourHand = hand("HourHand", 0.32f, 0.06f, 0.02f, kHand);
    clock.minuteHand = hand("MinuteHand", 0.48f, 0.045f, 0.03f, kHand);
    clock.secondHand = hand("SecondHand", 0.52f, 0.02f, 0.04f, kSecondHand);
    // A school morning at a pace the hands show: 24 clock hours in an hour of play.
    clock.currentTime = 8.75f;
    clock.dayLengthInMinutes = 60;
    // Under the main canvas, so popups cover the reading.
    auto& canvas = childCanvas(rt, "ClockCanvas", clockObj, -1);
    auto& backing = kit::panel(rt, "Backing", canvas, kTopRight, {-24, -356}, {150, 44}, kBacking);
    backing.getComponent<Image>()->raycastTarget = false;
    clock.TimerText =
        &kit::label(rt, "Digital", backing, kCentre, {0, 0}, {150, 44}, "", 28, kGold);
    return clock;
}

// ---- The story book ---------------------------------------------------------------------------

GameObject& buildStoryBook(Runtime& rt, GameObject& classroom, Vec3 at) {
    auto& stand = marker(rt, "StoryBook", &classroom, at);
    solid(rt, "Lectern", &stand, at + Vec3{0, 0.45f, 0.6f}, {0.6f, 0.9f, 0.4f}, kDesk);
    box(rt, "Cover", stand, {0, 0.93f, 0.6f}, {0.4f, 0.06f, 0.3f}, kDanger);
    trigger(stand, {1.4f, 2, 1.2f});
    groundDisc(stand, 1.2f, kPlace);
    auto& standHandler = stand.addComponent<BookStand>();
    stand.addComponent<StepHandler>();

    // The open book: its own canvas below the stand, so it goes with the classroom.
    auto& bookObj = childCanvas(rt, "Book", stand, 20);
    kit::fullScreen(rt, "Shade", bookObj, kShade);
    // Along the bottom, clear of the banners at the top.
    auto& page = kit::panel(rt, "Page", bookObj, kBottom, {0, 8}, {1180, 236}, kPaper);
    kit::label(rt, "Title", page, kTopLeft, {24, -10}, {600, 48}, "The School Story Book", 36, kInk,
               TextAlign::Left);
    auto& text = kit::label(rt, "Text", page, kTopLeft, {24, -64}, {860, 160}, "", 30, kInk,
                            TextAlign::Left);
    auto& close =
        kit::button(rt, "Close", page, kBottomRight, {-24, 24}, {220, 70}, "Close", kButton);
    auto& mark = kit::button(rt, "Bookmark", page, kBottomRight, {-24, 112}, {220, 70}, "Bookmark",
                             kQuiet, 26);
    auto& script = bookObj.addComponent<BookReadingScript>();
    script.Task = &text;
    script.story.assign(kStories.begin(), kStories.end());
    close.onClick.addPersistent(standHandler, "CloseBook");
    mark.onClick.addPersistent(script, "btnBook");
    standHandler.book = &script;
    bookObj.setActive(false);

    // A button to open it again while in the classroom.
    auto& hud = childCanvas(rt, "BookHud", stand, -1);
    auto& open =
        kit::button(rt, "OpenBook", hud, kTopRight, {-24, -292}, {150, 56}, "Book", kButton, 26);
    open.onClick.addPersistent(standHandler, "OpenBook");
    return stand;
}

// ---- The lesson's cut-scene -------------------------------------------------------------------

GameObject& buildBoardCutScene(Runtime& rt, GameObject& classroom, TeacherActions& teacher,
                               GameObject& player) {
    // A step aimed at it shows the scene: the teacher at the board, seen from the class, for
    // four seconds; then the player is put back by the door and the step completes.
    auto& target = marker(rt, "BoardCutScene", &classroom, {-31, 0, 0});
    auto& step = target.addComponent<StepHandler>();
    auto& show = target.addComponent<HudToggle>();
    auto& scene = rt.createObject("Scene", &target);
    show.target = &scene;
    step.OnStart.addPersistent(show, "Show");
    auto& cam = rt.createObject("CutSceneCamera", &scene);
    cam.transform().setPosition({-28, 2.4f, -3.5f});
    cam.transform().lookAt({-34.5f, 1.5f, 0.5f});
    auto& c = cam.addComponent<Camera>();
    c.depth = 6;
    c.fieldOfView = 50;
    auto& cut = scene.addComponent<CutSceneHandler>();
    cut.DelayToComplete = 4;
    cut.EnvironmentIndex = 0;
    cut.positionIndex = 1;
    auto* body = player.getComponent<ThirdPersonController>();
    cut.OnCutSceneStart.addPersistent(teacher, "setWorkingOnBoard", true);
    if (body) cut.OnCutSceneStart.addPersistent(*body, "setLockMovement", true);
    if (body) cut.OnCutSceneEnd.addPersistent(*body, "setLockMovement", false);
    cut.OnCutSceneEnd.addPersistent(cut, "ChangePosition");
    cut.OnCutSceneEnd.addPersistent(show, "Hide");
    cut.OnCutSceneEnd.addPersistent(step, "completeMe");
    // The chalk on her desk jumps to the board's ledge as she starts writing.
    auto& chalk = box(rt, "Chalk", target, {0, 0, 0}, {0.1f, 0.04f, 0.04f}, Color::white());
    chalk.transform().setPosition({-33.5f, 0.93f, 3.6f});
    chalk.addComponent<vChangePosition>().FinalPosition = {-34.68f, 0.92f, 0.6f};
    cut.OnCutSceneStart.addPersistent(*chalk.getComponent<vChangePosition>(), "ChangePosition");
    scene.setActive(false);
    return target;
}

}  // namespace school
