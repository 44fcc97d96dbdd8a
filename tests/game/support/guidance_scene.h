#pragma once
// A small school for the guidance tests: the director (its start-up left out), the marker on a
// screen-space canvas, the path line, the player with its input and animator, four pointer
// targets and four pointer objects, the conversation panel, and one mission whose giver waits
// in front of the player and whose only step is a seat.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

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

    // The director with its references but without its start-up (banner, placement, popups):
    // the component is switched off before its first frame.
    void buildDirector() {
        eng::GameObject& holder = object("Level");
        lm = &holder.addComponent<LevelManager>();
        lm->setEnabled(false);

        player = &object("Player", {0, 0, 0});
        playerAnimator = &player->addComponent<eng::Animator>();
        playerInput = &player->addComponent<ThirdPersonInput>();
        lm->Player = player;
        playerCamera = &object("PlayerCamera", {0, 2, -4});
        playerCamera->addComponent<eng::Camera>();
        lm->PlayerCamera = playerCamera;
        miniMap = &object("MiniMap");
        lm->MiniMapObject = miniMap;
        for (int i = 0; i < 4; ++i) {
            pointing.push_back(
                &object("Pointing" + std::to_string(i), {static_cast<float>(10 * (i + 1)), 0, 5}));
            lm->PositionForPointing.push_back(pointing.back());
            pointers.push_back(&object("Pointer" + std::to_string(i)));
            lm->PositionForMission.push_back(pointers.back());
        }
        for (int i = 0; i < 3; ++i) {
            lm->Enviroments.push_back(&object("Environment" + std::to_string(i)));
            lm->PlayerPosition.push_back(&object("Spawn" + std::to_string(i), {0, 0, -1}));
        }

        // The marker: camera at the origin looking down +Z, a 50 px image on a 720 px canvas.
        cameraObject = &object("MainCamera");
        camera = &cameraObject->addComponent<eng::Camera>();
        camera->depth = 5;
        eng::GameObject& canvas = object("Canvas");
        canvas.addComponent<eng::Canvas>();
        eng::GameObject& image = object("Marker", {}, &canvas);
        image.addComponent<eng::UiRect>().sizeDelta = {50, 50};
        markerImage = &image.addComponent<eng::Image>();
        eng::GameObject& meter = object("Meter", {}, &canvas);
        meter.addComponent<eng::UiRect>();
        meterText = &meter.addComponent<eng::Text>();
        marker = &object("Guide").addComponent<LocationMarker>();
        marker->img = markerImage;
        marker->Meter = meterText;
        marker->cameraTarget = cameraObject;
        marker->minimumDistance = 1;
        lm->locationMarker = marker;

        eng::GameObject& pathObject = object("Path");
        line = &pathObject.addComponent<eng::LineRenderer>();
        path = &pathObject.addComponent<PathGenerator>();
        path->lineRenderer = line;
        path->startPoint = player;
    }

    // The conversation panel, as the school has it.
    TalkingHandler& buildPanel() {
        eng::GameObject& canvas = object("TalkCanvas");
        canvas.addComponent<eng::Canvas>();
        mainUi = &object("MainUI", {}, &canvas);
        eng::GameObject& screen = object("Conversation", {}, &canvas);
        screen.setActive(false);
        eng::GameObject& box = object("Box", {}, &screen);
        auto& text = object("Text", {}, &box).addComponent<eng::Text>();
        auto& image = object("Portrait", {}, &box).addComponent<eng::Image>();
        auto& next = object("Next", {}, &box).addComponent<eng::Button>();
        next.gameObject().setActive(false);  // shown only once a line is typed
        talk = &canvas.addComponent<TalkingHandler>();
        talk->MainUI = mainUi;
        talk->ConversationUIMain = &screen;
        talk->ConversationUI = &box;
        talk->ConversationText = &text;
        talk->nextButton = &next;
        talk->ConversationImage = &image;
        talk->PlayerSprite = "player_face";
        return *talk;
    }

    // A giver in environment `area` with the given lines, its camera inactive under it.
    TalkingCharacter& buildGiver(int area, std::vector<std::string> ai,
                                 std::vector<std::string> replies) {
        giverObject = &object("Giver", {0, 0, 6});
        giverModel = &object("Model", {0, 0, 6}, giverObject);
        giverAnimator = &giverModel->addComponent<eng::Animator>();
        standingPoint = &object("Stand", {0, 0, 4.5f}, giverObject);
        eng::GameObject& cam = object("CutSceneCamera", {0, 2, 8}, giverObject);
        cutCamera = &cam.addComponent<eng::Camera>();
        cam.setActive(false);
        giver = &giverObject->addComponent<TalkingCharacter>();
        giver->AIDailogues = std::move(ai);
        giver->PlayerDailogues = std::move(replies);
        giver->missionStartingPosition = area;
        giver->Talking = giverModel;
        giver->CharacterImage = "teacher_face";
        giver->CharacterStandingPoint = standingPoint;
        giver->CutSceneCamera = cutCamera;
        giver->cameraSpeed = 0.5f;
        return *giver;
    }

    // The mission manager with one mission: the giver's, whose only step is a seat.
    MissionManager& buildMissions(int selected) {
        eng::GameObject& holder = object("Missions");
        auto& panels = holder.addComponent<MissionHandler>();
        mainPanel = &object("MainPanel", {}, &holder);
        mainPanel->setActive(false);
        eng::GameObject& row = object("Row0", {}, mainPanel);
        object("Label", {}, &row).addComponent<eng::Text>();
        smallPanel = &object("SmallPanel", {}, &holder);
        smallPanel->setActive(false);
        eng::GameObject& small = object("SmallRow0", {}, smallPanel);
        object("Label", {}, &small).addComponent<eng::StyledText>();
        panels.MainPanel = mainPanel;
        panels.SmallPanel = smallPanel;
        panels.Dots.push_back(&row);
        panels.SmallDots.push_back(&small);
        accept = &object("Accept", {}, mainPanel).addComponent<eng::Button>();

        seatFrame = &object("Chair", {3, 0, 0});
        seatFrame->addComponent<eng::BoxCollider>();
        seatObject = &object("Seat", {3, 0, 0}, seatFrame);
        seatStep = &seatObject->addComponent<StepHandler>();

        missions = &holder.addComponent<MissionManager>();
        missions->MissionAccepted = accept;
        panels.AllMission.resize(static_cast<std::size_t>(selected) + 1);
        missions->AllMission.resize(static_cast<std::size_t>(selected) + 1);
        for (int m = 0; m <= selected; ++m) {
            const auto mi = static_cast<std::size_t>(m);
            panels.AllMission[mi].AllStrings = {{"Sit at the desk by the window", "Sit down"}};
            Missions& mission = missions->AllMission[mi];
            mission.StartingPoint = giverObject;
            Steps step;
            step.PointToReachList = seatObject;
            step.positionInScene = 0;
            step.stepIndex = 0;
            mission.AllSteps.push_back(step);
        }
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
    eng::GameObject* seatFrame = nullptr;
    eng::GameObject* seatObject = nullptr;
    StepHandler* seatStep = nullptr;
};

}  // namespace guidance
