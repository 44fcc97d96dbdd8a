#include "content/school.h"

#include <string>
#include <vector>

#include "audio/bg_sound_controller.h"
#include "audio/settings.h"
#include "audio/sound_manager.h"
#include "content/frontend_scenes.h"
#include "content/scene_kit.h"
#include "core/level_manager.h"
#include "dialogue/talking_character.h"
#include "dialogue/talking_handler.h"
#include "engine/base/log.h"
#include "engine/runtime/media.h"
#include "engine/runtime/ui.h"
#include "engine/world/world.h"
#include "interactions/character_manager.h"
#include "interactions/sitting_area.h"
#include "missions/location_marker.h"
#include "missions/mission_data.h"
#include "missions/mission_handler.h"
#include "missions/mission_manager.h"
#include "missions/path_generator.h"
#include "missions/step_handler.h"
#include "services/mob_ads_network.h"
#include "services/service_objects.h"
#include "thirdperson/thirdperson.h"

using namespace eng;
using namespace kit;

// ---- Scene-data components of the school ---------------------------------------------------

namespace {

bool isPlayer(const Collider& c) {
    return c.gameObject().compareTag("Player");
}

}  // namespace

/// A doorway between environments: the player walking in is moved to the next one.
class AreaDoor : public Behaviour<AreaDoor> {
  public:
    int environment = 0;
    int position = 0;
    void onTriggerEnter(Collider& other) override {
        if (!isPlayer(other)) return;
        if (LevelManager* lm = LevelManager::instance.get())
            lm->setPlayerPosition(environment, position);
    }
};

/// A place a step asks the player to reach: arriving completes the step's handler.
class ReachZone : public Behaviour<ReachZone> {
  public:
    void onTriggerEnter(Collider& other) override {
        if (!isPlayer(other)) return;
        if (auto* h = getComponent<StepHandler>()) h->completeEvent.invoke();
    }
};

/// The seat's area: offers and withdraws the seat as the player comes and goes.
class SeatZone : public Behaviour<SeatZone> {
  public:
    Ref<SittingArea> seat;
    void onTriggerEnter(Collider& other) override {
        if (isPlayer(other) && seat) seat->InsideSittingCollider();
    }
    void onTriggerExit(Collider& other) override {
        if (isPlayer(other) && seat) seat->ExitSittingCollider();
    }
};

/// The spot in front of a mission giver: stepping on it starts the conversation.
class TalkZone : public Behaviour<TalkZone> {
  public:
    Ref<TalkingCharacter> giver;
    void onTriggerEnter(Collider& other) override {
        if (isPlayer(other) && giver && !giver->conversationStarted()) giver->startConversation();
    }
};

/// Behind the teacher's desk: a player caught there while a mission runs fails it.
class TeacherCatch : public Behaviour<TeacherCatch> {
  public:
    Ref<GameObject> missionPanel;  ///< the small mission panel: up while a mission runs
    void onTriggerEnter(Collider& other) override {
        if (!isPlayer(other) || !missionPanel || !missionPanel->activeInHierarchy()) return;
        if (LevelManager* lm = LevelManager::instance.get()) lm->MissionFailed();
    }
};

/// Shows or hides a HUD object from a wired event (the stand button while seated).
class HudToggle : public Behaviour<HudToggle> {
  public:
    Ref<GameObject> target;
    void Show() {
        if (target) target->setActive(true);
    }
    void Hide() {
        if (target) target->setActive(false);
    }
    static void reflect(Reflect<HudToggle>& r) {
        r.op("Show", &HudToggle::Show);
        r.op("Hide", &HudToggle::Hide);
    }
};

