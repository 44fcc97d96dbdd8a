#pragma once
// The two mission panels: the main panel lists a mission's lines in their long form and holds
// the accept button; the small panel keeps the short lines on screen while the mission runs and
// strikes them off as steps complete. Sits on the mission manager's object.
#include <string>
#include <vector>

#include "engine/runtime/handle.h"
#include "engine/runtime/object.h"
#include "engine/runtime/ui.h"

struct MissionString {
    std::string textForMissionMain;      ///< long form, main panel
    std::string textForMissionSecondry;  ///< short form, small panel

    static void reflect(eng::FieldList<MissionString>& l);
};

struct MissionsObjects {
    std::string missionName;                ///< read by no operation
    std::vector<MissionString> AllStrings;  ///< one line per step, in step order

    static void reflect(eng::FieldList<MissionsObjects>& l);
};

class MissionHandler : public eng::Behaviour<MissionHandler> {
  public:
    std::vector<MissionsObjects> AllMission;  ///< index = mission number
    eng::Ref<eng::GameObject> MainPanel;
    /// Main panel rows; each row's first child carries a Text.
    std::vector<eng::Ref<eng::GameObject>> Dots;
    eng::Ref<eng::GameObject> SmallPanel;
    /// Small panel rows; each row's first child carries a StyledText, and a child named
    /// "Tick" (optional) is shown with a short sound when the row's step is done.
    std::vector<eng::Ref<eng::GameObject>> SmallDots;
    /// Optional titles: "Mission 3 of 15" over the small panel, with the name over the main one.
    eng::Ref<eng::Text> SmallTitle;
    eng::Ref<eng::Text> MainTitle;

    void setMainPanel(int mission);
    void setSmallPanel();
    /// Strikes through small-panel lines 0 to `index`.
    void disableSpecificPanel(int index);
    void disableSmallPanel();

    int shownMission() const { return selectedMission; }

    static void reflect(eng::Reflect<MissionHandler>& r);

  private:
    /// The selected mission's lines; null (reported) when the index is outside AllMission.
    const std::vector<MissionString>* lines(const char* operation) const;
    /// Row k's object when present, reported otherwise.
    eng::GameObject* row(const std::vector<eng::Ref<eng::GameObject>>& rows, const char* field,
                         std::size_t k, const char* operation) const;
    /// Shows or hides row k's tick; true when it was hidden and is now shown.
    bool setTick(std::size_t k, bool shown);
    /// "Mission 3 of 15" for the selected mission.
    std::string progressText() const;
    template <class Label>
    Label* label(eng::GameObject& r, const char* field, std::size_t k, const char* operation) const;

    int selectedMission = 0;
};
