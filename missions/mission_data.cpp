/*
 * Turns the mission JSON into a MissionBookData, collecting problems as messages instead of
 * stopping at the first one. loadMissionBook reads the file and hands its text to
 * parseMissionBook, which sizes the mission and step lists from the JSON before filling them, so
 * the numbers in messages are positions in the file. Reader carries the place being read, and its
 * helpers report through MissionBookData::fault, which also marks that mission unplayable. A fault
 * of the whole document leaves the book with no missions. The check that compares steps across
 * missions comes last, as it needs every step read.
 */
#include "missions/mission_data.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>

#include "engine/base/json_text.h"
#include "engine/base/log.h"

using nlohmann::json;

// Builds one line for the log and for `errors`, such as: data/missions.json: mission 1 "Lunch",
// step 0, field "target": is missing. A negative step means the fault belongs to the mission
// itself and leaves that part out. The name appears only once it has been read, which is why
// parseMissionBook reads it before the other fields.
void MissionBookData::fault(std::size_t mission, int step, std::string_view field,
                            std::string_view problem) {
    std::string line = source + ": mission " + std::to_string(mission);
    if (mission < missions.size()) {
        if (!missions[mission].name.empty()) line += " \"" + missions[mission].name + "\"";
        missions[mission].playable = false;
    }
    if (step >= 0) line += ", step " + std::to_string(step);
    line += ", field \"" + std::string(field) + "\": " + std::string(problem);
    eng::log::error(line);
    errors.push_back(std::move(line));
}

// The order matters: readStep stores the list found under entry l in objects[l], so swapping two
// names here swaps what the lists do.
const std::array<const char*, kStepObjectLists> kStepObjectListFields = {
    "showOnStart", "hideOnStart", "showOnEnd", "hideOnEnd"};

const std::vector<StepKindInfo>& stepKinds() {
    // Rows must stand in the order of the StepKind values, because stepKindInfo uses the value as
    // an index. The last column marks kinds that complete only by counting, for which readStep
    // demands a positive count.
    static const std::vector<StepKindInfo> kinds = {
        {StepKind::Reach, "reach", false},          {StepKind::Sit, "sit", false},
        {StepKind::Basketball, "basketball", true}, {StepKind::Balloons, "balloons", true},
        {StepKind::Boxing, "boxing", false},        {StepKind::Plane, "plane", false},
        {StepKind::Pebbles, "pebbles", false},      {StepKind::Spray, "spray", false},
        {StepKind::Locker, "locker", false},        {StepKind::Book, "book", false},
        {StepKind::CutScene, "cutscene", false},    {StepKind::Teleport, "teleport", false},
    };
    return kinds;
}

// There is no range check, so `kind` must be a value that has a row in the table.
const StepKindInfo& stepKindInfo(StepKind kind) {
    return stepKinds()[static_cast<std::size_t>(kind)];
}

const StepKindInfo* findStepKind(std::string_view name) {
    for (const StepKindInfo& k : stepKinds())
        if (name == k.name) return &k;
    return nullptr;
}

namespace {

// One more than the highest area accepted. The message in Reader::area spells the values out and
// has to change along with it.
constexpr int kAreas = 3;
// readStep faults any key not listed here. A new step field must be added, or each mission using
// it becomes unplayable.
constexpr const char* kStepFields[] = {"index",       "kind",        "target",    "area",
                                       "main",        "short",       "count",     "failWhen",
                                       "showOnStart", "hideOnStart", "showOnEnd", "hideOnEnd"};

// A static inside a function is built on first use, so the path can be set even while other
// globals are still being constructed.
std::string& missionBookOverride() {
    static std::string path;
    return path;
}
// The school is a few dozen metres across: anything far beyond is a typing or tampering slip.
constexpr double kMaxCoordinate = 10000;
// Applies in both directions: Reader::number compares the absolute value, so -360 to 360 is
// accepted.
constexpr double kMaxYaw = 360;

// Reads one field with its expected type; a missing or mistyped field is a fault.
struct Reader {
    MissionBookData& book;
    std::size_t mission;
    // -1 while reading fields of the mission or its giver.
    int step;

