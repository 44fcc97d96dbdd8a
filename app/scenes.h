#pragma once
// The build table of the executable and its scenario commands. The game replaces the demo scenes
// here when it has its own, and its modules add their scenario commands here.
namespace eng {
class Runtime;
class ScenarioRunner;
}  // namespace eng

/// Adds every scene of the build to `rt` (build index 0 first).
void registerScenes(eng::Runtime& rt);
/// Adds the modules' own scenario commands ("ads fill ...") before a script is loaded.
void registerScenarioCommands(eng::ScenarioRunner& runner);
