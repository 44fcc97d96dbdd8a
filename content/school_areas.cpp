// The school's three environments and the small pieces they are made of.
#include <algorithm>
#include <string>
#include <vector>

#include "content/palette.h"
#include "content/scene_kit.h"
#include "content/school_builders.h"
#include "engine/runtime/media.h"
#include "engine/world/world.h"
#include "interactions/seat_zone.h"
#include "interactions/sitting_area.h"
#include "interactions/teacher_actions.h"
#include "interactions/teacher_catch.h"
#include "missions/reach_zone.h"
#include "missions/step_handler.h"
#include "thirdperson/thirdperson.h"

using namespace eng;
using namespace palette;
using kit::solid;

namespace school {

GameObject& marker(Runtime& rt, const std::string& name, GameObject* parent, Vec3 pos, float yaw) {
    auto& o = rt.createObject(name, parent);
    // Set after parenting and meant as a world position: buildSeat passes room coordinates even
    // though its parent is a chair that has already been moved.
    o.transform().setPosition(pos);
    o.transform().setEulerAngles({0, yaw, 0});
    return o;
}

BoxCollider& trigger(GameObject& o, Vec3 size) {
    auto& c = o.addComponent<BoxCollider>();
    c.size = size;
    // Raised by half the height, so a box 2 high covers y 0 to 2 above the origin.
    c.center = {0, size.y * 0.5f, 0};
    c.isTrigger = true;
    return c;
}

void groundDisc(GameObject& o, float diameter, Color color) {
    auto& m = o.addComponent<MeshRenderer>();
    m.shape = MeshRenderer::Shape::Cylinder;
    m.size = {diameter, 0.04f, diameter};
    // Lifts the 0.04 thick disc to span y 0.01 to 0.05, just above a floor whose top is at 0, so
    // the two surfaces do not coincide. It is drawn only and has no collider.
    m.offset = {0, 0.03f, 0};
    m.color = color;
}

GameObject& person(Runtime& rt, const std::string& name, GameObject* parent, Vec3 pos, float yaw,
                   Color shirt) {
    auto& o = marker(rt, name, parent, pos, yaw);
    o.addComponent<Animator>();
    o.addComponent<CharacterRenderer>().shirt = shirt;
    return o;
}

// Works on a figure made by `person`, whose shirt colour it replaces, as well as on an object with
// no figure yet, which gets one here.
void dress(GameObject& o, const palette::Look& look, const std::string& portrait) {
    auto* figure = o.getComponent<CharacterRenderer>();
    if (!figure) figure = &o.addComponent<CharacterRenderer>();
    figure->skin = look.skin, figure->hair = look.hair;
    figure->shirt = look.shirt, figure->pants = look.pants;
    figure->portrait = portrait;
}

GameObject& reachPlace(Runtime& rt, GameObject& area, const char* name, Vec3 pos) {
    auto& p = marker(rt, name, &area, pos);
    // The box is as wide as the disc below, so the place reacts where it is seen to be.
    trigger(p, {2, 2, 2});
    groundDisc(p, 2, kPlace);
    p.addComponent<StepHandler>();
    p.addComponent<ReachZone>();
    return p;
}

// Searches depth first, testing each root before its children and taking the roots in list order.
// The first exact match wins, so a name used in two areas yields the one in the earlier root; null
// means no match.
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

MeshRenderer& inHand(Runtime& rt, GameObject& tool, const char* name, MeshRenderer::Shape shape,
                     Vec3 offset, Vec3 size, Color color) {
    auto& m = rt.createObject(name, &tool).addComponent<MeshRenderer>();
    m.shape = shape;
    m.offset = offset;
    m.size = size;
    m.color = color;
    // Looked up once, through the tool's parents, so the tool must already hang under its figure
    // when this is called.
    m.heldBy = tool.getComponentInParent<CharacterRenderer>();
    return m;
}

// `area.root` must be set first, since the point becomes its child and so belongs to that area.
void addSpawn(Runtime& rt, Area& area, int number, Vec3 pos, float yaw) {
    area.spawns.push_back(
        {number, &marker(rt, "Spawn" + std::to_string(number), area.root, pos, yaw)});
}

// Merges the areas' spawns and sorts them by number, since numbers are not grouped by area: the
// classroom has 0 and 1, the corridor 2, 3, 4 and 6, the yard 5. An entry's index equals its
// number only while the numbers run from 0 without gaps or duplicates. The order in which the
// areas are passed matters only for equal numbers.
std::vector<Ref<GameObject>> spawnList(const std::vector<const Area*>& areas) {
    std::vector<Spawn> all;
    for (const Area* a : areas) all.insert(all.end(), a->spawns.begin(), a->spawns.end());
    std::stable_sort(all.begin(), all.end(),
                     [](const Spawn& a, const Spawn& b) { return a.number < b.number; });
    std::vector<Ref<GameObject>> list;
    for (const Spawn& s : all) list.push_back(s.point);
    return list;
}

namespace {

/// Floor and four walls of a room, with a 3 m doorway in the middle of a side wall that has a
/// door.
GameObject& room(Runtime& rt, const char* name, Vec3 centre, Vec2 size, Color floor, Color wall,
                 bool westGap, bool eastGap, float wallHeight = 3) {
    auto& env = rt.createObject(name);
    env.addComponent<NavSurface>();
    const float hx = size.x * 0.5f, hz = size.y * 0.5f, h = wallHeight, t = 0.3f;
    // The slab is 0.5 thick and centred 0.25 down, which puts the walking surface exactly at the
    // room's own y.
    solid(rt, "Floor", &env, centre + Vec3{0, -0.25f, 0}, {size.x, 0.5f, size.y}, floor);
    solid(rt, "WallNorth", &env, centre + Vec3{0, h / 2, hz}, {size.x, h, t}, wall);
    solid(rt, "WallSouth", &env, centre + Vec3{0, h / 2, -hz}, {size.x, h, t}, wall);
    auto side = [&](const char* n, float x, bool gap) {
        if (!gap) {
            solid(rt, n, &env, centre + Vec3{x, h / 2, 0}, {t, h, size.y}, wall);
            return;
        }
        // Length of wall left on each side of the 3 m doorway. For a room 16 deep, hz is 8 and seg
        // 6.5, so piece A is centred at z 4.75 and runs from 1.5 to 8, with B mirrored. A room
        // with a gap must be deeper than 3 m for seg to be positive.
        const float seg = hz - 1.5f;
        solid(rt, (std::string(n) + "A").c_str(), &env, centre + Vec3{x, h / 2, 1.5f + seg / 2},
              {t, h, seg}, wall);
        solid(rt, (std::string(n) + "B").c_str(), &env, centre + Vec3{x, h / 2, -1.5f - seg / 2},
              {t, h, seg}, wall);
    };
    side("WallWest", -hx, westGap);
    side("WallEast", hx, eastGap);
    return env;
}

}  // namespace

SittingArea& buildSeat(Runtime& rt, GameObject& chair, GameObject& desk, const std::string& id,
                       float x, float z, const std::vector<Ref<Button>>& seatedOff) {
    // `x` and `z` are the desk's; the chair stands 1 m towards -x, and yaw 90 turns the sitter to
    // +x, towards the desk.
    auto& seat = marker(rt, "Seat_" + id, &chair, {x - 1.0f, 0, z}, 90);
    auto& sitPoint = marker(rt, "SitPoint", &seat, {x - 1.0f, 0.05f, z}, 90);
    // One metre aside along -z, which is clear of the chair's 0.5 m box, so the player does not
    // stand up inside it.
    auto& standPoint = marker(rt, "StandPoint", &seat, {x - 1.0f, 0, z - 1.0f}, 90);
    auto& sa = seat.addComponent<SittingArea>();
    sa.PointtoSit = &sitPoint;
    sa.PointtoStand = &standPoint;
    sa.referenceTable = &desk;
    sa.buttonsToDeactive = seatedOff;
    seat.addComponent<StepHandler>();
    // A child of its own, so the trigger can sit 0.2 m further back than the seat and reach from x
    // - 2.0 to x - 0.4. The step handler stays on the seat, and the zone points back to it.
    auto& area = marker(rt, "SeatArea", &seat, {x - 1.2f, 0, z});
    trigger(area, {1.6f, 2, 1.6f});
    groundDisc(area, 1.4f, kSeatPlace);
    area.addComponent<SeatZone>().seat = &sa;
    return sa;
}

Classroom buildClassroom(Runtime& rt, const std::vector<Ref<Button>>& seatedOff) {
    Classroom c;
    // Covers x -35 to -15 and z -8 to 8, so the east doorway is at x -15, the point both door
    // builders take. Everything below uses world coordinates and does not follow if the centre
    // changes.
    auto& env = room(rt, "Classroom", {-25, 0, 0}, {20, 16}, kFloorClass, kWall, false, true);
    c.root = &env;
    solid(rt, "Blackboard", &env, {-34.8f, 1.6f, 0}, {0.1f, 1.4f, 6}, kBlackboard);
    c.teacherDesk = &solid(rt, "TeacherDesk", &env, {-33.5f, 0.45f, 4}, {1.2f, 0.9f, 2.2f}, kDesk);
    buildClassroomDoors(rt, env, {-15, 0, 0});
    teleportDoor(rt, env, "DoorToCorridor", {-15, 0, 0}, 1, 1, 2);
    c.teacher = &person(rt, "Teacher", &env, {-34.2f, 0, 2.2f}, 90, kTeacher);
    buildTeacher(rt, *c.teacher);
    // Desks in three rows of three; the middle column is free, the others seat pupils.
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) {
            // Rows advance along x (-28, -24, -20) and columns along z (-4, 0, 4), so id "2_1" is
            // the desk at x -20, z 0.
            const float x = -28.0f + 4.0f * static_cast<float>(row);
            const float z = -4.0f + 4.0f * static_cast<float>(col);
            const std::string id = std::to_string(row) + "_" + std::to_string(col);
            auto& desk =
                solid(rt, ("Desk_" + id).c_str(), &env, {x, 0.4f, z}, {0.9f, 0.8f, 1.6f}, kDesk);
            // The chair carries the seat's collider; the seat sits on it facing the desk (+x).
            auto& chair = solid(rt, ("Chair_" + id).c_str(), &env, {x - 1.0f, 0.25f, z},
                                {0.5f, 0.5f, 0.5f}, kChair);
            if (col == 1) {
                c.seats.push_back(&buildSeat(rt, chair, desk, id, x, z, seatedOff));
                continue;
            }
            // The column sets the green of the shirt: 0.3 for column 0 and 0.5 for column 2.
            // Column 1 has already left through `continue`.
            auto& p = person(rt, "Pupil_" + id, &env, {x - 1.0f, 0, z}, 90,
                             Color{0.8f, 0.3f + 0.1f * static_cast<float>(col), 0.3f});
            p.addComponent<AISitting>();
        }
    // Spawn 0 at the back, 1 by the door (arriving from the corridor).
    addSpawn(rt, c, 0, {-21, 0, 6}, -90);
    // Target of the corridor's "DoorToClassroom": 3 m inside the doorway and facing -x, so an
    // arriving player looks into the room.
    addSpawn(rt, c, 1, {-18, 0, 0}, -90);
    reachPlace(rt, env, "Blackboard Spot", {-33.5f, 0, 0});
    return c;
}