    // The pointer returned leads into `obj` and is valid only as long as the parsed document. Null
    // means the fault has already been reported.
    const json* get(const json& obj, const char* field, json::value_t type, const char* what) {
        auto it = obj.find(field);
        if (it == obj.end()) {
            book.fault(mission, step, field, "is missing");
            return nullptr;
        }
        const bool numberOk = type == json::value_t::number_float && it->is_number();
        // The parser tags a plain 5 as unsigned, which differs from number_integer, so comparing
        // the tags alone would refuse it.
        const bool intOk = type == json::value_t::number_integer && it->is_number_integer();
        if (it->type() != type && !numberOk && !intOk) {
            book.fault(mission, step, field, std::string("must be ") + what);
            return nullptr;
        }
        return &*it;
    }
    // A missing and an empty text both come back empty; callers that fault empty ones first check
    // that the field is there, so a missing one isn't reported twice. An optional field may be
    // absent but still has to be a text.
    std::string text(const json& obj, const char* field, bool required = true) {
        if (!required && !obj.contains(field)) return {};
        const json* v = get(obj, field, json::value_t::string, "a text");
        return v ? v->get<std::string>() : std::string();
    }
    /// A whole number from lo to hi; outside it is a fault naming the value as written.
    std::optional<int> integer(const json& obj, const char* field, std::int64_t lo, std::int64_t hi,
                               const std::string& range, std::string_view shownAs = {}) {
        const json* v = get(obj, field, json::value_t::number_integer, "a whole number");
        if (!v) return std::nullopt;
        // Unsigned values are compared unsigned: 18446744073709551615 read as signed would turn
        // into -1 and pass where lo is negative. That branch skips lo, so lo must not be above 0
        // nor hi below 0. Both must also fit an int for the final cast.
        const bool fits = v->is_number_unsigned()
                              ? v->get<std::uint64_t>() <= static_cast<std::uint64_t>(hi)
                              : v->get<std::int64_t>() >= lo && v->get<std::int64_t>() <= hi;
        if (!fits) {
            book.fault(mission, step, shownAs.empty() ? field : shownAs,
                       "is " + v->dump() + ", " + range);
            return std::nullopt;
        }
        return static_cast<int>(v->get<std::int64_t>());
    }
    // A refused area falls back to 0, but by then the mission is marked unplayable.
    int area(const json& obj, std::string_view shownAs) {
        return integer(obj, "area", 0, kAreas - 1, "not 0, 1 or 2", shownAs).value_or(0);
    }
    /// A finite number within [-limit, limit]; outside it is a fault.
    bool number(const json& v, const std::string& field, double limit, float& out) {
        // `v` must already be known to be a number, as the conversion throws on other types. The
        // limit itself is accepted, and `out` is left untouched on a fault.
        const double d = v.get<double>();
        if (!std::isfinite(d) || std::abs(d) > limit) {
            book.fault(mission, step, field,
                       "is " + eng::describeJsonValue(v) + ", not from " +
                           std::to_string(static_cast<int>(-limit)) + " to " +
                           std::to_string(static_cast<int>(limit)));
            return false;
        }
        out = static_cast<float>(d);
        return true;
    }
    std::vector<std::string> lines(const json& obj, const char* field) {
        std::vector<std::string> out;
        const json* v = get(obj, field, json::value_t::array, "a list of texts");
        if (!v) return out;
        for (std::size_t i = 0; i < v->size(); ++i) {
            if (!(*v)[i].is_string()) {
                book.fault(mission, step, std::string(field) + "[" + std::to_string(i) + "]",
                           "must be a text");
                // The bad entry is dropped and reading goes on, so the result can be shorter than
                // the list: "a", 3, "b" gives two texts and a fault for [1].
                continue;
            }
            out.push_back((*v)[i].get<std::string>());
        }
        return out;
    }
};

void readGiver(MissionBookData& book, std::size_t mi, const json& g, MissionGiverData& out) {
    Reader r{book, mi, -1};
    out.name = r.text(g, "name");
    if (out.name.empty() && g.contains("name")) book.fault(mi, -1, "giver.name", "is empty");
    out.area = r.area(g, "giver.area");
    if (const json* p = r.get(g, "position", json::value_t::array, "[x, y, z]")) {
        // Size and types are checked first because Reader::number can't take a value that isn't a
        // number.
        if (p->size() != 3 || !(*p)[0].is_number() || !(*p)[1].is_number() ||
            !(*p)[2].is_number()) {
            book.fault(mi, -1, "giver.position", "must be [x, y, z]");
        } else {
            // Read into a temporary so that a position with one bad coordinate is never half
            // stored. The chain stops at the first coordinate out of range, giving one fault per
            // position.
            eng::Vec3 at;
            if (r.number((*p)[0], "giver.position[0]", kMaxCoordinate, at.x) &&
                r.number((*p)[1], "giver.position[1]", kMaxCoordinate, at.y) &&
                r.number((*p)[2], "giver.position[2]", kMaxCoordinate, at.z))
                out.position = at;
        }
    }
    // Optional: without it the giver keeps the default yaw.
    if (g.contains("yaw")) {
        if (g["yaw"].is_number())
            r.number(g["yaw"], "giver.yaw", kMaxYaw, out.yaw);
        else
            book.fault(mi, -1, "giver.yaw", "must be a number");
    }
    out.portrait = r.text(g, "portrait", false);
    // A giver with nothing to say is valid: the conversation ends by itself and the mission's
    // panel opens.
    if (g.contains("giverLines")) out.giverLines = r.lines(g, "giverLines");
    if (g.contains("playerLines")) out.playerLines = r.lines(g, "playerLines");
    // Each giver line needs a player line: three against two is a fault. Spare player lines are
    // accepted, and so is having neither.
    if (out.playerLines.size() < out.giverLines.size())
        book.fault(mi, -1, "giver.playerLines",
                   "has " + std::to_string(out.playerLines.size()) + " lines for " +
                       std::to_string(out.giverLines.size()) + " giver lines");
}

// Built from the table, so the message about an unknown kind lists new kinds without an edit here.
std::string kindNames() {
    std::string out;
    for (const StepKindInfo& k : stepKinds()) {
        if (!out.empty()) out += ", ";
        out += '"' + std::string(k.name) + '"';
    }
    return out;
}

void readStep(MissionBookData& book, std::size_t mi, std::size_t si, const json& s,
              MissionStepData& out) {
    const int step = static_cast<int>(si);
    Reader r{book, mi, step};
    if (!s.is_object()) {
        book.fault(mi, step, "steps[" + std::to_string(si) + "]", "must be an object");
        return;
    }
    for (auto it = s.begin(); it != s.end(); ++it)
        if (std::find(std::begin(kStepFields), std::end(kStepFields), it.key()) ==
            std::end(kStepFields))
            book.fault(mi, step, it.key(), "is not a step field (misspelt?)");
    const std::optional<int> index = r.integer(s, "index", 0, INT32_MAX, "not a step number");
    out.index = index.value_or(-1);
    // The written index has to equal the step's place in the list, counted from 0: the third step
    // must say 2. A missing or refused index is skipped here, having been reported already.
    if (index && out.index != step)
        book.fault(mi, step, "index",
                   "is " + std::to_string(out.index) + " but the step is number " +
                       std::to_string(si) + " in its mission");
    const std::string kind = r.text(s, "kind");
    // Null for an unknown kind; out.kind then keeps its default and the counting check further
    // down is passed over.
    const StepKindInfo* info = findStepKind(kind);
    if (info)
        out.kind = info->kind;
    else if (s.contains("kind") && s["kind"].is_string())
        book.fault(mi, step, "kind", "is \"" + kind + "\", not one of " + kindNames());
    out.target = r.text(s, "target");
    if (out.target.empty() && s.contains("target")) book.fault(mi, step, "target", "is empty");
    out.area = r.area(s, "area");
    out.mainText = r.text(s, "main");
    out.shortText = r.text(s, "short");
    if (s.contains("main") && out.mainText.empty())
        book.fault(mi, step, "main", "is empty: the main panel row would be blank");
    if (s.contains("short") && out.shortText.empty())
        book.fault(mi, step, "short", "is empty: the small panel row would be blank");

    if (s.contains("count")) {
        // Set by the field's presence, even if its value is then refused and stored as 0.
        out.counted = true;
        out.count = r.integer(s, "count", INT32_MIN, INT32_MAX, "not a count").value_or(0);
    }
    // Other kinds complete through their complete event, so any counter is valid for them.
    if (info && info->countsOnly) {
        if (!out.counted)
            book.fault(
                mi, step, "count",
                std::string("is missing: a \"") + info->name + "\" step completes by counting");
        else if (out.count <= 0 && s["count"].is_number_integer())
            book.fault(mi, step, "count",
                       "is " + std::to_string(out.count) + ": a \"" + info->name +
                           "\" step completes only by counting, so it would never end");
    }
    if (s.contains("failWhen")) {
        const std::string when = r.text(s, "failWhen");
        if (when == "caught")
            out.failsWhenCaught = true;
        else if (s["failWhen"].is_string())
            book.fault(mi, step, "failWhen", "is \"" + when + "\", not \"caught\"");
    }
    for (std::size_t l = 0; l < kStepObjectLists; ++l) {
        const char* field = kStepObjectListFields[l];
        // The four lists are optional, and an absent one stays empty.
        if (!s.contains(field)) continue;
        out.objects[l] = r.lines(s, field);
        for (std::size_t k = 0; k < out.objects[l].size(); ++k)
            if (out.objects[l][k].empty())
                book.fault(mi, step, std::string(field) + "[" + std::to_string(k) + "]",
                           "is empty");
    }
}

/// The teacher watches a step through its target's handler, which every step aimed at the same
/// target shares: a step she watches needs a target of its own.
void checkWatchedTargets(MissionBookData& book) {
    // Compares each watched step with every other step of the book, other missions included. The
    // fault goes to the watching step's mission; the other mission is marked only if its own step
    // is watched too. Empty targets are skipped, as they would match one another.
    for (std::size_t mi = 0; mi < book.missions.size(); ++mi)
        for (std::size_t si = 0; si < book.missions[mi].steps.size(); ++si) {
            const MissionStepData& w = book.missions[mi].steps[si];
            if (!w.failsWhenCaught || w.target.empty()) continue;
            for (std::size_t mj = 0; mj < book.missions.size(); ++mj)
                for (std::size_t sj = 0; sj < book.missions[mj].steps.size(); ++sj)
                    if ((mj != mi || sj != si) && book.missions[mj].steps[sj].target == w.target) {
                        book.fault(mi, static_cast<int>(si), "target",
                                   "\"" + w.target + "\" is also the target of mission " +
                                       std::to_string(mj) + " step " + std::to_string(sj) +
                                       ": a step the teacher watches needs a target of its own");
                        // Ends the outer search as well as the inner one, so a watched step gets
                        // one fault however many steps share its target.
                        mj = book.missions.size();
                        break;
                    }
        }
}

}  // namespace

