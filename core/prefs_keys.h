#pragma once
// Every literal key the game keeps in the preference store. An absent key reads 0 (or 0.0);
// nothing deletes a key. Keys supplied by scene data (a button's `buttonPlayerPref`, the throw
// manager's item name) are not listed here.
#include <string_view>

namespace prefkey {

/// int: 0-based index of the next mission, equal to the number of missions completed.
inline constexpr std::string_view Mission = "Mission";
/// int: non-zero once the welcome popup was closed.
inline constexpr std::string_view startingpopup = "startingpopup";
/// int: 1 after the main menu's first start.
inline constexpr std::string_view IsFirst = "IsFirst";
/// int: written 1 with "IsFirst"; read by nothing.
inline constexpr std::string_view Day = "Day";
/// int: 1 once the settings panel wrote its first-run defaults.
inline constexpr std::string_view IsFirstTime = "IsFirstTime";
/// float 0..1: level of the effect and loop sources.
inline constexpr std::string_view Music = "Music";
/// float 0..1: level of the menu background music.
inline constexpr std::string_view Volume = "Volume";
/// int: 1 means vibration is on; anything else is off.
inline constexpr std::string_view Vibration = "Vibration";
/// int: highest unlocked level button.
inline constexpr std::string_view Levels = "Levels";
/// int: the slingshot's ammunition count.
inline constexpr std::string_view Pebbles = "Pebbles";
/// int: the balloon count, read by the seated-in-mission-0 rule; the throw manager writes it
/// when its item name is "Ballon".
inline constexpr std::string_view Ballon = "Ballon";
/// int: 0 plays the animation-state sound, 1 mutes it.
inline constexpr std::string_view Sound = "Sound";

/// All of the above, for code that walks the table.
inline constexpr std::string_view all[] = {Mission,     startingpopup, IsFirst, Day,
                                           IsFirstTime, Music,         Volume,  Vibration,
                                           Levels,      Pebbles,       Ballon,  Sound};

}  // namespace prefkey
