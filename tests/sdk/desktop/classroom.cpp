/*
 * Builds in code the scene that the overlay tests cover with ads, banners and the consent form.
 * Coloured boxes make up the room, two animated characters stand in it, and a camera and a
 * heads-up panel complete the picture. The test fixture registers buildClassroom as scene 0 and
 * loads it during set-up. Positions and colours are fixed numbers, but tests compare screenshots
 * of this scene, so a change here can move their results.
 */
#include "fixture.h"

namespace overlays_test {

namespace {
// pos is the middle of the box, not its base: a wall 3.2 high is placed at y = 1.6 to stand on the
// floor, whose top is at y = 0.
eng::GameObject& block(eng::Runtime& rt, const char* name, eng::Vec3 pos, eng::Vec3 size,
                       eng::Color c) {
    auto& o = rt.createObject(name);
    o.transform().setPosition(pos);
    auto& m = o.addComponent<eng::MeshRenderer>();
    m.size = size;
    m.color = c;
    return o;
}

void pupil(eng::Runtime& rt, const char* name, eng::Vec3 pos, float yaw, eng::Color shirt) {
    auto& o = rt.createObject(name);
    o.transform().setPosition(pos);
    o.transform().setRotation(eng::Quat::euler(0, yaw, 0));
    o.addComponent<eng::Animator>();
    o.addComponent<eng::CharacterRenderer>().shirt = shirt;
}
}  // namespace

void buildClassroom(eng::Runtime& rt, eng::Scene&) {
    const eng::Color wall{0.93f, 0.89f, 0.8f}, wood{0.62f, 0.44f, 0.28f};
    block(rt, "Floor", {0, -0.05f, 0}, {14, 0.1f, 14}, {0.72f, 0.6f, 0.45f});
    block(rt, "FrontWall", {0, 1.6f, 7}, {14, 3.2f, 0.2f}, wall);
    block(rt, "LeftWall", {-7, 1.6f, 0}, {0.2f, 3.2f, 14}, wall);
    block(rt, "RightWall", {7, 1.6f, 0}, {0.2f, 3.2f, 14}, wall);
    // The board's back is at z = 6.875 and the wall's face at 6.9, so the two surfaces don't
    // coincide and flicker.
    block(rt, "Blackboard", {0, 1.6f, 6.85f}, {5, 1.4f, 0.05f}, {0.16f, 0.32f, 0.24f});
    block(rt, "TeacherDesk", {2.5f, 0.4f, 5}, {2, 0.8f, 0.9f}, wood);
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) {
            // Columns stand at x = -3, 0 and 3, and rows at z = 2.2, 0 and -2.2. All nine desks
            // share one name, so a lookup by name can't tell them apart.
            const float x = -3.0f + 3.0f * static_cast<float>(col);
            const float z = 2.2f - 2.2f * static_cast<float>(row);
            block(rt, "Desk", {x, 0.38f, z}, {1.4f, 0.76f, 0.7f}, wood);
        }
    pupil(rt, "Pupil", {-1.0f, 0, 0.6f}, 180, {0.85f, 0.3f, 0.3f});
    pupil(rt, "Teacher", {1.0f, 0, 5.0f}, 180, {0.3f, 0.5f, 0.35f});

    auto& cam = rt.createObject("Main Camera");
    cam.transform().setPosition({0, 2.3f, -6.5f});
    cam.transform().lookAt({0, 1.1f, 3});
    auto& camera = cam.addComponent<eng::Camera>();
    camera.fieldOfView = 55;
    camera.background = {0.86f, 0.84f, 0.78f, 1};  // reads as the ceiling

    // The game's own heads-up text, so a covering overlay has something to cover.
    auto& canvas = rt.createObject("Canvas");
    // The banner click test finds this object by the name "Canvas" and hangs its own button on it.
    canvas.addComponent<eng::Canvas>();
    canvas.addComponent<eng::UiRect>().stretch();
    auto& hud = rt.createObject("Mission", &canvas);
    auto& r = hud.addComponent<eng::UiRect>();
    // Anchors and pivot at the lower left corner make the position below an inset of 24 from the
    // left and bottom edges.
    r.anchorMin = r.anchorMax = r.pivot = {0, 0};
    r.anchoredPosition = {24, 24};
    r.sizeDelta = {420, 56};
    hud.addComponent<eng::Image>().color = {0.1f, 0.12f, 0.18f, 0.85f};
    auto& label = rt.createObject("Label", &hud);
    label.addComponent<eng::UiRect>().stretch();
    auto& t = label.addComponent<eng::Text>();
    t.text = "Mission: find your seat";
    t.fontSize = 24;
}

}  // namespace overlays_test
