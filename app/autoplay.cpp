/*
 * Plays the game one decision per frame: beforeFrame looks at what is on screen, sets the stick
 * axes or clicks a button, and records the choice in doing_ for the trace and the stuck message.
 * Overlays come first, then playSchool while a level is loaded, then the main menu. Clicks that
 * need a reaction time go through clickWhenReady, which keeps a single pending click in offered_,
 * and walking goes through walkTo, which keeps its unstuck timers between calls. noteProgress then
 * compares a text summary of the game with the last one, and the run ends when that summary stays
 * unchanged too long or when the menu returns after the game was completed.
 */
#include "app/autoplay.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ostream>

#include "core/level_manager.h"
#include "core/prefs_keys.h"
#include "dialogue/talking_handler.h"
#include "engine/prefs/prefs.h"
#include "engine/runtime/media.h"
#include "engine/runtime/runtime.h"
#include "engine/runtime/ui.h"
#include "engine/world/world.h"
#include "frontend/main_menu.h"
#include "interactions/character_manager.h"
#include "missions/location_marker.h"
#include "missions/mission_handler.h"
#include "missions/mission_manager.h"
#include "missions/step_handler.h"
#include "thirdperson/controller.h"

using eng::GameObject;
using eng::Vec3;

namespace {

bool shown(const GameObject* o) {
    return o && o->activeInHierarchy();
}

bool offered(const eng::Button* b) {
    return b && b->interactable && b->isActiveAndEnabled() && b->gameObject().activeInHierarchy();
}

// Distances and directions are taken on the ground plane, so a marker above or below the player's
// origin does not look farther away.
Vec3 flat(Vec3 v) {
    return {v.x, 0, v.z};
}

std::string seconds1(double s) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f", s);
    return buf;
}

}  // namespace

Autoplay::Autoplay(eng::Runtime& rt, AutoplayScreen& screen, std::ostream& out, std::uint64_t seed)
    : rt_(rt),
      screen_(screen),
      out_(out),
      random_(seed),
      trace_(std::getenv("SCHOOLGAME_AUTOPLAY_TRACE") != nullptr) {
    // Replaces the header's default of 0.3, so the first click also depends on the seed.
    reaction_ = random_.range(0.15f, 0.5f);
}

void Autoplay::beforeFrame(double seconds) {
    if (done_) return;
    time_ += seconds;
    frame_ = seconds;
    sinceStart_ += seconds;
    // The look drag lasts a frame unless the bot keeps dragging.
    rt_.input().setAxis("Mouse X", 0);
    rt_.input().setAxis("Mouse Y", 0);
    // Read on the first frame, before playSchool or noteProgress can ask currentStepData for a
    // step.
    if (!bookRead_) {
        bookRead_ = true;
        book_ = loadMissionBook(defaultMissionBookPath());
    }

    if (screen_.consentShowing()) {
        doing_ = "answering the consent form";
        stopWalking();
        // The form has no eng::Button here, so the null button makes clickWhenReady only time the
        // reaction, and the screen object does the pressing.
        if (clickWhenReady(nullptr, "consent")) screen_.answerConsent();
    } else if (screen_.adShowing()) {
        doing_ = "watching an ad";
        stopWalking();
        // Counted over consecutive ad frames and reset once no ad is up. An ad of 5 s is closed on
        // the first frame where the sum reaches 5.25 s.
        adShownFor_ += seconds;
        // Watched to the end, so a rewarded ad earns its reward.
        if (adShownFor_ >= screen_.adLength() + 0.25) {
            screen_.closeAd();
            adShownFor_ = 0;
        }
    } else {
        adShownFor_ = 0;
        if (LevelManager::instance) {
            playSchool();
        } else if (auto* menu = rt_.findObjectOfType<Mainmenu>()) {
            // Back at the menu after the last mission: the play-through is over.
            if (completed_) {
                // Returning here skips the stuck check, so exitCode_ keeps its 0.
                done_ = true;
                return;
            }
            doing_ = "pressing Play on the main menu";
            clickWhenReady(menu->PlayBtn.get(), "Play");
        } else {
            doing_ = "waiting for the " + rt_.activeSceneName() + " scene";
            stopWalking();
        }
    }
    // Must run before the stuck check below, because it moves lastProgress_ forward. It also runs
    // during ads and the consent form, so time spent there counts towards the limit unless the
    // state changes.
    noteProgress();
    // True on the first frame after each 2 s boundary: with 0.05 s frames, time 4.03 leaves 0.03
    // and prints, while 4.08 leaves 0.08 and does not.
    if (trace_ && std::fmod(time_, 2.0) < seconds) {
        std::string extra;
        if (LevelManager* lm = LevelManager::instance.get(); lm && lm->Player) {
            const Vec3 p = lm->Player->transform().position();
            extra = " player " + seconds1(p.x) + "," + seconds1(p.z);
            if (auto* cc = lm->Player->getComponent<ThirdPersonController>())
                extra += " health " + seconds1(cc->currentHealth) + (cc->isDead() ? " dead" : "");
        }
        out_ << "  [" << seconds1(time_) << "] " << doing_ << extra << "\n";
    }
    if (!done_ && time_ - lastProgress_ >= kStuckSeconds) {
        out_ << "autoplay: stuck" << whereAmI() << ": no progress for " << seconds1(kStuckSeconds)
             << " s of game time (" << doing_ << ")\n";
        stopWalking();
        done_ = true;
        exitCode_ = 1;
    }
}

