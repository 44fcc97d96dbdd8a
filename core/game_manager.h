#pragma once
// The game state record: a plain object (not a scene component) that outlives every scene.
#include <string>

class GameManager {
  public:
    /// The record, created on first use; kept until the process ends, never reset.
    static GameManager& Instance();

    GameManager(const GameManager&) = delete;
    GameManager& operator=(const GameManager&) = delete;

    /// Selected level, written and read by the level selection and read by the story book.
    int levelNumber = 0;
    /// Cleared by the main menu's start; read by nothing.
    int playerPosition = 0;
    /// Front-end busy guard: true while a popup is open or a scene change has begun.
    bool ForUI = false;
    /// When true the loading screen shows the secondary network's interstitial on its off
    /// turns; nothing sets it.
    bool forSecondaryAds = false;

    /// Shows `message` in a short platform toast. Dropped where there is no host activity
    /// (headless, desktop) or no runtime.
    void _ShowAndroidToastMessage(const std::string& message);

  private:
    GameManager() = default;
    friend struct GameManagerTestAccess;  // tests build a fresh record to read its defaults

    // Never freed: the record must still be there for anything that runs at process exit.
    static inline GameManager* instance = nullptr;
};
