#pragma once
// The school scene (build index 2): a classroom (environment 0), a corridor (1) and the yard
// (2), the player and camera, pupils and enemies, the director with its popups, the mission
// manager with its panels, the conversation panel, the marker and path line, and the missions
// of data/missions.json.
#include <string>

#include "engine/runtime/runtime.h"

void buildSchool(eng::Runtime& rt, eng::Scene& scene);
/// The same scene from another mission file (tests and content checks).
void buildSchoolFrom(eng::Runtime& rt, eng::Scene& scene, const std::string& missionFile);