// ---- The school ----------------------------------------------------------------------------

void Autoplay::playSchool() {
    // beforeFrame calls this only while LevelManager::instance is set. The checks below are in
    // order of priority and the first that applies ends the frame, so whatever covers the screen
    // is dealt with before the bot walks.
    LevelManager& lm = *LevelManager::instance;
    MissionManager* mm = MissionManager::instance.get();

    if (shown(lm.GameCompletedUI.get())) {
        stopWalking();
        // The screen stays up for several frames; the flag prints the line once and later tells
        // beforeFrame that the menu means the end.
        if (!completed_) {
            completed_ = true;
            out_ << "autoplay: game completed\n";
            out_.flush();
        }
        // A look at the thanks, then home.
        doing_ = "going home from the game-completed screen";
        if (GameObject* b = findChildNamed(*lm.GameCompletedUI, "Home"))
            clickWhenReady(b->getComponent<eng::Button>(), "Home");
        return;
    }
    if (shown(lm.MissionCompletePopup.get())) {
        stopWalking();
        doing_ = "continuing after the completion popup";
        clickWhenReady(lm.MissionCompleteButton.get(), "Continue");
        return;
    }
    if (shown(lm.MissionFailPopup.get())) {
        stopWalking();
        doing_ = "restarting the failed mission";
        // Printed on the frame the button first comes on offer. clickWhenReady then stores the
        // button in offered_, so the remaining frames of that wait print nothing. The stored
        // mission is zero-based, hence the + 1.
        if (offered(lm.MissionFailRestartButton.get()) &&
            offered_ != lm.MissionFailRestartButton.get())
            out_ << "autoplay: mission " << eng::prefs().getInt(prefkey::Mission) + 1
                 << " failed, restarting it\n";
        clickWhenReady(lm.MissionFailRestartButton.get(), "Restart");
        return;
    }
    for (GameObject* popup :
         {lm.WelcomePopup.get(), lm.WatchAdUI.get(), lm.NoInternetPopup.get(), lm.NoAdsPopup.get()})
        if (shown(popup)) {
            stopWalking();
            doing_ = "closing " + popup->name();
            clickFirstButton(popup, popup->name().c_str());
            return;
        }
    // An open mini-game takes the frame before conversations, health and walking are considered.
    if (playOpenGame()) return;
    if (TalkingHandler* th = TalkingHandler::instance.get();
        th && shown(th->ConversationUIMain.get())) {
        stopWalking();
        doing_ = "talking to the mission giver";
        clickWhenReady(th->nextButton.get(), "Next");
        return;
    }
    if (mm && offered(mm->MissionAccepted.get())) {
        stopWalking();
        doing_ = "accepting the mission";
        clickWhenReady(mm->MissionAccepted.get(), "Accept");
        return;
    }

    // Hurt (the yard's bullies hit hard): the health button's ad brings full health back.
    if (auto* cc = lm.Player ? lm.Player->getComponent<ThirdPersonController>() : nullptr;
        cc && cc->currentHealth < 0.45f * static_cast<float>(cc->maxHealth)) {
        // With a maxHealth of 100 this applies below 45. If the button is not on offer, the bot
        // carries on with the mission while hurt.
        if (GameObject* h = findObjectNamed("HealthButton");
            h && offered(h->getComponent<eng::Button>())) {
            stopWalking();
            doing_ = "asking for health";
            clickWhenReady(h->getComponent<eng::Button>(), "+ Health");
            return;
        }
    }

    // Null while no step is under way; the sitting and approachStep branches below need it, but
    // walking to the marker does not.
    const MissionStepData* step = currentStepData();
    CharacterManager* hub = CharacterManager::instance.get();
    if (hub && hub->characterSetOnSit) {
        stopWalking();
        // Seated: the step is done; stand up for the next one.
        doing_ = "standing up";
        if (GameObject* stand = findObjectNamed("StandButton"))
            clickWhenReady(stand->getComponent<eng::Button>(), "Stand up");
        return;
    }
    if (hub && step && step->kind == StepKind::Sit && shown(hub->SittingButton.get())) {
        stopWalking();
        doing_ = "sitting down";
        clickWhenReady(hub->SittingButton->getComponent<eng::Button>(), "Sit");
        return;
    }

    LocationMarker* marker = lm.locationMarker.get();
    GameObject* target = marker && marker->isWorking ? marker->currentTarget() : nullptr;
    if (!target) {
        stopWalking();
        doing_ = "waiting for the next mission";
        return;
    }
    // The marker leads either to the step's own target or to a way-point. Only the former may
    // start a game through approachStep; when that returns false, the bot simply walks there.
    const bool toStep = target == marker->Maintarget.get();
    if (step && toStep && approachStep(*step, *target)) return;
    // A pointer position is a way-point in front of a doorway: walk on through it.
    walkTo(*target, !toStep);
}

