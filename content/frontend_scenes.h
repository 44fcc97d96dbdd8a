#pragma once
// The scenes from launch to the school: build index 0 the boot screen (with the persistent
// service objects), 1 "MainMenu", 2 the school, 3 "Loading". Laid out for 16:9 landscape at a
// 720 px reference height.
#include "engine/runtime/runtime.h"

class Settings;
class SoundManager;

/// Builds the school scene (index 2); the school's own builder replaces the placeholder.
using SchoolBuilder = void (*)(eng::Runtime&, eng::Scene&);

/// Adds the game's scenes to the build table, with `school` at build index 2.
void registerGameScenes(eng::Runtime& rt, SchoolBuilder school);

void buildBootScene(eng::Runtime& rt, eng::Scene& scene);
void buildMainMenuScene(eng::Runtime& rt, eng::Scene& scene);
void buildLoadingScene(eng::Runtime& rt, eng::Scene& scene);
/// A floor, a camera and a settings panel until the school is built.
void buildSchoolPlaceholder(eng::Runtime& rt, eng::Scene& scene);

/// The scene's "SoundManager" object with its effect, loop and music sources. The menu music
/// ("BgSoundMain") is created by the boot scene and kept through loads.
SoundManager& buildSoundManager(eng::Runtime& rt);

/// The menu music ("BgSoundMain"), made by the boot scene and kept through every load.
void buildMenuMusic(eng::Runtime& rt);

/// The settings panel on a canvas of its own drawn above the scene's UI: an open button at the
/// top right and the popup (inactive). `inGameplay` is true in gameplay scenes.
Settings& buildSettingsPanel(eng::Runtime& rt, bool inGameplay);
