#pragma once
// A small school for the guidance, dialogue and seat tests, built from the school's own
// builders: the director (its start-up left out), the HUD with the marker, the path line, the
// player with its input and animator, the door pointers, the conversation panel, and missions
// whose giver waits in front of the player and whose only step is a seat.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "content/palette.h"
#include "content/scene_kit.h"
#include "content/school_builders.h"
#include "core/level_manager.h"
#include "dialogue/talking_character.h"
#include "dialogue/talking_handler.h"
#include "engine/base/log.h"
#include "engine/prefs/prefs.h"
#include "engine/runtime/media.h"
#include "engine/runtime/runtime.h"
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
#include "thirdperson/controller.h"
#include "thirdperson/input.h"

namespace guidance {

inline constexpr double kFrame = 1.0 / 60;

class SchoolTest : public ::testing::Test {
  protected:
    SchoolTest() : world(rt) { world.navCacheDir.clear(); }

    void SetUp() override {
        eng::setPrefs(eng::PrefStore::inMemory());
        eng::log::addSink(log);
        rt.setScreenSize(1280, 720);
        buildDirector();
        rt.frame(kFrame);  // starts run, as at a scene load, before anything sets a target
    }
    void TearDown() override { eng::log::removeSink(log); }

    eng::GameObject& object(const std::string& name, eng::Vec3 at = {},
                            eng::GameObject* parent = nullptr) {
        eng::GameObject& o = rt.createObject(name, parent);
        o.transform().setPosition(at);
        return o;
    }

    // The school's HUD, mission panels, marker, popups, door pointers, guides and director,
    // from the school's builders, around a player and two cameras of the test's own: nothing
    // moves the player but the test, and the marker's camera stays at the origin looking down
    // +Z. The three environments are empty but for their spawn points. The director's start-up
    // (banner, placement, popups) is left out: it is switched off before its first frame.
    void buildDirector() {
        hud = school::buildHud(rt);
        panels = school::buildSmallMissionPanel(rt, *hud.hud);
        const school::MarkerUi markerUi = school::buildMarkerUi(rt, *hud.hud);
        markerImage = markerUi.image;
        meterText = markerUi.meter;
        school::buildMainMissionPanel(rt, *hud.canvas, panels);
        mainPanel = panels.main;
        smallPanel = panels.small;
        accept = panels.accept;
        popups = school::buildPopups(rt, *hud.canvas);
        for (int i = 0; i < 3; ++i) {
            school::Area& a = areas.emplace_back();
            a.root = &object("Environment" + std::to_string(i));
            school::addSpawn(rt, a, i, {0, 0, -1}, 0);
        }
        doors = school::buildDoorPointers(rt);
        for (const auto& p : doors.pointing) pointing.push_back(p.get());
        for (const auto& p : doors.pointers) pointers.push_back(p.get());

        player = &object("Player", {0, 0, 0});
        playerAnimator = &player->addComponent<eng::Animator>();
        playerInput = &player->addComponent<ThirdPersonInput>();
        playerCamera = &object("PlayerCamera", {0, 2, -4});
        playerCamera->addComponent<eng::Camera>();
        cameraObject = &object("MainCamera");
        camera = &cameraObject->addComponent<eng::Camera>();
        camera->depth = 5;
        const school::Guides guides = school::buildGuides(rt, markerUi, *cameraObject, *player);
        marker = guides.marker;
        line = guides.line;
        path = guides.path;

        cast.body = player;
        cast.input = playerInput;
        cast.camera = playerCamera;
        school::DirectorParts parts;
        parts.hud = &hud;
        parts.popups = &popups;
        for (auto& a : areas) parts.areas.push_back(a.root);
        parts.spawns = school::spawnList({&areas[0], &areas[1], &areas[2]});
        parts.pointers = &doors;
        parts.player = &cast;
        parts.marker = marker;
        lm = &school::buildDirector(rt, parts);
        lm->setEnabled(false);
        miniMap = hud.miniMap;
    }

    // The conversation panel, as the school has it; the HUD is hidden while a conversation
    // runs.
    TalkingHandler& buildPanel() {
        mainUi = hud.hud;
        talk = &school::buildConversationPanel(rt, *hud.canvas, *mainUi);
        return *talk;
    }

