/*
 * Runs the conversation screen: a line given to setConversationText is typed out by the AutoType
 * coroutine, which fires TextCompletionEvent and then shows the next button; a press hides the
 * button and fires NextButtonPressEvent, whose listeners decide what follows.
 * completedConversation ends the cycle by hiding the panel and starting a mission through the
 * mission manager's registered operation. Other code can reach the panel through the static
 * instance, claimed in awake(). An unset scene reference is logged by field name and the rest of
 * the step still runs, except in start(), which needs the button to listen to.
 */
#include "dialogue/talking_handler.h"

#include <cstddef>
#include <string>

#include "engine/base/log.h"
#include "engine/runtime/runtime.h"

namespace {

// Typing steps a character takes and its length in bytes. The panel types 16-bit text units,
// so a character outside the basic plane (four UTF-8 bytes) takes two steps; it is shown
// whole at the first, as half of it cannot be shown. A stray byte counts as one character.
struct TypedChar {
    std::size_t bytes;
    int steps;
};
// Expects at to be below s.size(). The length returned is at least 1 and stays inside the string,
// so a caller that steps by it reaches the end exactly. For example, 0xC3 0xA9 gives {2, 1}
// because 0xC3 >> 5 is 0x6, while 0xF0 followed by three continuation bytes gives {4, 2}.
TypedChar nextChar(const std::string& s, std::size_t at) {
    const auto lead = static_cast<unsigned char>(s[at]);
    std::size_t len = lead < 0x80           ? 1
                      : (lead >> 5) == 0x6  ? 2
                      : (lead >> 4) == 0xE  ? 3
                      : (lead >> 3) == 0x1E ? 4
                                            : 1;
    // A sequence cut off by the end of the string falls back to one byte, which also keeps the
    // loop below from reading past the end.
    if (at + len > s.size()) len = 1;
    for (std::size_t i = 1; i < len; ++i)
        if ((static_cast<unsigned char>(s[at + i]) & 0xC0) != 0x80) len = 1;
    return {len, len == 4 ? 2 : 1};
}

// The mission manager lives in the missions module, which builds on this one; it is reached
// through its registered "StartMission" operation so that neither includes the other.
void startMission(const TalkingHandler& from, int mission) {
    eng::Component* manager = nullptr;
    eng::rt().forEachRoot([&](eng::GameObject& root) {
        // Depth-first search where the first match wins: found refers to the outer manager, so
        // once it is set the remaining calls, those for later roots included, return at once. A
        // destroyed object is skipped together with its children.
        struct Walk {
            eng::Component*& found;
            void operator()(eng::GameObject& o) {
                if (found || o.destroyed()) return;
                for (auto& c : o.components())
                    if (c->typeInfo().name == "MissionManager") {
                        found = c.get();
                        return;
                    }
                for (eng::GameObject* ch : o.children()) (*this)(*ch);
            }
        };
        Walk{manager}(root);
    });
    const eng::Operation* op =
        manager ? manager->typeInfo().findOperation("StartMission") : nullptr;
    // Covers both no manager at all and a manager without the operation.
    if (!op) {
        eng::log::error("TalkingHandler on " + from.gameObject().path() +
                        ": no MissionManager with StartMission in the loaded scenes; mission " +
                        std::to_string(mission) + " not started");
        return;
    }
    eng::callOperation(manager, op, eng::Value(mission), "TalkingHandler.completedConversation");
}

}  // namespace

void TalkingHandler::awake() {
    if (instance) {
        // Only the component goes; its object may carry other parts of the interface.
        eng::rt().destroy(*this);
        return;
    }
    instance = this;
}

void TalkingHandler::start() {
    if (!nextButton) {
        missing("nextButton");
        return;
    }
    eng::Ref<TalkingHandler> self(this);
    // The listener keeps a handle instead of this and resolves it on each click, so a click that
    // arrives after the panel is gone does nothing.
    nextClick_ = nextButton->onClick.addListener([self] {
        if (TalkingHandler* t = self.get()) t->nextButtonPress();
    });
}

void TalkingHandler::missing(std::string_view field) const {
    eng::log::error("TalkingHandler on " + gameObject().path() + ": " + std::string(field) +
                    " is not set");
}

void TalkingHandler::setActive(const eng::Ref<eng::GameObject>& ref, std::string_view field,
                               bool active) {
    if (eng::GameObject* o = ref.get())
        o->setActive(active);
    else
        missing(field);
}

