#pragma once
// Keeps HUD objects shown exactly while the scene objects they belong to are active: a tool's
// action button while the tool is held.
#include <vector>

#include "engine/runtime/handle.h"
#include "engine/runtime/object.h"

class ShowWhileActive : public eng::Behaviour<ShowWhileActive> {
  public:
    struct Pair {
        eng::Ref<eng::GameObject> source;  ///< followed: active in the hierarchy or not
        eng::Ref<eng::GameObject> target;  ///< shown while the source is active
    };
    std::vector<Pair> pairs;

    void lateUpdate() override;
};