namespace {

// ---- Palette and builders -------------------------------------------------------------------

const Color kFloorClass{0.62f, 0.50f, 0.38f};
const Color kFloorCorridor{0.72f, 0.72f, 0.70f};
const Color kGrass{0.40f, 0.62f, 0.32f};
const Color kWall{0.90f, 0.86f, 0.76f};
const Color kWallCorridor{0.70f, 0.80f, 0.88f};
const Color kFence{0.55f, 0.42f, 0.30f};
const Color kDesk{0.66f, 0.44f, 0.26f};
const Color kChair{0.25f, 0.42f, 0.70f};
const Color kLocker{0.30f, 0.55f, 0.62f};
const Color kDoor{0.98f, 0.80f, 0.25f, 0.55f};
const Color kPointer{1.0f, 0.55f, 0.10f};
const Color kPlace{0.20f, 0.85f, 1.0f, 0.55f};
const Color kPanel{0.10f, 0.14f, 0.26f, 0.92f};
const Color kButton{0.24f, 0.47f, 0.86f};
const Color kGo{0.22f, 0.68f, 0.36f};
const Color kDanger{0.86f, 0.30f, 0.28f};
const Color kQuiet{0.36f, 0.40f, 0.50f};
const Color kGold{0.98f, 0.76f, 0.20f};

GameObject& marker(Runtime& rt, const std::string& name, GameObject* parent, Vec3 pos,
                   float yaw = 0) {
    auto& o = rt.createObject(name, parent);
    o.transform().setPosition(pos);
    o.transform().setEulerAngles({0, yaw, 0});
    return o;
}

BoxCollider& trigger(GameObject& o, Vec3 size) {
    auto& c = o.addComponent<BoxCollider>();
    c.size = size;
    c.center = {0, size.y * 0.5f, 0};
    c.isTrigger = true;
    return c;
}

/// A flat glowing disc on the ground, so a place reads from afar.
void groundDisc(GameObject& o, float diameter, Color color) {
    auto& m = o.addComponent<MeshRenderer>();
    m.shape = MeshRenderer::Shape::Cylinder;
    m.size = {diameter, 0.04f, diameter};
    m.offset = {0, 0.03f, 0};
    m.color = color;
}

/// Floor and four walls of a room, with a gap in the walls where doors are.
GameObject& room(Runtime& rt, const char* name, Vec3 centre, Vec2 size, Color floor, Color wall,
                 bool westGap, bool eastGap, float wallHeight = 3) {
    auto& env = rt.createObject(name);
    env.addComponent<NavSurface>();
    const float hx = size.x * 0.5f, hz = size.y * 0.5f, h = wallHeight, t = 0.3f;
    solid(rt, "Floor", &env, centre + Vec3{0, -0.25f, 0}, {size.x, 0.5f, size.y}, floor);
    solid(rt, "WallNorth", &env, centre + Vec3{0, h / 2, hz}, {size.x, h, t}, wall);
    solid(rt, "WallSouth", &env, centre + Vec3{0, h / 2, -hz}, {size.x, h, t}, wall);
    auto side = [&](const char* n, float x, bool gap) {
        if (!gap) {
            solid(rt, n, &env, centre + Vec3{x, h / 2, 0}, {t, h, size.y}, wall);
            return;
        }
        const float seg = hz - 1.5f;  // a 3 m doorway in the middle
        solid(rt, (std::string(n) + "A").c_str(), &env, centre + Vec3{x, h / 2, 1.5f + seg / 2},
              {t, h, seg}, wall);
        solid(rt, (std::string(n) + "B").c_str(), &env, centre + Vec3{x, h / 2, -1.5f - seg / 2},
              {t, h, seg}, wall);
    };
    side("WallWest", -hx, westGap);
    side("WallEast", hx, eastGap);
    return env;
}

void door(Runtime& rt, GameObject& env, const char* name, Vec3 pos, int toEnv, int toSpawn) {
    auto& d = marker(rt, name, &env, pos);
    trigger(d, {1, 2.5f, 3});
    auto& m = d.addComponent<MeshRenderer>();
    m.size = {0.2f, 2.6f, 3};
    m.offset = {0, 1.3f, 0};
    m.color = kDoor;
    auto& a = d.addComponent<AreaDoor>();
    a.environment = toEnv;
    a.position = toSpawn;
}

GameObject& person(Runtime& rt, const std::string& name, GameObject* parent, Vec3 pos, float yaw,
                   Color shirt) {
    auto& o = marker(rt, name, parent, pos, yaw);
    o.addComponent<Animator>();
    auto& c = o.addComponent<CharacterRenderer>();
    c.shirt = shirt;
    return o;
}

// ---- UI builders ----------------------------------------------------------------------------

/// A modal popup: a shade over the screen and a panel with a title and a message.
struct Popup {
    GameObject* root;
    GameObject* panel;
};
Popup popup(Runtime& rt, const char* name, GameObject& parent, const char* title,
            const char* message, Color titleColor = kGold) {
    auto& root = rt.createObject(name, &parent);
    root.addComponent<UiRect>().stretch();
    auto& shade = rt.createObject("Shade", &root);
    shade.addComponent<UiRect>().stretch();
    shade.addComponent<Image>().color = {0, 0, 0, 0.55f};
    auto& p = panel(rt, "Panel", root, kCentre, {0, 0}, {680, 400}, kPanel);
    label(rt, "Title", p, kTop, {0, -24}, {620, 70}, title, 48, titleColor);
    auto& msg = label(rt, "Message", p, kCentre, {0, 30}, {600, 120}, message, 28);
    msg.color = {0.85f, 0.88f, 0.95f};
    root.setActive(false);
    return {&root, &p};
}

// ---- The scene ------------------------------------------------------------------------------

struct Built {
    std::vector<GameObject*> env;  // 0 classroom, 1 corridor, 2 yard
    std::vector<Ref<GameObject>> spawns;
    std::vector<Ref<GameObject>> pointing;
    std::vector<Ref<GameObject>> pointers;
    GameObject* player = nullptr;
    GameObject* camera = nullptr;
};

void buildClassroom(Runtime& rt, Built& b, std::vector<Ref<Button>>& seatedOff) {
    auto& env = room(rt, "Classroom", {-25, 0, 0}, {20, 16}, kFloorClass, kWall, false, true);
    b.env.push_back(&env);
    solid(rt, "Blackboard", &env, {-34.8f, 1.6f, 0}, {0.1f, 1.4f, 6}, Color{0.12f, 0.28f, 0.2f});
    solid(rt, "TeacherDesk", &env, {-33.5f, 0.45f, 4}, {1.2f, 0.9f, 2.2f}, kDesk);
    door(rt, env, "DoorToCorridor", {-15.6f, 0, 0}, 1, 2);
    person(rt, "Teacher", &env, {-34.2f, 0, 2.2f}, 90, Color{0.35f, 0.35f, 0.55f});
    // Desks in three rows of three; the player may use any seat.
    int n = 0;
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col, ++n) {
            const float x = -28.0f + 4.0f * static_cast<float>(row);
            const float z = -4.0f + 4.0f * static_cast<float>(col);
            const std::string id = std::to_string(row) + "_" + std::to_string(col);
            auto& desk =
                solid(rt, ("Desk_" + id).c_str(), &env, {x, 0.4f, z}, {0.9f, 0.8f, 1.6f}, kDesk);
            // The chair carries the seat's collider; the seat sits on it facing the desk (+x).
            auto& chair = solid(rt, ("Chair_" + id).c_str(), &env, {x - 1.0f, 0.25f, z},
                                {0.5f, 0.5f, 0.5f}, kChair);
            const bool pupil = (n % 3) != 1;  // the middle column is free
            if (pupil) {
                auto& p = person(rt, "Pupil_" + id, &env, {x - 1.0f, 0, z}, 90,
                                 Color{0.8f, 0.3f + 0.1f * static_cast<float>(col), 0.3f});
                p.addComponent<AISitting>();
                continue;
            }
            auto& seat = marker(rt, "Seat_" + id, &chair, {x - 1.0f, 0, z}, 90);
            auto& sitPoint = marker(rt, "SitPoint", &seat, {x - 1.0f, 0.05f, z}, 90);
            auto& standPoint = marker(rt, "StandPoint", &seat, {x - 1.0f, 0, z - 1.0f}, 90);
            auto& sa = seat.addComponent<SittingArea>();
            sa.PointtoSit = &sitPoint;
            sa.PointtoStand = &standPoint;
            sa.referenceTable = &desk;
            sa.buttonsToDeactive = seatedOff;
            seat.addComponent<StepHandler>();
            auto& area = marker(rt, "SeatArea", &seat, {x - 1.2f, 0, z});
            trigger(area, {1.6f, 2, 1.6f});
            groundDisc(area, 1.4f, Color{0.3f, 0.6f, 1.0f, 0.35f});
            area.addComponent<SeatZone>().seat = &sa;
        }
    // Spawn 0 at the back, 1 by the door (arriving from the corridor).
    b.spawns.push_back(&marker(rt, "Spawn0", &env, {-21, 0, 6}, -90));
    b.spawns.push_back(&marker(rt, "Spawn1", &env, {-18, 0, 0}, -90));
}