GameObject& buildTeacherCatch(Runtime& rt, GameObject& teacherDesk, GameObject& missionPanel,
                              GameObject& teacher) {
    // The teacher watches the side of the desk by the north wall.
    auto& zone = marker(rt, "CatchZone", &teacherDesk, {-33.5f, 0, 6.4f});
    // Fills the space between desk and wall: the desk ends at z 5.1, the zone runs from 5.4 to
    // 7.4, and the wall's inner face is at 7.85.
    trigger(zone, {2, 2, 2});
    groundDisc(zone, 2, kCatchPlace);
    auto& watch = zone.addComponent<TeacherCatch>();
    watch.missionPanel = &missionPanel;
    watch.teacher = teacher.getComponent<TeacherActions>();
    return zone;
}

Area buildCorridor(Runtime& rt) {
    Area a;
    // Covers x -10 to 10 and z -3 to 3, with a doorway in both end walls. The 5 m left to the
    // classroom on one side and to the yard on the other hold the passages.
    auto& env = room(rt, "Corridor", {0, 0, 0}, {20, 6}, kFloorCorridor, kWallCorridor, true, true);
    a.root = &env;
    // Boxes 0.9 wide at every metre from x -6 to 1 leave 0.1 between neighbours, and the row ends
    // at x 1.45.
    for (int i = 0; i < 8; ++i)
        solid(rt, ("Locker" + std::to_string(i)).c_str(), &env,
              {-6.0f + 1.0f * static_cast<float>(i), 1, 2.6f}, {0.9f, 2, 0.5f}, kLocker);
    teleportDoor(rt, env, "DoorToClassroom", {-10, 0, 0}, -1, 0, 1);
    teleportDoor(rt, env, "DoorToYard", {10, 0, 0}, 1, 2, 5);
    // The lockers that open continue the row beyond its end. Their z of 2.35 is the row's front
    // face, the centre 2.6 less half the depth of 0.5.
    buildCombinationLocker(rt, env, {2.2f, 0, 2.35f});
    buildPlainLocker(rt, env, "OpenLocker0", {3.2f, 0, 2.35f});
    buildPlainLocker(rt, env, "OpenLocker1", {4.2f, 0, 2.35f});
    addSpawn(rt, a, 2, {-7, 0, 0}, 90);
    addSpawn(rt, a, 3, {7, 0, 0}, -90);
    addSpawn(rt, a, 4, {0, 0, -1}, 90);
    // Numbered 6 because the yard owns 5. All areas share one numbering, so a further spawn takes
    // the next free number overall.
    addSpawn(rt, a, 6, {-3, 0, 1.2f}, 90);
    reachPlace(rt, env, "Lockers", {-5.5f, 0, 1.3f});
    return a;
}

