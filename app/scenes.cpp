#include "app/scenes.h"

#include "app/demo_scenes.h"
#include "content/frontend_scenes.h"
#include "content/school.h"
#include "content/testbed.h"
#include "engine/scenario/scenario.h"
#include "services/scenario_commands.h"

void registerScenes(eng::Runtime& rt) {
    registerGameScenes(rt, &buildSchool);
    // The engine's demo scenes stay reachable for their scenarios, after the game's scenes.
    registerDemoScenes(rt);
    // The engine's test bed, reached with --scene Testbed.
    rt.addScene(20, "Testbed", buildTestbed);
}

void registerScenarioCommands(eng::ScenarioRunner& runner) { addServiceCommands(runner); }
