// The school's figures and their portraits: each mission giver wears a look of its own, unlike
// the other givers and the player, and the conversation panel paints whoever speaks from that
// speaker's figure.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "dialogue/talking_character.h"
#include "dialogue/talking_handler.h"
#include "engine/runtime/media.h"
#include "game/support/school_fixture.h"
#include "missions/mission_data.h"

namespace {

using eng::CharacterRenderer;

// Loads the school with the default mission book and compares figures through their
// CharacterRenderer. One test goes over the book's missions and compares colours; the other starts
// the first conversation and traces the sprite on the panel back to the figure that owns it,
// comparing by address.
class Figures : public school_test::LoadedSchoolTest {
  protected:
    void SetUp() override {
        LoadedSchoolTest::SetUp();
        eng::prefs().setInt("startingpopup", 1);
        load(defaultMissionBookPath());
    }
    // Nothing is checked here, so a giver passed in needs a Talking object that carries a
    // CharacterRenderer.
    static const CharacterRenderer& figureOf(const TalkingCharacter& giver) {
        return *giver.Talking->getComponent<CharacterRenderer>();
    }
    const CharacterRenderer& player() { return *at("Player").getComponent<CharacterRenderer>(); }
};

// True only when all four parts match. The pairwise check between givers is stricter than its
// negation: two figures with equal shirts and different hair are not the same look, yet they fail
// there.
bool sameLook(const CharacterRenderer& a, const CharacterRenderer& b) {
    return a.skin == b.skin && a.hair == b.hair && a.shirt == b.shirt && a.pants == b.pants;
}

TEST_F(Figures, every_giver_has_a_look_of_its_own_and_none_is_the_players) {
    std::map<std::string, const CharacterRenderer*> lookOf;  // by the giver's name
    for (const Missions& m : missions().AllMission) {
        ASSERT_TRUE(m.StartingPoint) << m.MissionName;
        const auto* giver = m.StartingPoint->getComponent<TalkingCharacter>();
        const CharacterRenderer& figure = figureOf(*giver);
        EXPECT_EQ(figure.portrait, giver->CharacterImage) << m.MissionName;
        EXPECT_NE(figure.shirt, player().shirt) << m.MissionName;
        EXPECT_NE(figure.hair, player().hair) << m.MissionName;
        const std::string name = m.StartingPoint->name();
        // emplace keeps the first entry for a name and returns it, so a giver's later missions are
        // compared with its first figure; a new name is compared with itself and passes.
        auto seen = lookOf.emplace(name, &figure).first;
        EXPECT_TRUE(sameLook(*seen->second, figure)) << name << " changes look";
    }
    // Keeps the pair loop from passing with too little to compare: four givers make six pairs.
    ASSERT_GE(lookOf.size(), 4u);
    for (auto a = lookOf.begin(); a != lookOf.end(); ++a)
        for (auto b = std::next(a); b != lookOf.end(); ++b) {
            EXPECT_NE(a->second->shirt, b->second->shirt) << a->first << " and " << b->first;
            EXPECT_NE(a->second->hair, b->second->hair) << a->first << " and " << b->first;
        }
}

TEST_F(Figures, the_conversation_portrait_is_painted_from_whoever_speaks) {
    seconds(5.5);  // the first mission's giver comes out
    const auto* giver = missions().AllMission[0].StartingPoint->getComponent<TalkingCharacter>();
    ASSERT_TRUE(giver->gameObject().activeInHierarchy());
    // Stands in for the walk to the giver; the conversation then opens during the frames that
    // nextShown() runs.
    at("Player").transform().setPosition(giver->CharacterStandingPoint->transform().position());
    TalkingHandler& talk = *TalkingHandler::instance;
    auto speaker = [&] { return CharacterRenderer::withPortrait(talk.ConversationImage->sprite); };
    // Waits at most 600 frames and returns the button's final state, so a timeout fails the
    // caller's ASSERT instead of hanging.
    auto nextShown = [&] {
        for (int i = 0; i < 600 && !talk.nextButton->gameObject().activeInHierarchy(); ++i)
            frames(1);
        return talk.nextButton->gameObject().activeInHierarchy();
    };
    ASSERT_TRUE(nextShown()) << "the giver's first line";
    EXPECT_EQ(speaker(), &figureOf(*giver));
    talk.nextButtonPress();
    ASSERT_TRUE(nextShown()) << "the player's reply";
    EXPECT_EQ(speaker(), &player());
}

}  // namespace
