#pragma once
// A button whose interactability is a stored flag: interactable exactly when the preference
// key `buttonPlayerPref` holds 1.
#include <string>

#include "engine/runtime/object.h"

class MainButtonHandler : public eng::Behaviour<MainButtonHandler> {
  public:
    std::string buttonPlayerPref;  ///< the key; set in scene data

    void start() override;
    /// Stores 1 under the key and makes the button interactable.
    void enableButton();
    /// Reads the key again (after the player stands up from a seat).
    void checkButton();
    static void reflect(eng::Reflect<MainButtonHandler>& r);
};