// Chooses a direction along the navigation path, replaces it with a detour if the player is stuck,
// and turns the result into stick axes. It has to be called each frame while walking, as its
// timers grow by frame_.
void Autoplay::walkTo(GameObject& target, bool passThrough) {
    LevelManager& lm = *LevelManager::instance;
    GameObject* player = lm.Player.get();
    GameObject* camera = lm.PlayerCamera.get();
    if (!player || !camera) return;
    const Vec3 pos = player->transform().position();
    const Vec3 goal = target.transform().position();
    const float away = flat(goal - pos).length();
    doing_ = away < 1.0f ? "at " + target.path() + ", which does not answer"
                         : "walking to " + target.path() + ", " + seconds1(away) + " m away";
    // Standing on a place that does not answer: step off it and come back, as a trigger only
    // sees a player walking in.
    atTargetFor_ = away < 1.0f ? atTargetFor_ + frame_ : 0;
    // After more than 2.5 s within 1 m of the target, the bot walks directly away from it for 1.2
    // s. Exactly on the target there is no such direction, so the x axis is used instead of a zero
    // vector.
    if (atTargetFor_ > 2.5 && detourFor_ <= 0) {
        atTargetFor_ = 0;
        detourFor_ = 1.2;
        detour_ = flat(pos - goal).length() > 1e-3f ? flat(pos - goal) : Vec3{1, 0, 0};
    }

    // Along the navigation path (the one the line draws to the marker's target): the first
    // corner not yet reached.
    Vec3 aim = goal;
    // Without a path the aim stays the goal itself, in a straight line. It also stays the goal
    // when each corner after the first lies within 0.6 m.
    if (eng::World* world = eng::World::current();
        world && world->calculatePath(pos, goal, path_) != eng::NavPathStatus::NotFound) {
        const auto corners = path_.corners();
        for (std::size_t i = 1; i < corners.size(); ++i)
            if (flat(corners[i] - pos).length() > 0.6f) {
                aim = corners[i];
                break;
            }
    }
    // Close to the aim the direction becomes unreliable. For a way-point the last heading is kept,
    // which carries the player through the doorway rather than circling the point; with no heading
    // at all, the axes are left as they were.
    Vec3 dir = flat(aim - pos);
    if (dir.length() < 0.4f)
        dir = passThrough && heading_.length() > 0 ? heading_ : flat(goal - pos);
    if (dir.length() < 1e-3f) dir = heading_;
    if (dir.length() < 1e-3f) return;
    dir = dir.normalized();
    // Stored before any detour is applied, so it remembers the way along the path and not the step
    // aside.
    heading_ = dir;

    // Pushed against something: a short step aside, then on.
    if (flat(pos - lastPos_).length() < 0.02f * static_cast<float>(frame_ * 60))
        stillFor_ += frame_;
    else
        stillFor_ = 0;
    lastPos_ = pos;
    // Standing still means moving less than 0.02 m per 1/60 s, scaled to the frame: 0.04 m in a
    // frame of 1/30 s. More than a second of that starts a detour, unless one is already running.
    if (stillFor_ > 1.0 && detourFor_ <= 0) {
        detourFor_ = random_.range(0.4f, 0.9f);
        const float side = random_.value() < 0.5f ? -1.0f : 1.0f;
        // Sideways to a random side and half as much backwards: for dir (0, 0, 1) and side 1 this
        // gives (-1, 0, -0.5), which frees the player from the obstacle before sliding along it.
        detour_ = Vec3{-dir.z * side, 0, dir.x * side} - dir * 0.5f;
        stillFor_ = 0;
    }
    if (detourFor_ > 0) {
        detourFor_ -= frame_;
        dir = detour_.normalized();
    }

    // The stick moves the player relative to the camera's view.
    Vec3 f = flat(camera->transform().forward());
    // A camera looking straight up or down has no direction on the ground, and normalizing a zero
    // vector must be avoided.
    if (f.length() < 1e-3f) f = Vec3::forward();
    f = f.normalized();
    // The camera's right on the ground. With f (0, 0, 1), r is (1, 0, 0), so walking towards +x
    // sets Horizontal to 1 and Vertical to 0.
    const Vec3 r = cross(Vec3::up(), f);
    rt_.input().setAxis("Horizontal", dot(dir, r));
    rt_.input().setAxis("Vertical", dot(dir, f));
}

