#include "services/scenario_commands.h"

#include <cctype>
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
    // The list is moved into the action because the parser's arguments are gone by the time it
    // runs. Fields are written in list order and the first refusal stops the loop, so fields
    // before it keep their new values and fields after it keep the old ones. The lambda leaves its
    // list unchanged, so running it again writes the same values.
    return [fields = std::move(fields)](ScenarioContext& ctx) {
        for (auto& [field, value] : fields) {
            std::string error;
            if (!sdk::setSetting(platform().settings(), field, value, &error))
                return ctx.fail(error);
        }
        return true;
    };
}

// Scripts say on or off, but setSetting is handed its switches as the words true and false; this
// is the one place that translates.
const char* onOff(bool on) {
    return on ? "true" : "false";
}

// The cast to unsigned char is needed because std::tolower is undefined for negative values, which
// a plain char can hold for bytes outside ASCII, such as those of UTF-8 text.
std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Words of `text` all found in one sent event's description, whatever their case: the
// descriptions write kinds in lower case ("progression started Level 3").
bool matches(const eng::RecordingAnalytics::Call& e, const std::vector<std::string>& words) {
    // The description is lowered once here and each word as it is looked up, so neither side's
    // case matters.
    const std::string d = lower(e.describe());
    // Words are looked for as substrings, in any order and not as whole words: "Level 3" also
    // matches a description holding "Level 30", because both "level" and "3" occur in it. Use the
    // exactly form of the command where that difference matters.
    for (auto& w : words)
        if (d.find(lower(w)) == std::string::npos) return false;
    // An empty word list ends up here too, so it matches every event.
    return true;
}

/// The ad formats as the commands name them, with the network and format the stand-ins record.
struct FormatName {
    // The views point at string literals, so a FormatName can be copied or referred to for the
    // whole run. Network and format are handed to AdActivity::count as they are and must equal the
    // recorded spelling, including the space in "App open".
    std::string_view word, network, format;
};
// formatArg lists these rows by position, so a new row also needs a new entry there, or scripts
// cannot name it.
constexpr FormatName kFormats[] = {
    {"banner", "MobileAds", "Banner"},
    {"interstitial", "MobileAds", "Interstitial"},
    {"rewarded", "MobileAds", "Rewarded"},
    {"appOpen", "MobileAds", "App open"},
    {"secondary-interstitial", "SecondaryAds", "Interstitial"},
    {"secondary-rewarded", "SecondaryAds", "Rewarded"},
};

// Turns the format word into its table row. The result refers to a static table, so an action may
// hold it by reference after parsing has ended.
const FormatName& formatArg(ScenarioArgs& a) {
    std::size_t f =
        a.choice("an ad format", {kFormats[0].word, kFormats[1].word, kFormats[2].word,
                                  kFormats[3].word, kFormats[4].word, kFormats[5].word});
    // An index outside the table falls back to the first row, so the reference returned is valid
    // whatever choice() gives back.
    return kFormats[f < std::size(kFormats) ? f : 0];
}

// The index of each name is compared with the numeric value of a banner's sdk::AdPosition, so the
// order must follow that enum: "center" is index 6 and stands for the position with value 6.
constexpr std::string_view kPositions[] = {"top",         "bottom",       "top-left", "top-right",
                                           "bottom-left", "bottom-right", "center"};

// Only a run that records its analytics (every scenario run) can play or check them.
eng::RecordingAnalytics* recorderOr(ScenarioContext& ctx) {
    // On null the failure is already reported through ctx, so callers only have to return false
    // and need no message of their own.
    auto* recorder = platform().analyticsRecorder();
    if (!recorder) ctx.fail("this run does not record its analytics");
    return recorder;
}

