#include "core/game_manager.h"

#include "engine/runtime/device.h"
#include "engine/runtime/reflect.h"
#include "engine/runtime/runtime.h"

namespace {
// Scenarios and the inspector reach the record by its name.
const bool kRecordListed = [] {
    eng::RecordInfo r;
    r.name = "GameManager";
    eng::FieldList<GameManager> fields(r.fields);
    fields.field("levelNumber", &GameManager::levelNumber);
    fields.field("playerPosition", &GameManager::playerPosition);
    fields.field("ForUI", &GameManager::ForUI);
    fields.field("forSecondaryAds", &GameManager::forSecondaryAds);
    r.instance = [] { return static_cast<void*>(&GameManager::Instance()); };
    eng::addRecord(std::move(r));
    return true;
}();
}  // namespace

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
