// The school's missions from the mission file: each step's target found and checked against its
// kind, its counter and its object lists resolved, and a giver for every mission that passed.
#include <algorithm>
#include <string>
#include <vector>

#include "content/school_builders.h"
#include "interactions/teacher_lesson.h"
#include "missions/mission_data.h"
#include "missions/mission_handler.h"
#include "missions/mission_manager.h"
#include "missions/step_handler.h"

using eng::GameObject;

namespace school {

namespace {

/// The component a step's target must carry for its kind; named, so that a kind whose
/// component is built elsewhere needs no include here.
struct KindTarget {
    StepKind kind;
    const char* component;
    const char* what;  ///< as in "X is not a seat"
};
constexpr KindTarget kKindTargets[] = {
    {StepKind::Reach, "ReachZone", "a place to reach"},
    {StepKind::Sit, "SittingArea", "a seat"},
    {StepKind::Basketball, "BasketballShooter", "the basketball game"},
    {StepKind::Balloons, "BallonFilling", "the balloon tap"},
    {StepKind::Boxing, "BoxingGame", "the boxing ring"},
    {StepKind::Plane, "PaperPlanePhysics", "the paper plane"},
    {StepKind::Pebbles, "PebbleCollector", "a pebble point"},
    {StepKind::Spray, "SprayBarFilling", "the spray wall"},
    {StepKind::Locker, "LockerHandler", "a combination locker"},
    {StepKind::Book, "BookReadingScript", "the story book"},
    {StepKind::CutScene, "CutSceneHandler", "a cut-scene"},
    {StepKind::Teleport, "SceneChanger", "a teleport"},
};

bool carries(const GameObject& o, const char* component) {
    for (const auto& c : o.components())
        if (c->typeInfo().name == component) return true;
    return false;
}

/// The kind's component on the target, its parent or a child: a mini-game's step handler may
/// sit on a part of the game rather than on the game's root.
bool kindFits(const GameObject& target, const KindTarget& k) {
    if (carries(target, k.component)) return true;
    if (const GameObject* p = target.parent(); p && carries(*p, k.component)) return true;
    for (const GameObject* c : target.children())
        if (carries(*c, k.component)) return true;
    return false;
}

/// An object of the scene by name: the areas first, then the other roots (the HUD among them).
GameObject* findAnywhere(Runtime& rt, const std::vector<GameObject*>& areas,
                         const std::string& name) {
    if (GameObject* o = findIn(areas, name)) return o;
    std::vector<GameObject*> roots;
    rt.forEachRoot([&](GameObject& r) { roots.push_back(&r); });
    return findIn(roots, name);
}

/// Reports on the book a step target that is missing from the school, of the wrong kind, without
/// a step handler or in another environment than the step says.
void checkTarget(MissionBookData& book, std::size_t mi, std::size_t si, GameObject* t,
                 const std::vector<GameObject*>& areas) {
    const MissionStepData& sd = book.missions[mi].steps[si];
    const int step = static_cast<int>(si);
    if (!t) {
        book.fault(mi, step, "target",
                   "no place or seat named \"" + sd.target + "\" in the school scene");
        return;
    }
    for (const KindTarget& k : kKindTargets)
        if (k.kind == sd.kind && !kindFits(*t, k))
            book.fault(mi, step, "target", "\"" + sd.target + "\" is not " + k.what);
    if (!t->getComponent<StepHandler>()) {
        book.fault(mi, step, "target", "\"" + sd.target + "\" has no step handler");
        return;
    }
    const auto area = static_cast<std::size_t>(sd.area < 0 || sd.area > 2 ? 0 : sd.area);
    if (findIn({areas[area]}, sd.target) != t)
        book.fault(mi, step, "area",
                   "is " + std::to_string(sd.area) + " but \"" + sd.target +
                       "\" is in another environment");
}

/// The step's four object lists, each name resolved (and reported when it names nothing).
void resolveObjects(Runtime& rt, MissionBookData& book, std::size_t mi, std::size_t si,
                    const std::vector<GameObject*>& areas, Steps& s) {
    const MissionStepData& sd = book.missions[mi].steps[si];
    std::vector<Ref<GameObject>>* lists[kStepObjectLists] = {
        &s.ObjectsToEnableOnStart, &s.ObjectsToDisableOnStart, &s.ObjectsToEnableOnEnd,
        &s.ObjectsToDisableOnEnd};
    for (std::size_t l = 0; l < kStepObjectLists; ++l)
        for (std::size_t k = 0; k < sd.objects[l].size(); ++k) {
            GameObject* o = findAnywhere(rt, areas, sd.objects[l][k]);
            if (!o)
                book.fault(mi, static_cast<int>(si),
                           std::string(kStepObjectListFields[l]) + "[" + std::to_string(k) + "]",
                           "no object named \"" + sd.objects[l][k] + "\" in the school scene");
            lists[l]->push_back(o);
        }
}

/// A step the teacher's catch fails: while it is under way she catches a player she sees out
/// of their seat in the classroom.
void watchStep(MissionBookData& book, std::size_t mi, std::size_t si,
               const std::vector<GameObject*>& areas, const Steps& s) {
    GameObject* teacher = findIn(areas, "Teacher");
    TeacherLesson* lesson = teacher ? teacher->getComponent<TeacherLesson>() : nullptr;
    auto* handler = s.PointToReachList ? s.PointToReachList->getComponent<StepHandler>() : nullptr;
    if (!lesson)
        book.fault(mi, static_cast<int>(si), "failWhen", "the school has no teacher to catch");
    else if (handler)
        lesson->watchedSteps.push_back(handler);
}

/// The giver's place among the givers named so far, adding it when it is new: each giver keeps
/// one look through the book.
int giverNumber(std::vector<std::string>& givers, const std::string& name) {
    auto it = std::find(givers.begin(), givers.end(), name);
    if (it == givers.end()) it = givers.insert(givers.end(), name);
    return static_cast<int>(it - givers.begin());
}

}  // namespace

MissionManager& buildMissions(Runtime& rt, MissionBookData& book, const MissionPanels& panels,
                              const std::vector<GameObject*>& areas) {
    auto& mmObj = rt.createObject("MissionManager");
    auto& mm = mmObj.addComponent<MissionManager>();
    auto& handler = mmObj.addComponent<MissionHandler>();
    mm.MissionAccepted = panels.accept;
    handler.MainPanel = panels.main;
    handler.Dots = panels.mainRows;
    handler.SmallPanel = panels.small;
    handler.SmallDots = panels.smallRows;
    handler.SmallTitle = panels.smallTitle;
    handler.MainTitle = panels.mainTitle;

    std::vector<std::string> givers;
    for (std::size_t mi = 0; mi < book.missions.size(); ++mi) {
        MissionData& md = book.missions[mi];
        if (md.steps.size() > panels.mainRows.size())
            book.fault(mi, -1, "steps",
                       "has " + std::to_string(md.steps.size()) + " steps; the panels show " +
                           std::to_string(panels.mainRows.size()) + " rows");
        Missions m;
        m.MissionName = md.name;
        MissionsObjects texts;
        texts.missionName = md.name;
        for (std::size_t si = 0; si < md.steps.size(); ++si) {
            const MissionStepData& sd = md.steps[si];
            Steps s;
            if (!sd.target.empty()) {
                s.PointToReachList = findIn(areas, sd.target);
                checkTarget(book, mi, si, s.PointToReachList.get(), areas);
            }
            s.positionInScene = sd.area;
            s.stepIndex = sd.index;
            s.usingCounter = sd.counted;
            s.counterForStep = sd.count;
            resolveObjects(rt, book, mi, si, areas, s);
            if (sd.failsWhenCaught) watchStep(book, mi, si, areas, s);
            m.AllSteps.push_back(std::move(s));
            texts.AllStrings.push_back({sd.mainText, sd.shortText});
        }
        // A broken mission keeps its place in the book (mission numbers stay) but gets no
        // giver, so the manager refuses to enable it.
        if (md.playable && !md.giver.name.empty())
            m.StartingPoint =
                &buildGiver(rt, *areas[static_cast<std::size_t>(md.giver.area)], md.giver,
                            static_cast<int>(mi), giverNumber(givers, md.giver.name));
        mm.AllMission.push_back(std::move(m));
        handler.AllMission.push_back(std::move(texts));
    }
    return mm;
}

}  // namespace school
