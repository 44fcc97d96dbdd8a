#pragma once
// The mission content file (data/missions.json, described in docs/MISSIONS.md): read and
// checked before the school scene is built from it. Every problem is reported naming the
// file, the mission, the step and the field; a mission with a problem is marked unplayable so
// the scene never starts it.
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/math.h"

enum class StepKind { Reach, Sit };

struct MissionStepData {
    int index = -1;  ///< must equal the step's place in the mission
    StepKind kind = StepKind::Reach;
    std::string target;     ///< name of the place or seat in the school scene
    int area = 0;           ///< environment the target lies in (0, 1, 2)
    std::string mainText;   ///< long line, main panel
    std::string shortText;  ///< short line, small panel
};

struct MissionGiverData {
    std::string name;  ///< object name of the giver
    int area = 0;
    eng::Vec3 position{};
    float yaw = 0;  ///< degrees the giver faces
    std::string portrait;
    std::vector<std::string> giverLines;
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
/// data/missions.json of the working directory when it exists, else the source tree's.
std::string defaultMissionBookPath();
