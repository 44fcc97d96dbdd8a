#pragma once
// A doorway between environments: the player walking in is moved to the next one.
#include "engine/runtime/object.h"

class AreaDoor : public eng::Behaviour<AreaDoor> {
  public:
    int environment = 0;  ///< the environment the doorway leads to
    int position = 0;     ///< the spawn point the player arrives at

    void onTriggerEnter(eng::Collider& other) override;
};
