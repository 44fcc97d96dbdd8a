/*
 * Plays the consent SDK on top of the pump: updates, form loads and form shows queue actions, so
 * their callbacks arrive in a later pump update and not inside the call. The state sits in one
 * shared core that forms and queued actions keep alive, so a form may outlive the object that
 * loaded it. The normal path is a successful update, then a form load, then a show, whose answer
 * records both the choice and an obtained status in the key-value store. Queued actions carry the
 * core's address as their owner, which lets the destructor drop them together.
 */
#include "sdk/consent/consent_standin.h"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>

namespace sdk {

HeadlessConsentFormPresenter::HeadlessConsentFormPresenter(SdkPump& pump,
                                                           const StandInSettings& settings)
    : pump_(pump), pumpAlive_(pump.lifetime()), settings_(settings) {}

HeadlessConsentFormPresenter::~HeadlessConsentFormPresenter() {
    // A form the game still holds can outlive the services that made it.
    if (!pumpAlive_.expired()) pump_.cancel(this);
}

// The answer is read when the form goes up, so a settings change while it is on screen affects the
// next form only.
void HeadlessConsentFormPresenter::present(std::function<void(ConsentAnswer)> answer) {
    const ConsentAnswer choice = settings_.consent.answer;
    pump_.postAfter(this, settings_.consent.answerDelay,
                    [answer = std::move(answer), choice] { answer(choice); });
}

// Drops the pending answer, so the callback given to present() will not run.
void HeadlessConsentFormPresenter::dismiss() {
    pump_.cancel(this);
}

namespace detail {

// Has to stay at one address: the presenter pointer may refer to the core's own headless member,
// and the address is the owner tag of its pump actions.
struct ConsentCore {
    ConsentCore(SdkPump& p, StandInSettings& s, KeyValueStore& st)
        : pump(p), settings(s), store(st), headless(p, s), presenter(&headless) {
        readRecord();
    }

    void readRecord() {
        int stored = store.getInt(ConsentStandIn::kStatusKey);
        // The range is tested before the cast, so a stored -1 or 7 reads as Unknown and not as a
        // value outside the enum.
        status = stored >= 0 && stored <= static_cast<int>(ConsentStatus::Obtained)
                     ? static_cast<ConsentStatus>(stored)
                     : ConsentStatus::Unknown;
        // Same coding as setChoice() writes: 1 is consent, 2 is refuse, anything else means no
        // choice. Change the two together.
        int c = store.getInt(ConsentStandIn::kChoiceKey);
        choice = c == 1   ? std::optional(ConsentAnswer::Consent)
                 : c == 2 ? std::optional(ConsentAnswer::Refuse)
                          : std::nullopt;
    }
    // Memory and store change together, so the next run's readRecord() starts from the latest
    // status.
    void setStatus(ConsentStatus s) {
        status = s;
        store.setInt(ConsentStandIn::kStatusKey, static_cast<int>(s));
    }
    void setChoice(std::optional<ConsentAnswer> c) {
        choice = c;
        store.setInt(ConsentStandIn::kChoiceKey, !c ? 0 : *c == ConsentAnswer::Consent ? 1 : 2);
    }
    // The hook hears changes only, so a reset with no form up is silent. The flag is set first, so
    // a hook that asks formShowing() gets the new state.
    void setShowing(bool on) {
        if (showing == on) return;
        showing = on;
        if (formHook) formHook(on);
    }
    void log(const std::string& text) const { sdkLog(settings, "Consent: " + text); }

