#pragma once
// Two small scenes, "Demo" (build index 0) and "DemoNext" (1), that exercise the runtime's
// routines, delayed calls, wired events, preferences and scene changes until the game's own
// scenes exist. scenarios/demo.scenario plays them.
namespace eng {
class Runtime;
}

void registerDemoScenes(eng::Runtime& rt);
