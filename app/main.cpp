// schoolgame: the game's executable. Headless it plays a scenario or runs frames with the log on
// the console; otherwise it opens the window player.
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <filesystem>

#include "app/autoplay.h"
#include "app/autoplay_screen.h"
#include "app/scenes.h"
#include "content/testbed.h"
#include "engine/base/log.h"
#include "engine/prefs/prefs.h"
#include "engine/runtime/device.h"
#include "engine/runtime/runtime.h"
#include "engine/scenario/recorder.h"
#include "engine/scenario/scenario.h"
#include "engine/world/world.h"
#include "missions/mission_data.h"
#include "sdk/analytics/collector_address.h"
#include "services/platform_services.h"
#ifdef SCHOOL_WITH_WINDOW
#include "engine/player/main_loop.h"
#include "engine/player/player.h"
#include "sdk/desktop/overlays.h"
#endif

namespace {

// The value the usage text promises for bad options. It is also returned for an unknown scene, an
// unreadable settings file and a missing display.
constexpr int kBadOptions = 2;

// Optional fields keep "not given" apart from a real value: --frames 0 runs no frames, while
// leaving it out runs ten seconds of them. For the plain strings, empty means not given.
struct Options {
    bool headless = false;
    bool help = false;
    std::string scenario;  ///< "-" is standard input
    std::optional<int> sceneIndex;
    std::string sceneName;
    int fps = 60;
    std::optional<std::string> prefsPath;
    std::optional<std::uint64_t> seed;
    std::optional<long> frames;
    std::string screenshot;
    double after = 1.0;
    double runSeconds = 0;
    bool hidden = false;
    std::string adsSettings;
    bool autoplay = false;
    std::string record;  ///< window: the scenario file the session is recorded into
    std::string missions;
};

// Keep this in step with parseOptions() and with the exit codes the run functions return.
constexpr std::string_view kUsage =
    "usage: schoolgame [options]\n"
    "  --headless          run without a window\n"
    "  --scenario FILE     play a scenario script (\"-\" reads standard input)\n"
    "  --scene INDEX|NAME  scene to start at (default: build index 0)\n"
    "  --fps N             frames per second of game time (default 60)\n"
    "  --prefs PATH        preference store file (default: the user's store; for a scenario a\n"
    "                      fresh store in memory)\n"
    "  --seed N            seed of the game's random numbers\n"
    "  --frames N          headless without a scenario: run N frames and exit (default: until\n"
    "                      the game quits or 10 seconds of frames)\n"
    "  --screenshot FILE   window: write a PNG of the window after --after seconds and exit\n"
    "  --after SECONDS     when to take the screenshot (default 1)\n"
    "  --run-seconds S     window: close after S seconds of real time\n"
    "  --hidden            window: open it hidden (tests)\n"
    "  --ads-settings FILE behaviour of the ad, consent and analytics stand-ins (JSON)\n"
    "  --autoplay          a bot plays the whole game from a fresh store (in memory unless\n"
    "                      --prefs): boot screen, menu, every mission, the game-completed\n"
    "                      screen; one line per mission; exit 0 when completed, 1 when stuck\n"
    "                      (no progress for 120 s of game time); --seed N varies its choices\n"
    "  --record FILE       window: write the session as a scenario that replays it headless\n"
    "                      (the frame times, the seed, the preferences, each input at its\n"
    "                      frame); analytics are recorded in memory as in a scenario\n"
    "  --missions FILE     the mission book the school is built from (default\n"
    "                      data/missions.json)\n"
    "  --help              show this text\n"
    "exit codes: 0 passed, 1 a scenario step failed (autoplay: stuck), 2 bad options, 3 the\n"
    "scenario could not be read or parsed\n";

// Accepts a number only if it uses up the whole string and lies in lo..hi: "12x" stops at the x
// and fails, and so does an empty string. On failure out is left as it was.
bool parseWhole(std::string_view s, long long lo, long long hi, long long& out) {
    if (s.empty()) return false;
    std::string buf(s);
    // strtoll sets errno on overflow but does not clear it on success, so an old value would make
    // a good number look bad.
    errno = 0;
    char* end = nullptr;
    long long v = std::strtoll(buf.c_str(), &end, 10);
    if (errno != 0 || end != buf.c_str() + buf.size() || v < lo || v > hi) return false;
    out = v;
    return true;
}

/// Reads the command line; false with a message on the first bad option.
bool parseOptions(int argc, char** argv, Options& o, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        std::string_view a = argv[i];
        // Takes the next argument as the option's value and moves i past it, so the loop does not
        // read it as an option. The value may begin with a dash, which lets "--scenario -" name
        // standard input.
        auto value = [&](std::string_view& v) {
            if (i + 1 >= argc) {
                error = "option " + std::string(a) + " needs a value";
                return false;
            }
            v = argv[++i];
            return true;
        };
        std::string_view v;
        long long n = 0;
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--scenario") {
            if (!value(v)) return false;
            o.scenario = v;
        } else if (a == "--scene") {
            if (!value(v)) return false;
            // An empty name could not be told from no --scene at all.
            if (v.empty()) {
                error = "--scene needs a build index or a scene name";
                return false;
            }
            // Text that is a whole number in range is a build index, and everything else is a
            // name: "10" sets sceneIndex, "Demo" sets sceneName.
            if (parseWhole(v, 0, 100000, n))
                o.sceneIndex = static_cast<int>(n);
            else
                o.sceneName = v;
        } else if (a == "--fps") {
            if (!value(v)) return false;
            // The lower bound of 1 matters, because the run functions divide by fps to get the
            // frame time.
            if (!parseWhole(v, 1, 1000, n)) {
                error = "--fps needs a whole number from 1 to 1000, not \"" + std::string(v) + "\"";
                return false;
            }
            o.fps = static_cast<int>(n);
        } else if (a == "--prefs") {
            if (!value(v)) return false;
            o.prefsPath = std::string(v);
        } else if (a == "--seed") {
            if (!value(v)) return false;
            // parseWhole() works in signed numbers, so seeds stop at INT64_MAX although the field
            // is unsigned.
            if (!parseWhole(v, 0, INT64_MAX, n)) {
                error = "--seed needs a whole number, not \"" + std::string(v) + "\"";
                return false;
            }
            o.seed = static_cast<std::uint64_t>(n);
        } else if (a == "--frames") {
            if (!value(v)) return false;
            // The upper limit fits a 32-bit long, so the cast below loses nothing on platforms
            // where long is that short.
            if (!parseWhole(v, 0, 100000000, n)) {
                error =
                    "--frames needs a whole number of at least 0, not \"" + std::string(v) + "\"";
                return false;
            }
            o.frames = static_cast<long>(n);
        } else if (a == "--screenshot") {
            if (!value(v)) return false;
            o.screenshot = v;
        } else if (a == "--after" || a == "--run-seconds") {
            if (!value(v)) return false;
            char* end = nullptr;
            std::string buf(v);
            double d = std::strtod(buf.c_str(), &end);
            // Written as !(d >= 0) so that NaN is refused along with negative numbers. The upper
            // limit also refuses infinity.
            if (end != buf.c_str() + buf.size() || !(d >= 0) || d > 1e6) {
                error = std::string(a) + " needs a number of seconds, not \"" + buf + "\"";
                return false;
            }
            (a == "--after" ? o.after : o.runSeconds) = d;
        } else if (a == "--hidden") {
            o.hidden = true;
        } else if (a == "--ads-settings") {
            if (!value(v)) return false;
            o.adsSettings = v;
        } else if (a == "--autoplay") {
            o.autoplay = true;
        } else if (a == "--record") {
            if (!value(v)) return false;
            o.record = v;
        } else if (a == "--missions") {
            if (!value(v)) return false;
            o.missions = v;
        } else {
            error = "unknown option \"" + std::string(a) + "\"";
            return false;
        }
    }
    // Combinations are checked after the loop, so the order of the options does not matter.
    // o.frames tests whether the option was given, so --frames 0 counts as well.
    if (o.autoplay && (!o.scenario.empty() || o.frames)) {
        error = "--autoplay plays on its own: not with --scenario or --frames";
        return false;
    }
    if (!o.record.empty() && (o.headless || o.autoplay || !o.scenario.empty())) {
        error =
            "--record records a player in the window: not with --headless, --scenario or "
            "--autoplay";
        return false;
    }
    if (o.frames && !o.scenario.empty()) {
        error = "--frames and --scenario do not go together (the scenario says how long to run)";
        return false;
    }
    return true;
}