MissionBookData parseMissionBook(std::string_view text, std::string source) {
    MissionBookData book;
    book.source = std::move(source);
    // Nesting is measured on the raw text, before a tree is built from it.
    if (!eng::jsonDepthWithin(text)) {
        std::string line = book.source + ": " + eng::jsonTooDeep() + "; no mission can start";
        eng::log::error(line);
        book.errors.push_back(std::move(line));
        return book;
    }
    // With exceptions switched off, bad syntax comes back as a discarded value, tested next.
    json doc = json::parse(text, nullptr, false);
    if (doc.is_discarded()) {
        std::string line = book.source + ": not valid JSON; no mission can start";
        eng::log::error(line);
        book.errors.push_back(std::move(line));
        return book;
    }
    // Means only that the text was valid JSON; a document without a list of missions still counts
    // as readable.
    book.readable = true;
    if (!doc.is_object() || !doc.contains("missions") || !doc["missions"].is_array()) {
        std::string line = book.source + ": field \"missions\" must be a list of missions";
        eng::log::error(line);
        book.errors.push_back(std::move(line));
        return book;
    }
    const json& list = doc["missions"];
    // Sized up front for two reasons: `out` below is a reference that growth would invalidate, and
    // an entry that isn't an object keeps its slot, so later missions keep their numbers and
    // fault() can mark the right one.
    book.missions.resize(list.size());
    for (std::size_t mi = 0; mi < list.size(); ++mi) {
        const json& m = list[mi];
        MissionData& out = book.missions[mi];
        if (!m.is_object()) {
            book.fault(mi, -1, "missions[" + std::to_string(mi) + "]", "must be an object");
            continue;
        }
        Reader r{book, mi, -1};
        out.name = r.text(m, "name");
        if (const json* g = r.get(m, "giver", json::value_t::object, "an object"))
            readGiver(book, mi, *g, out.giver);
        if (const json* steps = r.get(m, "steps", json::value_t::array, "a list of steps")) {
            if (steps->empty()) book.fault(mi, -1, "steps", "is empty");
            out.steps.resize(steps->size());
            for (std::size_t si = 0; si < steps->size(); ++si)
                readStep(book, mi, si, (*steps)[si], out.steps[si]);
        }
    }
    checkWatchedTargets(book);
    return book;
}

MissionBookData loadMissionBook(const std::string& path) {
    std::ifstream in(path);
    if (!in) {
        MissionBookData book;
        book.source = path;
        std::string line = path + ": cannot be read; no mission can start";
        eng::log::error(line);
        book.errors.push_back(std::move(line));
        return book;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    return parseMissionBook(ss.str(), path);
}

// An empty path removes the override, since defaultMissionBookPath uses it only when it isn't
// empty.
void setMissionBookPath(std::string path) {
    missionBookOverride() = std::move(path);
}

// Tries the override, then the file under the working directory, then the source tree. The last is
// returned without a check, so its absence shows up when loadMissionBook fails to open it.
std::string defaultMissionBookPath() {
    if (!missionBookOverride().empty()) return missionBookOverride();
    const std::string local = "data/missions.json";
    // With an error code the lookup doesn't throw on a file system error, and a failed lookup
    // counts as not found.
    std::error_code ec;
    if (std::filesystem::exists(local, ec)) return local;
    return std::string(SCHOOL_SOURCE_DIR) + "/" + local;
}