void buildCorridor(Runtime& rt, Built& b) {
    auto& env = room(rt, "Corridor", {0, 0, 0}, {20, 6}, kFloorCorridor, kWallCorridor, true, true);
    b.env.push_back(&env);
    for (int i = 0; i < 8; ++i)
        solid(rt, ("Locker" + std::to_string(i)).c_str(), &env,
              {-6.0f + 1.0f * static_cast<float>(i), 1, 2.6f}, {0.9f, 2, 0.5f}, kLocker);
    door(rt, env, "DoorToClassroom", {-9.6f, 0, 0}, 0, 1);
    door(rt, env, "DoorToYard", {9.6f, 0, 0}, 2, 5);
    b.spawns.push_back(&marker(rt, "Spawn2", &env, {-7, 0, 0}, 90));
    b.spawns.push_back(&marker(rt, "Spawn3", &env, {7, 0, 0}, -90));
    b.spawns.push_back(&marker(rt, "Spawn4", &env, {0, 0, -1}, 90));
}

void buildYard(Runtime& rt, Built& b, std::vector<Ref<GameObject>>& enemies) {
    auto& env = room(rt, "Yard", {30, 0, 0}, {30, 30}, kGrass, kFence, true, false, 1.5f);
    b.env.push_back(&env);
    solid(rt, "FountainBasin", &env, {32, 0.3f, -6}, {2.4f, 0.6f, 2.4f}, Color{0.5f, 0.6f, 0.7f});
    solid(rt, "Bench", &env, {38, 0.25f, 10}, {3, 0.5f, 0.8f}, kDesk);
    solid(rt, "Hoop", &env, {42, 1.5f, 0}, {0.3f, 3, 0.3f}, Color{0.9f, 0.4f, 0.1f});
    door(rt, env, "DoorToCorridor", {15.4f, 0, 0}, 1, 3);
    b.spawns.push_back(&marker(rt, "Spawn5", &env, {18, 0, 0}, 90));
    for (int i = 0; i < 2; ++i) {
        auto& e = person(rt, "Enemy" + std::to_string(i), &env,
                         {36.0f, 0, 8.0f - 14.0f * static_cast<float>(i)}, -90,
                         Color{0.55f, 0.15f, 0.15f});
        e.setTag("Enemy");
        characterBody(e);
        e.addComponent<ThirdPersonController>();
        e.addComponent<AIController>();
        enemies.push_back(&e);
    }
}

