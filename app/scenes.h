#pragma once
// The build table of the executable. The game replaces the demo scenes here when it has its own.
namespace eng {
class Runtime;
}

/// Adds every scene of the build to `rt` (build index 0 first).
void registerScenes(eng::Runtime& rt);
