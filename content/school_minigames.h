#pragma once
// The school's mini-games, each built by one function into its area: the basketball court, the
// boxing ring, the paper plane's lane, the pebble points and the spray wall in the yard, the
// water tap in the corridor. Each game's root (or, for the bout, the boxer) carries the
// StepHandler a mission step targets, under the name a mission file uses:
//   "Basketball Court" (goals counted), "Water Tap" (filled balloons counted), "Boxer" (the bout
//   won), "Paper Plane Target" (the plane arrived), "Pebble Points" (pick-ups counted),
//   "Spray Wall" (the spray bar past half and its Done button pressed).
// The court, the tap and the pebble points start hidden; the player hub shows them after
// mission 10, and a step aimed at one shows it when the step begins.
#include "content/school_builders.h"

class BallonFilling;
class BasketballShooter;
class BoxingGame;

namespace school {

/// What the tool wiring after the director needs from the mini-games.
struct MiniGames {
    GameObject* court = nullptr;    ///< "Basketball Court", hidden until unlocked
    GameObject* tap = nullptr;      ///< "Water Tap", hidden until unlocked
    GameObject* pebbles = nullptr;  ///< "Pebble Points", hidden until unlocked
    GameObject* sprayWall = nullptr;
    GameObject* tapCamera = nullptr;
    BallonFilling* balloons = nullptr;
    BasketballShooter* basketball = nullptr;
    BoxingGame* boxing = nullptr;
    std::vector<Ref<GameObject>> pebblePoints;
    eng::Image* sprayBar = nullptr;
};

/// Every mini-game; call after the player and before the missions (their steps target these).
MiniGames buildMiniGames(Runtime& rt, const Hud& hud, const Player& player, GameObject& corridor,
                         GameObject& yard);

/// The held tools' parts of the mini-games, once the director has made the tools: the sling's
/// shot and its pebble pick-ups, the ink's brush on the spray wall, the balloons the tap fills
/// and the throw button; and the three objects the hub unlocks after mission 10.
void equipMiniGameTools(Runtime& rt, const MiniGames& games, const Hud& hud, const Player& player,
                        LevelManager& director);

}  // namespace school