// The regular-file test comes first because opening a directory can succeed on some platforms. The
// error code form keeps a bad path from throwing.
bool readableFile(const std::string& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec) && std::ifstream(path).good();
}

// The path of a store on disk. installPrefs() may choose a store in memory instead, so ask only
// where a file is meant.
std::string prefsPathFor(const Options& o) {
    return o.prefsPath ? *o.prefsPath : eng::PrefStore::defaultPath();
}

/// Whether --scene names a scene of the build table; says why not on standard error.
bool sceneExists(const eng::Runtime& rt, const Options& o) {
    // Needs the build table, so registerScenes() must have run. With no --scene both tests are
    // passed over and the answer is true.
    if (!o.sceneName.empty() && rt.buildIndexOf(o.sceneName) < 0) {
        std::cerr << "schoolgame: no scene named \"" << o.sceneName << "\"\n";
        return false;
    }
    if (o.sceneIndex && !rt.hasBuildIndex(*o.sceneIndex)) {
        std::cerr << "schoolgame: no scene with build index " << *o.sceneIndex << "\n";
        return false;
    }
    return true;
}

/// The process-wide services go before main returns, whatever the way out: the analytics
/// sender must not outlive what static destruction takes away.
struct ServicesShutdown {
    // Installing null drops the current services. The object must therefore be created before
    // whatever uses them, so that it is destroyed after.
    ~ServicesShutdown() { installPlatform(nullptr); }
};

