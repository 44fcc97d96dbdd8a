#pragma once
// The flavour of OpenGL the window asks for: 3.3 core on the desktop, ES 3.0 (WebGL 2) in a
// browser. The shaders are written once, in the common subset, after a header from here.
#include <string>

namespace eng::gl_profile {

/// "OpenGL 3.3 core" or "OpenGL ES 3.0", for log lines.
const char* name();
/// The first lines of every shader: the version and, for ES, the default precision.
const char* shaderHeader();
/// The version line Dear ImGui's OpenGL back end compiles its shaders with.
const char* imguiGlslVersion();
/// Sets SDL's context attributes; call before the window is created.
void requestContext();
/// Loads the GL entry points once the context is current; false with the reason.
bool loadFunctions(std::string& error);
/// Whether the entry points are there to call (loaded on the desktop, linked in a browser).
bool functionsLoaded();

}  // namespace eng::gl_profile
