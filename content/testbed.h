#pragma once
// The engine's test bed: a walled floor, a walking capsule character followed by a camera, a
// trigger zone, a thrown ball, a path line on the navigation mesh and a small UI panel.
#include "engine/runtime/runtime.h"

void buildTestbed(eng::Runtime& rt, eng::Scene& scene);
/// A free-fly camera (flown by its CameraScript's button operations) drawing over the scene's
/// own while it is active.
eng::GameObject& buildFreeFlyCamera(eng::Runtime& rt, const char* name);
