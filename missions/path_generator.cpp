/*
 * Keeps a LineRenderer filled with the navigation route between two objects while generation is
 * switched on. UpdateTarget stores the target and raises IsGeneratingPath; update() then queries
 * the world each frame and copies the corners into the line, until StopPathGeneration lowers the
 * flag and hides it. The NavPath made in start() is shared by the queries, so start() has to run
 * before a route can be drawn.
 */
#include "missions/path_generator.h"

#include "core/scene_fault.h"
#include "engine/world/world.h"

void PathGenerator::awake() {
    instance = this;
}

void PathGenerator::start() {
    IsGeneratingPath = false;
    path.emplace();
    if (eng::LineRenderer* line = lineRenderer.get()) {
        // Room for the longest path up front, so the per-frame copy never grows the line.
        line->points.reserve(static_cast<std::size_t>(path->capacity()));
        line->setEnabled(false);
    } else {
        reportSceneFault(*this, "lineRenderer", "is not set", "path line");
    }
}

void PathGenerator::update() {
    if (!IsGeneratingPath) return;
    eng::LineRenderer* line = lineRenderer.get();
    eng::GameObject* from = startPoint.get();
    eng::GameObject* to = endPoint.get();
    eng::World* world = eng::World::current();
    if (!line || !from || !to || !world || !path) {
        // Logged once rather than every frame; UpdateTarget clears the flag, so a new target can
        // report again.
        if (!reported_) {
            reported_ = true;
            reportSceneFault(*this,
                             !line   ? "lineRenderer"
                             : !from ? "startPoint"
                             : !to   ? "endPoint"
                                     : "the world (navigation)",
                             "is not set", "path generation");
        }
        return;
    }
    const eng::Vec3 start = from->transform().position();
    // The line may still be empty here, and index 0 must exist before it is written.
    if (line->points.empty()) line->points.resize(1);
    line->points[0] = start;
    // Partial paths are drawn too: they end at the closest reachable point.
    if (world->calculatePath(start, to->transform().position(), *path) !=
        eng::NavPathStatus::NotFound) {
        // The points are replaced only when a route was found; otherwise the earlier corners stay
        // and just the first point follows the start object.
        const auto corners = path->corners();
        line->points.assign(corners.begin(), corners.end());
    }
}

void PathGenerator::UpdateTarget(eng::GameObject* target) {
    if (eng::LineRenderer* line = lineRenderer.get())
        line->setEnabled(true);
    else
        reportSceneFault(*this, "lineRenderer", "is not set", "showing the path line");
    endPoint = target;
    reported_ = false;
    IsGeneratingPath = true;
}

void PathGenerator::StopPathGeneration() {
    if (eng::LineRenderer* line = lineRenderer.get()) {
        // Drops the old corners, so the previous route does not show when the line is enabled for
        // the next target.
        line->points.resize(1);
        IsGeneratingPath = false;
        line->setEnabled(false);
        return;
    }
    IsGeneratingPath = false;
    reportSceneFault(*this, "lineRenderer", "is not set", "hiding the path line");
}

void PathGenerator::reflect(eng::Reflect<PathGenerator>& r) {
    r.op("UpdateTarget", &PathGenerator::UpdateTarget);
    r.op("StopPathGeneration", &PathGenerator::StopPathGeneration);
    r.staticField("instance", &PathGenerator::instance);
    r.field("IsGeneratingPath", &PathGenerator::IsGeneratingPath);
    r.required("startPoint", &PathGenerator::startPoint);
    r.field("endPoint", &PathGenerator::endPoint);
    r.required("lineRenderer", &PathGenerator::lineRenderer);
}
