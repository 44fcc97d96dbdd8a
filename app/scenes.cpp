#include "app/scenes.h"

#include "app/demo_scenes.h"
#include "engine/scenario/scenario.h"
#include "services/scenario_commands.h"

void registerScenes(eng::Runtime& rt) {
    registerDemoScenes(rt);
}

void registerScenarioCommands(eng::ScenarioRunner& runner) {
    addServiceCommands(runner);
}
