/*
 * Owns an SDL window with its OpenGL context and turns SDL's event queue into InputEvents in
 * bottom-left drawable pixels. open builds things in dependency order (video subsystem, window, GL
 * context, GL functions, ImGui) and close takes them down in reverse, also serving as the clean-up
 * for an open that fails once the window exists. refreshSize keeps the pixel size and the
 * pixels-per-point factor that pollEvents uses to convert mouse positions, so both follow a
 * resize. Once a quit is seen, pollEvents keeps returning false until the window is opened again.
 */
#include "engine/render/window.h"

#include <GL/glew.h>
#include <SDL.h>
#include <imgui.h>
#include <imgui_impl_opengl3.h>
#include <imgui_impl_sdl.h>

#include <string>

#include "engine/base/log.h"
#include "engine/render/gl_profile.h"

namespace eng {
namespace {

// Works on keycodes, not scancodes, so a letter follows the user's keyboard layout instead of its
// physical position. Left and right modifiers merge into one Key, and unlisted keys still arrive,
// as Other.
Key mapKey(SDL_Keycode k) {
    switch (k) {
        case SDLK_w:
            return Key::W;
        case SDLK_a:
            return Key::A;
        case SDLK_s:
            return Key::S;
        case SDLK_d:
            return Key::D;
        case SDLK_e:
            return Key::E;
        case SDLK_q:
            return Key::Q;
        case SDLK_f:
            return Key::F;
        case SDLK_r:
            return Key::R;
        case SDLK_UP:
            return Key::Up;
        case SDLK_DOWN:
            return Key::Down;
        case SDLK_LEFT:
            return Key::Left;
        case SDLK_RIGHT:
            return Key::Right;
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:  // a phone's back key
            return Key::Escape;
        case SDLK_SPACE:
            return Key::Space;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return Key::Enter;
        case SDLK_TAB:
            return Key::Tab;
        case SDLK_BACKSPACE:
            return Key::Backspace;
        case SDLK_LSHIFT:
        case SDLK_RSHIFT:
            return Key::Shift;
        case SDLK_LCTRL:
        case SDLK_RCTRL:
            return Key::Ctrl;
        case SDLK_F1:
            return Key::F1;
        case SDLK_F2:
            return Key::F2;
        case SDLK_F3:
            return Key::F3;
        case SDLK_F4:
            return Key::F4;
        case SDLK_F5:
            return Key::F5;
        case SDLK_F11:
            return Key::F11;
        case SDLK_F12:
            return Key::F12;
        default:
            return Key::Other;
    }
}

// SDL numbers left, middle and right 1, 2, 3, while InputEvent wants 0, 2, 1, hence the explicit
// cases. Extra buttons follow on without a clash: SDL's 4 becomes 3.
int mapButton(Uint8 b) {
    switch (b) {
        case SDL_BUTTON_RIGHT:
            return 1;
        case SDL_BUTTON_MIDDLE:
            return 2;
        case SDL_BUTTON_LEFT:
            return 0;
        default:
            return b - 1;
    }
}

}  // namespace

// The table is indexed by the enum's value, so its order must match Key exactly; a key added to
// one must be added at the same place in the other. A value outside the table reads as Other.
const char* keyName(Key key) {
    static constexpr const char* kNames[] = {
        "W",    "A",    "S",     "D",      "E",     "Q",     "F",   "R",         "Up",
        "Down", "Left", "Right", "Escape", "Space", "Enter", "Tab", "Backspace", "Shift",
        "Ctrl", "F1",   "F2",    "F3",     "F4",    "F5",    "F11", "F12",       "Other"};
    auto i = static_cast<std::size_t>(key);
    return i < std::size(kNames) ? kNames[i] : "Other";
}

Window::~Window() {
    close();
}

bool Window::open(const char* title, int w, int h, bool hidden) {
    // Opening again replaces the current window, along with its GL context and anything living in
    // it.
    if (window_) close();
    quit_ = false;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        log::error(std::string("Window: no display to open a window on (") + SDL_GetError() + ")");
        return false;
    }
    // SDL reads the GL attributes when it creates the window and context, so they all have to be
    // set before SDL_CreateWindow.
    gl_profile::requestContext();
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    // The renderer draws into its own multisampled target, so the window needs none.
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
    // High-DPI: the drawable has the screen's own pixels (a phone's browser has 2 or 3 per point).
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    flags |= hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    window_ = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
    if (!window_) {
        log::error(std::string("Window: cannot create a window (") + SDL_GetError() + ")");
        // close does nothing without a window, so the subsystem reference taken above has to be
        // given back here. The later failures can leave that to close.
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    glContext_ = SDL_GL_CreateContext(window_);
    if (!glContext_) {
        log::error(std::string("Window: no ") + gl_profile::name() + " context (" + SDL_GetError() +
                   ")");
        close();
        return false;
    }
    SDL_GL_MakeCurrent(window_, glContext_);
    // Function loading needs a current context, and every GL call, including glGetString below,
    // needs the loaded functions.
    if (std::string error; !gl_profile::loadFunctions(error)) {
        log::error("Window: cannot load OpenGL functions (" + error + ")");
        close();
        return false;
    }
    // A refused swap interval is no reason to fail: the window works without vsync, merely
    // unpaced.
    if (SDL_GL_SetSwapInterval(1) != 0) log::warning("Window: vsync is not available");

    // An ImGui context that already exists is shared, and ownsImGuiContext_ stays false so that
    // close leaves it alive.
    if (!ImGui::GetCurrentContext()) {
        IMGUI_CHECKVERSION();
        ImGui::CreateContext();
        // Stops ImGui from reading or writing its settings file in the working directory.
        ImGui::GetIO().IniFilename = nullptr;
        ownsImGuiContext_ = true;
    }
    ImGui_ImplSDL2_InitForOpenGL(window_, glContext_);
    refreshSize();
    log::info(std::string("Window: opened ") + std::to_string(width_) + "x" +
              std::to_string(height_) + ", OpenGL " +
              reinterpret_cast<const char*>(glGetString(GL_VERSION)));
    return true;
}

// Does nothing on a closed window, so it may be called repeatedly and by the destructor. The ImGui
// backends go first, since they use the window and GL context destroyed below.
void Window::close() {
    if (!window_) return;
    if (ImGui::GetCurrentContext()) {
        ImGuiIO& io = ImGui::GetIO();
        // An open that failed before reaching ImGui has no platform backend to shut down, and
        // ImGui asserts on shutting down one that was never set up.
        if (io.BackendPlatformUserData) ImGui_ImplSDL2_Shutdown();
        // A renderer still using the context loses it with the GL context: free its GL side
        // now, while the context is current.
        if (ownsImGuiContext_ && io.BackendRendererUserData) ImGui_ImplOpenGL3_Shutdown();
        if (ownsImGuiContext_) ImGui::DestroyContext();
    }
    ownsImGuiContext_ = false;
    if (glContext_) SDL_GL_DeleteContext(glContext_);
    glContext_ = nullptr;
    SDL_DestroyWindow(window_);
    window_ = nullptr;
    fullscreen_ = false;
    width_ = height_ = 0;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// The drawable can have more pixels than the window has points: 2560 pixels over 1280 points gives
// a factor of 2. A window with no size falls back to 1, which avoids dividing by zero.
void Window::refreshSize() {
    if (!window_) return;
    SDL_GL_GetDrawableSize(window_, &width_, &height_);
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    pixelsPerPoint_ = w > 0 && h > 0 ? static_cast<float>(width_) / static_cast<float>(w) : 1.0f;
}

// Drains the whole queue on each call. The events gathered are still in out when the result is
// false, the Quit among them.
bool Window::pollEvents(std::vector<InputEvent>& out) {
    out.clear();
    if (!window_) return false;
    const Uint32 id = SDL_GetWindowID(window_);
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        // ImGui sees each event before any filtering, including the touch-made mouse events
        // dropped below.
        if (ImGui::GetCurrentContext()) ImGui_ImplSDL2_ProcessEvent(&e);
        InputEvent ev;
        // Pixels from the bottom-left: the top row of the window is height - 1.
        const float top = static_cast<float>(height_ - 1);
        switch (e.type) {
            case SDL_QUIT:
                quit_ = true;
                ev.type = InputEvent::Quit;
                out.push_back(ev);
                break;
            case SDL_WINDOWEVENT:
                if (e.window.windowID != id) break;
                // SDL sends this for resizes by the user and by the program alike, so it also
                // brings in the results of setSize and toggleFullscreen.
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                    refreshSize();
                    ev.type = InputEvent::Resize;
                    ev.x = static_cast<float>(width_);
                    ev.y = static_cast<float>(height_);
                    out.push_back(ev);
                } else if (e.window.event == SDL_WINDOWEVENT_CLOSE) {
                    // On closing the last window SDL also sends SDL_QUIT, so one close can put two
                    // Quit events in out.
                    quit_ = true;
                    ev.type = InputEvent::Quit;
                    out.push_back(ev);
                }
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                if (e.button.which == SDL_TOUCH_MOUSEID) break;
                ev.type =
                    e.type == SDL_MOUSEBUTTONDOWN ? InputEvent::MouseDown : InputEvent::MouseUp;
                ev.x = static_cast<float>(e.button.x) * pixelsPerPoint_;
                ev.y = top - static_cast<float>(e.button.y) * pixelsPerPoint_;
                ev.button = mapButton(e.button.button);
                out.push_back(ev);
                break;
            case SDL_MOUSEMOTION:
                if (e.motion.which == SDL_TOUCH_MOUSEID) break;
                ev.type = InputEvent::MouseMove;
                ev.x = static_cast<float>(e.motion.x) * pixelsPerPoint_;
                ev.y = top - static_cast<float>(e.motion.y) * pixelsPerPoint_;
                ev.dx = static_cast<float>(e.motion.xrel) * pixelsPerPoint_;
                // Motion is a difference, so it changes sign but takes no offset from the top row.
                ev.dy = -static_cast<float>(e.motion.yrel) * pixelsPerPoint_;
                out.push_back(ev);
                break;
            case SDL_MOUSEWHEEL: {
                if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
                int mx = 0, my = 0;
                // The pointer position is asked for separately: it is the one SDL holds now, which
                // may be newer than the wheel event.
                SDL_GetMouseState(&mx, &my);
                ev.type = InputEvent::Wheel;
                ev.x = static_cast<float>(mx) * pixelsPerPoint_;
                ev.y = top - static_cast<float>(my) * pixelsPerPoint_;
                // With natural scrolling SDL reports reversed values; undoing that keeps positive
                // y pointing away from the user. The precise values can be fractions of a step, as
                // on a touchpad.
                const float flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
                ev.dx = e.wheel.preciseX * flip;
                ev.dy = e.wheel.preciseY * flip;
                out.push_back(ev);
                break;
            }
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP:
                ev.type = e.type == SDL_FINGERDOWN ? InputEvent::FingerDown
                          : e.type == SDL_FINGERUP ? InputEvent::FingerUp
                                                   : InputEvent::FingerMove;
                // Touch coordinates are 0..1 across the window, top first.
                ev.x = e.tfinger.x * static_cast<float>(width_);
                ev.y = (1.0f - e.tfinger.y) * static_cast<float>(height_);
                ev.dx = e.tfinger.dx * static_cast<float>(width_);
                ev.dy = -e.tfinger.dy * static_cast<float>(height_);
                ev.finger = static_cast<std::int64_t>(e.tfinger.fingerId);
                out.push_back(ev);
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                ev.type = e.type == SDL_KEYDOWN ? InputEvent::KeyDown : InputEvent::KeyUp;
                ev.key = mapKey(e.key.keysym.sym);
                // Auto-repeat arrives as further KeyDown events; code that wants a single press
                // has to check this flag.
                ev.repeat = e.key.repeat != 0;
                out.push_back(ev);
                break;
            default:
                break;
        }
    }
    return !quit_;
}

// width and height keep their old values until pollEvents handles the resulting size event.
void Window::setSize(int w, int h) {
    if (window_) SDL_SetWindowSize(window_, w, h);
}

void Window::toggleFullscreen() {
    if (!window_) return;
    // Flipped first because the call below picks its mode from the new value, then flipped back on
    // failure so the flag matches the window. The desktop mode keeps the screen's resolution
    // instead of switching it.
    fullscreen_ = !fullscreen_;
    if (SDL_SetWindowFullscreen(window_, fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        log::warning(std::string("Window: cannot change fullscreen (") + SDL_GetError() + ")");
        fullscreen_ = !fullscreen_;
    }
}

void Window::setTitle(const char* title) {
    if (window_) SDL_SetWindowTitle(window_, title);
}

// With vsync on, this can block until the display is ready, which paces the caller's loop.
void Window::swap() {
    if (window_) SDL_GL_SwapWindow(window_);
}

}  // namespace eng