Yard buildYard(Runtime& rt) {
    Yard y;
    // Covers x 15 to 45 and z -15 to 15; the west wall has the only gap, and the walls are half
    // the usual height.
    auto& env = room(rt, "Yard", {30, 0, 0}, {30, 30}, kGrass, kFence, true, false, 1.5f);
    y.root = &env;
    solid(rt, "FountainBasin", &env, {32, 0.3f, -6}, {2.4f, 0.6f, 2.4f}, kStone);
    solid(rt, "Bench", &env, {38, 0.25f, 10}, {3, 0.5f, 0.8f}, kDesk);
    solid(rt, "Hoop", &env, {42, 1.5f, 0}, {0.3f, 3, 0.3f}, kHoop);
    // Named apart from the classroom's, so a step can name either.
    teleportDoor(rt, env, "YardDoorToCorridor", {15, 0, 0}, -1, 1, 3);
    addSpawn(rt, y, 5, {18, 0, 0}, 90);
    for (int i = 0; i < 2; ++i) {
        // The two stand at z 8 and z -6, both facing -x, towards the entrance from the corridor.
        auto& e = person(rt, "Enemy" + std::to_string(i), &env,
                         {36.0f, 0, 8.0f - 14.0f * static_cast<float>(i)}, -90, kEnemy);
        e.setTag("Enemy");
        // `person` gives only a figure and an animator; this adds the capsule and the kinematic
        // body.
        kit::characterBody(e);
        // Kept under the yard so it hides with it, yet it walks.
        e.addComponent<ThirdPersonController>().parentCarries = false;
        e.addComponent<AIController>();
        y.enemies.push_back(&e);
    }
    // Reach places stand beside the solid they are named after. The basin ends at z -4.8 and this
    // disc starts at -4.5, so the player can walk onto all of it; the bench place is set off in
    // the same way.
    reachPlace(rt, env, "Fountain", {32, 0, -3.5f});
    reachPlace(rt, env, "Yard Bench", {38, 0, 8.5f});
    return y;
}

