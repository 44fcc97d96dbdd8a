#include "app/scenes.h"

#include "app/demo_scenes.h"

void registerScenes(eng::Runtime& rt) {
    registerDemoScenes(rt);
}
