#pragma once
// Two small scenes, "Demo" (build index 10) and "DemoNext" (11), that exercise the runtime's
// routines, delayed calls, wired events, preferences and scene changes beside the game's own
// scenes. scenarios/demo.scenario plays them.
namespace eng {
class Runtime;
}

void registerDemoScenes(eng::Runtime& rt);
