/*
 * Builds a playable scene entirely in code and defines the small behaviours that run in it.
 * buildTestbed creates the objects first and then links them through Ref fields, so an object must
 * exist before another can point to it. The walker moves the player in the fixed step, the follow
 * camera trails it in lateUpdate, and the director redraws the path line and throws balls in
 * update. UI events reach the behaviours by operation name, through the strings registered in each
 * reflect. Two switches swap cameras by turning whole objects on and off.
 */
#include "content/testbed.h"

#include <cmath>

#include "camera/camera_controls.h"
#include "content/palette.h"
#include "content/scene_kit.h"
#include "engine/base/log.h"
#include "engine/runtime/media.h"
#include "engine/runtime/ui.h"
#include "engine/world/world.h"

using namespace eng;

namespace {

// Walks a kinematic capsule with the movement axes, relative to the camera's yaw.
class TestbedWalker : public Behaviour<TestbedWalker> {
  public:
    float speed = 3.5f;
    Ref<GameObject> cameraRig;
    // Each fixed step turns the input axes into a world direction, tests for a wall, then moves,
    // turns and animates the capsule. It sets the transform directly, so the ray below is what
    // holds it back from walls.
    void fixedUpdate() override {
        Input& in = rt().input();
        Vec3 move{in.getAxis("Horizontal"), 0, in.getAxis("Vertical")};
        Animator* anim = getComponent<Animator>();
        // The limit is on the squared length: input shorter than 0.1 counts as standing still.
        // Returning here also keeps the last facing, since a near-zero direction gives no usable
        // rotation.
        if (move.sqrLength() < 0.01f) {
            if (anim && anim->currentState() != "Idle") anim->play("Idle");
            return;
        }
        // Diagonal input (1, 1) has a squared length of 2 and would walk about 1.41 times too
        // fast. Shorter input is left alone, so a half-pushed stick walks slowly.
        if (move.sqrLength() > 1) move = move.normalized();
        // Yaw only: the camera looks down at the player, and its pitch would tilt the step into
        // the floor.
        float yaw = cameraRig ? cameraRig->transform().eulerAngles().y : 0;
        Vec3 dir = Quat::euler(0, yaw, 0) * move;
        // With a fixed step of 0.02 s, for example, full input moves 3.5 * 0.02 = 0.07 units.
        Vec3 step = dir * (speed * static_cast<float>(rt().time().fixedDeltaTime));
        // Stop at walls: a ray at knee height ahead of the capsule.
        if (World* w = World::current()) {
            RaycastHit hit;
            Vec3 from = transform().position() + Vec3{0, 0.5f, 0};
            // The ray reaches 0.45 beyond the step, so the capsule's centre stops short of the
            // wall. The floor is excepted by its object name, which must stay the one buildTestbed
            // gives it.
            if (w->raycast(from, dir, step.length() + 0.45f, hit) &&
                hit.collider->gameObject().name() != "Floor")
                step = {};
        }
        // A blocked step is zero, yet the capsule still turns and keeps its walking animation, so
        // it can face away from the wall and leave.
        transform().setPosition(transform().position() + step);
        transform().setRotation(Quat::lookRotation(dir));
        if (anim && anim->currentState() != "Walking") anim->play("Walking");
    }
};

// Keeps the camera behind and above its target.
class TestbedFollow : public Behaviour<TestbedFollow> {
  public:
    Ref<GameObject> target;
    // Added in world axes, so the camera does not swing round when the target turns. The walker
    // steers by this camera's yaw, and a swinging offset would feed its own turns back into its
    // direction.
    Vec3 offset{0, 4, -6};
    void lateUpdate() override {
        if (!target) return;
        Vec3 to = target->transform().position() + offset;
        // Covers 15% of the remaining gap each frame: a gap of 1 shrinks to 0.85, then to about
        // 0.72, which eases the camera in without a jump.
        Vec3 p = lerp(transform().position(), to, 0.15f);
        transform().setPosition(p);
        // Aims one unit above the target's origin, which is at its feet, so the body and not the
        // floor is centred.
        transform().lookAt(target->transform().position() + Vec3{0, 1, 0});
    }
};

// Logs what enters and leaves its trigger.
class TestbedZone : public Behaviour<TestbedZone> {
  public:
    void onTriggerEnter(Collider& other) override { log::info("zone entered by " + other.name()); }
    void onTriggerExit(Collider& other) override { log::info("zone left by " + other.name()); }
};

// Throws a ball from the character; keeps the path line pointing at the target.
class TestbedDirector : public Behaviour<TestbedDirector> {
  public:
    Ref<GameObject> player, target, ballTemplate;
    Ref<LineRenderer> line;
    Ref<Image> fill;
    Ref<Text> label;
    // Kept between frames and refilled by each path query in update.
    NavPath path{64};
    // Copies the inactive template, places the copy 1.6 up and 0.6 ahead of the player, and
    // activates it only then, so it never appears at the template's position.
    void Throw() {
        if (!player || !ballTemplate) return;
        GameObject& ball = rt().instantiate(*ballTemplate);
        Transform& pt = player->transform();
        ball.transform().setPosition(pt.position() + Vec3{0, 1.6f, 0} + pt.forward() * 0.6f);
        ball.setActive(true);
        // An impulse changes velocity by impulse / mass. With the template's mass of 0.6 the ball
        // leaves at about 6.7 units a second forward and 5 upward.
        if (auto* rb = ball.getComponent<Rigidbody>())
            rb->addForce(pt.forward() * 4.0f + Vec3{0, 3.0f, 0}, ForceMode::Impulse);
        // Removes the copy after a delay of 10, so repeated throws do not pile up balls.
        rt().destroy(ball, 10);
        if (auto* src = getComponent<AudioSource>()) src->playOneShot(AudioClip{"whoosh"});
        log::info("ball thrown");
    }
    void Click() {
        if (auto* src = getComponent<AudioSource>()) src->playOneShot(AudioClip{"click"});
    }
    // Takes the slider's value as a fraction: 0.5 fills half the bar and reads "Power 50%". The
    // cast drops the rest, so 0.559 reads 55%.
    void SetPower(float v) {
        if (fill) fill->setFillAmount(v);
        if (label) label->text = "Power " + std::to_string(static_cast<int>(v * 100)) + "%";
    }
    // Asks for a new path every frame, as the player may have moved. When none is found the line
    // keeps its last points.
    void update() override {
        if (!player || !target || !line) return;
        World* w = World::current();
        if (!w) return;
        if (w->calculatePath(player->transform().position(), target->transform().position(),
                             path) != NavPathStatus::NotFound) {
            line->points.assign(path.corners().begin(), path.corners().end());
            // Lifts the corners a little so that the line does not lie in the floor's surface.
            for (auto& p : line->points) p.y += 0.08f;
        }
        if (rt().input().getKeyDown(KeyCode::Space)) Throw();
    }
    // Buttons and the slider are bound by these strings, so a renamed operation must also be
    // renamed in its addPersistent calls.
    static void reflect(Reflect<TestbedDirector>& r) {
        r.op("Throw", &TestbedDirector::Throw);
        r.op("Click", &TestbedDirector::Click);
        r.op("SetPower", &TestbedDirector::SetPower);
    }
};

// Switches between the follow camera and the free-fly camera with its four buttons.
class TestbedFreeCamera : public Behaviour<TestbedFreeCamera> {
  public:
    Ref<GameObject> freeCamera, buttons;
    void Toggle() {
        if (!freeCamera || !buttons) return;
        // The camera's own active flag is the only state kept; the buttons take the same value, so
        // the two cannot drift apart from here.
        const bool on = !freeCamera->activeSelf();
        freeCamera->setActive(on);
        buttons->setActive(on);
    }
    static void reflect(Reflect<TestbedFreeCamera>& r) {
        r.op("Toggle", &TestbedFreeCamera::Toggle);
    }
};

/// The free-fly camera, off at first, and the buttons that fly it while held.
void buildFreeCamera(Runtime& r, GameObject& canvas, GameObject& panel) {
    auto& camObj = buildFreeFlyCamera(r, "FreeCamera");
    camObj.transform().setPosition({0, 3, -9});
    camObj.transform().setEulerAngles({15, 0, 0});
    // Relies on buildFreeFlyCamera having added a CameraScript; the pointer is not tested.
    auto& fly = *camObj.getComponent<CameraScript>();

    auto& pad = r.createObject("FreeCameraButtons", &canvas);
    kit::place(pad, {0.5f, 0}, {0, 20}, {420, 150});
    struct Key {
        const char* name;
        const char* label;
        Vec2 at;
        const char* down;
    };
    // Offsets from the pad's centre. The outer keys end at 140 + 60 = 200, within the pad's half
    // width of 210, and the rows at 40 + 32 = 72, within its half height of 75.
    const Key keys[] = {{"Forward", "Forward", {0, 40}, "OnBtnForwDown"},
                        {"Back", "Back", {0, -40}, "OnBtnBackDown"},
                        {"Left", "Left", {-140, -40}, "OnBtnLeftDown"},
                        {"Right", "Right", {140, -40}, "OnBtnRightDown"}};
    for (const Key& k : keys) {
        auto& b = kit::button(r, k.name, pad, kit::kCentre, k.at, {120, 64}, k.label,
                              palette::kButton, 24);
        b.onPointerDown.addPersistent(fly, k.down);
        // Each key has its own press operation but shares one stop, so releasing a key ends the
        // movement.
        b.onPointerUp.addPersistent(fly, "BtnStop");
    }
    // Both start off together, because Toggle gives the buttons whatever state it gives the
    // camera.
    pad.setActive(false);
    camObj.setActive(false);

    auto& toggle = kit::button(r, "FreeCameraButton", panel, {0.5f, 1}, {0, -120}, {200, 44},
                               "Free camera", palette::kQuiet, 20);
    auto& sw = panel.addComponent<TestbedFreeCamera>();
    sw.freeCamera = &camObj;
    sw.buttons = &pad;
    toggle.onClick.addPersistent(sw, "Toggle");
}

// Swaps the walking capsule and its follow camera for the first-person rig, and back.
class TestbedFirstPerson : public Behaviour<TestbedFirstPerson> {
  public:
    Ref<GameObject> rig, player, followCamera;
    // The rig is on exactly when the player and its camera are off. Switching off the camera
    // object also rests its follow behaviour, and the player waits where it was left.
    void Toggle() {
        if (!rig || !player || !followCamera) return;
        const bool on = !rig->activeSelf();
        rig->setActive(on);
        player->setActive(!on);
        followCamera->setActive(!on);
    }
    static void reflect(Reflect<TestbedFirstPerson>& r) {
        r.op("Toggle", &TestbedFirstPerson::Toggle);
    }
};

/// A rig walked by the movement axes and turned by the look axes (a mouse drag), a step and a
/// degree or two a frame: its first child is the body, its second the camera pivot.
void buildFirstPersonRig(Runtime& r, GameObject& panel, GameObject& player, GameObject& follow) {
    auto& rig = r.createObject("FirstPersonRig");
    rig.transform().setPosition({-4, 0, -6});
    auto& body = r.createObject("Body", &rig);
    body.addComponent<Animator>();
    body.addComponent<CharacterRenderer>().shirt = palette::kPlayerShirt;
    auto& pivot = r.createObject("CameraPivot", &rig);
    pivot.transform().setLocalPosition({0, 1.6f, 0});
    auto& eye = r.createObject("Eye", &pivot);
    // The eye is 1.6 + 0.4 = 2 above the rig and 3 behind the pivot, so turning the pivot swings
    // it round the body.
    eye.transform().setLocalPosition({0, 0.4f, -3});
    auto& cam = eye.addComponent<Camera>();
    cam.fieldOfView = 60;
    cam.depth = 2;
    auto& walk = rig.addComponent<Movement>();
    walk.speed = 0.05f;
    walk.cameraRotSpeed = 3;
    walk.rotClampMin = -30;
    walk.rotClampMax = 45;
    walk.getAnim = &body;
    // Off at first, so the first Toggle turns the rig on and the player off.
    rig.setActive(false);

    auto& toggle = kit::button(r, "FirstPersonButton", panel, {0.5f, 1}, {0, -166}, {200, 40},
                               "Walk the rig", palette::kQuiet, 20);
    auto& sw = panel.addComponent<TestbedFirstPerson>();
    sw.rig = &rig;
    sw.player = &player;
    sw.followCamera = &follow;
    toggle.onClick.addPersistent(sw, "Toggle");
}

}  // namespace

