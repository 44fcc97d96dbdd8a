#pragma once
// Who drives the frames: the application's own loop on the desktop; in a browser the page
// hands control back between frames, and the browser calls once per animation frame.
#include <functional>

namespace eng {

/// Calls `frame` until it returns false, then `finish`, whose result is the exit code. On the
/// desktop it returns that code. In a browser it returns 0 at once and the frames go on after
/// the caller has returned, so everything they use must be owned by the two functions.
int runMainLoop(std::function<bool()> frame, std::function<int()> finish);

}  // namespace eng
