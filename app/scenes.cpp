#include "app/scenes.h"

#include "app/demo_scenes.h"
#include "content/testbed.h"
#include "engine/scenario/scenario.h"
#include "services/scenario_commands.h"

void registerScenes(eng::Runtime& rt) {
    registerDemoScenes(rt);
    // The engine's test bed, reached with --scene Testbed.
    rt.addScene(20, "Testbed", buildTestbed);
}

void registerScenarioCommands(eng::ScenarioRunner& runner) {
    addServiceCommands(runner);
}
