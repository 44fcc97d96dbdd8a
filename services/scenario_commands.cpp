#include "services/scenario_commands.h"

#include <sstream>
#include <string>
#include <vector>

#include "engine/prefs/prefs.h"
#include "engine/runtime/device.h"
#include "engine/scenario/scenario.h"
#include "services/platform_services.h"

namespace {

using eng::ScenarioAction;
using eng::ScenarioArgs;
using eng::ScenarioContext;

/// Sets stand-in fields by name; a refused value fails the line with the setting's reason.
ScenarioAction setFields(std::vector<std::pair<std::string, std::string>> fields) {
    return [fields = std::move(fields)](ScenarioContext& ctx) {
        for (auto& [field, value] : fields) {
            std::string error;
            if (!sdk::setSetting(platform().settings(), field, value, &error))
                return ctx.fail(error);
        }
        return true;
    };
}

const char* onOff(bool on) {
    return on ? "true" : "false";
}

// Words of `text` all found in one sent event's description.
bool matches(const eng::RecordingAnalytics::Call& e, const std::vector<std::string>& words) {
    const std::string d = e.describe();
    for (auto& w : words)
        if (d.find(w) == std::string::npos) return false;
    return true;
}

// Only a run that records its analytics (every scenario run) can play or check them.
eng::RecordingAnalytics* recorderOr(ScenarioContext& ctx) {
    auto* recorder = platform().analyticsRecorder();
    if (!recorder) ctx.fail("this run does not record its analytics");
    return recorder;
}

std::vector<std::string> splitWords(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

void addAdCommands(eng::ScenarioRunner& runner) {
    runner.addCommand("ads fill", [](ScenarioArgs& a) -> ScenarioAction {
        std::size_t f = a.choice("an ad format", {"banner", "interstitial", "rewarded", "appOpen",
                                                  "secondary-interstitial", "secondary-rewarded"});
        bool on = a.flag("on or off");
        static const char* const fields[] = {
            "mobileAds.banner.fill",          "mobileAds.interstitial.fill",
            "mobileAds.rewarded.fill",        "mobileAds.appOpen.fill",
            "secondaryAds.interstitial.fill", "secondaryAds.rewarded.fill"};
        if (f >= std::size(fields)) return {};
        return setFields({{fields[f], onOff(on)}});
    });
    runner.addCommand("ads latency", [](ScenarioArgs& a) -> ScenarioAction {
        const std::string s = std::to_string(a.number("seconds"));
        return setFields({{"mobileAds.banner.latency", s},
                          {"mobileAds.interstitial.latency", s},
                          {"mobileAds.rewarded.latency", s},
                          {"mobileAds.appOpen.latency", s},
                          {"secondaryAds.interstitial.latency", s},
                          {"secondaryAds.rewarded.latency", s}});
    });
    runner.addCommand("ads fail-open", [](ScenarioArgs& a) -> ScenarioAction {
        std::size_t f =
            a.choice("a full-screen format", {"interstitial", "rewarded", "appOpen",
                                              "secondary-interstitial", "secondary-rewarded"});
        bool on = a.flag("on or off");
        static const char* const fields[] = {
            "mobileAds.interstitial.failToOpen", "mobileAds.rewarded.failToOpen",
            "mobileAds.appOpen.failToOpen", "secondaryAds.interstitial.failToShow",
            "secondaryAds.rewarded.failToShow"};
        if (f >= std::size(fields)) return {};
        return setFields({{fields[f], onOff(on)}});
    });
    runner.addCommand("ads user", [](ScenarioArgs& a) -> ScenarioAction {
        // Closing early and skipping are the same hand on the close button.
        std::size_t u = a.choice("what the user does", {"close-early", "watch", "skip"});
        return setFields({{"user.watchToEnd", onOff(u == 1)}});
    });
}

void addConsentCommands(eng::ScenarioRunner& runner) {
    runner.addCommand("consent status", [](ScenarioArgs& a) -> ScenarioAction {
        std::size_t s = a.choice("a consent status", {"required", "not-required", "obtained"});
        if (s == 2) {
            // A decision on record from an earlier run: the consent SDK reads it when the
            // services are created, so this belongs before the game starts.
            return [](ScenarioContext&) {
                eng::prefs().setInt(sdk::ConsentStandIn::kStatusKey,
                                    static_cast<int>(sdk::ConsentStatus::Obtained));
                return sdk::setSetting(platform().settings(), "consent.status", "required");
            };
        }
        return setFields({{"consent.status", s == 0 ? "required" : "notRequired"}});
    });
    runner.addCommand("consent form available", [](ScenarioArgs& a) -> ScenarioAction {
        return setFields({{"consent.formAvailable", onOff(a.flag("on or off"))}});
    });
    runner.addCommand("consent answer", [](ScenarioArgs& a) -> ScenarioAction {
        std::size_t s = a.choice("an answer", {"consent", "refuse"});
        return setFields({{"consent.answer", s == 0 ? "consent" : "refuse"}});
    });
}

void addNetworkCommands(eng::ScenarioRunner& runner) {
    // Both the device (analytics, the remote switches) and the ad stand-ins go offline.
    if (!runner.hasCommand("internet"))
        runner.addCommand("internet", [](ScenarioArgs& a) -> ScenarioAction {
            bool on = a.flag("on or off");
            return [on](ScenarioContext& ctx) {
                platform().settings().reachable = on;
                auto& device = ctx.device();
                if (auto* r = dynamic_cast<eng::RecordingDevice*>(&device))
                    r->reachable = on;
                else if (auto* d = dynamic_cast<eng::DesktopDevice*>(&device))
                    d->reachable = on;
                return true;
            };
        });
    runner.addCommand("remote", [](ScenarioArgs& a) -> ScenarioAction {
        std::string key = a.word("a remote configuration key");
        std::string text = a.text("the value as a quoted text");
        return [key, text](ScenarioContext& ctx) {
            auto* recorder = recorderOr(ctx);
            if (recorder) recorder->remoteValues[key] = text;
            return recorder != nullptr;
        };
    });
}

void addExpectations(eng::ScenarioRunner& runner) {
    runner.addCommand("expect analytics", [](ScenarioArgs& a) -> ScenarioAction {
        bool none = a.optionalKeyword("none");
        auto words = splitWords(a.text("the words of an event, quoted"));
        return [none, words](ScenarioContext& ctx) {
            auto* recorder = recorderOr(ctx);
            if (!recorder) return false;
            const auto& sent = recorder->calls;
            bool found = false;
            for (auto& e : sent) found = found || matches(e, words);
            if (found != none) return true;
            std::string joined;
            for (auto& w : words) joined += (joined.empty() ? "" : " ") + w;
            std::string message = none ? "an analytics event matches \"" + joined + "\""
                                       : "no analytics event matches \"" + joined + "\"";
            message += "; sent: ";
            for (std::size_t i = 0; i < sent.size(); ++i)
                message += (i ? " | " : "") + sent[i].describe();
            return ctx.fail(message);
        };
    });
    for (const char* which : {"expect banner", "expect custom-banner"}) {
        const bool custom = std::string(which) == "expect custom-banner";
        runner.addCommand(which, [custom](ScenarioArgs& a) -> ScenarioAction {
            std::size_t want = a.choice("shown, hidden or none", {"shown", "hidden", "none"});
            return [custom, want](ScenarioContext& ctx) {
                std::size_t state = 2;
                for (auto& b : platform().mobileAdsStandIn().banners()) {
                    if ((b.size == sdk::AdSize::mediumRectangle()) != custom) continue;
                    state = b.visible ? 0 : 1;
                }
                static const char* const names[] = {"shown", "hidden", "none"};
                if (state == want) return true;
                return ctx.fail(std::string(custom ? "custom banner" : "banner") + " is " +
                                names[state] + ", expected " + names[want]);
            };
        });
    }
}

}  // namespace

void addServiceCommands(eng::ScenarioRunner& runner) {
    addAdCommands(runner);
    addConsentCommands(runner);
    addNetworkCommands(runner);
    addExpectations(runner);
}
