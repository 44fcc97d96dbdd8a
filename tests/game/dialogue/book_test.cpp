// The story book: the text of the selected level typed one character every 0.05 s after
// 0.1 s, an empty text, closing and reopening mid-text, and the book button.
#include "dialogue/book_reading_script.h"

#include <gtest/gtest.h>

#include <memory>

#include "core/game_manager.h"
#include "engine/base/log.h"
#include "engine/runtime/runtime.h"

namespace {

constexpr double kFrame = 1.0 / 60;

// Holds a closed book whose script writes to a separate page object, so the page can still be read
// while the book is inactive. Opening the book is left to each test, after it has set the level
// and texts.
class BookTest : public ::testing::Test {
  protected:
    void SetUp() override {
        eng::log::addSink(log);
        // The level number lives in a process-wide singleton, so it is reset here and again in
        // TearDown to keep one test's level out of the next.
        GameManager::Instance().levelNumber = 0;
        book = &rt.createObject("Book");
        // Closed before the script is added, so the frame at the end of SetUp does not begin
        // typing.
        book->setActive(false);
        auto& page = rt.createObject("Page");
        pageText = &page.addComponent<eng::Text>();
        script = &book->addComponent<BookReadingScript>();
        script->Task = pageText;
        rt.frame(kFrame);
    }
    void TearDown() override {
        GameManager::Instance().levelNumber = 0;
        eng::log::removeSink(log);
    }
    /// Runs game time in steps of 1/200 s, so the 0.05 s waits fall on exact steps.
    void run(double seconds) {
        // Adding 0.5 rounds to the nearest step, so a product such as 0.095 * 200 that lands just
        // under 19 still gives 19 steps.
        const int n = static_cast<int>(seconds * 200 + 0.5);
        for (int i = 0; i < n; ++i) rt.frame(0.005);
    }
    eng::Runtime rt;
    eng::GameObject* book = nullptr;
    eng::Text* pageText = nullptr;
    BookReadingScript* script = nullptr;
    std::shared_ptr<eng::MemoryLogSink> log = std::make_shared<eng::MemoryLogSink>();
};

TEST_F(BookTest, every_level_has_the_default_line_at_construction) {
    BookReadingScript fresh;
    // Nineteen texts make 0 to 18 the valid level numbers.
    ASSERT_EQ(fresh.story.size(), 19u);
    for (const auto& s : fresh.story) EXPECT_EQ(s, "Link the container trailer and supply it.");
}

TEST_F(BookTest, the_41_characters_are_all_on_the_page_at_2_1_seconds) {
    const std::string text = "Link the container trailer and supply it.";
    ASSERT_EQ(text.size(), 41u);
    pageText->text = "old page";
    book->setActive(true);
    run(0.095);
    EXPECT_EQ(pageText->text, "old page");  // cleared only after the first pause
    run(0.01);
    EXPECT_EQ(pageText->text, "L");
    // Brings the total to 2.09 s. Character n appears at 0.1 + 0.05 * (n - 1) s, so the 40th came
    // at 2.05 s and the 41st is due at 2.1 s.
    run(2.1 - 0.105 - 0.01);
    EXPECT_EQ(pageText->text, text.substr(0, 40));
    run(0.02);
    EXPECT_EQ(pageText->text, text);
    // A wait follows the last character as well, so typing ends at about 2.15 s, between this
    // check at 2.11 s and the next at 2.16 s.
    EXPECT_TRUE(script->typing());
    run(0.05);
    EXPECT_FALSE(script->typing());
}

TEST_F(BookTest, the_selected_level_chooses_the_text) {
    script->story[3] = "Three.";
    // Set before the book opens, since opening is what starts the typing of the chosen text.
    GameManager::Instance().levelNumber = 3;
    book->setActive(true);
    run(1);
    EXPECT_EQ(pageText->text, "Three.");
}

TEST_F(BookTest, an_empty_text_leaves_the_page_cleared) {
    script->story[0] = "";
    pageText->text = "old page";
    book->setActive(true);
    run(0.2);
    EXPECT_EQ(pageText->text, "");
    EXPECT_FALSE(script->typing());
}

TEST_F(BookTest, closing_stops_the_typing_and_reopening_types_from_the_start) {
    book->setActive(true);
    run(0.6);
    const std::string partial = pageText->text;
    // An empty page would make the comparison after closing prove nothing.
    ASSERT_FALSE(partial.empty());
    book->setActive(false);
    // Long enough for about 20 more characters if the typing went on while the book is closed.
    run(1);
    EXPECT_EQ(pageText->text, partial);  // the page keeps its text while closed
    book->setActive(true);
    // Falls between the first character at 0.1 s and the second at 0.15 s, so a lone "L" shows
    // both that the old text was cleared and that typing began again from the start.
    run(0.11);
    EXPECT_EQ(pageText->text, "L");
}

TEST_F(BookTest, a_level_without_a_text_is_reported_not_followed) {
    // Beyond the last valid index, 18. The script must log this and finish instead of reading past
    // the texts.
    GameManager::Instance().levelNumber = 25;
    book->setActive(true);
    run(0.2);
    EXPECT_EQ(pageText->text, "");
    EXPECT_TRUE(log->contains(
        "BookReadingScript on Book: story[25] is outside the 19 texts; typing the story skipped"));
}

}  // namespace
