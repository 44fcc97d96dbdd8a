#pragma once
// How edges are smoothed on a given OpenGL renderer.
#include <string_view>

namespace eng {

/// True for a renderer that rasterises on the CPU (Mesa's llvmpipe and softpipe, and the like).
bool softwareRenderer(std::string_view glRenderer);

/// Multisamples to draw with on the renderer named `glRenderer` (GL_RENDERER) when `wanted` are
/// asked for: none on a software renderer, where 4x multisampling costs most of a frame.
int multisamplesFor(std::string_view glRenderer, int wanted);

}  // namespace eng
