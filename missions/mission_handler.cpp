/*
 * Fills the two mission panels from the text table in AllMission, where line k of a mission
 * belongs to row k of the panel. The main panel call stores the mission number, and the later
 * small-panel calls read that stored number, so setMainPanel has to come first. Rows are then
 * filled, struck off and finally cleared for the next mission. Missing rows or labels are reported
 * and skipped, so one bad row does not stop the others. The checks registered for the row lists
 * test the same shape ahead of use.
 */
#include "missions/mission_handler.h"

#include <algorithm>

#include "audio/sound_manager.h"
#include "core/scene_fault.h"
#include "engine/runtime/ui.h"

namespace {

// Looks at direct children only and takes the first one with that name; a null result means the
// row simply has no tick, which is not reported.
eng::GameObject* tickOf(eng::GameObject& row) {
    for (eng::GameObject* c : row.children())
        if (c->name() == "Tick") return c;
    return nullptr;
}

}  // namespace

// The stored number counts from zero, so mission 2 of a table of 15 reads "Mission 3 of 15".
std::string MissionHandler::progressText() const {
    return "Mission " + std::to_string(selectedMission + 1) + " of " +
           std::to_string(AllMission.size());
}

bool MissionHandler::setTick(std::size_t k, bool shown) {
    if (k >= SmallDots.size() || !SmallDots[k]) return false;
    eng::GameObject* t = tickOf(*SmallDots[k]);
    // Leaving an already correct tick alone is what lets disableSpecificPanel tell a newly
    // finished line from one ticked earlier.
    if (!t || t->activeSelf() == shown) return false;
    t->setActive(shown);
    return shown;
}

// The index is checked on each use because setMainPanel stores whatever number it is given before
// the range is known.
const std::vector<MissionString>* MissionHandler::lines(const char* operation) const {
    if (selectedMission < 0 || static_cast<std::size_t>(selectedMission) >= AllMission.size()) {
        reportSceneFault(
            *this, indexedField("AllMission", static_cast<std::size_t>(selectedMission)),
            "is outside the " + std::to_string(AllMission.size()) + " missions", operation);
        return nullptr;
    }
    return &AllMission[static_cast<std::size_t>(selectedMission)].AllStrings;
}

eng::GameObject* MissionHandler::row(const std::vector<eng::Ref<eng::GameObject>>& rows,
                                     const char* field, std::size_t k,
                                     const char* operation) const {
    // Two separate problems are told apart: a list too short for line k, and an entry that exists
    // but holds no object. Both give null, and callers move on to the next row.
    if (k >= rows.size()) {
        reportSceneFault(*this, indexedField(field, k),
                         "is missing (" + std::to_string(rows.size()) + " rows)", operation);
        return nullptr;
    }
    eng::GameObject* o = rows[k].get();
    if (!o) reportSceneFault(*this, indexedField(field, k), "is not set", operation);
    return o;
}

template <class Label>
Label* MissionHandler::label(eng::GameObject& r, const char* field, std::size_t k,
                             const char* operation) const {
    // Only the first child is searched, so the order of a row's children matters: a tick placed
    // before the label would hide it.
    auto kids = r.children();
    Label* l = kids.empty() ? nullptr : kids[0]->getComponent<Label>();
    if (!l)
        reportSceneFault(*this, indexedField(field, k), "has no label on its first child",
                         operation);
    return l;
}

void MissionHandler::setMainPanel(int mission) {
    selectedMission = mission;
    setActiveChecked(*this, MainPanel, "MainPanel", true, "setMainPanel");
    const auto* ls = lines("setMainPanel");
    if (!ls) return;
    if (eng::Text* t = MainTitle.get()) {
        // Indexing directly is possible because lines() has just accepted the same number. An
        // empty name leaves out the colon as well.
        const std::string& name = AllMission[static_cast<std::size_t>(mission)].missionName;
        t->text = progressText() + (name.empty() ? "" : ": " + name);
    }
    // Only as many rows as the mission has lines are switched on; rows beyond that keep their
    // state, which is why setSmallPanel hides and empties the rows used here.
    for (std::size_t k = 0; k < ls->size(); ++k) {
        eng::GameObject* r = row(Dots, "Dots", k, "setMainPanel");
        if (!r) continue;
        r->setActive(true);
        if (auto* t = label<eng::Text>(*r, "Dots", k, "setMainPanel"))
            t->text = (*ls)[k].textForMissionMain;
    }
}

void MissionHandler::setSmallPanel() {
    setActiveChecked(*this, MainPanel, "MainPanel", false, "setSmallPanel");
    const auto* ls = lines("setSmallPanel");
    if (ls) {
        for (std::size_t k = 0; k < ls->size(); ++k) {
            eng::GameObject* r = row(Dots, "Dots", k, "setSmallPanel");
            if (!r) continue;
            r->setActive(false);
            if (auto* t = label<eng::Text>(*r, "Dots", k, "setSmallPanel")) t->text.clear();
        }
    }
    setActiveChecked(*this, SmallPanel, "SmallPanel", true, "setSmallPanel");
    if (!ls) return;
    if (eng::Text* t = SmallTitle.get()) t->text = progressText();
    for (std::size_t k = 0; k < ls->size(); ++k) {
        // Ticks are hidden before the row shows, so the row does not appear with a tick from an
        // earlier use. The strikethrough is not reset here; disableSmallPanel does that.
        setTick(k, false);
        eng::GameObject* r = row(SmallDots, "SmallDots", k, "setSmallPanel");
        if (!r) continue;
        r->setActive(true);
        if (auto* t = label<eng::StyledText>(*r, "SmallDots", k, "setSmallPanel"))
            t->text = (*ls)[k].textForMissionSecondry;
    }
}

