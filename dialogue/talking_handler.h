#pragma once
// The conversation panel: types each line one character at a time and announces when a line is
// complete and when the next button is pressed. Who speaks, and in which order, is the mission
// giver's business.
#include <string>
#include <string_view>

#include "engine/runtime/event.h"
#include "engine/runtime/handle.h"
#include "engine/runtime/object.h"
#include "engine/runtime/routine.h"
#include "engine/runtime/ui.h"

class TalkingHandler : public eng::Behaviour<TalkingHandler> {
  public:
    /// The scene's panel: the first one created; later ones remove their component.
    static inline eng::Ref<TalkingHandler> instance;

    eng::Ref<eng::GameObject> MainUI;              ///< gameplay interface, hidden while talking
    eng::Ref<eng::GameObject> ConversationUIMain;  ///< the conversation screen as a whole
    eng::Ref<eng::GameObject> ConversationUI;      ///< the dialogue box
    eng::Ref<eng::Text> ConversationText;          ///< the line being typed
    eng::Ref<eng::Button> nextButton;
    eng::Ref<eng::Image> ConversationImage;  ///< current speaker's portrait
    std::string PlayerSprite;                ///< the player's portrait (sprite name)
    eng::Event<> NextButtonPressEvent;       ///< each press of nextButton
    eng::Event<> TextCompletionEvent;        ///< each line typed to its end

    void awake() override;
    void start() override;

    /// Hides the gameplay interface and shows the conversation screen.
    void setConversationMain();
    /// Shows the dialogue box and types `tempText`; a line still typing is not stopped.
    void setConversationText(const std::string& tempText);
    void setConversationImagePlayer();
    void setConversationImageAI(const std::string& personImage);
    /// Clears and hides the panel, then starts `mission` in the mission manager.
    void completedConversation(int mission);
    /// Hides the next button and announces the press.
    void nextButtonPress();

    static void reflect(eng::Reflect<TalkingHandler>& r);

  private:
    eng::Routine AutoType();
    /// Activates or deactivates a scene object field, logging the field when it is empty.
    void setActive(const eng::Ref<eng::GameObject>& ref, std::string_view field, bool active);
    void missing(std::string_view field) const;

    std::string textString;
    // Doubles: 0.1f lies a hair above 0.1 s, enough to slip a wait by one frame at 60 fps.
    double waitTime1 = 0.1;   ///< game seconds before typing starts
    double waitTime2 = 0.05;  ///< game seconds after each character
    eng::Connection nextClick_;
};
