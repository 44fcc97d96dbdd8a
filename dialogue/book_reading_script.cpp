/*
 * Types the selected level's story onto the page, one character per step. onEnable picks the text
 * and starts the typing coroutine, so every opening runs it from the beginning. The coroutine
 * keeps typing_ and finished_ up to date, and finished_ decides whether closing the book counts as
 * having read it.
 */
#include "dialogue/book_reading_script.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "core/game_manager.h"
#include "core/scene_fault.h"

namespace {

// Length of the character starting at `s[at]`: a whole UTF-8 sequence, so an accented letter
// is never shown half-typed.
std::size_t characterLength(std::string_view s, std::size_t at) {
    const auto lead = static_cast<unsigned char>(s[at]);
    // The lead byte's high bits give the length: 0xC3 shifted right by 5 is 0x6, so 2 bytes; 0xE2
    // shifted right by 4 is 0xE, so 3.
    std::size_t n = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : 4;
    if (lead >= 0x80 && (lead >> 6) == 0x2) n = 1;  // a stray continuation byte on its own
    // A sequence cut off by the end of the text is clamped, so a lone 0xE2 as last byte gives 1
    // and the caller never steps past the end.
    return std::min(n, s.size() - at);
}

}  // namespace

void BookReadingScript::start() {
    lineCounter = 0;
    Counter = 1;
    Count = 0;
    (void)Counter;
    (void)waitTime4;
}

void BookReadingScript::onEnable() {
    i = GameManager::Instance().levelNumber;
    lineCounter = 0;
    startCoroutine(AutoTypeLion1());
}

eng::Routine BookReadingScript::AutoTypeLion1() {
    typing_ = true;
    finished_ = false;
    co_await eng::WaitForSeconds(waitTime1);
    eng::Text* page = Task.get();
    if (!page) {
        reportSceneFault(*this, "Task", "is not set", "typing the story");
        typing_ = false;
        co_return;
    }
    // Cleared before the index check, so a level without a text shows a blank page and not the
    // text of an earlier opening.
    page->text.clear();
    if (i < 0 || static_cast<std::size_t>(i) >= story.size()) {
        reportSceneFault(*this, "story[" + std::to_string(i) + "]",
                         "is outside the " + std::to_string(story.size()) + " texts",
                         "typing the story");
        typing_ = false;
        co_return;
    }
    // A copy: scene data may replace the texts while the page types.
    const std::string text = story[static_cast<std::size_t>(i)];
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t n = characterLength(text, at);
        ++Count;
        // The page is looked up again after each wait, since it may have been destroyed meanwhile.
        if (eng::Text* p = Task.get()) p->text.append(text, at, n);
        at += n;
        // With the default waits, the 41 characters of the default text take about 2.05 s after
        // the opening pause.
        co_await eng::WaitForSeconds(waitTime2);
    }
    typing_ = false;
    // Set only after the last character's wait; an empty text gets here right after the opening
    // pause. The fault exits above leave it false.
    finished_ = true;
}

void BookReadingScript::btnBook() {
    startCoroutine(AutoTypeLion2());
}

eng::Routine BookReadingScript::AutoTypeLion2() {
    co_await eng::WaitForSeconds(waitTime3);
}

void BookReadingScript::reflect(eng::Reflect<BookReadingScript>& r) {
    r.op("btnBook", &BookReadingScript::btnBook);
    r.required("Task", &BookReadingScript::Task);
    r.field("story", &BookReadingScript::story);
    r.field("Counter", &BookReadingScript::Counter);
    r.field("Count", &BookReadingScript::Count);
    r.field("lineCounter", &BookReadingScript::lineCounter);
    r.field("waitTime1", &BookReadingScript::waitTime1);
    r.field("waitTime2", &BookReadingScript::waitTime2);
    r.field("waitTime3", &BookReadingScript::waitTime3);
    r.field("waitTime4", &BookReadingScript::waitTime4);
    r.field("i", &BookReadingScript::i);
}