DoorPointers buildDoorPointers(Runtime& rt) {
    DoorPointers d;
    // In the passages beyond the doorways, on their teleports: walking there takes the player
    // through (and through the classroom's swing doors, facing them, which opens them).
    const Vec3 doorways[4] = {{-11.2f, 0, 0}, {-13.8f, 0, 0}, {11.2f, 0, 0}, {13.8f, 0, 0}};
    // The index ties `pointing`, `pointers` and `doorways` together, so a reordering must be made
    // in all of them. Entries 0 and 1 lie in one passage, each 1.2 m beyond its own doorway: -10 -
    // 1.2 and -15 + 1.2.
    for (int i = 0; i < 4; ++i) {
        // Target and arrow are separate objects, so the target stays active while the arrow is
        // off. Neither has a parent, so hiding an area does not hide them.
        d.pointing.push_back(&marker(rt, "PointTo" + std::to_string(i), nullptr, doorways[i]));
        auto& arrow = marker(rt, "Pointer" + std::to_string(i), nullptr, doorways[i]);
        auto& m = arrow.addComponent<MeshRenderer>();
        m.shape = MeshRenderer::Shape::Cylinder;
        m.size = {0.5f, 3.2f, 0.5f};
        // Half of the 3.2 height, so the column stands on the ground.
        m.offset = {0, 1.6f, 0};
        m.color = kPointer;
        arrow.setActive(false);
        d.pointers.push_back(&arrow);
    }
    return d;
}

}  // namespace school
