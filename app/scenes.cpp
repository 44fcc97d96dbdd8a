#include "app/scenes.h"

#include "app/demo_scenes.h"
#include "engine/scenario/scenario.h"

void registerScenes(eng::Runtime& rt) {
    registerDemoScenes(rt);
}

void registerScenarioCommands(eng::ScenarioRunner&) {}
