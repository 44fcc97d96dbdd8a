#pragma once
// The boxing bout's frame: BoxingGame puts the player in the ring and swaps the buttons for the
// fight controls, and on victory plays the player's victory and completes the fighter's step 3 s
// later. FightText is the countdown when the bout begins. The fight itself is the character
// package's and scene data's.
#include <vector>

#include "engine/runtime/event.h"
#include "engine/runtime/handle.h"
#include "engine/runtime/routine.h"
#include "engine/runtime/ui.h"

class BoxingGame : public eng::Behaviour<BoxingGame> {
  public:
    eng::Ref<eng::GameObject> playerPosition;
    eng::Ref<eng::GameObject> playerExitPosition;  ///< no operation reads it
    eng::Ref<eng::GameObject> Fighter;             ///< the opponent; carries the step's handler
    eng::Ref<eng::GameObject> enableButtons;       ///< the fight controls
    std::vector<eng::Ref<eng::GameObject>> disableButtons;

    void StartBoxing();
    void EndBoxing();
    static void reflect(eng::Reflect<BoxingGame>& r);

  private:
    void DelayForVictory();
};

/// Rings a bout in: the first bout of the scene waits for the countdown (its object is shown and
/// its end calls `StartFight`); later bouts start at once, the countdown having run.
class BoxingBell : public eng::Behaviour<BoxingBell> {
  public:
    eng::Ref<eng::GameObject> countdown;  ///< the FightText's object, hidden until the first bout
    eng::Event<> onFight;                 ///< the fighters start (scene data)

    void Ring();
    void StartFight() { onFight.invoke(); }
    static void reflect(eng::Reflect<BoxingBell>& r);

  private:
    bool rung_ = false;
};

/// The countdown "3", "2", "1": runs once, when its object is first active.
class FightText : public eng::Behaviour<FightText> {
  public:
    eng::Event<> completeEvent;  ///< the countdown ended (scene data starts the fight)

    void start() override;
    static void reflect(eng::Reflect<FightText>& r);

  private:
    eng::Routine countdown();
    eng::Ref<eng::Text> myText;
};
