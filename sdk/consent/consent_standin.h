#pragma once
// The working consent SDK: answers as the settings say and keeps the decision in a
// key/value store, so a decision made in an earlier run still counts.
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

#include "sdk/common/key_value_store.h"
#include "sdk/common/pump.h"
#include "sdk/common/settings.h"
#include "sdk/consent/consent.h"

namespace sdk {

/// Puts the consent form in front of the user (the desktop player's modal, or the headless one).
class ConsentFormPresenter {
  public:
    virtual ~ConsentFormPresenter() = default;
    /// Shows the form; call `answer` once, when the user presses consent or refuse. Calls are
    /// queued and take effect at the next pump update.
    virtual void present(std::function<void(ConsentAnswer)> answer) = 0;
    /// The form was taken away by the SDK: call nothing more.
    virtual void dismiss() = 0;
};

/// Answers with `consent.answer` after `consent.answerDelay` seconds.
class HeadlessConsentFormPresenter final : public ConsentFormPresenter {
  public:
    HeadlessConsentFormPresenter(SdkPump& pump, const StandInSettings& settings);
    ~HeadlessConsentFormPresenter() override;
    void present(std::function<void(ConsentAnswer)> answer) override;
    void dismiss() override;

  private:
    SdkPump& pump_;
    std::weak_ptr<const void> pumpAlive_;
    const StandInSettings& settings_;
};

namespace detail {
struct ConsentCore;
}

class ConsentStandIn final : public Consent {
  public:
    /// Key of the status on record in the store (a ConsentStatus value; 0 = none).
    static constexpr std::string_view kStatusKey = "sdk.consent.status";
    /// Key of the user's last answer: 0 none, 1 consent, 2 refuse.
    static constexpr std::string_view kChoiceKey = "sdk.consent.choice";

    /// `pump`, `settings` and `store` must outlive this and every form it hands out.
    ConsentStandIn(SdkPump& pump, StandInSettings& settings, KeyValueStore& store);
    ~ConsentStandIn() override;
    ConsentStandIn(const ConsentStandIn&) = delete;
    ConsentStandIn& operator=(const ConsentStandIn&) = delete;

    /// Not owned. nullptr restores the headless presenter.
    void setPresenter(ConsentFormPresenter* presenter);

    void update(const ConsentRequestParameters& parameters, FormErrorCallback onComplete) override;
    ConsentStatus consentStatus() const override;
    bool isConsentFormAvailable() const override;
    bool canRequestAds() const override;
    void loadConsentForm(ConsentFormLoadCallback onLoaded) override;
    void loadAndShowConsentFormIfRequired(FormErrorCallback onDismissed) override;
    void reset() override;

    /// True while a form is in front of the user.
    bool formShowing() const;
    /// Form loads asked for so far in this run, failed ones included.
    std::uint64_t formLoads() const;
    /// Called with true when a form goes up and with false when it is answered or taken away.
    void setFormHook(std::function<void(bool showing)> hook);
    /// The user's last answer on record (either answer makes the status obtained); a consent
    /// allows personalised ads, a refusal only non-personalised ones.
    std::optional<ConsentAnswer> choice() const;
    /// Reads the decision on record from the store again, as a new run of the app would.
    void readRecord();

  private:
    std::shared_ptr<detail::ConsentCore> core_;
};

}  // namespace sdk
