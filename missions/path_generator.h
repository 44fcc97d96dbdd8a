#pragma once
// The path line from the player to the current target over the navigation mesh, recomputed
// every frame while it is on.
#include <optional>

#include "engine/nav/navmesh.h"
#include "engine/runtime/handle.h"
#include "engine/runtime/media.h"
#include "engine/runtime/object.h"

class PathGenerator : public eng::Behaviour<PathGenerator> {
  public:
    /// The last path generator created; a newer one takes over.
    static inline eng::Ref<PathGenerator> instance;

    eng::Ref<eng::GameObject> startPoint;      ///< where the path starts (the player)
    eng::Ref<eng::GameObject> endPoint;        ///< where it ends; set by UpdateTarget
    eng::Ref<eng::LineRenderer> lineRenderer;  ///< draws the path

    /// Shows the line and recomputes it towards `target` every frame.
    void UpdateTarget(eng::GameObject* target);
    /// Stops and hides the line.
    void StopPathGeneration();

    bool generating() const { return IsGeneratingPath; }

    void awake() override;
    void start() override;
    void update() override;
    static void reflect(eng::Reflect<PathGenerator>& r);

  private:
    bool IsGeneratingPath = false;
    std::optional<eng::NavPath> path;  ///< made once on start, reused by every query
    bool reported_ = false;            ///< a missing reference of this target was logged
};