// An explicit --prefs wins even for a scenario or the bot, which then keep their state in that
// file between runs. A recorded session is not among the in-memory cases: it plays on the user's
// store.
void installPrefs(const Options& o) {
    // Scenarios start from an empty store unless told otherwise, so every run plays the same.
    if (o.prefsPath)
        eng::setPrefs(eng::PrefStore::open(*o.prefsPath));
    else if (!o.scenario.empty() || o.autoplay)
        eng::setPrefs(eng::PrefStore::inMemory());
    else
        eng::setPrefs(eng::PrefStore::open(eng::PrefStore::defaultPath()));
}

// The game's own commands are registered before the file is loaded, so they are in place whenever
// the script names them. The exit code is the runner's own.
int playScenario(eng::Runtime& rt, const Options& o) {
    eng::ScenarioRunner runner(rt, std::cout);
    runner.setFps(o.fps);
    if (o.sceneIndex) runner.setStartScene(*o.sceneIndex);
    if (!o.sceneName.empty()) runner.setStartScene(o.sceneName);
    registerScenarioCommands(runner);
    runner.loadFile(o.scenario);
    return runner.run().exitCode;
}

int runFrames(eng::Runtime& rt, const Options& o) {
    auto console = std::make_shared<eng::ConsoleLogSink>();
    eng::log::addSink(console);
    if (!o.sceneName.empty())
        rt.loadScene(o.sceneName);  // taken by the first frame
    else
        rt.loadSceneNow(o.sceneIndex.value_or(0));
    // Ten seconds of game time at the chosen rate: 600 frames at 60 fps, 300 at 30.
    const long limit = o.frames ? *o.frames : 10L * o.fps;
    const double dt = 1.0 / o.fps;
    long n = 0;
    // The quit request is tested before each frame, so n counts the frames that really ran and the
    // one that asked to quit is included.
    for (; n < limit && !rt.quitRequested(); ++n) rt.frame(dt);
    std::cout << "ran " << n << " frames" << (rt.quitRequested() ? " (quit requested)" : "")
              << "\n";
    eng::log::removeSink(console);
    return 0;
}

/// The ad, consent and analytics stand-ins. A scenario records its analytics in memory so every
/// run plays the same and its checks can read them; the game queues them beside the preference
/// store.
void installServices(const Options& o) {
    // Everything in po has to be filled in before installPlatform(), because it is moved into the
    // services there.
    PlatformOptions po;
    if (!o.scenario.empty() || !o.record.empty()) {
        // A recorded session runs its services as its replay will.
        po.analytics = std::make_unique<eng::RecordingAnalytics>();
    } else if (!o.autoplay && !(o.headless && !o.prefsPath)) {
        // Reached by a window run, whose queue lies beside the user's store or the --prefs file,
        // and by a headless frame run with --prefs. A headless run without --prefs leaves no
        // analytics file behind.
        std::filesystem::path prefs = prefsPathFor(o);
        po = PlatformOptions::fromEnvironment((prefs.parent_path() / "analytics.sqlite").string());
    }
    // Only a queueing run reads the address (and reports it); elsewhere a bad one is said here.
    const std::string collector = PlatformOptions::fromEnvironment("").collectorAddress;
    // An empty queue path marks a run that does not queue. There the address is parsed only to
    // report a mistake in it, and the run goes on.
    std::string error;
    if (po.analyticsQueuePath.empty() && !collector.empty() &&
        !eng::parseCollectorAddress(collector, error))
        eng::log::error("SCHOOLGAME_COLLECTOR: " + error + "; ignored");
    // The stand-ins keep their own state beside a preference file, in memory beside a store
    // in memory.
    if (eng::prefs().persistent())
        po.standInStorePath =
            (std::filesystem::path(eng::prefs().path()).parent_path() / "sdk_standins.sqlite")
                .string();
    installPlatform(std::make_unique<PlatformServices>(std::move(po)));
    if (!o.adsSettings.empty()) loadStandInSettings(o.adsSettings);
}