    // A giver in environment `area` with the given lines, 6 m ahead of the player and facing
    // it, switched on as the mission manager does when its mission comes.
    TalkingCharacter& buildGiver(int area, std::vector<std::string> ai,
                                 std::vector<std::string> replies) {
        MissionGiverData g;
        g.name = "Giver";
        g.area = area;
        g.position = {0, 0, 6};
        g.yaw = 180;
        g.portrait = "teacher_face";
        g.giverLines = std::move(ai);
        g.playerLines = std::move(replies);
        giverObject = &school::buildGiver(rt, *areas[static_cast<std::size_t>(area)].root, g, 0);
        giverObject->setActive(true);
        giver = giverObject->getComponent<TalkingCharacter>();
        giverModel = giver->Talking.get();
        giverAnimator = giverModel->getComponent<eng::Animator>();
        standingPoint = giver->CharacterStandingPoint.get();
        cutCamera = giver->CutSceneCamera.get();
        return *giver;
    }

    // The mission manager with missions 0 to `selected`, each the giver's, whose only step is
    // the free seat at the desk by the window (in environment 0).
    MissionManager& buildMissions(int selected) {
        desk = &kit::solid(rt, "Desk_window", areas[0].root, {4, 0.4f, 0}, {0.9f, 0.8f, 1.6f},
                           palette::kDesk);
        seatFrame = &kit::solid(rt, "Chair_window", areas[0].root, {3, 0.25f, 0},
                                {0.5f, 0.5f, 0.5f}, palette::kChair);
        seatArea = &school::buildSeat(rt, *seatFrame, *desk, "window", 4, 0, {});
        seatObject = &seatArea->gameObject();
        seatStep = seatObject->getComponent<StepHandler>();

        MissionBookData book;
        book.missions.resize(static_cast<std::size_t>(selected) + 1);
        for (MissionData& m : book.missions) {
            MissionStepData step;
            step.index = 0;
            step.kind = StepKind::Sit;
            step.target = seatObject->name();
            step.mainText = "Sit at the desk by the window";
            step.shortText = "Sit down";
            m.steps.push_back(step);
        }
        missions =
            &school::buildMissions(rt, book, panels, {areas[0].root, areas[1].root, areas[2].root});
        EXPECT_TRUE(book.errors.empty());
        for (Missions& m : missions->AllMission) m.StartingPoint = giverObject;
        return *missions;
    }

    /// Log lines that begin with `prefix` (fault lines end with what was skipped).
    std::size_t logged(std::string_view prefix) const {
        std::size_t n = 0;
        for (const auto& l : log->lines)
            if (l.text.starts_with(prefix)) ++n;
        return n;
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i) rt.frame(kFrame);
    }
    void seconds(double s) { frames(static_cast<int>(s * 60 + 0.5)); }

    std::shared_ptr<eng::MemoryLogSink> log = std::make_shared<eng::MemoryLogSink>();
    eng::Runtime rt;
    eng::World world;

    school::Hud hud;
    school::MissionPanels panels;
    school::Popups popups;
    std::vector<school::Area> areas;
    school::DoorPointers doors;
    school::Player cast;

    LevelManager* lm = nullptr;
    eng::GameObject* player = nullptr;
    eng::Animator* playerAnimator = nullptr;
    ThirdPersonInput* playerInput = nullptr;
    eng::GameObject* playerCamera = nullptr;
    eng::GameObject* miniMap = nullptr;
    std::vector<eng::GameObject*> pointing, pointers;
    eng::GameObject* cameraObject = nullptr;
    eng::Camera* camera = nullptr;
    eng::Image* markerImage = nullptr;
    eng::Text* meterText = nullptr;
    LocationMarker* marker = nullptr;
    eng::LineRenderer* line = nullptr;
    PathGenerator* path = nullptr;

    eng::GameObject* mainUi = nullptr;
    TalkingHandler* talk = nullptr;

    eng::GameObject* giverObject = nullptr;
    eng::GameObject* giverModel = nullptr;
    eng::Animator* giverAnimator = nullptr;
    eng::GameObject* standingPoint = nullptr;
    eng::Camera* cutCamera = nullptr;
    TalkingCharacter* giver = nullptr;

    MissionManager* missions = nullptr;
    eng::GameObject* mainPanel = nullptr;
    eng::GameObject* smallPanel = nullptr;
    eng::Button* accept = nullptr;
    eng::GameObject* desk = nullptr;
    eng::GameObject* seatFrame = nullptr;
    SittingArea* seatArea = nullptr;
    eng::GameObject* seatObject = nullptr;
    StepHandler* seatStep = nullptr;
};

}  // namespace guidance
