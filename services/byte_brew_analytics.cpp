#include "services/byte_brew_analytics.h"

void ByteBrewAnalytics::reflect(eng::Reflect<ByteBrewAnalytics>&) {}
void ByteBrewAnalytics::awake() {}
void ByteBrewAnalytics::start() {}
void ByteBrewAnalytics::onApplicationQuit() {}
void ByteBrewAnalytics::PlayBtnPress() {}
void ByteBrewAnalytics::Rateus() {}
void ByteBrewAnalytics::ExtraCustomEvent(std::string) {}
void ByteBrewAnalytics::OpenAppAdmobShown() {}
void ByteBrewAnalytics::OpenAppApplovinShown() {}
void ByteBrewAnalytics::LevelStarted(std::string) {}
void ByteBrewAnalytics::LevelStarted(std::string, std::string) {}
void ByteBrewAnalytics::LevelCompleted(std::string) {}
void ByteBrewAnalytics::LevelCompleted(std::string, std::string) {}
void ByteBrewAnalytics::LevelFailed(std::string) {}
void ByteBrewAnalytics::LevelFailed(std::string, std::string) {}
void ByteBrewAnalytics::LevelRestarted(std::string) {}
void ByteBrewAnalytics::LevelRestarted(std::string, std::string) {}
void ByteBrewAnalytics::IntersititalAdmobShown(std::string) {}
void ByteBrewAnalytics::IntersititalSecondaryShown(std::string) {}
void ByteBrewAnalytics::IntersititalApplovinShown(std::string) {}
void ByteBrewAnalytics::RewardedAdmobShown(std::string) {}
void ByteBrewAnalytics::RewardedSecondaryShown(std::string) {}
void ByteBrewAnalytics::RewardedApplovinShown(std::string) {}
