#pragma once
// Behind the teacher's desk: a player who walks in there while a mission runs is caught by the
// teacher.
#include "engine/runtime/handle.h"
#include "engine/runtime/object.h"

class TeacherActions;

class TeacherCatch : public eng::Behaviour<TeacherCatch> {
  public:
    eng::Ref<eng::GameObject> missionPanel;  ///< the small mission panel: up while a mission runs
    eng::Ref<TeacherActions> teacher;        ///< who catches

    void onTriggerEnter(eng::Collider& other) override;
};
