/*
 * Decides whether each ad format may show, from four texts that a remote configuration can
 * replace. update keeps starting the analytics service until it is up, while
 * EstablishRemoteConnection polls for the configuration in rounds. RemoteConfigReceived stores the
 * values, sets connectionBuild and ends the polling. The ad code reads the result through the four
 * switch methods, which share switchOn.
 */
#include "services/byte_brew_connection.h"

#include "engine/runtime/device.h"
#include "engine/runtime/runtime.h"
#include "services/platform_services.h"

void ByteBrewConnection::reflect(eng::Reflect<ByteBrewConnection>& r) {
    r.staticField("instance", &ByteBrewConnection::instance);
    r.field("BannerHandler", &ByteBrewConnection::BannerHandler);
    r.field("CustomBannerHandler", &ByteBrewConnection::CustomBannerHandler);
    r.field("InterstitialHandler", &ByteBrewConnection::InterstitialHandler);
    r.field("OpenAppHandler", &ByteBrewConnection::OpenAppHandler);
    r.field("isUsingRemoteConfig", &ByteBrewConnection::isUsingRemoteConfig);
    r.field("connectionBuild", &ByteBrewConnection::connectionBuild);
}

void ByteBrewConnection::awake() {
    eng::rt().dontDestroyOnLoad(gameObject());
    if (instance) {
        eng::rt().destroy(gameObject());
        // Leaves before the assignment, so instance stays with the first object.
        return;
    }
    instance = this;
}

void ByteBrewConnection::start() {
    BannerHandler = "true";
    CustomBannerHandler = "true";
    InterstitialHandler = "true";
    OpenAppHandler = "true";
    startCoroutine(EstablishRemoteConnection());
}

void ByteBrewConnection::update() {
    // Repeated every frame until the service reports it has started; asking again is harmless.
    auto& analytics = platform().analytics();
    if (!analytics.isInitialized() && eng::rt().device().internetReachable())
        analytics.initialize();
}

// Only the exact text "true" means on: once the configuration is in, "True" or "1" switches the
// format off.
bool ByteBrewConnection::switchOn(const std::string& handler) const {
    if (isUsingRemoteConfig && connectionBuild) return handler == "true";
    return true;
}

bool ByteBrewConnection::returnBannerState() const {
    return switchOn(BannerHandler);
}

bool ByteBrewConnection::returnCustomBannerState() const {
    return switchOn(CustomBannerHandler);
}

bool ByteBrewConnection::returnInterstitial() const {
    return switchOn(InterstitialHandler);
}

bool ByteBrewConnection::returnOpenApp() const {
    return switchOn(OpenAppHandler);
}

eng::Routine ByteBrewConnection::EstablishRemoteConnection() {
    // The first request comes after 2 seconds; later rounds add the 15 below, so they are 17
    // seconds apart.
    co_await eng::WaitForSeconds(2);
    if (!connectionBuild) {
        auto& analytics = platform().analytics();
        if (analytics.isInitialized()) {
            eng::Ref<ByteBrewConnection> self(this);
            analytics.requestRemoteConfig([self] {
                // The answer may arrive after this object is gone, so the handle is tested first.
                if (auto* c = self.get()) c->RemoteConfigReceived();
            });
        }
        // True here if the callback already ran during the request; no further round is then
        // needed.
        if (connectionBuild) co_return;
    }
    co_await eng::WaitForSeconds(15);
    // Each round is a fresh routine; every request registers its callback once more.
    startCoroutine(EstablishRemoteConnection());
}

void ByteBrewConnection::RemoteConfigReceived() {
    connectionBuild = true;
    auto& analytics = platform().analytics();
    // "true" is the fallback, so a key without a remote value leaves its format on.
    BannerHandler = analytics.remoteConfigValue("bannerDisplay", "true");
    CustomBannerHandler = analytics.remoteConfigValue("customBannerDisplay", "true");
    InterstitialHandler = analytics.remoteConfigValue("interstitialDisplay", "true");
    OpenAppHandler = analytics.remoteConfigValue("openAppDisplay", "true");
    // Ends the round that is still waiting, which would otherwise start another.
    stopAllCoroutines();
}