void TalkingHandler::setConversationMain() {
    setActive(MainUI, "MainUI", false);
    setActive(ConversationUIMain, "ConversationUIMain", true);
}

void TalkingHandler::setConversationText(const std::string& tempText) {
    // Must be stored before typing starts: AutoType takes no argument and reads this member after
    // its first wait.
    textString = tempText;
    setActive(ConversationUI, "ConversationUI", true);
    startCoroutine(AutoType());
}

eng::Routine TalkingHandler::AutoType() {
    if (nextButton)
        nextButton->gameObject().setActive(false);
    else
        missing("nextButton");
    co_await eng::WaitForSeconds(waitTime1);
    // The line is read when typing begins: one handed over during the first wait is the one
    // typed (by both routines).
    const std::string line = textString;
    eng::Text* label = ConversationText.get();
    if (label) {
        label->text.clear();
        label->text.reserve(line.size());
    } else {
        missing("ConversationText");
    }
    // With the default waits "Hi" needs 0.1 + 2 * 0.05 = 0.2 game seconds, and an empty line
    // completes right after the first wait. The loop keeps its pace without a label, so the
    // completion event still comes.
    for (std::size_t at = 0; at < line.size();) {
        const TypedChar c = nextChar(line, at);
        // Resolved again for each character, since the label may have been destroyed during the
        // wait before it.
        if ((label = ConversationText.get())) label->text.append(line, at, c.bytes);
        at += c.bytes;
        for (int step = 0; step < c.steps; ++step) co_await eng::WaitForSeconds(waitTime2);
    }
    // The event goes out before the button appears, so its listeners have dealt with this line
    // before the player can ask for the next.
    TextCompletionEvent.invoke();
    if (nextButton) nextButton->gameObject().setActive(true);
}

void TalkingHandler::setConversationImagePlayer() {
    if (ConversationImage)
        ConversationImage->sprite = PlayerSprite;
    else
        missing("ConversationImage");
}

void TalkingHandler::setConversationImageAI(const std::string& personImage) {
    if (ConversationImage)
        ConversationImage->sprite = personImage;
    else
        missing("ConversationImage");
}

void TalkingHandler::completedConversation(int mission) {
    if (ConversationText)
        ConversationText->text.clear();
    else
        missing("ConversationText");
    // The panel is off the screen before the mission starts. MainUI, hidden by
    // setConversationMain, is not touched here.
    setActive(ConversationUI, "ConversationUI", false);
    setActive(ConversationUIMain, "ConversationUIMain", false);
    startMission(*this, mission);
}

void TalkingHandler::nextButtonPress() {
    // Hidden before the event, so one line cannot be pressed through twice; AutoType shows the
    // button again when the next line has been typed.
    if (nextButton)
        nextButton->gameObject().setActive(false);
    else
        missing("nextButton");
    NextButtonPressEvent.invoke();
}

void TalkingHandler::reflect(eng::Reflect<TalkingHandler>& r) {
    // The strings are the run-time names of these members, looked up the way startMission looks up
    // "StartMission", so a renamed string no longer matches callers using the old one.
    r.op("setConversationMain", &TalkingHandler::setConversationMain);
    r.op("setConversationText", &TalkingHandler::setConversationText);
    r.op("setConversationImagePlayer", &TalkingHandler::setConversationImagePlayer);
    r.op("setConversationImageAI", &TalkingHandler::setConversationImageAI);
    r.op("completedConversation", &TalkingHandler::completedConversation);
    r.op("nextButtonPress", &TalkingHandler::nextButtonPress);
    r.staticField("instance", &TalkingHandler::instance);
    r.required("MainUI", &TalkingHandler::MainUI);
    r.required("ConversationUIMain", &TalkingHandler::ConversationUIMain);
    r.required("ConversationUI", &TalkingHandler::ConversationUI);
    r.required("ConversationText", &TalkingHandler::ConversationText);
    r.required("nextButton", &TalkingHandler::nextButton);
    r.required("ConversationImage", &TalkingHandler::ConversationImage);
    r.field("PlayerSprite", &TalkingHandler::PlayerSprite);
    r.field("textString", &TalkingHandler::textString);
    r.field("waitTime1", &TalkingHandler::waitTime1);
    r.field("waitTime2", &TalkingHandler::waitTime2);
    r.field("NextButtonPressEvent", &TalkingHandler::NextButtonPressEvent);
    r.field("TextCompletionEvent", &TalkingHandler::TextCompletionEvent);
}