/// A place a step leads to: a trigger with a step handler and a disc on the ground.
void reachPlace(Runtime& rt, GameObject& env, const char* name, Vec3 pos) {
    auto& p = marker(rt, name, &env, pos);
    trigger(p, {2, 2, 2});
    groundDisc(p, 2, kPlace);
    p.addComponent<StepHandler>();
    p.addComponent<ReachZone>();
}

/// Finds a scene object by name among the environments (active or not).
GameObject* findIn(const std::vector<GameObject*>& roots, const std::string& name) {
    struct Walk {
        const std::string& name;
        GameObject* operator()(GameObject& o) const {
            if (o.name() == name) return &o;
            for (GameObject* c : o.children())
                if (GameObject* f = (*this)(*c)) return f;
            return nullptr;
        }
    };
    for (GameObject* r : roots)
        if (GameObject* f = Walk{name}(*r)) return f;
    return nullptr;
}

GameObject& buildGiver(Runtime& rt, Built& b, const MissionGiverData& g, int missionIndex) {
    GameObject* env = b.env[static_cast<std::size_t>(g.area)];
    auto& giver = marker(rt, g.name, env, g.position, g.yaw);
    auto& model = person(rt, "Model", &giver, g.position, g.yaw, kGold);
    (void)model;
    // The talk spot is 2.2 m out, a little to the giver's left: from there the conversation
    // camera's two poses (fixed in TalkingCharacter) show the giver clear of the player, and
    // the player past the giver's shoulder.
    const Transform& gt = giver.transform();
    const Vec3 front = gt.forward() * 2.2f - gt.right() * 0.2f;
    auto& stand = marker(rt, "Stand", &giver, g.position + front, g.yaw + 175);
    trigger(stand, {1.6f, 2, 1.6f});
    groundDisc(stand, 1.2f, Color{1.0f, 0.85f, 0.2f, 0.5f});
    auto& camObj = rt.createObject("TalkCamera", &giver);
    camObj.transform().setLocalPosition({0.711f, 1.879f, 1.85f});
    camObj.transform().setLocalEulerAngles({18.056f, -153.243f, 0});
    auto& cam = camObj.addComponent<Camera>();
    cam.depth = 5;
    cam.fieldOfView = 50;
    camObj.setActive(false);

    auto& tc = giver.addComponent<TalkingCharacter>();
    tc.AIDailogues = g.giverLines;
    tc.PlayerDailogues = g.playerLines;
    tc.missionStartingPosition = g.area;
    tc.selectedMission = missionIndex;
    tc.Talking = &model;
    tc.CharacterImage = g.portrait.empty() ? "portrait_giver" : g.portrait;
    tc.CharacterStandingPoint = &stand;
    tc.CutSceneCamera = &cam;
    tc.cameraSpeed = 0.6f;
    stand.addComponent<TalkZone>().giver = &tc;
    giver.setActive(false);
    return giver;
}

}  // namespace

void buildSchool(Runtime& rt, Scene& scene) {
    buildSchoolFrom(rt, scene, defaultMissionBookPath());
}