/// Only the game's errors: the bot's own lines are the transcript of a play-through.
class ErrorsToConsole final : public eng::LogSink {
  public:
    void write(const eng::LogLine& line) override {
        if (line.level == eng::LogLevel::Error) std::cout << "error: " << line.text << "\n";
    }
};

/// The bot plays from the boot screen at the frame rate, errors on the console.
int autoplayHeadless(eng::Runtime& rt, const Options& o) {
    // Both presenters live in this local object, so they are taken out of the services again
    // below. Otherwise the services would keep pointers into a dead stack frame.
    HeadlessAutoplayScreen screen;
    platform().adScreen().setPresenter(&screen.adPresenter());
    platform().consentStandIn().setPresenter(&screen.formPresenter());
    auto console = std::make_shared<ErrorsToConsole>();
    eng::log::addSink(console);
    // Without --seed the bot's choices start from 0, so repeated runs choose from the same
    // sequence.
    Autoplay bot(rt, screen, std::cout, o.seed.value_or(0));
    const auto wallStart = std::chrono::steady_clock::now();
    rt.loadSceneNow(0);
    const double dt = 1.0 / o.fps;
    // The bot acts first, then the game runs its frame, then the ad's countdown moves. An ad
    // presented during rt.frame() therefore already counts that frame: at 4 fps a 0.5 s ad reaches
    // its end on the second tick.
    while (!bot.done() && !rt.quitRequested()) {
        bot.beforeFrame(dt);
        rt.frame(dt);
        screen.tick(dt);
    }
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    std::printf("autoplay: %.1f s of game time in %.1f s of wall time\n", bot.gameTime(), wall);
    eng::log::removeSink(console);
    // Done before any return below, while the screen is still alive.
    platform().adScreen().setPresenter(nullptr);
    platform().consentStandIn().setPresenter(nullptr);
    // The loop also ends when the game quits by itself. Without a finished play-through that is a
    // failure, whatever the bot's own code would say.
    if (!bot.done()) {
        std::cout << "autoplay: the game quit before it was completed\n";
        return 1;
    }
    return bot.exitCode();
}

/// Preferences and services, with what goes wrong on the way shown on the console.
void installAll(const Options& o) {
    // This sink serves the setup only. runFrames() and WindowedGame add their own console sinks,
    // so leaving it in would print their lines twice.
    auto console = std::make_shared<eng::ConsoleLogSink>(false);
    eng::log::addSink(console);
    // Preferences go first, because installServices() asks the installed store whether it is on
    // disk and where.
    installPrefs(o);
    installServices(o);
    eng::log::removeSink(console);
}

// The runtime and the world are locals here, so each way out detaches the services before
// returning and they never hold a runtime that is gone.
int runHeadless(const Options& o) {
    installAll(o);
    eng::Runtime rt;
    eng::World world(rt);
    platform().attach(rt);
    // Seeded before a scene is registered or loaded, so that the first numbers a scene draws
    // already follow the seed.
    if (o.seed) rt.random().seed(*o.seed);
    registerScenes(rt);
    if (!sceneExists(rt, o)) {
        platform().detach();
        return kBadOptions;
    }
    // The bot is tested first, and parseOptions() has already refused it together with a scenario
    // or a frame count.
    int code = o.autoplay           ? autoplayHeadless(rt, o)
               : o.scenario.empty() ? runFrames(rt, o)
                                    : playScenario(rt, o);
    platform().detach();
    return code;
}