// Splits on any run of whitespace, so leading, trailing and doubled spaces yield no empty words,
// and blank text yields an empty list.
std::vector<std::string> splitWords(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

/// The newest live banner view of that kind (the custom one is the medium rectangle).
const sdk::BannerState* bannerView(bool custom) {
    const sdk::BannerState* found = nullptr;
    for (auto& b : platform().mobileAdsStandIn().banners())
        if ((b.size == sdk::AdSize::mediumRectangle()) == custom) found = &b;
    return found;
}

void addAdCommands(eng::ScenarioRunner& runner) {
    // The chosen word's index selects the setting, so both lists must stay in step: "rewarded" is
    // index 2 and picks "mobileAds.rewarded.fill".
    runner.addCommand("ads fill", [](ScenarioArgs& a) -> ScenarioAction {
        std::size_t f = a.choice("an ad format", {"banner", "interstitial", "rewarded", "appOpen",
                                                  "secondary-interstitial", "secondary-rewarded"});
        bool on = a.flag("on or off");
        static const char* const fields[] = {
            "mobileAds.banner.fill",          "mobileAds.interstitial.fill",
            "mobileAds.rewarded.fill",        "mobileAds.appOpen.fill",
            "secondaryAds.interstitial.fill", "secondaryAds.rewarded.fill"};
        // Guards the table lookup below; an index past its end gives an empty action instead of a
        // read outside the array.
        if (f >= std::size(fields)) return {};
        return setFields({{fields[f], onOff(on)}});
    });
    // One value goes to all six formats at once; there is no form of this command for a single
    // format.
    runner.addCommand("ads latency", [](ScenarioArgs& a) -> ScenarioAction {
        const std::string s = std::to_string(a.number("seconds"));
        return setFields({{"mobileAds.banner.latency", s},
                          {"mobileAds.interstitial.latency", s},
                          {"mobileAds.rewarded.latency", s},
                          {"mobileAds.appOpen.latency", s},
                          {"secondaryAds.interstitial.latency", s},
                          {"secondaryAds.rewarded.latency", s}});
    });
    // Banners are left out, so the indexes are one lower than in "ads fill": "rewarded" is 1 here
    // and 2 there. The setting names also differ by network, failToOpen for mobileAds and
    // failToShow for secondaryAds, so they cannot be built from the format word alone.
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
    // Read when the orchestrator starts the networks: off before then, it is never initialised.
    runner.addCommand("ads secondary supported", [](ScenarioArgs& a) -> ScenarioAction {
        return setFields({{"secondaryAds.supported", onOff(a.flag("on or off"))}});
    });
    runner.addCommand("ads user", [](ScenarioArgs& a) -> ScenarioAction {
        // Closing early and skipping are the same hand on the close button.
        std::size_t u = a.choice("what the user does", {"close-early", "watch", "skip"});
        // Only index 1, "watch", sets the field to true; "close-early" and "skip" both write
        // false.
        return setFields({{"user.watchToEnd", onOff(u == 1)}});
    });
    // ads resume before-closed|after-closed: the order of the game's return and the closed event
    runner.addCommand("ads resume", [](ScenarioArgs& a) -> ScenarioAction {
        bool first =
            a.choice("before-closed or after-closed", {"before-closed", "after-closed"}) == 0;
        return setFields({{"resumeBeforeClosed", onOff(first)}});
    });
}

void addConsentCommands(eng::ScenarioRunner& runner) {
    runner.addCommand("consent status", [](ScenarioArgs& a) -> ScenarioAction {
        std::size_t s = a.choice("a consent status", {"required", "not-required", "obtained"});
        if (s == 2) {
            // A decision on record from an earlier run, read again as a new run would read it.
            return [](ScenarioContext&) {
                platform().standInStore().setInt(sdk::ConsentStandIn::kStatusKey,
                                                 static_cast<int>(sdk::ConsentStatus::Obtained));
                platform().consentStandIn().readRecord();
                // The setting becomes "required" even though the record says obtained, so the two
                // are kept apart: the setting describes the user's situation and the record holds
                // the decision. No error string is passed, so a refusal here fails the line
                // without a reason.
                return sdk::setSetting(platform().settings(), "consent.status", "required");
            };
        }
        return setFields({{"consent.status", s == 0 ? "required" : "notRequired"}});
    });
    runner.addCommand("consent form available", [](ScenarioArgs& a) -> ScenarioAction {
        return setFields({{"consent.formAvailable", onOff(a.flag("on or off"))}});
    });
    // Counted from this line: "after 0" fails the very next load, "after 1" the one after it.
    runner.addCommand("consent form load-error", [](ScenarioArgs& a) -> ScenarioAction {
        // The keyword is tried before the text, because "off" would otherwise be left for text()
        // to read as the error message.
        if (a.optionalKeyword("off")) {
            return [](ScenarioContext&) {
                platform().settings().consent.formLoadErrorMessage.clear();
                return true;
            };
        }
        std::string text = a.text("the error text (or off)");
        int after = a.optionalKeyword("after") ? a.integer("a number of loads") : 0;
        // An empty message is exactly what "off" leaves in the settings, so accepting one would
        // make this line look like an error set-up while switching the error off.
        if (text.empty()) a.fail("expected an error text that is not empty");
        if (after < 0) a.fail("expected a number of loads of at least 0");
        return [text, after](ScenarioContext&) {
            auto& consent = platform().settings().consent;
            // The load count is read when the action runs, not when the line is parsed, which
            // makes "after" relative to this point of the script. With 3 loads already made,
            // "after 1" stores 4 in formLoadErrorAfter, and "after 0" stores 3.
            const std::uint64_t until = platform().consentStandIn().formLoads() + after;
            consent.formLoadErrorMessage = text;
            consent.formLoadErrorAfter = static_cast<unsigned>(until);
            return true;
        };
    });
    runner.addCommand("consent answer", [](ScenarioArgs& a) -> ScenarioAction {
        std::size_t s = a.choice("an answer", {"consent", "refuse"});
        return setFields({{"consent.answer", s == 0 ? "consent" : "refuse"}});
    });
    runner.addCommand("expect consent status", [](ScenarioArgs& a) -> ScenarioAction {
        // These names are indexed by the numeric value of sdk::ConsentStatus, so their order is
        // that of the enum and differs from the word order of the "consent status" command, where
        // "required" comes first.
        static constexpr std::string_view kNames[] = {"unknown", "not-required", "required",
                                                      "obtained"};
        std::size_t want =
            a.choice("a consent status", {kNames[0], kNames[1], kNames[2], kNames[3]});
        return [want](ScenarioContext& ctx) {
            auto got = static_cast<std::size_t>(platform().consentStandIn().consentStatus());
            if (got == want) return true;
            // A status beyond the table is printed as "?" instead of being used as an index; it
            // can never equal want, so it always ends in this failure.
            return ctx.fail("the consent status is " +
                            std::string(got < std::size(kNames) ? kNames[got] : "?") +
                            ", expected " + std::string(kNames[want]));
        };
    });
    runner.addCommand("expect consent choice", [](ScenarioArgs& a) -> ScenarioAction {
        std::size_t want = a.choice("an answer", {"consent", "refuse", "none"});
        return [want](ScenarioContext& ctx) {
            auto c = platform().consentStandIn().choice();
            // Maps the optional answer to the word order above: no answer is 2, Consent is 0 and
            // whatever other answer there is counts as 1, "refuse". The same index then picks the
            // name for the message.
            std::size_t got = !c ? 2 : *c == sdk::ConsentAnswer::Consent ? 0 : 1;
            static const char* const names[] = {"consent", "refuse", "none"};
            return got == want || ctx.fail(std::string("the consent choice on record is ") +
                                           names[got] + ", expected " + names[want]);
        };
    });
    runner.addCommand("expect consent form", [](ScenarioArgs& a) -> ScenarioAction {
        bool want = a.choice("shown or hidden", {"shown", "hidden"}) == 0;
        return [want](ScenarioContext& ctx) {
            bool got = platform().consentStandIn().formShowing();
            return got == want ||
                   ctx.fail(std::string("the consent form is ") + (got ? "shown" : "hidden"));
        };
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
            // Stores the value under the key and replaces an earlier one, so the last "remote"
            // line for a key counts. Nothing is sent from here; the value only waits in the
            // recorder.
            if (recorder) recorder->remoteValues[key] = text;
            return recorder != nullptr;
        };
    });
}

