#pragma once
// The story book: each time its page is shown it types the text of the selected level, one
// character every 0.05 s after a 0.1 s pause. Hiding the book stops the typing; the next
// opening starts the text again.
#include <string>
#include <vector>

#include "engine/runtime/handle.h"
#include "engine/runtime/object.h"
#include "engine/runtime/ui.h"

class BookReadingScript : public eng::Behaviour<BookReadingScript> {
  public:
    eng::Ref<eng::Text> Task;  ///< the page
    /// One text per level number; scene data may replace them.
    std::vector<std::string> story =
        std::vector<std::string>(19, "Link the container trailer and supply it.");

    void start() override;
    void onEnable() override;
    void onDisable() override { typing_ = false; }
    /// The book's button: waits 0.1 s and changes nothing.
    void btnBook();

    /// True from an opening until the last character's wait has ended.
    bool typing() const { return typing_; }
    /// The whole text of this opening has been typed.
    bool finished() const { return finished_; }

    static void reflect(eng::Reflect<BookReadingScript>& r);

  private:
    eng::Routine AutoTypeLion1();
    eng::Routine AutoTypeLion2();

    int Counter = 1;      // written, never read
    int Count = 0;        // characters typed since start
    int lineCounter = 0;  // written, never read
    float waitTime1 = 0.1f;
    float waitTime2 = 0.05f;
    float waitTime3 = 0.1f;
    float waitTime4 = 0.05f;  // used by nothing
    int i = 0;                ///< index into story of the text being typed
    bool typing_ = false;
    bool finished_ = false;
};
