#include "app/scenes.h"

#include "app/demo_scenes.h"
#include "content/frontend_scenes.h"
#include "content/school.h"
#include "engine/scenario/scenario.h"

void registerScenes(eng::Runtime& rt) {
    registerGameScenes(rt, &buildSchool);
    // The engine's demo scenes stay reachable for their scenarios, after the game's scenes.
    registerDemoScenes(rt);
}

void registerScenarioCommands(eng::ScenarioRunner&) {}
