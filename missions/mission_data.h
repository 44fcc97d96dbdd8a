#pragma once
// The mission content file (data/missions.json, described in docs/MISSIONS.md): read and
// checked before the school scene is built from it. Every problem is reported naming the
// file, the mission, the step and the field; a mission with a problem is marked unplayable so
// the scene never starts it.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/math.h"

/// What a step asks of the player: the interaction or mini-game its target belongs to.
enum class StepKind {
    Reach,       ///< walk into a marked place
    Sit,         ///< sit down at a seat
    Basketball,  ///< score goals (counted)
    Balloons,    ///< fill water balloons (counted)
    Boxing,      ///< win a bout
    Plane,       ///< fly the paper plane to its end point
    Pebbles,     ///< collect slingshot pebbles
    Spray,       ///< paint the wall until the spray bar is past half
    Locker,      ///< open the combination locker
    Book,        ///< read the story book
    CutScene,    ///< watch a cut-scene to its end
    Teleport,    ///< go through a teleport to another area
};

struct StepKindInfo {
    StepKind kind;
    const char* name;  ///< as written in the file
    bool countsOnly;   ///< completes only by counting: needs a count of at least 1
};

/// Every kind in declaration order.
const std::vector<StepKindInfo>& stepKinds();
const StepKindInfo& stepKindInfo(StepKind kind);
/// The kind written as `name`, or nullptr.
const StepKindInfo* findStepKind(std::string_view name);

/// The object lists a step applies when it begins and when it completes.
enum StepObjectList { ShowOnStart, HideOnStart, ShowOnEnd, HideOnEnd, kStepObjectLists };
/// Field names of the lists in the file, in StepObjectList order.
extern const std::array<const char*, kStepObjectLists> kStepObjectListFields;

struct MissionStepData {
    int index = -1;  ///< must equal the step's place in the mission
    StepKind kind = StepKind::Reach;
    std::string target;            ///< name of the step's target object in the school scene
    int area = 0;                  ///< environment the target lies in (0, 1, 2)
    std::string mainText;          ///< long line, main panel
    std::string shortText;         ///< short line, small panel
    bool counted = false;          ///< "count" given: the handler is armed with a counter
    int count = 0;                 ///< counted events that complete the step
    bool failsWhenCaught = false;  ///< the teacher's catch fails this step
    /// Names of scene objects activated / deactivated at the step's start and end.
    std::array<std::vector<std::string>, kStepObjectLists> objects;
};

struct MissionGiverData {
    std::string name;  ///< object name of the giver
    int area = 0;
    eng::Vec3 position{};
    float yaw = 0;  ///< degrees the giver faces
    std::string portrait;
    std::vector<std::string> giverLines;  ///< may be empty: the talk then ends by itself
    std::vector<std::string> playerLines;
};

struct MissionData {
    std::string name;
    MissionGiverData giver;
    std::vector<MissionStepData> steps;
    bool playable = true;  ///< false once a problem was found
};

struct MissionBookData {
    std::string source;  ///< the file, as messages name it
    std::vector<MissionData> missions;
    std::vector<std::string> errors;  ///< one line per problem, in file order
    bool readable = false;            ///< the file was read and parsed as JSON

    /// Records a problem of mission `mission` (and step `step` when >= 0) and marks the
    /// mission unplayable. The line is also written to the error log.
    void fault(std::size_t mission, int step, std::string_view field, std::string_view problem);
};

/// Parses and checks the text of a mission file; `source` names it in messages.
MissionBookData parseMissionBook(std::string_view text, std::string source);
/// Reads, parses and checks a mission file.
MissionBookData loadMissionBook(const std::string& path);
/// The mission file the school is built from: the one set by setMissionBookPath, else
/// data/missions.json of the working directory when it exists, else the source tree's.
std::string defaultMissionBookPath();
/// Makes the school read another mission file from its next load (empty: the default again).
void setMissionBookPath(std::string path);