#ifdef SCHOOL_WITH_WINDOW
/// The overlays' buttons, pressed where the last frame drew them.
class WindowAutoplayScreen final : public AutoplayScreen {
  public:
    // Holds references only. In WindowedGame the overlays are declared before this screen, so they
    // outlive it.
    WindowAutoplayScreen(sdk::AdOverlay& ad, sdk::ConsentOverlay& form, sdk::AdScreen& screen)
        : ad_(ad), form_(form), screen_(screen) {}
    bool adShowing() const override { return ad_.modal(); }
    // The length comes from the ad screen's current ad, while whether an ad is showing comes from
    // the overlay.
    double adLength() const override { return screen_.current().lengthSeconds; }
    void closeAd() override { press(ad_, ad_.closeButton()); }
    bool consentShowing() const override { return form_.modal(); }
    void answerConsent() override { press(form_, form_.consentButton()); }

  private:
    // Presses the middle of the button: a rectangle at x 100, 40 wide, and y 20, 10 high, is
    // pressed at (120, 25).
    static void press(eng::Overlay& o, const eng::Rect& r) {
        o.press(r.x + r.w * 0.5f, r.y + r.h * 0.5f);
    }
    sdk::AdOverlay& ad_;
    sdk::ConsentOverlay& form_;
    sdk::AdScreen& screen_;
};

// Everything the windowed game keeps alive while its frames run, so a browser page can run
// them after main has returned.
struct WindowedGame {
    // Members are destroyed in reverse order, so the order of these declarations is a rule to
    // keep: what uses another member must stand below it.
    ServicesShutdown shutdown;  // last out: the services outlive everything that uses them
    std::shared_ptr<eng::ConsoleLogSink> console = std::make_shared<eng::ConsoleLogSink>();
    eng::Runtime rt;
    eng::World world{rt};
    eng::DesktopDevice device;
    // Reads platform() while the members are being built, so the services must be installed before
    // a WindowedGame is made. runWindowed() sees to that with installAll().
    sdk::BannerOverlay banners{platform().mobileAdsStandIn()};
    sdk::AdOverlay ad;
    sdk::ConsentOverlay consentForm;
    eng::Player player{rt};
    std::unique_ptr<WindowAutoplayScreen> autoplayScreen;
    std::unique_ptr<Autoplay> bot;
    std::optional<eng::ScenarioRecorder> recorder;
    // A constructor cannot return a result, so an unknown scene is reported here. The caller must
    // look at it before starting the player.
    bool sceneFound = false;

    explicit WindowedGame(const Options& o) {
        eng::log::addSink(console);
        rt.setDevice(&device);
        PlatformServices& services = platform();
        services.attach(rt);
        if (o.seed) rt.random().seed(*o.seed);
        registerScenes(rt);
        sceneFound = sceneExists(rt, o);
        // Stops before a presenter, overlay or scene is set up. The destructor still runs in full
        // and copes with a game built only this far.
        if (!sceneFound) return;
        // The stand-ins show their ads and forms over the game.
        services.adScreen().setPresenter(&ad);
        services.consentStandIn().setPresenter(&consentForm);
        player.addOverlay(&banners);
        player.addOverlay(&ad);
        player.addOverlay(&consentForm);
        // Before the first scene: its music starts on awake.
        player.openSound();
        // The recording starts from the preferences as they are before the scene starts.
        if (!o.record.empty()) {
            // If the file cannot be written, the error is logged, the recorder is dropped and the
            // session goes on without a recording.
            recorder.emplace(rt, o.record);
            if (!recorder->ok()) {
                eng::log::error("--record: cannot write " + o.record);
                recorder.reset();
            } else {
                // The recording stores the start scene as a build index, so a name is looked up;
                // sceneExists() has already made sure it is there. Without --seed the generator's
                // default seed is written down.
                recorder->begin(
                    o.fps, o.seed.value_or(eng::Random::kDefaultSeed),
                    o.sceneName.empty() ? o.sceneIndex.value_or(0) : rt.buildIndexOf(o.sceneName));
            }
        }
        // The bot starts at build index 0, the boot screen, and --scene has no effect on it.
        if (o.autoplay) {
            rt.loadSceneNow(0);
            autoplayScreen =
                std::make_unique<WindowAutoplayScreen>(ad, consentForm, services.adScreen());
            bot = std::make_unique<Autoplay>(rt, *autoplayScreen, std::cout, o.seed.value_or(0));
        } else if (!o.sceneName.empty()) {
            rt.loadSceneNow(o.sceneName);
        } else {
            rt.loadSceneNow(o.sceneIndex.value_or(0));
        }
    }
    ~WindowedGame() {
        // The bot refers to the runtime and to its screen, so it goes before either is taken down.
        bot.reset();
        // Closing the window may end the run without a quit request. Asking for it here, before
        // the services are detached, lets the game's quit handling still reach them.
        if (!rt.quitRequested()) rt.quit();
        PlatformServices& services = platform();
        // The overlays are members and die after this body, so the services must let go of them
        // now.
        services.adScreen().setPresenter(nullptr);
        services.consentStandIn().setPresenter(nullptr);
        services.detach();
        eng::log::removeSink(console);
    }
};

