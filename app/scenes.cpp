#include "app/scenes.h"

#include "app/demo_scenes.h"
#include "audio/selected_button.h"
#include "audio/settings_haptics.h"
#include "audio/sound_handler.h"
#include "content/frontend_scenes.h"
#include "content/school.h"
#include "content/testbed.h"
#include "engine/scenario/scenario.h"
#include "services/app_open_ad_controller.h"
#include "services/gdpr_script.h"
#include "services/scenario_commands.h"

void registerScenes(eng::Runtime& rt) {
    // No scene of the game holds these; they are known by name all the same, so that scene data
    // and scenarios (`add component`) can add them.
    (void)eng::TypeInfo::of<AppOpenAdController>();
    (void)eng::TypeInfo::of<GDPRScript>();
    (void)eng::TypeInfo::of<SoundHandler>();
    (void)eng::TypeInfo::of<SelectedButton>();
    registerGameScenes(rt, &buildSchool);
    // The engine's demo scenes stay reachable for their scenarios, after the game's scenes.
    registerDemoScenes(rt);
    // The engine's test bed, reached with --scene Testbed.
    rt.addScene(20, "Testbed", buildTestbed);
}

void registerScenarioCommands(eng::ScenarioRunner& runner) {
    addServiceCommands(runner);
    // The settings panel's haptics count their impacts on the desktop and headless.
    runner.addCommand("expect haptics", [](eng::ScenarioArgs& a) -> eng::ScenarioAction {
        std::size_t s = a.choice("a strength", {"light", "medium", "heavy"});
        int want = a.integer("a number of impacts");
        return [s, want](eng::ScenarioContext& ctx) {
            const CountingHaptics& h = defaultHaptics();
            int n = s == 0 ? h.light : s == 1 ? h.medium : h.heavy;
            return n == want ||
                   ctx.fail("the haptics gave " + std::to_string(n) +
                            " impacts of that strength, expected " + std::to_string(want));
        };
    });
}
