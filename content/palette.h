#pragma once
// The colours of every scene: a night-blue school board with chalk-white text and bright
// buttons for the screens, warm rooms and a green yard for the school.
#include "engine/base/math.h"

namespace palette {

using eng::Color;

// ---- Screens and buttons ---------------------------------------------------------------------
inline constexpr Color kBackground{0.10f, 0.15f, 0.27f};
inline constexpr Color kPanel{0.17f, 0.22f, 0.34f};             ///< a menu's board
inline constexpr Color kGamePanel{0.10f, 0.14f, 0.26f, 0.92f};  ///< a popup over the school
inline constexpr Color kSmallPanel{0.10f, 0.14f, 0.26f, 0.8f};
inline constexpr Color kBacking{0.05f, 0.07f, 0.14f, 0.75f};  ///< under text over the scene
inline constexpr Color kTrack{0.06f, 0.09f, 0.16f};
inline constexpr Color kGold{0.98f, 0.76f, 0.20f};
inline constexpr Color kGo{0.22f, 0.68f, 0.36f};
inline constexpr Color kButton{0.24f, 0.47f, 0.86f};
inline constexpr Color kQuiet{0.36f, 0.40f, 0.50f};
inline constexpr Color kDanger{0.86f, 0.30f, 0.28f};
inline constexpr Color kSoftText{0.78f, 0.83f, 0.92f};
inline constexpr Color kMessage{0.85f, 0.88f, 0.95f};
inline constexpr Color kShade{0, 0, 0, 0.55f};      ///< behind a popup
inline constexpr Color kPanelShade{0, 0, 0, 0.5f};  ///< behind the mission panel
inline constexpr Color kBlocker{0, 0, 0, 0.6f};     ///< behind a menu popup
inline constexpr Color kLoadingShade{0.05f, 0.07f, 0.12f, 0.92f};
inline constexpr Color kJoystick{1, 1, 1, 0.18f};
inline constexpr Color kToolBar{0, 0, 0, 0.35f};
inline constexpr Color kMiniMap{0.1f, 0.2f, 0.15f, 0.7f};

// ---- The school ------------------------------------------------------------------------------
inline constexpr Color kFloorClass{0.62f, 0.50f, 0.38f};
inline constexpr Color kFloorCorridor{0.72f, 0.72f, 0.70f};
inline constexpr Color kGrass{0.40f, 0.62f, 0.32f};
inline constexpr Color kWall{0.90f, 0.86f, 0.76f};
inline constexpr Color kWallCorridor{0.70f, 0.80f, 0.88f};
inline constexpr Color kFence{0.55f, 0.42f, 0.30f};
inline constexpr Color kBlackboard{0.12f, 0.28f, 0.2f};
inline constexpr Color kDesk{0.66f, 0.44f, 0.26f};
inline constexpr Color kChair{0.25f, 0.42f, 0.70f};
inline constexpr Color kLocker{0.30f, 0.55f, 0.62f};
inline constexpr Color kStone{0.5f, 0.6f, 0.7f};
inline constexpr Color kHoop{0.9f, 0.4f, 0.1f};
inline constexpr Color kDoor{0.98f, 0.80f, 0.25f, 0.55f};
inline constexpr Color kPointer{1.0f, 0.55f, 0.10f};
inline constexpr Color kPlace{0.20f, 0.85f, 1.0f, 0.55f};      ///< a place a step leads to
inline constexpr Color kSeatPlace{0.3f, 0.6f, 1.0f, 0.35f};    ///< where a seat is offered
inline constexpr Color kTalkPlace{1.0f, 0.85f, 0.2f, 0.5f};    ///< where a giver talks
inline constexpr Color kCatchPlace{0.95f, 0.25f, 0.2f, 0.5f};  ///< where the teacher catches
inline constexpr Color kPathLine{0.2f, 0.75f, 1.0f, 0.9f};
inline constexpr Color kTeacher{0.35f, 0.35f, 0.55f};
inline constexpr Color kEnemy{0.55f, 0.15f, 0.15f};
inline constexpr Color kPlayerShirt{0.95f, 0.55f, 0.15f};

// ---- Figures ---------------------------------------------------------------------------------
/// How a figure (and its portrait) looks.
struct Look {
    Color skin, hair, shirt, pants;
};
inline constexpr Look kPlayerLook{
    {0.96f, 0.78f, 0.62f}, {0.30f, 0.18f, 0.10f}, kPlayerShirt, {0.22f, 0.24f, 0.32f}};
/// The mission givers' looks, one per giver in the order the book first names them: each
/// differs from the others and from the player's in shirt and hair.
inline constexpr Look kGiverLooks[] = {
    {{0.80f, 0.60f, 0.45f}, {0.10f, 0.08f, 0.07f}, {0.58f, 0.32f, 0.68f}, {0.26f, 0.26f, 0.30f}},
    {{0.98f, 0.83f, 0.70f}, {0.86f, 0.70f, 0.36f}, {0.80f, 0.16f, 0.18f}, {0.14f, 0.17f, 0.36f}},
    {{0.46f, 0.31f, 0.22f}, {0.06f, 0.05f, 0.05f}, {0.24f, 0.66f, 0.36f}, {0.26f, 0.36f, 0.56f}},
    {{0.90f, 0.70f, 0.55f}, {0.66f, 0.26f, 0.10f}, {0.36f, 0.66f, 0.92f}, {0.56f, 0.50f, 0.36f}},
    {{0.68f, 0.49f, 0.35f}, {0.56f, 0.56f, 0.58f}, {0.92f, 0.46f, 0.62f}, {0.12f, 0.12f, 0.14f}},
    {{0.93f, 0.76f, 0.62f}, {0.36f, 0.22f, 0.12f}, {0.20f, 0.55f, 0.55f}, {0.40f, 0.30f, 0.22f}},
};

// ---- Plain rooms: the placeholder school and the engine's test bed --------------------------
inline constexpr Color kPlainSky{0.55f, 0.75f, 0.95f};
inline constexpr Color kPlainFloor{0.55f, 0.6f, 0.52f};
inline constexpr Color kPlainWall{0.86f, 0.82f, 0.74f};
inline constexpr Color kPlainWood{0.7f, 0.45f, 0.3f};

}  // namespace palette