int runWindowed(const Options& o) {
    installAll(o);
    // Shared because the two callbacks given to the main loop below own the game, which may have
    // to outlive this function.
    auto game = std::make_shared<WindowedGame>(o);
    if (!game->sceneFound) return kBadOptions;
    eng::PlayerOptions po;
    po.screenshotPath = o.screenshot;
    po.screenshotAfter = o.after;
    po.runSeconds = o.runSeconds;
    po.hidden = o.hidden;
    po.makeFreeCamera = [](eng::Runtime& r) {
        return &buildFreeFlyCamera(r, "InspectorFreeCamera");
    };
    // Stays empty when there is neither a bot nor a recorder. parseOptions() refuses the two
    // together, so one branch is enough.
    std::function<void(double)> everyFrame;
    if (game->bot) {
        // Captures a plain pointer because the callback is handed to the game's own player: a
        // shared pointer there would make the game own itself and never be destroyed.
        everyFrame = [game = game.get(), shownFor = 0.0](double dt) mutable {
            game->bot->beforeFrame(dt);
            // The last screen stays up a moment for whoever watches.
            if (game->bot->done() && (shownFor += dt) > 3) game->rt.quit();
        };
    } else if (game->recorder) {
        // Passes each frame's time to the recorder, which needs it to replay the session at the
        // same pace.
        everyFrame = [game = game.get()](double dt) { game->recorder->frame(dt); };
    }
    // A failed start does not return here. It makes the first step report false, so the loop ends
    // and finish() still gives the exit code.
    const bool started = game->player.start(po, std::move(everyFrame));
    return eng::runMainLoop([game, started] { return started && game->player.step(); },
                            [game] {
                                // The player finishes before the recording is closed. The bot's
                                // result replaces only a code of 0, so a player error is kept, and
                                // a window closed before the bot was done gives 1.
                                int code = game->player.finish();
                                if (game->recorder) game->recorder->end();
                                if (code == 0 && game->bot)
                                    code = game->bot->done() ? game->bot->exitCode() : 1;
                                return code;
                            });
}
#endif

}  // namespace

int main(int argc, char** argv) {
    Options o;
    std::string error;
    // A bad command line prints the message and the usage on standard error, while --help prints
    // the usage on standard output and exits with 0.
    if (!parseOptions(argc, argv, o, error)) {
        std::cerr << "schoolgame: " << error << "\n" << kUsage;
        return kBadOptions;
    }
    if (o.help) {
        std::cout << kUsage;
        return 0;
    }
    // Set before either run function registers the scenes, so the school is built from the chosen
    // book.
    if (!o.missions.empty()) setMissionBookPath(o.missions);
    // Tested up front, so that a wrong path ends with the bad-options code before a store is
    // opened or a service installed.
    if (!o.adsSettings.empty() && !readableFile(o.adsSettings)) {
        std::cerr << "schoolgame: --ads-settings: cannot read \"" << o.adsSettings << "\"\n";
        return kBadOptions;
    }
#ifdef SCHOOL_WITH_WINDOW
    if (!o.headless && !eng::displayAvailable()) {
        std::cerr << "schoolgame: no display to open a window on (DISPLAY is not set); run "
                     "without a window with --headless, e.g. schoolgame --headless --frames 600 "
                     "or schoolgame --headless --scenario FILE\n";
        return kBadOptions;
    }
    // Returns before the guard below is made, because WindowedGame carries a ServicesShutdown of
    // its own.
    if (!o.headless) return runWindowed(o);
#endif
    // Lives in main so that it is destroyed after the runtime and world inside runHeadless().
    ServicesShutdown shutdown;
#ifndef SCHOOL_WITH_WINDOW
    if (!o.headless) std::cerr << "schoolgame: built without the window player; running headless\n";
#endif
    return runHeadless(o);
}
