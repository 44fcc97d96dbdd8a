#pragma once
// Behind the teacher's desk: a player caught there while a mission runs fails it. The school's
// only way of being caught.
#include "engine/runtime/handle.h"
#include "engine/runtime/object.h"

class TeacherCatch : public eng::Behaviour<TeacherCatch> {
  public:
    eng::Ref<eng::GameObject> missionPanel;  ///< the small mission panel: up while a mission runs

    void onTriggerEnter(eng::Collider& other) override;
};
