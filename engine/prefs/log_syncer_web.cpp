#include "engine/prefs/log_syncer.h"

// A page has no threads and no disk of its own: its files live in memory, and the page copies
// the store's folder to the browser's storage after every write (docs/WEB.md).
namespace eng {

struct LogSyncer::Impl {};

LogSyncer::LogSyncer(std::string) {}
LogSyncer::~LogSyncer() = default;
void LogSyncer::wrote() {}
void LogSyncer::syncNow() {}

}  // namespace eng