// Returns the camera active and at its default place; the caller positions it and turns it off if
// it should wait.
GameObject& buildFreeFlyCamera(Runtime& r, const char* name) {
    auto& camObj = r.createObject(name);
    auto& cam = camObj.addComponent<Camera>();
    cam.fieldOfView = 60;
    cam.depth = 100;  // over every camera of the scene while it is on
    camObj.addComponent<CameraScript>();
    return camObj;
}

void buildTestbed(Runtime& r, Scene&) {
    const Color wall = palette::kPlainWall;
    // Solids are given by centre and size. The floor, 0.5 thick at y = -0.25, has its top at 0,
    // and walls 2.5 high at y = 1.25 stand on it.
    kit::solid(r, "Floor", nullptr, {0, -0.25f, 0}, {24, 0.5f, 24}, palette::kPlainFloor);
    kit::solid(r, "WallNorth", nullptr, {0, 1.25f, 12}, {24, 2.5f, 0.4f}, wall);
    kit::solid(r, "WallSouth", nullptr, {0, 1.25f, -12}, {24, 2.5f, 0.4f}, wall);
    kit::solid(r, "WallEast", nullptr, {12, 1.25f, 0}, {0.4f, 2.5f, 24}, wall);
    kit::solid(r, "WallWest", nullptr, {-12, 1.25f, 0}, {0.4f, 2.5f, 24}, wall);
    // Spans x -3 to 3 between the player at z = -4 and the target at z = 9, so the path has to
    // bend round it.
    kit::solid(r, "Obstacle", nullptr, {0, 0.75f, 4}, {6, 1.5f, 1}, palette::kPlainWood);

    auto& zone = r.createObject("Zone");
    zone.transform().setPosition({-6, 0.5f, 6});
    auto& zc = zone.addComponent<BoxCollider>();
    zc.size = {3, 1, 3};
    zc.isTrigger = true;
    zone.addComponent<TestbedZone>();
    auto& zm = zone.addComponent<MeshRenderer>();
    zm.size = {3, 0.05f, 3};
    // The zone's origin is at 0.5, so the plate's centre is at 0.05: a thin mark just above the
    // floor, while the trigger box reaches up to 1.
    zm.offset = {0, -0.45f, 0};
    zm.color = {0.95f, 0.8f, 0.2f, 0.6f};

    auto& target = r.createObject("Target");
    target.transform().setPosition({0, 0, 9});
    auto& tm = target.addComponent<MeshRenderer>();
    tm.shape = MeshRenderer::Shape::Cylinder;
    tm.size = {0.6f, 0.05f, 0.6f};
    tm.color = {0.95f, 0.25f, 0.3f};

    auto& player = r.createObject("Player");
    player.setTag("Player");
    player.transform().setPosition({0, 0, -4});
    kit::characterBody(player);
    player.addComponent<Animator>();
    player.addComponent<CharacterRenderer>();
    auto& walker = player.addComponent<TestbedWalker>();

    auto& camObj = r.createObject("Main Camera");
    // The player's position plus the follow offset, (0, 0, -4) + (0, 4, -6), so the camera starts
    // where it would settle.
    camObj.transform().setPosition({0, 4, -10});
    camObj.addComponent<Camera>().fieldOfView = 55;
    auto& follow = camObj.addComponent<TestbedFollow>();
    follow.target = &player;
    // Set here since the walker and the camera refer to each other and the camera did not exist
    // earlier.
    walker.cameraRig = &camObj;

    auto& ball = r.createObject("Ball");
    // Turned off before it gets its body, so the template itself does not fall; Throw activates
    // the copies.
    ball.setActive(false);
    ball.addComponent<SphereCollider>().radius = 0.12f;
    ball.addComponent<Rigidbody>().mass = 0.6f;
    auto& bm = ball.addComponent<MeshRenderer>();
    bm.shape = MeshRenderer::Shape::Sphere;
    // The drawn diameter is twice the collider's radius of 0.12.
    bm.size = Vec3::one() * 0.24f;
    bm.color = {0.95f, 0.5f, 0.1f};

    auto& pathObj = r.createObject("PathLine");
    auto& line = pathObj.addComponent<LineRenderer>();

    // A phone-style panel: a button, a slider and a fill bar.
    auto& canvas = r.createObject("Canvas");
    canvas.addComponent<Canvas>();
    canvas.addComponent<UiRect>().stretch();
    auto& panel = r.createObject("Panel", &canvas);
    kit::place(panel, {1, 0}, {-20, 20}, {320, 310});
    panel.addComponent<Image>().color = {0.1f, 0.12f, 0.18f, 0.85f};
    auto& title = r.createObject("Title", &panel);
    kit::place(title, {0.5f, 1}, {0, -10}, {300, 40});
    auto& tt = title.addComponent<Text>();
    tt.text = "Testbed: WASD to walk";
    tt.fontSize = 22;
    auto& btn = r.createObject("ThrowButton", &panel);
    kit::place(btn, {0.5f, 1}, {0, -60}, {200, 56});
    auto& bimg = btn.addComponent<Image>();
    bimg.color = {0.2f, 0.6f, 0.95f};
    bimg.sprite = "rounded";
    auto& button = btn.addComponent<Button>();
    auto& blabel = r.createObject("Label", &btn);
    blabel.addComponent<UiRect>().stretch();
    blabel.addComponent<Text>().text = "Throw";
    auto& sl = r.createObject("PowerSlider", &panel);
    kit::place(sl, {0.5f, 0}, {0, 70}, {260, 16});
    sl.addComponent<Image>().color = {0.3f, 0.32f, 0.4f};
    auto& slider = sl.addComponent<Slider>();
    // Sets the start value without raising the event, so the bar's fill and its text below are set
    // to the same 50% by hand.
    slider.setValueWithoutNotify(0.5f);
    auto& bar = r.createObject("PowerBar", &panel);
    kit::place(bar, {0.5f, 0}, {0, 24}, {260, 20});
    auto& fill = bar.addComponent<Image>();
    fill.color = {0.3f, 0.85f, 0.4f};
    fill.fillMethod = FillMethod::Horizontal;
    fill.setFillAmount(0.5f);
    auto& powerText = r.createObject("PowerText", &bar);
    powerText.addComponent<UiRect>().stretch();
    auto& pt = powerText.addComponent<Text>();
    pt.text = "Power 50%";
    pt.fontSize = 16;

    auto& stick = r.createObject("Joystick", &canvas);
    kit::place(stick, {0, 0}, {40, 40}, {180, 180});
    auto& simg = stick.addComponent<Image>();
    simg.sprite = "circle";
    simg.color = {1, 1, 1, 0.25f};
    stick.addComponent<Joystick>();

    auto& directorObj = r.createObject("Director");
    directorObj.addComponent<AudioSource>();
    auto& director = directorObj.addComponent<TestbedDirector>();
    director.player = &player;
    director.target = &target;
    director.ballTemplate = &ball;
    director.line = &line;
    director.fill = &fill;
    director.label = &pt;
    // One press runs both operations: the click sound and the throw.
    button.onClick.addPersistent(director, "Click");
    button.onClick.addPersistent(director, "Throw");
    // The dynamic form passes the slider's current value on as SetPower's argument.
    slider.onValueChanged.addPersistentDynamic(director, "SetPower");

    // These come last because they need the canvas, the panel, the player and the follow camera.
    buildFreeCamera(r, canvas, panel);
    buildFirstPersonRig(r, panel, player, camObj);
    // Holding Escape (the back key) quits the test bed; the game's menus keep their own
    // back-key handling.
    directorObj.addComponent<GameControl>();
}