    SdkPump& pump;
    StandInSettings& settings;
    KeyValueStore& store;
    HeadlessConsentFormPresenter headless;
    ConsentFormPresenter* presenter;
    ConsentStatus status = ConsentStatus::Unknown;
    std::optional<ConsentAnswer> choice;
    std::function<void(bool)> formHook;
    // Set by a successful update and cleared by a reset, but not stored: each run needs its own
    // update before a form can load.
    bool updated = false;
    bool formAvailable = false;
    bool showing = false;
    std::uint64_t formLoads = 0;    ///< form loads asked for in this run
    std::uint64_t showingForm = 0;  ///< id of the form on screen, to ignore stale answers
    // Starts at 1, so the initial 0 in showingForm matches no form.
    std::uint64_t nextForm = 1;
};

}  // namespace detail

namespace {

using detail::ConsentCore;

FormError noInternet() {
    return {FormErrorCode::InternetError, "Error making request: no internet connection."};
}

// Must be owned by a shared_ptr, because show() queues an action that holds the form. The caller
// may let go of its own pointer right after show().
class ConsentFormImpl final : public ConsentForm,
                              public std::enable_shared_from_this<ConsentFormImpl> {
  public:
    explicit ConsentFormImpl(std::shared_ptr<ConsentCore> core)
        : core_(std::move(core)), id_(core_->nextForm++) {}

    void show(FormErrorCallback onDismissed) override {
        std::optional<FormError> error;
        if (used_) {
            error = FormError{FormErrorCode::InvalidOperation,
                              "The consent form has already been shown."};
        } else if (!core_->settings.consent.formShowErrorMessage.empty()) {
            error = FormError{FormErrorCode::InternalError,
                              core_->settings.consent.formShowErrorMessage};
        }
        // Set at the call, not when the form opens, and also when the show is going to fail. Of
        // two calls in the same frame, the second gets the "already been shown" error.
        used_ = true;
        core_->pump.post(core_.get(),
                         [self = shared_from_this(), error, cb = std::move(onDismissed)]() mutable {
                             self->open(error, std::move(cb));
                         });
    }

  private:
    void open(std::optional<FormError> error, FormErrorCallback onDismissed) {
        ConsentCore& core = *core_;
        // Tested here and not in show(), since another form may open in between. If two forms are
        // shown in one frame, the first opens and the second gets this error.
        if (!error && core.showing) {
            error = FormError{FormErrorCode::InvalidOperation,
                              "Another consent form is already showing."};
        }
        if (error) {
            core.log("the form failed to show: " + error->message);
            if (onDismissed) onDismissed(&*error);
            return;
        }
        core.showingForm = id_;
        core.setShowing(true);
        // Weak, so a presenter that holds on to the answer callback does not keep the core alive.
        std::weak_ptr<ConsentCore> weakCore = core_;
        const std::uint64_t id = id_;
        auto cb = std::make_shared<FormErrorCallback>(std::move(onDismissed));
        core.presenter->present([weakCore, id, cb](ConsentAnswer answer) {
            auto c = weakCore.lock();
            if (!c) return;
            // Queued and not handled on the spot, so the game's callback never runs inside a
            // presenter, even one that answers during present(). With the headless presenter this
            // adds one pump update after the answer delay.
            c->pump.post(c.get(), [c, id, cb, answer] {
                if (!c->showing || c->showingForm != id) return;  // reset or already answered
                c->setShowing(false);
                // Either answer is a decision: the status is obtained, and the choice (kept
                // beside it) decides whether ads may be personalised.
                c->setChoice(answer);
                c->setStatus(ConsentStatus::Obtained);
                // Runs last: the form is down and the record is written by now, so canRequestAds()
                // is already true here, after a refusal as well.
                if (*cb) (*cb)(nullptr);
            });
        });
    }

    std::shared_ptr<ConsentCore> core_;
    std::uint64_t id_;
    bool used_ = false;
};

// The outcome is settled when the load is asked for and delivered after the latency, errors
// included. Settings changed in between have no effect on it.
void loadForm(const std::shared_ptr<ConsentCore>& core, ConsentFormLoadCallback onLoaded) {
    const StandInSettings& settings = core->settings;
    // Counts each request, including those that fail for another reason. With formLoadErrorAfter
    // at 2, requests 1 and 2 can succeed and the configured error starts at request 3; at 0 it
    // applies from the first.
    const std::uint64_t number = ++core->formLoads;
    std::optional<FormError> error;
    if (!settings.reachable) {
        error = noInternet();
    } else if (!core->updated) {
        error =
            FormError{FormErrorCode::InvalidOperation, "Consent information has not been updated."};
    } else if (!core->formAvailable) {
        error = FormError{FormErrorCode::InvalidOperation, "No available form can be built."};
    } else if (!settings.consent.formLoadErrorMessage.empty() &&
               number > settings.consent.formLoadErrorAfter) {
        error = FormError{FormErrorCode::InternalError, settings.consent.formLoadErrorMessage};
    }
    core->pump.postAfter(core.get(), settings.consent.latency,
                         [core, error, cb = std::move(onLoaded)] {
                             if (error) {
                                 core->log("the form failed to load: " + error->message);
                                 if (cb) cb(nullptr, &*error);
                                 return;
                             }
                             if (cb) cb(std::make_shared<ConsentFormImpl>(core), nullptr);
                         });
}

// An empty device id never matches, whatever the list holds.
bool listed(const std::vector<std::string>& ids, const std::string& id) {
    return !id.empty() && std::find(ids.begin(), ids.end(), id) != ids.end();
}

}  // namespace

ConsentStandIn::ConsentStandIn(SdkPump& pump, StandInSettings& settings, KeyValueStore& store)
    : core_(std::make_shared<detail::ConsentCore>(pump, settings, store)) {}

// The pump must still exist here. Callbacks that are still waiting are dropped without being
// called.
ConsentStandIn::~ConsentStandIn() {
    if (core_->showing) core_->presenter->dismiss();
    // Cleared before the flag, which is also set directly, so taking the object down does not call
    // the hook.
    core_->formHook = nullptr;
    core_->showing = false;
    // Queued actions hold the core by shared pointer and would otherwise still run after this
    // object is gone.
    core_->pump.cancel(core_.get());
}

// Null goes back to the headless presenter. The pointer is not owned and must stay valid while it
// is set. Switch only while no form is up, since dismiss() goes to whichever presenter is current.
void ConsentStandIn::setPresenter(ConsentFormPresenter* presenter) {
    core_->presenter = presenter ? presenter : &core_->headless;
}

void ConsentStandIn::setFormHook(std::function<void(bool showing)> hook) {
    core_->formHook = std::move(hook);
}

void ConsentStandIn::readRecord() {
    core_->readRecord();
}

std::optional<ConsentAnswer> ConsentStandIn::choice() const {
    return core_->choice;
}

void ConsentStandIn::update(const ConsentRequestParameters& parameters,
                            FormErrorCallback onComplete) {
    const StandInSettings& settings = core_->settings;
    std::optional<FormError> error;
    if (!settings.reachable) {
        error = noInternet();
    } else if (!settings.consent.updateErrorMessage.empty()) {
        error = FormError{FormErrorCode::InternalError, settings.consent.updateErrorMessage};
    }

    // What the servers answer is decided now, from the request and the settings of this moment.
    const ConsentDebugSettings& debug = parameters.consentDebugSettings;
    const std::string& device = settings.consent.deviceHashedId;
    RegionConsent region = settings.consent.status;
    // The debug geography replaces the configured region only for a listed device: with the status
    // set to notRequired, a listed device asking for EEA is treated as required.
    if (debug.debugGeography != DebugGeography::Disabled) {
        if (listed(debug.testDeviceHashedIds, device)) {
            region = debug.debugGeography == DebugGeography::EEA ? RegionConsent::Required
                                                                 : RegionConsent::NotRequired;
        } else if (device.empty()) {
            core_->log("debug geography ignored: this device is not a test device.");
        } else {
            core_->log("debug geography ignored: add test-device hashed id \"" + device +
                       "\" to use it on this device.");
        }
    }
    const bool underAge = parameters.tagForUnderAgeOfConsent;
    // A request tagged as under age finds no form, even when the settings offer one.
    const bool form = settings.consent.formAvailable && !underAge;

    core_->pump.postAfter(
        core_.get(), settings.consent.latency,
        [core = core_, error, region, underAge, form, cb = std::move(onComplete)] {
            // A failed update changes nothing, so the status and form availability from an earlier
            // success stay in use.
            if (error) {
                core->log("update failed: " + error->message);
                if (cb) cb(&*error);
                return;
            }
            // Users under the age of consent are never asked.
            if (underAge || region == RegionConsent::NotRequired) {
                core->setStatus(ConsentStatus::NotRequired);
            } else if (core->status != ConsentStatus::Obtained) {
                // Reached only when there is no decision yet; an obtained status is kept, so the
                // user is not asked again.
                core->setStatus(ConsentStatus::Required);
            }
            core->updated = true;
            core->formAvailable = form;
            // Called after the state is in place, so the callback can load a form straight away.
            if (cb) cb(nullptr);
        });
}

ConsentStatus ConsentStandIn::consentStatus() const {
    return core_->status;
}

bool ConsentStandIn::isConsentFormAvailable() const {
    return core_->formAvailable;
}

// Obtained covers a refusal too; choice() tells the two apart. Before the first update the answer
// rests on the stored record.
bool ConsentStandIn::canRequestAds() const {
    return core_->status == ConsentStatus::Obtained || core_->status == ConsentStatus::NotRequired;
}

void ConsentStandIn::loadConsentForm(ConsentFormLoadCallback onLoaded) {
    loadForm(core_, std::move(onLoaded));
}

void ConsentStandIn::loadAndShowConsentFormIfRequired(FormErrorCallback onDismissed) {
    core_->pump.post(core_.get(), [core = core_, cb = std::move(onDismissed)]() mutable {
        // Read at delivery, not at the call, so an update that completes in between is taken into
        // account.
        if (core->status != ConsentStatus::Required) {
            if (cb) cb(nullptr);
            return;
        }
        loadForm(core,
                 [cb = std::move(cb)](std::shared_ptr<ConsentForm> form, const FormError* error) {
                     if (error) {
                         if (cb) cb(error);
                         return;
                     }
                     // The form has no other owner here; the action that show() queues keeps it
                     // alive until it opens.
                     form->show(cb);
                 });
    });
}

// Writes Unknown and no choice to the store, so the next run starts without a record too. A form
// on screen is taken down and its dismissal callback does not run. The count of form loads goes
// on, since formLoadErrorAfter applies to the whole run.
void ConsentStandIn::reset() {
    if (core_->showing) core_->presenter->dismiss();
    core_->setShowing(false);
    core_->updated = false;
    core_->formAvailable = false;
    core_->setStatus(ConsentStatus::Unknown);
    core_->setChoice(std::nullopt);
}

std::uint64_t ConsentStandIn::formLoads() const {
    return core_->formLoads;
}

bool ConsentStandIn::formShowing() const {
    return core_->showing;
}

}  // namespace sdk