void Autoplay::stopWalking() {
    rt_.input().setAxis("Horizontal", 0);
    rt_.input().setAxis("Vertical", 0);
    // Standing on purpose must not count as being blocked, or the next walk would begin with a
    // detour.
    stillFor_ = 0;
}

// ---- Clicks --------------------------------------------------------------------------------

bool Autoplay::clickWhenReady(eng::Button* b, const char* what) {
    // Identity is the address, not the text: without a button, callers must pass the same pointer
    // each frame, as a string literal does, or the wait would start over.
    const void* key = b ? static_cast<const void*>(b) : static_cast<const void*>(what);
    if (b && !offered(b)) return false;
    // There is one pending click, so a different key restarts the wait. With frames of 0.1 s and a
    // reaction of 0.25 s, the first frame registers the key, the next two reach 0.2, and the
    // fourth clicks.
    if (key != offered_) {
        offered_ = key;
        offeredFor_ = 0;
        return false;
    }
    offeredFor_ += frame_;
    if (offeredFor_ < reaction_) return false;
    // Forgetting the key makes a repeated click on the same button wait again, with a newly drawn
    // reaction time.
    offered_ = nullptr;
    reaction_ = random_.range(0.15f, 0.5f);
    // Without a button, true tells the caller that the time has come to act itself.
    return b ? eng::ui::click(*b) : true;
}

// Gives the class's methods in other source files access to the file-local test.
bool Autoplay::shownObject(const GameObject* o) {
    return shown(o);
}

// Depth first, parents before children, and without regard to whether objects are active.
GameObject* Autoplay::findChildNamed(GameObject& root, const std::string& name) {
    if (root.name() == name) return &root;
    for (GameObject* c : root.children())
        if (GameObject* f = findChildNamed(*c, name)) return f;
    return nullptr;
}

GameObject* Autoplay::findObjectNamed(const std::string& name) {
    // Remembered, so the bot does not walk the scene every frame: a found object until it is
    // gone (a scene load), a miss for half a second.
    Found& f = found_[name];
    // The reference yields null once the object is gone, which leads to a new search under the
    // same name.
    if (GameObject* o = f.object.get()) return o;
    if (f.missedAt >= 0 && time_ - f.missedAt < 0.5) return nullptr;
    GameObject* found = nullptr;
    rt_.forEachRoot([&](GameObject& r) {
        // The visit goes on over the remaining roots, so the check keeps the first match from
        // being overwritten.
        if (!found) found = findChildNamed(r, name);
    });
    f.object = found;
    // A negative time means no miss is on record; otherwise the next search waits until 0.5 s
    // after this one.
    f.missedAt = found ? -1 : time_;
    return found;
}

bool Autoplay::clickFirstButton(GameObject* popup, const char* what) {
    struct Walk {
        eng::Button* operator()(GameObject& o) const {
            // The same test clickWhenReady applies, so hidden or disabled buttons are passed over
            // in favour of the next one in the tree.
            if (auto* b = o.getComponent<eng::Button>(); offered(b)) return b;
            for (GameObject* c : o.children())
                if (eng::Button* f = (*this)(*c)) return f;
            return nullptr;
        }
    };
    return popup && clickWhenReady(Walk{}(*popup), what);
}

// ---- Progress ------------------------------------------------------------------------------

