#include <emscripten.h>

#include <memory>

#include "engine/base/log.h"
#include "engine/player/main_loop.h"

namespace eng {
namespace {

struct Loop {
    std::function<bool()> frame;
    std::function<int()> finish;
};

void runOneFrame(void* arg) {
    auto* loop = static_cast<Loop*>(arg);
    if (loop->frame()) return;
    emscripten_cancel_main_loop();
    int code = loop->finish();
    delete loop;
    log::info("the game ended with code " + std::to_string(code));
}

}  // namespace

int runMainLoop(std::function<bool()> frame, std::function<int()> finish) {
    auto* loop = new Loop{std::move(frame), std::move(finish)};
    // 0 frames per second: the browser's animation frames, which pause in a hidden tab.
    emscripten_set_main_loop_arg(runOneFrame, loop, 0, 0);
    return 0;
}

}  // namespace eng