void MissionHandler::disableSpecificPanel(int index) {
    bool ticked = false;
    // An index of -1 runs no pass and plays no sound, which a resume at the first step relies on.
    for (int i = 0; i <= index; ++i) {
        const auto k = static_cast<std::size_t>(i);
        // The tick comes up before the line is struck off.
        ticked = setTick(k, true) || ticked;
        eng::GameObject* r = row(SmallDots, "SmallDots", k, "disableSpecificPanel");
        if (!r) continue;
        if (auto* t = label<eng::StyledText>(*r, "SmallDots", k, "disableSpecificPanel"))
            t->fontStyle = eng::FontStyle::Strikethrough;
    }
    // One sound covers the whole call: with rows 0 and 1 already ticked, index 2 changes one tick
    // and sounds once, and three fresh ticks also sound once.
    if (ticked)
        if (SoundManager* s = SoundManager::instance.get()) s->PlayComplete();
}

void MissionHandler::disableSmallPanel() {
    setActiveChecked(*this, SmallPanel, "SmallPanel", false, "disableSmallPanel");
    const auto* ls = lines("disableSmallPanel");
    if (!ls) return;
    for (std::size_t k = 0; k < ls->size(); ++k) {
        eng::GameObject* r = row(SmallDots, "SmallDots", k, "disableSmallPanel");
        if (!r) continue;
        setTick(k, false);
        r->setActive(false);
        if (auto* t = label<eng::StyledText>(*r, "SmallDots", k, "disableSmallPanel")) {
            // Without this reset the next mission's lines would start out struck through.
            t->fontStyle = eng::FontStyle::Normal;
            t->text.clear();
        }
    }
}

void MissionString::reflect(eng::FieldList<MissionString>& l) {
    l.field("textForMissionMain", &MissionString::textForMissionMain);
    l.field("textForMissionSecondry", &MissionString::textForMissionSecondry);
}

void MissionsObjects::reflect(eng::FieldList<MissionsObjects>& l) {
    l.field("missionName", &MissionsObjects::missionName);
    l.field("AllStrings", &MissionsObjects::AllStrings);
}

namespace {
/// Line k of every mission belongs to row k: the rows must cover the longest mission.
template <class Label>
std::string rowsCover(const MissionHandler& h, const std::vector<eng::Ref<eng::GameObject>>& rows) {
    // With missions of 3 and 5 lines the longest is 5, so 4 rows give "has 4 rows for missions of
    // 5 lines". An empty string means no problem was found.
    std::size_t longest = 0;
    for (const auto& m : h.AllMission) longest = std::max(longest, m.AllStrings.size());
    if (rows.size() < longest)
        return "has " + std::to_string(rows.size()) + " rows for missions of " +
               std::to_string(longest) + " lines";
    for (std::size_t k = 0; k < longest; ++k) {
        const eng::GameObject* r = rows[k].get();
        // Unset rows are passed over here, so this message concerns only rows that exist but lack
        // the label.
        if (r && (r->children().empty() || !r->children()[0]->getComponent<Label>()))
            return "has row " + std::to_string(k) + " without a " +
                   eng::TypeInfo::of<Label>().name + " on its first child";
    }
    return {};
}
// The pointer is taken as an eng::Component first and then cast down, so that any offset between
// base and derived object is applied.
const MissionHandler& handlerAt(const void* self) {
    return static_cast<const MissionHandler&>(*static_cast<const eng::Component*>(self));
}
}  // namespace

void MissionHandler::reflect(eng::Reflect<MissionHandler>& r) {
    r.op("setMainPanel", &MissionHandler::setMainPanel);
    r.op("setSmallPanel", &MissionHandler::setSmallPanel);
    r.op("disableSpecificPanel", &MissionHandler::disableSpecificPanel);
    r.op("disableSmallPanel", &MissionHandler::disableSmallPanel);
    r.field("AllMission", &MissionHandler::AllMission);
    r.required("MainPanel", &MissionHandler::MainPanel);
    // The two row lists are checked for different label types, matching what setMainPanel and
    // setSmallPanel write to.
    r.required("Dots", &MissionHandler::Dots).rules.check = [](const void* self) {
        const MissionHandler& h = handlerAt(self);
        return rowsCover<eng::Text>(h, h.Dots);
    };
    r.required("SmallPanel", &MissionHandler::SmallPanel);
    r.required("SmallDots", &MissionHandler::SmallDots).rules.check = [](const void* self) {
        const MissionHandler& h = handlerAt(self);
        return rowsCover<eng::StyledText>(h, h.SmallDots);
    };
    r.field("SmallTitle", &MissionHandler::SmallTitle);
    r.field("MainTitle", &MissionHandler::MainTitle);
    r.field("selectedMission", &MissionHandler::selectedMission);
}
