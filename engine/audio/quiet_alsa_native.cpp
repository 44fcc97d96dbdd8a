#include <dlfcn.h>

#include "engine/audio/quiet_alsa.h"

namespace eng {
namespace {

extern "C" void ignoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

}  // namespace

// Looked up at run time, so ALSA is not a build need.
QuietAlsa::QuietAlsa() {
    lib_ = dlopen("libasound.so.2", RTLD_LAZY);
    if (lib_) set_ = reinterpret_cast<decltype(set_)>(dlsym(lib_, "snd_lib_error_set_handler"));
    if (set_) set_(ignoreAlsaError);
}

QuietAlsa::~QuietAlsa() {
    if (set_) set_(nullptr);
    if (lib_) dlclose(lib_);
}

}  // namespace eng
