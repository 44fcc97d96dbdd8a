/*
 * Supplies the browser's OpenGL ES 3.0 settings; both loader functions simply report success.
 */
#include <SDL.h>

#include "engine/render/gl_profile.h"

namespace eng::gl_profile {

const char* name() {
    return "OpenGL ES 3.0";
}

const char* shaderHeader() {
    // The version must come first, and ES fragment shaders have no default float precision, so one
    // is set here.
    return "#version 300 es\nprecision highp float;\n";
}

const char* imguiGlslVersion() {
    return "#version 300 es";
}

void requestContext() {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
}

bool loadFunctions(std::string&) {
    return true;  // WebGL's functions are linked in
}

bool functionsLoaded() {
    return true;
}

}  // namespace eng::gl_profile
