/*
 * Puts the playable school together by calling the part builders one after another and passing the
 * handles they return to the builders that come later. Interface handles go to the seats, the
 * player and the mini-games; area roots and spawn points go to the missions and the director. The
 * handle structs are locals of one function, so the pointers gathered for the director point at
 * them only while that function runs. Moving a call means checking whose handles it takes.
 */
#include "content/school.h"

#include <string>
#include <vector>

#include "audio/settings.h"
#include "content/frontend_scenes.h"
#include "content/palette.h"
#include "content/scene_kit.h"
#include "content/school_builders.h"
#include "content/school_minigames.h"
#include "core/level_manager.h"
#include "engine/base/log.h"
#include "interactions/teacher_actions.h"
#include "missions/clock.h"
#include "missions/location_marker.h"
#include "missions/mission_data.h"
#include "services/mob_ads_network.h"
#include "services/service_objects.h"

using namespace eng;
using namespace school;

void buildSchool(Runtime& rt, Scene& scene) {
    buildSchoolFrom(rt, scene, defaultMissionBookPath());
}

void buildSchoolFrom(Runtime& rt, Scene&, const std::string& missionFile) {
    // Played on its own (a test, a scenario) the school has no boot scene before it.
    if (!MobAdsNetwork::instance) buildServiceObjects(rt);
    // Alone, the school makes the menu music as the boot scene does, so the sound manager
    // finds it.
    if (!rt.find("BgSoundMain")) buildMenuMusic(rt);
    buildSoundManager(rt);

    // The HUD and popups first: seats and the director refer to them.
    const Hud hud = buildHud(rt);
    // Not const, because buildMainMissionPanel takes the same struct by reference to add the main
    // panel's half; buildMissions then needs both halves.
    MissionPanels panels = buildSmallMissionPanel(rt, *hud.hud);
    const MarkerUi markerUi = buildMarkerUi(rt, *hud.hud);
    buildMainMissionPanel(rt, *hud.canvas, panels);
    buildConversationPanel(rt, *hud.canvas, *hud.hud);
    const Popups popups = buildPopups(rt, *hud.canvas);
    buildPauseMenu(rt, *hud.canvas);

    // Indices follow kTools, so these are the Balloon and Sling buttons; reordering that list
    // changes what a seated player loses.
    const std::vector<Ref<Button>> seatedOff{hud.action, hud.tools.buttons[1],
                                             hud.tools.buttons[2]};
    const Classroom classroom = buildClassroom(rt, seatedOff);
    buildTeacherCatch(rt, *classroom.teacherDesk, *panels.small, *classroom.teacher);
    const Clock& clock = buildWallClock(rt, *classroom.root, {-25, 2.2f, 7.8f});
    GameObject& storyBook = buildStoryBook(rt, *classroom.root, {-17.5f, 0, -6.2f});
    const Area corridor = buildCorridor(rt);
    const Yard yard = buildYard(rt);
    // Only the second of the yard's two enemies, "Enemy1", gets the state machine.
    buildProvokedBully(*yard.enemies[1]);
    const DoorPointers pointers = buildDoorPointers(rt);

    buildTeleportOverlay(rt, *popups.loadingInGame);
    buildDialScreen(rt, *hud.canvas);

    const Player player = buildPlayer(rt, hud);
    // Needs the TeacherActions that buildTeacher puts on the teacher from within buildClassroom.
    buildBoardCutScene(rt, *classroom.root, *classroom.teacher->getComponent<TeacherActions>(),
                       *player.body);
    const Guides guides = buildGuides(rt, markerUi, *player.camera, *player.body);
    const MiniGames games = buildMiniGames(rt, hud, player, *corridor.root, *yard.root);

    // The position in this list is the environment number that the teleport doors use: 0
    // classroom, 1 corridor, 2 yard.
    const std::vector<GameObject*> areas{classroom.root, corridor.root, yard.root};
    buildMiniMapPlans(rt, hud, areas, *player.body, *guides.marker);
    MissionBookData book = loadMissionBook(missionFile);
    buildMissions(rt, book, panels, areas);
    // Read only after buildMissions, which reports steps with missing or unsuitable targets on the
    // same book. The scene is built to the end either way.
    if (!book.errors.empty())
        log::error(book.source + ": " + std::to_string(book.errors.size()) +
                   " problem(s); the missions named above will not start");

    DirectorParts parts;
    parts.hud = &hud;
    parts.popups = &popups;
    parts.areas = areas;
    parts.spawns = spawnList({&classroom, &corridor, &yard});
    parts.pointers = &pointers;
    parts.enemies = yard.enemies;
    parts.player = &player;
    parts.marker = guides.marker;
    LevelManager& director = buildDirector(rt, parts);
    equipMiniGameTools(rt, games, hud, player, director);

    const Settings& settings = buildSettingsPanel(rt, true);
    // The marker stays clear of every button and reading on screen.
    std::vector<Ref<GameObject>>& clear = guides.marker->keepClearOf;
    // `clear` refers to the marker's own list, and this assignment replaces its contents, so the
    // single additions have to follow it.
    clear = hudKeepOuts(hud, panels);
    clear.push_back(&settings.SettingOpenButton->gameObject());
    // The path must match the child names buildStoryBook gives; when nothing is found, the button
    // is simply not added.
    if (Transform* open = storyBook.transform().find("BookHud/OpenBook"))
        clear.push_back(&open->gameObject());
    clear.push_back(clock.TimerText->gameObject().parent());
}