void Autoplay::noteProgress() {
    const int mission = eng::prefs().getInt(prefkey::Mission);
    // The first call only takes the saved mission as a baseline, so missions finished before this
    // run are not reported. Starting at 3, the report comes when the value becomes 4.
    if (missionsDone_ < 0) {
        missionsDone_ = mission;
        missionStarted_ = time_;
    } else if (mission > missionsDone_) {
        reportMissionDone(mission);
    }
    // Builds the summary from scene, mission, step, counters, popups and dialogue. The player's
    // position is left out on purpose of the rule: walking around alone does not count as
    // progress.
    std::string state = std::to_string(rt_.activeSceneIndex()) + "/" + std::to_string(mission);
    if (MissionManager* mm = MissionManager::instance.get()) {
        state += "/" + std::to_string(mm->selectedMission) + "/" +
                 std::to_string(mm->currentStepIndex());
        // A non-null step also guarantees that both indices are within AllMission and AllSteps,
        // which the direct indexing below relies on.
        if (const MissionStepData* s = currentStepData())
            if (GameObject* t = mm->AllMission[static_cast<std::size_t>(mm->selectedMission)]
                                    .AllSteps[static_cast<std::size_t>(mm->currentStepIndex())]
                                    .PointToReachList.get())
                if (auto* h = t->getComponent<StepHandler>())
                    state += "/" + std::to_string(h->stepCounter) + (s->counted ? "c" : "");
    }
    if (LevelManager* lm = LevelManager::instance.get()) {
        for (GameObject* o : {lm->WelcomePopup.get(), lm->MissionCompletePopup.get(),
                              lm->MissionFailPopup.get(), lm->GameCompletedUI.get()})
            state += shown(o) ? "1" : "0";
    }
    // Text that is being typed out counts as progress every 8 characters: lengths 40 to 47 give 5,
    // and 48 gives 6.
    if (TalkingHandler* th = TalkingHandler::instance.get(); th && th->ConversationText)
        state += "/" + std::to_string(th->ConversationText->text.size() / 8);
    if (state != lastState_) {
        lastState_ = std::move(state);
        lastProgress_ = time_;
    }
}

// The stored mission index equals the number of missions completed, so it is printed unchanged.
// The book supplies the total when no MissionManager exists.
void Autoplay::reportMissionDone(int completed) {
    const int total = MissionManager::instance
                          ? static_cast<int>(MissionManager::instance->AllMission.size())
                          : static_cast<int>(book_.missions.size());
    out_ << "autoplay: mission " << completed << " of " << total << " completed, "
         << seconds1(time_ - missionStarted_) << " s of game time\n";
    out_.flush();
    missionsDone_ = completed;
    // The next mission's time starts here, so it includes the popups and the walk before its first
    // step.
    missionStarted_ = time_;
}

const MissionStepData* Autoplay::currentStepData() const {
    MissionManager* mm = MissionManager::instance.get();
    // Under way while the small panel lists its steps.
    const MissionHandler* panels = mm ? mm->getComponent<MissionHandler>() : nullptr;
    if (!panels || !shown(panels->SmallPanel.get())) return nullptr;
    // A negative index becomes a huge unsigned value and is rejected by the range checks below.
    // Both the book and the scene's own lists are checked, since they can differ in length.
    const auto m = static_cast<std::size_t>(mm->selectedMission);
    const auto s = static_cast<std::size_t>(mm->currentStepIndex());
    if (m >= book_.missions.size() || m >= mm->AllMission.size()) return nullptr;
    if (s >= book_.missions[m].steps.size() || s >= mm->AllMission[m].AllSteps.size())
        return nullptr;
    // Points into book_, which is loaded once and not changed afterwards, so the pointer stays
    // valid across frames.
    return &book_.missions[m].steps[s];
}

std::string Autoplay::whereAmI() const {
    const int mission = eng::prefs().getInt(prefkey::Mission);
    std::string out = " in scene \"" + rt_.activeSceneName() + "\"";
    // Outside a level, or with a mission number beyond the book, only the scene can be named.
    if (!MissionManager::instance || mission < 0 ||
        static_cast<std::size_t>(mission) >= book_.missions.size())
        return out;
    const MissionData& md = book_.missions[static_cast<std::size_t>(mission)];
    out = " in mission " + std::to_string(mission + 1) + " of " +
          std::to_string(book_.missions.size()) + " \"" + md.name + "\"";
    if (const MissionStepData* s = currentStepData())
        out += ", step " + std::to_string(s->index + 1) + " \"" + s->shortText + "\"";
    else
        out += ", before its first step";
    return out;
}
