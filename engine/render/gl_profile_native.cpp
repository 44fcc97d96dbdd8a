#include <GL/glew.h>
#include <SDL.h>

#include "engine/render/gl_profile.h"

namespace eng::gl_profile {

const char* name() {
    return "OpenGL 3.3 core";
}

const char* shaderHeader() {
    return "#version 330 core\n";
}

const char* imguiGlslVersion() {
    return "#version 330 core";
}

void requestContext() {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
}

bool loadFunctions(std::string& error) {
    glewExperimental = GL_TRUE;
    GLenum status = glewInit();
    // GLEW reports a missing GLX display on EGL-only systems even though the functions loaded.
    if (status != GLEW_OK && status != GLEW_ERROR_NO_GLX_DISPLAY) {
        error = reinterpret_cast<const char*>(glewGetErrorString(status));
        return false;
    }
    glGetError();  // glewInit leaves GL_INVALID_ENUM behind on core profiles
    return true;
}

bool functionsLoaded() {
    return glCreateShader != nullptr;
}

}  // namespace eng::gl_profile
