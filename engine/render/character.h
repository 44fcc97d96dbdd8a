#pragma once
// Engine-internal: only engine/ (and its tests and benchmarks) includes this header.
// The articulated figure drawCharacter draws, as a list of primitive parts. Kept apart from GL so
// poses can be checked without a window.
#include "engine/render/renderer.h"

namespace eng {

struct CharacterPart {
    Primitive primitive = Primitive::Box;
    Mat4 model;
    Color color;
};

inline constexpr int kCharacterParts = 24;

/// Fills `out` with the figure's parts in world space and returns how many were written.
int buildCharacter(const Mat4& root, CharacterPose pose, float animSeconds,
                   const CharacterLook& look, CharacterPart (&out)[kCharacterParts]);

/// The frame of the right fist in world space, for what the figure holds: its origin in the
/// fist, +Y out of the top of the fist (up while the forearm is level), +Z along the forearm
/// away from the elbow. Scaled with the figure.
Mat4 characterGrip(const Mat4& root, CharacterPose pose, float animSeconds,
                   const CharacterLook& look);

}  // namespace eng
