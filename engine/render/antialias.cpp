/*
 * Looks for known CPU rasteriser names inside the renderer string; a hit turns multisampling off,
 * otherwise the requested count passes through unchanged.
 */
#include "engine/render/antialias.h"

#include <array>

namespace eng {

bool softwareRenderer(std::string_view glRenderer) {
    static constexpr std::array<std::string_view, 6> kSoftware{
        "llvmpipe", "softpipe", "swrast", "Software Rasterizer", "SWR", "Basic Render"};
    // Case-sensitive substring match, so "llvmpipe (256 bits)" hits, while an empty name matches
    // nothing and counts as hardware.
    for (std::string_view s : kSoftware)
        if (glRenderer.find(s) != std::string_view::npos) return true;
    return false;
}

int multisamplesFor(std::string_view glRenderer, int wanted) {
    return softwareRenderer(glRenderer) ? 0 : wanted;
}

}  // namespace eng