void addExpectations(eng::ScenarioRunner& runner) {
    // Checks all events recorded so far, not just those since the previous check, so an event from
    // early in the script still satisfies a later line, and it still breaks a later "none".
    runner.addCommand("expect analytics", [](ScenarioArgs& a) -> ScenarioAction {
        bool none = a.optionalKeyword("none");
        // exactly: the whole description, so that an empty parameter shows as two spaces
        bool exact = !none && a.optionalKeyword("exactly");
        const std::string text = a.text("the words of an event, quoted");
        // In exact mode the text stays one unsplit element, even when it is empty, so that spacing
        // counts and words[0] below always exists. "none" rules out exact mode, so a "none" check
        // always uses the loose word match.
        auto words = exact ? std::vector<std::string>{text} : splitWords(text);
        return [none, exact, words](ScenarioContext& ctx) {
            auto* recorder = recorderOr(ctx);
            if (!recorder) return false;
            const auto& sent = recorder->calls;
            bool found = false;
            for (auto& e : sent)
                found = found || (exact ? e.describe() == words[0] : matches(e, words));
            // One comparison covers both forms: an event found without "none" passes, and so does
            // no event found with "none". The other two combinations go on to build the message,
            // which lists every event sent.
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
    // expect ad requests|views FORMAT N
    for (bool views : {false, true}) {
        // The two commands differ only in which list of the ad activity they count, loads for
        // requests and views for ads shown, so one parser is registered twice with views captured
        // by value. The count has to match exactly; more than expected also fails.
        runner.addCommand(
            views ? "expect ad views" : "expect ad requests",
            [views](ScenarioArgs& a) -> ScenarioAction {
                const FormatName& f = formatArg(a);
                int want = a.integer("a count");
                return [views, &f, want](ScenarioContext& ctx) {
                    const sdk::AdActivity& act = platform().adScreen().activity();
                    int n = views ? act.count(act.views, f.network, f.format)
                                  : act.count(act.loads, f.network, f.format);
                    return n == want ||
                           ctx.fail(std::to_string(n) + " " + std::string(f.word) +
                                    (views ? " ads were shown" : " loads were requested") +
                                    ", expected " + std::to_string(want));
                };
            });
    }
    runner.addCommand("expect ad initialize", [](ScenarioArgs& a) -> ScenarioAction {
        bool secondary = a.choice("the network", {"primary", "secondary"}) == 1;
        int want = a.integer("a number of initialise calls");
        return [secondary, want](ScenarioContext& ctx) {
            int n = secondary ? platform().adScreen().activity().secondaryInitializeCalls
                              : platform().mobileAdsStandIn().initializeCalls();
            return n == want || ctx.fail(std::string(secondary ? "the secondary" : "the primary") +
                                         " network was initialised " + std::to_string(n) +
                                         " times, expected " + std::to_string(want));
        };
    });
    runner.addCommand("expect analytics requests", [](ScenarioArgs& a) -> ScenarioAction {
        bool config = a.choice("what was requested", {"config", "initialize"}) == 0;
        int want = a.integer("a count");
        return [config, want](ScenarioContext& ctx) {
            auto* recorder = recorderOr(ctx);
            if (!recorder) return false;
            int n = config ? recorder->configRequests : recorder->initializeRequests;
            return n == want ||
                   ctx.fail(std::string("the analytics service got ") + std::to_string(n) +
                            (config ? " configuration" : " initialise") + " requests, expected " +
                            std::to_string(want));
        };
    });
    // Registers four commands for each banner kind: the state check under the plain name, and
    // count, size and position under that name plus a suffix. The kind is captured as a bool,
    // because the actions run long after this loop has ended.
    for (const char* which : {"expect banner", "expect custom-banner"}) {
        const bool custom = std::string(which) == "expect custom-banner";
        runner.addCommand(which, [custom](ScenarioArgs& a) -> ScenarioAction {
            std::size_t want = a.choice("shown, hidden or none", {"shown", "hidden", "none"});
            return [custom, want](ScenarioContext& ctx) {
                // Starts at 2, "none", and stays there if no view of the kind exists. Otherwise
                // the last matching view decides, as in bannerView: with a visible view followed
                // by a hidden one the result is 1, "hidden".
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
        // expect banner count N: live views of that kind, so that a replaced view is seen gone
        runner.addCommand(
            std::string(which) + " count", [custom](ScenarioArgs& a) -> ScenarioAction {
                int want = a.integer("a number of banner views");
                return [custom, want](ScenarioContext& ctx) {
                    // Hidden views are counted as well, since only the size is tested here and not
                    // visibility.
                    int n = 0;
                    for (auto& b : platform().mobileAdsStandIn().banners())
                        n += (b.size == sdk::AdSize::mediumRectangle()) == custom ? 1 : 0;
                    return n == want ||
                           ctx.fail(std::to_string(n) + (custom ? " custom banner" : " banner") +
                                    " views are live, expected " + std::to_string(want));
                };
            });
        // expect banner size W|full H, expect banner position NAME
        runner.addCommand(
            std::string(which) + " size", [custom](ScenarioArgs& a) -> ScenarioAction {
                // The word "full" is stored as AdSize::kFullWidth, the same marker the view's own
                // width holds, so the check is a plain comparison with no screen width involved.
                // Height has no such word and must be a number.
                int w = a.optionalKeyword("full") ? sdk::AdSize::kFullWidth
                                                  : a.integer("a width in dp or full");
                int h = a.integer("a height in dp");
                return [custom, w, h](ScenarioContext& ctx) {
                    const sdk::BannerState* b = bannerView(custom);
                    if (!b)
                        return ctx.fail(std::string(custom ? "no custom banner" : "no banner") +
                                        " view");
                    // Turns the marker back into "full", so that a failure reads in the words of
                    // the script and not as the marker's raw number.
                    auto show = [](int v) {
                        return v == sdk::AdSize::kFullWidth ? std::string("full")
                                                            : std::to_string(v);
                    };
                    return (b->size.width == w && b->size.height == h) ||
                           ctx.fail("the view is " + show(b->size.width) + " x " +
                                    std::to_string(b->size.height) + ", expected " + show(w) +
                                    " x " + std::to_string(h));
                };
            });
        runner.addCommand(
            std::string(which) + " position", [custom](ScenarioArgs& a) -> ScenarioAction {
                std::size_t want = a.choice(
                    "a position", {kPositions[0], kPositions[1], kPositions[2], kPositions[3],
                                   kPositions[4], kPositions[5], kPositions[6]});
                return [custom, want](ScenarioContext& ctx) {
                    const sdk::BannerState* b = bannerView(custom);
                    if (!b)
                        return ctx.fail(std::string(custom ? "no custom banner" : "no banner") +
                                        " view");
                    // Relies on kPositions following the enum's order. A value past the table
                    // fails the check and is shown as "?".
                    auto got = static_cast<std::size_t>(b->position);
                    return got == want ||
                           ctx.fail(
                               "the view is at " +
                               std::string(got < std::size(kPositions) ? kPositions[got] : "?") +
                               ", expected " + std::string(kPositions[want]));
                };
            });
    }
}

}  // namespace

// Must run after any other code that registers its own "internet" command on this runner:
// addNetworkCommands keeps an existing one, but it only looks once, during this call.
void addServiceCommands(eng::ScenarioRunner& runner) {
    addAdCommands(runner);
    addConsentCommands(runner);
    addNetworkCommands(runner);
    addExpectations(runner);
}
