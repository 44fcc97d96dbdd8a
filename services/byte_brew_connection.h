#pragma once
// The remote ad switches: starts the analytics service once the device is online, fetches its
// remote configuration and turns four keys into on/off switches for the ad formats.
#include <string>

#include "engine/runtime/handle.h"
#include "engine/runtime/object.h"
#include "engine/runtime/routine.h"

class ByteBrewConnection : public eng::Behaviour<ByteBrewConnection> {
  public:
    /// The single instance; a later one destroys its own object.
    static inline eng::Ref<ByteBrewConnection> instance;

    // Remote texts; start overwrites whatever scene data put here.
    std::string BannerHandler = "true";
    std::string CustomBannerHandler = "true";
    std::string InterstitialHandler = "true";
    std::string OpenAppHandler = "true";
    /// Set in scene data; false keeps every switch on.
    bool isUsingRemoteConfig = true;

    static void reflect(eng::Reflect<ByteBrewConnection>& r);

    void awake() override;
    void start() override;
    void update() override;

    /// Each switch reads on until the configuration arrives and while remote values are off.
    bool returnBannerState() const;
    bool returnCustomBannerState() const;
    bool returnInterstitial() const;
    bool returnOpenApp() const;

    /// True once the remote configuration has been received.
    bool configured() const { return connectionBuild; }

  private:
    eng::Routine EstablishRemoteConnection();
    void RemoteConfigReceived();
    bool switchOn(const std::string& handler) const;

    bool connectionBuild = false;
};
