#include "core/game_manager.h"

#include "engine/runtime/device.h"
#include "engine/runtime/runtime.h"

GameManager& GameManager::Instance() {
    if (!instance) instance = new GameManager();
    return *instance;
}

void GameManager::_ShowAndroidToastMessage(const std::string& message) {
    // No runtime means no host to show it on; rt() would abort.
    eng::Runtime* runtime = eng::Runtime::current();
    if (!runtime) return;
    runtime->device().showToast(message);
}
