#pragma once
// The analytics wrapper: every report the game makes goes to the analytics service and to the
// log as "ByteBrew event : ...".
#include <string>

#include "engine/runtime/handle.h"
#include "engine/runtime/object.h"

enum class GameType { Game2D = 0, Game3D = 1 };

/// Provider word of the secondary ad network in ad events and their log lines.
inline constexpr const char* kSecondaryProviderLabel = "Secondary";

class ByteBrewAnalytics : public eng::Behaviour<ByteBrewAnalytics> {
  public:
    /// The most recently created instance (it takes over unconditionally).
    static inline eng::Ref<ByteBrewAnalytics> instance;

    /// Set in scene data; chooses "Level" (3D) or "Scene" (2D) for level progression.
    GameType myType = GameType::Game2D;

    static void reflect(eng::Reflect<ByteBrewAnalytics>& r);

    void awake() override;
    void start() override;
    void onApplicationQuit() override;

    void PlayBtnPress();
    void Rateus();
    void ExtraCustomEvent(std::string eventName);
    void OpenAppAdmobShown();
    void OpenAppApplovinShown();

    void LevelStarted(std::string levelNumber);
    void LevelStarted(std::string modeName, std::string levelNumber);
    void LevelCompleted(std::string levelNumber);
    void LevelCompleted(std::string modeName, std::string levelNumber);
    void LevelFailed(std::string levelNumber);
    void LevelFailed(std::string modeName, std::string levelNumber);
    void LevelRestarted(std::string levelNumber);
    void LevelRestarted(std::string modeName, std::string levelNumber);

    void IntersititalAdmobShown(std::string adLocation);
    void IntersititalSecondaryShown(std::string adLocation);
    void IntersititalApplovinShown(std::string adLocation);
    void RewardedAdmobShown(std::string adLocation);
    void RewardedSecondaryShown(std::string adLocation);
    void RewardedApplovinShown(std::string adLocation);

    /// "Level", "Scene", or empty before start.
    const std::string& progressionName() const { return eventName; }

  private:
    std::string eventName;
};
