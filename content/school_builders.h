#pragma once
// The school scene's parts, each built by one function that returns the handles the later
// parts need. `buildSchoolFrom` calls them in this order (the order objects are made in is the
// order they start in and are drawn in): the HUD and its panels, the popups, the three areas,
// the door pointers, the player and camera, the guides, the missions and the director. To put
// something in an area, add a builder call after the area's own.
#include <string>
#include <vector>

#include "content/palette.h"
#include "engine/runtime/handle.h"
#include "engine/runtime/runtime.h"
#include "engine/runtime/ui.h"

class Clock;
class LevelManager;
class RotateAndAnimateUI;
class TeacherActions;
class vLocker;
class LocationMarker;
class MissionHandler;
class MissionManager;
class PathGenerator;
class PauseMenu;
class SittingArea;
class TalkingCharacter;
class TalkingHandler;
class MiniMap;
class ThirdPersonCamera;
class ThirdPersonInput;
struct MissionBookData;
struct MissionGiverData;

namespace eng {
class BoxCollider;
class LineRenderer;
}  // namespace eng

namespace school {

using eng::Button;
using eng::GameObject;
using eng::Ref;
using eng::Runtime;
using eng::Vec3;

// ---- Small pieces ----------------------------------------------------------------------------

/// The conversation panel's sprite of the player, painted from the player's figure.
inline constexpr const char* kPlayerPortrait = "portrait_player";

/// An empty object at a world position, turned `yaw` degrees about Y.
GameObject& marker(Runtime& rt, const std::string& name, GameObject* parent, Vec3 pos,
                   float yaw = 0);
/// A trigger box of `size` standing on the object's origin.
eng::BoxCollider& trigger(GameObject& o, Vec3 size);
/// A flat glowing disc on the ground, so a place reads from afar.
void groundDisc(GameObject& o, float diameter, eng::Color color);
/// A character seen in the scene (animator and body drawing), not moved by physics.
GameObject& person(Runtime& rt, const std::string& name, GameObject* parent, Vec3 pos, float yaw,
                   eng::Color shirt);
/// Gives the figure of `o` its look, and the portrait sprite painted from it.
void dress(GameObject& o, const palette::Look& look, const std::string& portrait);
/// A place a step leads to: a trigger that completes the step handler on it, with a disc.
GameObject& reachPlace(Runtime& rt, GameObject& area, const char* name, Vec3 pos);
/// Finds a scene object by name under the given roots (active or not).
GameObject* findIn(const std::vector<GameObject*>& roots, const std::string& name);
/// A part of a tool drawn in the right hand of the figure the tool is carried by (`offset` and
/// `size` in the fist's frame, +Y out of its top), as a child of `tool`.
eng::MeshRenderer& inHand(Runtime& rt, GameObject& tool, const char* name,
                          eng::MeshRenderer::Shape shape, Vec3 offset, Vec3 size, eng::Color color);

// ---- HUD and popups --------------------------------------------------------------------------

/// The tool bar along the bottom: one button per tool mode, each with its selection bar.
inline constexpr const char* kTools[] = {"Hand", "Balloon", "Sling", "Ink", "Bat"};
struct ToolBar {
    GameObject* inventory = nullptr;
    std::vector<Button*> buttons;            ///< in the order of kTools
    std::vector<Ref<GameObject>> selection;  ///< the bar under each button
};
ToolBar buildToolBar(Runtime& rt, GameObject& hud);

/// The gameplay canvas, its HUD and the HUD's controls.
struct Hud {
    GameObject* canvas = nullptr;
    GameObject* hud = nullptr;
    GameObject* joystick = nullptr;
    GameObject* movement = nullptr;
    Button* sit = nullptr;
    Button* stand = nullptr;
    Button* action = nullptr;
    Button* defense = nullptr;
    Button* health = nullptr;
    GameObject* healthBar = nullptr;  ///< beside the health button, shown with it
    ToolBar tools;
    GameObject* miniMap = nullptr;  ///< the Map button, with the map it opens under it
    GameObject* miniMapView = nullptr;
    GameObject* miniMapPlans = nullptr;  ///< where the environments' plans go
    MiniMap* map = nullptr;
    GameObject* newMission = nullptr;  ///< the new-mission banner
};
Hud buildHud(Runtime& rt);
/// Draws each environment's plan from above into the minimap (what stands on its floor, in its
/// own colours) and points the map at the player and the marker.
void buildMiniMapPlans(Runtime& rt, const Hud& hud, const std::vector<GameObject*>& areas,
                       GameObject& player, LocationMarker& marker);

/// The mission panels: the small one on the HUD while a mission runs, the main one with its
/// accept button; five rows each.
struct MissionPanels {
    GameObject* small = nullptr;
    std::vector<Ref<GameObject>> smallRows;
    GameObject* main = nullptr;
    std::vector<Ref<GameObject>> mainRows;
    Button* accept = nullptr;
    eng::Text* smallTitle = nullptr;  ///< "Mission 3 of 15"
    eng::Text* mainTitle = nullptr;   ///< the same with the mission's name
};
MissionPanels buildSmallMissionPanel(Runtime& rt, GameObject& hud);
void buildMainMissionPanel(Runtime& rt, GameObject& canvas, MissionPanels& panels);

/// The location marker's pin and its distance text.
struct MarkerUi {
    eng::Image* image = nullptr;
    eng::Text* meter = nullptr;
};
MarkerUi buildMarkerUi(Runtime& rt, GameObject& hud);

/// The conversation panel; `mainUi` is hidden while a conversation runs.
TalkingHandler& buildConversationPanel(Runtime& rt, GameObject& canvas, GameObject& mainUi);

/// The director's popups and their buttons (all inactive).
struct Popups {
    GameObject* welcome = nullptr;
    Button* welcomeStart = nullptr;
    GameObject* complete = nullptr;
    Button* continueButton = nullptr;
    GameObject* failed = nullptr;
    Button* home = nullptr;
    Button* revive = nullptr;
    eng::Text* failedMessage = nullptr;
    Button* restart = nullptr;
    GameObject* gameCompleted = nullptr;
    Button* rate = nullptr;
    Button* gameCompletedHome = nullptr;  ///< back to the main menu
    GameObject* watchAd = nullptr;
    Button* watch = nullptr;
    Button* watchClose = nullptr;
    GameObject* noInternet = nullptr;
    Button* noInternetClose = nullptr;
    GameObject* noAds = nullptr;
    Button* noAdsClose = nullptr;
    GameObject* dayComplete = nullptr;
    GameObject* loadingInGame = nullptr;
};
Popups buildPopups(Runtime& rt, GameObject& canvas);
/// The pause the back key opens ("PausePopup": resume, settings, home), above the popups.
PauseMenu& buildPauseMenu(Runtime& rt, GameObject& canvas);

// ---- The areas -------------------------------------------------------------------------------

/// A place the player is put at, by its number in the director's list.
struct Spawn {
    int number = 0;
    Ref<GameObject> point;
};
/// One environment: its root (floor, walls, navigation surface) and its spawn points.
struct Area {
    GameObject* root = nullptr;
    std::vector<Spawn> spawns;
};
/// Spawn point `number` ("Spawn<number>") in `area`, facing `yaw` degrees.
void addSpawn(Runtime& rt, Area& area, int number, Vec3 pos, float yaw);
/// The spawn points of `areas` in the order of their numbers.
std::vector<Ref<GameObject>> spawnList(const std::vector<const Area*>& areas);

/// Environment 0: desks in rows, pupils, the teacher, free seats, spawns 0 and 1.
struct Classroom : Area {
    GameObject* teacherDesk = nullptr;
    GameObject* teacher = nullptr;
    std::vector<SittingArea*> seats;
};
/// `seatedOff`: the buttons a seated player cannot use.
Classroom buildClassroom(Runtime& rt, const std::vector<Ref<Button>>& seatedOff);
/// A free seat on `chair` at the desk at (`x`, `z`), facing it; the seat is a step target.
SittingArea& buildSeat(Runtime& rt, GameObject& chair, GameObject& desk, const std::string& id,
                       float x, float z, const std::vector<Ref<Button>>& seatedOff);
/// The watch behind the teacher's desk: walking in there while a mission runs gets the player
/// caught by `teacher`.
GameObject& buildTeacherCatch(Runtime& rt, GameObject& teacherDesk, GameObject& missionPanel,
                              GameObject& teacher);

/// Environment 1: lockers between the doors to the classroom and the yard, spawns 2, 3, 4, 6.
Area buildCorridor(Runtime& rt);

/// Environment 2: the fountain, bench and hoop, spawn 5, and two enemies.
struct Yard : Area {
    std::vector<Ref<GameObject>> enemies;
};
Yard buildYard(Runtime& rt);

/// The pointer targets and pointer objects at the doorways: 0 corridor to classroom,
/// 1 classroom to corridor, 2 corridor to yard, 3 yard to corridor.
struct DoorPointers {
    std::vector<Ref<GameObject>> pointing;  ///< targets the marker leads to
    std::vector<Ref<GameObject>> pointers;  ///< arrows a mission giver lights (inactive)
};
DoorPointers buildDoorPointers(Runtime& rt);

// ---- Interactions (school_interactions.cpp) ----------------------------------------------------

/// One leaf of a swing door: a frame at `hinge` turned `yaw` degrees with the door's trigger,
/// and a pivot turning a leaf of size `leaf` that reaches along the frame's +x.
vLocker& buildSwingLeaf(Runtime& rt, GameObject& parent, const std::string& name, Vec3 hinge,
                        float yaw, Vec3 leaf, Vec3 triggerSize, Vec3 triggerCentre,
                        eng::Color color);
/// The classroom's double door in the 3 m doorway of the wall at `doorway`.
void buildClassroomDoors(Runtime& rt, GameObject& classroom, Vec3 doorway);
/// The way out of an area through the wall gap at `doorway` (`outward` is +1 or -1 along x): a
/// short passage with a teleport to spawn `toSpawn` of environment `toEnv`. It carries a step
/// handler for steps that ask for the teleport.
GameObject& teleportDoor(Runtime& rt, GameObject& area, const char* name, Vec3 doorway,
                         float outward, int toEnv, int toSpawn);
/// Dresses the in-scene loading overlay and makes it hide itself after a teleport's move.
void buildTeleportOverlay(Runtime& rt, GameObject& overlay);
/// A combination locker whose door faces the corridor at `front`, with the spot in front that
/// brings up the dial; a step target ("CombinationLocker") completed when it unlocks.
GameObject& buildCombinationLocker(Runtime& rt, GameObject& corridor, Vec3 front);
/// A locker without a lock whose door swings open as the player walks up to it.
GameObject& buildPlainLocker(Runtime& rt, GameObject& corridor, const std::string& name,
                             Vec3 front);
/// The dial screen shared by every locker (it hides itself at start).
RotateAndAnimateUI& buildDialScreen(Runtime& rt, GameObject& canvas);
/// The teacher's actions and her lesson at the board.
TeacherActions& buildTeacher(Runtime& rt, GameObject& teacher);
/// An enemy whose state machine sets him on the player who draws a weapon in his sight (the
/// decision "Target Is Holding?") and calms him when it is put away.
void buildProvokedBully(GameObject& enemy);
/// The wall clock at `at` on the classroom's north wall, with its digital reading.
Clock& buildWallClock(Runtime& rt, GameObject& classroom, Vec3 at);
/// The story book on its lectern, opened by walking up to it or by its button; a step target
/// ("StoryBook") completed when the book is closed after reading.
GameObject& buildStoryBook(Runtime& rt, GameObject& classroom, Vec3 at);
/// The lesson's cut-scene at the blackboard; a step target ("BoardCutScene").
GameObject& buildBoardCutScene(Runtime& rt, GameObject& classroom, TeacherActions& teacher,
                               GameObject& player);

// ---- Player, guides, missions, director ------------------------------------------------------

/// The player with its body, controller, input and hub, wired to the HUD's seat buttons.
struct Player {
    GameObject* body = nullptr;
    ThirdPersonInput* input = nullptr;
    GameObject* camera = nullptr;
    ThirdPersonCamera* follow = nullptr;
};
Player buildPlayer(Runtime& rt, const Hud& hud);

/// The location marker and the path line from the player.
struct Guides {
    LocationMarker* marker = nullptr;
    eng::LineRenderer* line = nullptr;
    PathGenerator* path = nullptr;
};
Guides buildGuides(Runtime& rt, const MarkerUi& ui, GameObject& camera, GameObject& player);
/// What the marker keeps clear of on the HUD: its buttons, the stick, the tool bar, the map and
/// the mission's panel.
std::vector<Ref<GameObject>> hudKeepOuts(const Hud& hud, const MissionPanels& panels);

/// A mission giver in `area`: its model in the `look`-th giver's look, the talk spot in front of
/// it, its conversation camera (inactive). The giver is inactive until its mission is enabled.
GameObject& buildGiver(Runtime& rt, GameObject& area, const MissionGiverData& g, int missionIndex,
                       int look = 0);

/// The mission manager and its panels, with the missions of `book`; a step whose target is not
/// in `areas` (or is of the wrong kind) is reported on the book and its mission gets no giver.
MissionManager& buildMissions(Runtime& rt, MissionBookData& book, const MissionPanels& panels,
                              const std::vector<GameObject*>& areas);

/// Everything the director refers to.
struct DirectorParts {
    const Hud* hud = nullptr;
    const Popups* popups = nullptr;
    std::vector<GameObject*> areas;
    std::vector<Ref<GameObject>> spawns;
    const DoorPointers* pointers = nullptr;
    std::vector<Ref<GameObject>> enemies;
    const Player* player = nullptr;
    LocationMarker* marker = nullptr;
};
LevelManager& buildDirector(Runtime& rt, const DirectorParts& parts);

}  // namespace school