void buildSchoolFrom(Runtime& rt, Scene&, const std::string& missionFile) {
    // Played on its own (a test, a scenario) the school has no boot scene before it.
    if (!MobAdsNetwork::instance) buildServiceObjects(rt);
    // The menu music comes from the boot scene; alone, the school makes it as the boot scene
    // does, so the sound manager finds it.
    if (!rt.find("BgSoundMain")) {
        auto& bg = rt.createObject("BgSoundMain");
        auto& music = bg.addComponent<AudioSource>();
        music.clip = AudioClip{"music"};
        music.loop = true;
        music.playOnAwake = true;
        bg.addComponent<BgSoundController>();
    }
    buildSoundManager(rt);

    // ---- HUD and popups first: seats and the director refer to them -------------------------
    auto& canvasObj = rt.createObject("Canvas");
    canvasObj.addComponent<Canvas>().referenceHeight = 720;
    canvasObj.addComponent<UiRect>().stretch();

    auto& hud = rt.createObject("HUD", &canvasObj);
    hud.addComponent<UiRect>().stretch();
    auto& joyObj =
        panel(rt, "Joystick", hud, kBottomLeft, {60, 60}, {220, 220}, Color{1, 1, 1, 0.18f});
    joyObj.addComponent<Joystick>().radius = 80;
    auto& movement = rt.createObject("MovementButtons", &hud);
    movement.addComponent<UiRect>().stretch();
    movement.setActive(false);
    auto& sitBtn = button(rt, "SitButton", hud, kBottomRight, {-60, 200}, {200, 80}, "Sit", kGo);
    sitBtn.gameObject().setActive(false);
    auto& standBtn =
        button(rt, "StandButton", hud, kBottomRight, {-60, 200}, {200, 80}, "Stand up", kButton);
    standBtn.gameObject().setActive(false);
    auto& action =
        button(rt, "ActionButton", hud, kBottomRight, {-60, 60}, {140, 120}, "Act", kQuiet);
    action.gameObject().setActive(false);
    // No caption: the director switches the button's image off shortly after start, and a
    // caption would be left floating over the scene.
    auto& defense = panel(rt, "DefenseButton", hud, kBottomRight, {-220, 60}, {120, 100}, kQuiet)
                        .addComponent<Button>();
    auto& healthBtn =
        button(rt, "HealthButton", hud, kTopLeft, {24, -100}, {200, 60}, "+ Health", kDanger, 26);
    auto& inventory =
        panel(rt, "Inventory", hud, kBottom, {0, 16}, {520, 90}, Color{0, 0, 0, 0.35f});
    const char* tools[] = {"Hand", "Balloon", "Sling", "Ink", "Bat"};
    std::vector<Ref<GameObject>> toolUi;
    std::vector<Button*> toolButtons;
    for (int i = 0; i < 5; ++i) {
        auto& tb =
            button(rt, tools[i], inventory, {0, 0.5f}, {14.0f + 102.0f * static_cast<float>(i), 0},
                   {92, 70}, tools[i], kButton, 22);
        auto& sel = panel(rt, "Selected", tb.gameObject(), kBottom, {0, -6}, {80, 8}, kGold);
        sel.setActive(i == 0);
        toolUi.push_back(&sel);
        toolButtons.push_back(&tb);
    }
    auto& miniMap =
        panel(rt, "MiniMap", hud, {1, 1}, {-200, -24}, {180, 120}, Color{0.1f, 0.2f, 0.15f, 0.7f});
    label(rt, "Caption", miniMap, kCentre, {0, 0}, {170, 40}, "Map", 22);
    // On a backing of its own: gold text alone is lost against the pale walls.
    auto& newMission = panel(rt, "NewMissionText", hud, kTop, {0, -170}, {620, 64},
                             Color{0.05f, 0.07f, 0.14f, 0.75f});
    newMission.getComponent<Image>()->raycastTarget = false;
    label(rt, "Label", newMission, kCentre, {0, 0}, {600, 60}, "New mission! Follow the marker.",
          34, kGold);
    newMission.setActive(false);

    // Small mission panel (top left) with five rows.
    auto& small = panel(rt, "MissionSmallPanel", hud, kTopLeft, {24, -176}, {380, 206},
                        Color{0.10f, 0.14f, 0.26f, 0.8f});
    label(rt, "Title", small, kTop, {0, -6}, {360, 36}, "Mission", 26, kGold);
    std::vector<Ref<GameObject>> smallRows;
    for (int k = 0; k < 5; ++k) {
        auto& row = rt.createObject("Row" + std::to_string(k), &small);
        place(row, kTopLeft, {16, -44.0f - 31.0f * static_cast<float>(k)}, {350, 30});
        auto& lblObj = rt.createObject("Label", &row);
        lblObj.addComponent<UiRect>().stretch();
        auto& st = lblObj.addComponent<StyledText>();
        st.fontSize = 22;
        row.setActive(false);
        smallRows.push_back(&row);
    }
    small.setActive(false);

    // The marker is placed by its centre on the target's screen point. Its rect holds the pin
    // (drawn in the top square) and, just below it, the distance, so the margins that keep the
    // rect on screen keep the distance on screen too.
    auto& markerImg = panel(rt, "Marker", hud, kBottomLeft, {640, 360}, {60, 94}, kGold);
    markerImg.getComponent<UiRect>()->pivot = kCentre;
    auto& markerImage = *markerImg.getComponent<Image>();
    markerImage.raycastTarget = false;  // a marker over a button must not take its taps
    markerImage.sprite = "marker";
    auto& meterBack = panel(rt, "MeterBack", markerImg, kBottom, {0, 0}, {92, 32},
                            Color{0.05f, 0.07f, 0.14f, 0.75f});
    meterBack.getComponent<Image>()->raycastTarget = false;
    auto& meter = label(rt, "Meter", markerImg, kBottom, {0, 0}, {160, 32}, "", 24, kGold);
    markerImg.setActive(false);
    meter.gameObject().setActive(false);

    // Main mission panel with its accept button.
    auto& mainPanel = rt.createObject("MissionPanel", &canvasObj);
    mainPanel.addComponent<UiRect>().stretch();
    auto& mpShade = rt.createObject("Shade", &mainPanel);
    mpShade.addComponent<UiRect>().stretch();
    mpShade.addComponent<Image>().color = {0, 0, 0, 0.5f};
    auto& mp = panel(rt, "Panel", mainPanel, kCentre, {0, 0}, {860, 520}, kPanel);
    label(rt, "Title", mp, kTop, {0, -20}, {800, 60}, "Your mission", 46, kGold);
    std::vector<Ref<GameObject>> mainRows;
    for (int k = 0; k < 5; ++k) {
        auto& row = rt.createObject("Row" + std::to_string(k), &mp);
        place(row, kTopLeft, {40, -100.0f - 58.0f * static_cast<float>(k)}, {780, 54});
        auto& lblObj = rt.createObject("Label", &row);
        lblObj.addComponent<UiRect>().stretch();
        auto& t = lblObj.addComponent<Text>();
        t.fontSize = 28;
        t.align = TextAlign::Left;
        row.setActive(false);
        mainRows.push_back(&row);
    }
    auto& accept =
        button(rt, "Accept", mainPanel, kCentre, {0, -200}, {300, 80}, "Accept", kGo, 34);
    mainPanel.setActive(false);

    // Conversation panel.
    auto& talkRoot = rt.createObject("Conversation", &canvasObj);
    talkRoot.addComponent<UiRect>().stretch();
    auto& box = panel(rt, "Box", talkRoot, kBottom, {0, 30}, {1100, 210}, kPanel);
    auto& portrait = panel(rt, "Portrait", box, {0, 0.5f}, {20, 0}, {160, 160}, Color::white());
    auto& talkText = label(rt, "Text", box, kCentre, {80, 10}, {820, 150}, "", 30, Color::white(),
                           TextAlign::Left);
    auto& next = button(rt, "Next", box, {1, 0}, {-20, 20}, {160, 64}, "Next", kGo, 28);
    box.setActive(false);
    talkRoot.setActive(false);
    auto& talk = canvasObj.addComponent<TalkingHandler>();
    talk.MainUI = &hud;
    talk.ConversationUIMain = &talkRoot;
    talk.ConversationUI = &box;
    talk.ConversationText = &talkText;
    talk.nextButton = &next;
    talk.ConversationImage = portrait.getComponent<Image>();
    talk.PlayerSprite = "portrait_player";

    // The director's popups.
    auto welcome = popup(rt, "WelcomePopup", canvasObj, "Welcome to school!",
                         "Step on the gold disc in front of a pupil or teacher to get "
                         "a mission, then follow the marker and the blue line.");
    auto& welcomeBtn =
        button(rt, "Start", *welcome.panel, kBottom, {0, 30}, {280, 76}, "Let's go", kGo);
    auto complete = popup(rt, "MissionCompletePopup", canvasObj, "Mission complete!",
                          "Well done. The next mission is waiting.", kGo);
    auto& continueBtn =
        button(rt, "Continue", *complete.panel, kBottom, {0, 30}, {280, 76}, "Continue", kGo);
    auto failed = popup(rt, "MissionFailPopup", canvasObj, "Mission failed",
                        "Watch an ad to play on, or try the mission again.", kDanger);
    auto& homeBtn =
        button(rt, "Home", *failed.panel, kBottom, {-220, 30}, {190, 76}, "Home", kQuiet);
    auto& reviveBtn =
        button(rt, "Revive", *failed.panel, kBottom, {0, 30}, {190, 76}, "Revive (ad)", kGo, 26);
    auto& restartBtn =
        button(rt, "Restart", *failed.panel, kBottom, {220, 30}, {190, 76}, "Restart", kButton);
    auto done = popup(rt, "GameCompletedUI", canvasObj, "School's out!",
                      "You finished every mission. Thanks for playing!", kGo);
    auto& rateBtn = button(rt, "Rate", *done.panel, kBottom, {0, 30}, {280, 76}, "Rate us", kGo);
    auto watch = popup(rt, "WatchAdUI", canvasObj, "Low on health?",
                       "Watch an ad to get back to full health.");
    auto& watchBtn =
        button(rt, "Watch", *watch.panel, kBottom, {-120, 30}, {220, 76}, "Watch", kGo);
    auto& watchClose =
        button(rt, "Close", *watch.panel, kBottom, {120, 30}, {220, 76}, "No thanks", kQuiet);
    auto noNet = popup(rt, "NoInternetPopup", canvasObj, "No internet",
                       "Connect to the internet and try again.", kDanger);
    auto& noNetClose = button(rt, "Close", *noNet.panel, kBottom, {0, 30}, {220, 76}, "OK", kQuiet);
    auto noAds = popup(rt, "NoAdsPopup", canvasObj, "No ad right now",
                       "There is no ad to show. Try again later.", kDanger);
    auto& noAdsClose = button(rt, "Close", *noAds.panel, kBottom, {0, 30}, {220, 76}, "OK", kQuiet);
    auto& dayComplete = rt.createObject("DayCompletePopup", &canvasObj);
    dayComplete.setActive(false);
    auto& loadingInGame = rt.createObject("LoadingInGameCanvas", &canvasObj);
    loadingInGame.setActive(false);

    // ---- The school ---------------------------------------------------------------------------
    Built b;
    std::vector<Ref<Button>> seatedOff{&action, toolButtons[1], toolButtons[2]};
    std::vector<Ref<GameObject>> enemies;
    buildClassroom(rt, b, seatedOff);
    buildCorridor(rt, b);
    buildYard(rt, b, enemies);
    b.spawns.push_back(&marker(rt, "Spawn6", b.env[1], {-3, 0, 1.2f}, 90));

    reachPlace(rt, *b.env[0], "Blackboard Spot", {-33.5f, 0, 0});
    // The teacher watches the side of the desk by the north wall.
    if (GameObject* desk = findIn({b.env[0]}, "TeacherDesk")) {
        auto& zone = marker(rt, "CatchZone", desk, {-33.5f, 0, 6.4f});
        trigger(zone, {2, 2, 2});
        groundDisc(zone, 2, Color{0.95f, 0.25f, 0.2f, 0.5f});
        zone.addComponent<TeacherCatch>().missionPanel = &small;
    }
    reachPlace(rt, *b.env[1], "Lockers", {-5.5f, 0, 1.3f});
    reachPlace(rt, *b.env[2], "Fountain", {32, 0, -3.5f});
    reachPlace(rt, *b.env[2], "Yard Bench", {38, 0, 8.5f});

    // Pointer targets and pointer objects at the doorways: 0 corridor→classroom,
    // 1 classroom→corridor, 2 corridor→yard, 3 yard→corridor.
    const Vec3 doorways[4] = {{-8.6f, 0, 0}, {-16.6f, 0, 0}, {8.6f, 0, 0}, {16.4f, 0, 0}};
    for (int i = 0; i < 4; ++i) {
        b.pointing.push_back(&marker(rt, "PointTo" + std::to_string(i), nullptr, doorways[i]));
        auto& arrow = marker(rt, "Pointer" + std::to_string(i), nullptr, doorways[i]);
        auto& m = arrow.addComponent<MeshRenderer>();
        m.shape = MeshRenderer::Shape::Cylinder;
        m.size = {0.5f, 3.2f, 0.5f};
        m.offset = {0, 1.6f, 0};
        m.color = kPointer;
        arrow.setActive(false);
        b.pointers.push_back(&arrow);
    }

    // ---- Player and camera --------------------------------------------------------------------
    auto& player = rt.createObject("Player");
    player.setTag("Player");
    player.transform().setPosition({-21, 0, 6});
    player.transform().setEulerAngles({0, -90, 0});  // as spawn 0, so the camera starts behind
    characterBody(player);
    player.addComponent<Animator>();
    player.addComponent<CharacterRenderer>().shirt = Color{0.95f, 0.55f, 0.15f};
    player.addComponent<ThirdPersonController>();
    auto& input = player.addComponent<ThirdPersonInput>();
    auto& hub = player.addComponent<CharacterManager>();
    hub.SittingButton = &sitBtn.gameObject();
    sitBtn.onClick.addPersistent(hub, "onSitting");
    standBtn.onClick.addPersistent(hub, "OnStanding");
    auto& standToggle = player.addComponent<HudToggle>();
    standToggle.target = &standBtn.gameObject();
    hub.OnSit.addPersistent(standToggle, "Show");
    hub.OnStand.addPersistent(standToggle, "Hide");

    auto& camObj = rt.createObject("PlayerCamera");
    camObj.transform().setPosition({-16.5f, 3, 6});
    auto& cam = camObj.addComponent<Camera>();
    cam.fieldOfView = 60;
    auto& tpc = camObj.addComponent<ThirdPersonCamera>();
    tpc.target = &player;
    // High enough over the shoulder that the player does not hide the way ahead.
    tpc.states.push_back(CameraState{"Default", 5.0f, 2.1f, 0.5f, 60});
    tpc.setOrbit(-90, 20);
    input.tpCamera = &tpc;

    // ---- Guidance -----------------------------------------------------------------------------
    auto& markerObj = rt.createObject("LocationMarker");
    auto& lm = markerObj.addComponent<LocationMarker>();
    lm.img = &markerImage;
    lm.Meter = &meter;
    lm.offSet = {0, 60, 0};
    lm.minimumDistance = 2.5f;
    lm.cameraTarget = &camObj;
    auto& pathObj = rt.createObject("PathLine");
    auto& line = pathObj.addComponent<LineRenderer>();
    line.width = 0.25f;
    line.color = {0.2f, 0.75f, 1.0f, 0.9f};
    auto& path = pathObj.addComponent<PathGenerator>();
    path.startPoint = &player;
    path.lineRenderer = &line;

    // ---- Missions -----------------------------------------------------------------------------
    auto& mmObj = rt.createObject("MissionManager");
    auto& mm = mmObj.addComponent<MissionManager>();
    auto& panels = mmObj.addComponent<MissionHandler>();
    mm.MissionAccepted = &accept;
    panels.MainPanel = &mainPanel;
    panels.Dots = mainRows;
    panels.SmallPanel = &small;
    panels.SmallDots = smallRows;

    MissionBookData book = loadMissionBook(missionFile);
    for (std::size_t mi = 0; mi < book.missions.size(); ++mi) {
        MissionData& md = book.missions[mi];
        // Targets must exist in the scene and be of the step's kind.
        for (std::size_t si = 0; si < md.steps.size(); ++si) {
            const MissionStepData& sd = md.steps[si];
            if (sd.target.empty()) continue;
            GameObject* t = findIn(b.env, sd.target);
            if (!t) {
                book.fault(mi, static_cast<int>(si), "target",
                           "no place or seat named \"" + sd.target + "\" in the school scene");
                continue;
            }
            if (sd.kind == StepKind::Sit && !t->getComponent<SittingArea>())
                book.fault(mi, static_cast<int>(si), "target",
                           "\"" + sd.target + "\" is not a seat");
            if (sd.kind == StepKind::Reach && !t->getComponent<ReachZone>())
                book.fault(mi, static_cast<int>(si), "target",
                           "\"" + sd.target + "\" is not a place to reach");
            if (t->getComponent<StepHandler>() &&
                findIn({b.env[static_cast<std::size_t>(sd.area < 0 || sd.area > 2 ? 0 : sd.area)]},
                       sd.target) != t)
                book.fault(mi, static_cast<int>(si), "area",
                           "is " + std::to_string(sd.area) + " but \"" + sd.target +
                               "\" is in another environment");
        }
        if (md.steps.size() > mainRows.size())
            book.fault(mi, -1, "steps",
                       "has " + std::to_string(md.steps.size()) + " steps; the panels show " +
                           std::to_string(mainRows.size()) + " rows");

        Missions m;
        m.MissionName = md.name;
        MissionsObjects texts;
        texts.missionName = md.name;
        for (std::size_t si = 0; si < md.steps.size(); ++si) {
            const MissionStepData& sd = md.steps[si];
            Steps s;
            s.PointToReachList = findIn(b.env, sd.target);
            s.positionInScene = sd.area;
            s.stepIndex = sd.index;
            m.AllSteps.push_back(std::move(s));
            texts.AllStrings.push_back({sd.mainText, sd.shortText});
        }
        // A broken mission keeps its place in the book (mission numbers stay) but gets no
        // giver, so the manager refuses to enable it.
        if (md.playable && !md.giver.name.empty())
            m.StartingPoint = &buildGiver(rt, b, md.giver, static_cast<int>(mi));
        mm.AllMission.push_back(std::move(m));
        panels.AllMission.push_back(std::move(texts));
    }
    if (!book.errors.empty())
        log::error(book.source + ": " + std::to_string(book.errors.size()) +
                   " problem(s); the missions named above will not start");

    // ---- The director -------------------------------------------------------------------------
    auto& lmObj = rt.createObject("LevelManager");
    auto& dir = lmObj.addComponent<LevelManager>();
    dir.Player = &player;
    dir.PlayerCamera = &camObj;
    dir.PlayerPosition = b.spawns;
    dir.PositionForPointing = b.pointing;
    dir.PositionForMission = b.pointers;
    for (GameObject* e : b.env) dir.Enviroments.push_back(e);
    dir.Enemies = enemies;
    dir.WelcomePopup = welcome.root;
    dir.MissionCompletePopup = complete.root;
    dir.MissionCompleteButton = &continueBtn;
    dir.newMissionText = &newMission;
    dir.MissionFailPopup = failed.root;
    dir.MissionFailHomeButton = &homeBtn;
    dir.MissionFailReviveButton = &reviveBtn;
    dir.MissionFailRestartButton = &restartBtn;
    dir.DayCompletePopup = &dayComplete;
    dir.GameCompletedUI = done.root;
    dir.MiniMapObject = &miniMap;
    dir.WatchAdUI = watch.root;
    dir.NoInternetPopup = noNet.root;
    dir.NoAdsPopup = noAds.root;
    dir.LoadingInGameCanvas = &loadingInGame;
    dir.mainCanvas = &canvasObj;
    dir.locationMarker = &lm;
    dir.Joystick = &joyObj;
    dir.MovementButtons = &movement;
    dir.ActionButton = &action.gameObject();
    dir.InventoryPanel = &inventory;
    dir.SelectedObjectUI = toolUi;
    for (int i = 0; i < 5; ++i) {
        auto& held = rt.createObject(std::string("Held") + tools[i], &player);
        held.setActive(i == 0);
        dir.SelectedObject.push_back(&held);
        toolButtons[static_cast<std::size_t>(i)]->onClick.addPersistent(dir, "SelectedMode", i);
    }
    auto& sling = dir.SelectedObject[2]->addComponent<ShooterWeapon>();
    // The pebble count sits as a badge on the sling's tool button.
    auto& badge =
        panel(rt, "PebbleBadge", toolButtons[2]->gameObject(), {1, 1}, {8, 8}, {34, 34}, kGold);
    badge.getComponent<Image>()->sprite = "circle";
    badge.getComponent<Image>()->raycastTarget = false;
    sling.ammoText = &label(rt, "Pebbles", badge, kCentre, {0, 0}, {34, 34}, "0", 20, kPanel);
    hub.SlingShot = &sling;
    dir.BallonObject = dir.SelectedObject[1];
    dir.slingshotObject = dir.SelectedObject[2];
    dir.InkObject = dir.SelectedObject[3];
    dir.BatObject = dir.SelectedObject[4];
    dir.defenseButton = &defense.gameObject();

    welcomeBtn.onClick.addPersistent(dir, "welcomePopupClose");
    rateBtn.onClick.addPersistent(dir, "GameCompleteRateUs");
    healthBtn.onClick.addPersistent(dir, "ShowRewardPopup");
    watchBtn.onClick.addPersistent(dir, "WatchAdBtnSound");
    watchBtn.onClick.addPersistent(dir, "ShowRewarded");
    for (Button* c : {&watchClose, &noNetClose, &noAdsClose})
        c->onClick.addPersistent(dir, "closePopup");

    buildSettingsPanel(rt, true);
}
