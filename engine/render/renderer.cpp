/*
 * Draws a frame of solid shapes, ribbon lines, particles and UI with OpenGL, collecting requests
 * on the CPU and submitting them together. init must succeed first; then beginFrame picks and
 * clears a target, the draw calls cull and queue, flush3D sorts, uploads and draws the queues, and
 * endFrame flushes what is left, adds the UI and copies the result to the window. Shapes are
 * culled, sorted and given a detail level with the camera in force when they are queued, but
 * projected with the one in force at the flush. So setCamera comes before the draw calls it
 * governs, and a change of camera within a frame needs a flush3D in between. readPixels and
 * saveScreenshot work on the last finished frame.
 */
#include "engine/render/renderer.h"

#include <GL/glew.h>
#include <SDL.h>
#include <imgui.h>
#include <imgui_impl_opengl3.h>
#include <imgui_impl_sdl.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/base/log.h"
#include "engine/render/antialias.h"
#include "engine/render/character.h"
#include "engine/render/gl_profile.h"
#include "engine/render/meshes.h"
#include "engine/render/png.h"

#ifndef SCHOOL_FONT_DIR
// A build may define its own directory. It has to be a string literal, because fontFile joins it
// to the file name by literal concatenation.
#define SCHOOL_FONT_DIR "/usr/share/fonts/truetype/dejavu"
#endif

namespace eng {
namespace {

// One warm key light plus a sky/ground ambient, so faces turned differently read apart. Lit per
// pixel, or per vertex where LIGHT_PER_VERTEX is defined: on a software renderer the fragment
// shader is most of the frame, and the flat faces of boxes and planes come out the same.
const char* kLitVertex = R"(layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 iModel0;
layout(location = 3) in vec4 iModel1;
layout(location = 4) in vec4 iModel2;
layout(location = 5) in vec4 iModel3;
layout(location = 6) in vec4 iNormal0;
layout(location = 7) in vec4 iNormal1;
layout(location = 8) in vec4 iNormal2;
layout(location = 9) in vec4 iColor;
uniform mat4 uViewProj;
uniform vec3 uLightDir;
uniform float uAmbient;
#ifndef LIGHT_PER_VERTEX
out vec3 vNormal;
#endif
out vec4 vColor;
vec3 lightFor(vec3 n) {
    float diffuse = max(dot(n, -uLightDir), 0.0);
    vec3 ambient = uAmbient * mix(vec3(0.62, 0.58, 0.55), vec3(1.0, 1.0, 1.06), 0.5 + 0.5 * n.y);
    return ambient + (1.0 - uAmbient) * diffuse * vec3(1.0, 0.97, 0.92);
}
void main() {
    vec4 world = mat4(iModel0, iModel1, iModel2, iModel3) * vec4(aPos, 1.0);
    gl_Position = uViewProj * world;
    vec3 normal = mat3(iNormal0.xyz, iNormal1.xyz, iNormal2.xyz) * aNormal;
#ifdef LIGHT_PER_VERTEX
    vColor = vec4(iColor.rgb * lightFor(normalize(normal)), iColor.a);
#else
    vNormal = normal;
    vColor = iColor;
#endif
}
)";

// The light formula here repeats lightFor in the vertex shader, so a change to one belongs in
// both. With ambient 0.3, a face pointing straight up under light falling straight down gets 0.3 +
// 0.7 = 1.0 in red and 0.3 + 0.7 * 0.97 = 0.979 in green.
const char* kLitFragment = R"(#ifndef LIGHT_PER_VERTEX
in vec3 vNormal;
uniform vec3 uLightDir;
uniform float uAmbient;
#endif
in vec4 vColor;
out vec4 oColor;
void main() {
#ifdef LIGHT_PER_VERTEX
    oColor = vColor;
#else
    vec3 n = normalize(vNormal);
    float diffuse = max(dot(n, -uLightDir), 0.0);
    vec3 ambient = uAmbient * mix(vec3(0.62, 0.58, 0.55), vec3(1.0, 1.0, 1.06), 0.5 + 0.5 * n.y);
    vec3 light = ambient + (1.0 - uAmbient) * diffuse * vec3(1.0, 0.97, 0.92);
    oColor = vec4(vColor.rgb * light, vColor.a);
#endif
}
)";

// Positions arrive in world space, since appendQuad has already worked out the corners, so there
// is no model matrix here.
const char* kUnlitVertex = R"(layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
out vec2 vUv;
out vec4 vColor;
void main() {
    gl_Position = uViewProj * vec4(aPos, 1.0);
    vUv = aUv;
    vColor = aColor;
}
)";

// Particles carry uv -1..1 and fade to a soft disc; lines carry uv 0 and stay solid.
const char* kUnlitFragment = R"(in vec2 vUv;
in vec4 vColor;
out vec4 oColor;
void main() {
    float a = vColor.a * (1.0 - smoothstep(0.55, 1.0, dot(vUv, vUv)));
    if (a < 0.004) discard;
    oColor = vec4(vColor.rgb, a);
}
)";

// `defines` go between the header and the source.
GLuint compile(GLenum type, const char* src, const char* defines, const char* name) {
    GLuint s = glCreateShader(type);
    // GL joins the three strings in this order, which puts the defines in force before the
    // source's first #ifdef is read.
    const char* parts[] = {gl_profile::shaderHeader(), defines, src};
    glShaderSource(s, 3, parts, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char info[1024] = {};
        glGetShaderInfoLog(s, sizeof info, nullptr, info);
        log::error(std::string("Renderer: shader ") + name + " does not compile: " + info);
        glDeleteShader(s);
        return 0;
    }
    return s;
}

// Both stages get the same defines because LIGHT_PER_VERTEX decides whether vNormal passes between
// them; a fragment shader wanting it would not link with a vertex shader that leaves it out.
// Returns 0 after logging, which init tests for.
GLuint link(const char* vs, const char* fs, const char* name, const char* defines = "") {
    GLuint v = compile(GL_VERTEX_SHADER, vs, defines, name);
    GLuint f = compile(GL_FRAGMENT_SHADER, fs, defines, name);
    if (!v || !f) {
        // GL ignores the name 0, so the stage that failed needs no test of its own.
        glDeleteShader(v);
        glDeleteShader(f);
        return 0;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    // A shader attached to a program is only marked for deletion here and goes when the program
    // does.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char info[1024] = {};
        glGetProgramInfoLog(p, sizeof info, nullptr, info);
        log::error(std::string("Renderer: shader ") + name + " does not link: " + info);
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

// With a buffer bound, glVertexAttribPointer takes a byte offset into it in the guise of a
// pointer.
const void* offset(std::size_t bytes) {
    return reinterpret_cast<const void*>(bytes);
}

// Radius of the sphere about its centre that holds each unit shape.
constexpr float kBoundingRadius[kPrimitiveCount] = {0.8661f, 0.5f, 1.0f, 1.1181f, 7.0711f};

// Only these shapes have curves that gain from a finer mesh; drawMesh leaves the others at detail
// 0.
bool round(Primitive p) {
    return p == Primitive::Sphere || p == Primitive::Capsule || p == Primitive::Cylinder;
}

// Determinant of the upper left 3x3, with entries stored as m[column][row]. Negative means the
// model mirrors its shape and so reverses its winding: scaling by (-1, 1, 1) gives -1, while (-1,
// -1, 1) gives +1 and is only a half turn.
float determinant3(const Mat4& m) {
    return m.m[0][0] * (m.m[1][1] * m.m[2][2] - m.m[2][1] * m.m[1][2]) -
           m.m[1][0] * (m.m[0][1] * m.m[2][2] - m.m[2][1] * m.m[0][2]) +
           m.m[2][0] * (m.m[0][1] * m.m[1][2] - m.m[1][1] * m.m[0][2]);
}

// The longest of the model's axes: how much it stretches its shape at most.
float largestScale(const Mat4& m) {
    // Squared lengths are compared and one root is taken at the end. Axes of length 1, 3 and 2
    // give 1, 9 and 4, so the result is 3.
    float longest = 0;
    for (int col = 0; col < 3; ++col)
        longest = std::max(longest, m.m[col][0] * m.m[col][0] + m.m[col][1] * m.m[col][1] +
                                        m.m[col][2] * m.m[col][2]);
    return std::sqrt(longest);
}

void fillInstance(Renderer::Instance& in, const Mat4& m, const Color& c) {
    std::copy(m.data(), m.data() + 16, in.model);
    // Normals take the inverse transpose of the 3x3, which is its cofactor matrix over the
    // determinant; the shader normalises, so only the determinant's sign matters.
    const float a = m.m[0][0], b = m.m[1][0], cc = m.m[2][0];
    // The letters a to i read the 3x3 row by row; the third is cc because c is the colour.
    const float d = m.m[0][1], e = m.m[1][1], f = m.m[2][1];
    const float g = m.m[0][2], h = m.m[1][2], i = m.m[2][2];
    const float cof[3][3] = {{e * i - f * h, -(d * i - f * g), d * h - e * g},
                             {-(b * i - cc * h), a * i - cc * g, -(a * h - b * g)},
                             {b * f - cc * e, -(a * f - cc * d), a * e - b * d}};
    const float det = a * cof[0][0] + b * cof[0][1] + cc * cof[0][2];
    // Scaling x by 2 gives cofactors 1, 2, 2 on the diagonal, so the normal (1, 1, 0) becomes (1,
    // 2, 0), the same direction as the true inverse transpose's (0.5, 1, 0). As nothing is divided
    // by the determinant, a shape flattened to zero on one axis still gets finite numbers.
    const float s = det < 0 ? -1.0f : 1.0f;
    // cof[row][col] belongs to entry (row, col); stored column by column as the shader reads.
    for (int col = 0; col < 3; ++col) {
        for (int row = 0; row < 3; ++row) in.normal[col * 4 + row] = cof[row][col] * s;
        // Padding: each column fills a whole vec4 attribute, of which the shader reads only xyz.
        in.normal[col * 4 + 3] = 0;
    }
    in.color[0] = c.r, in.color[1] = c.g, in.color[2] = c.b, in.color[3] = c.a;
}

// Latin text, typographic punctuation and a few symbols the game's UI uses.
const ImWchar kGlyphRanges[] = {0x0020, 0x017F, 0x2010, 0x2027, 0x2030, 0x203A,
                                0x20AC, 0x20AC, 0x2190, 0x2193, 0x25A0, 0x25CF,
                                0x2605, 0x2606, 0x2713, 0x2717, 0};
// Pixel sizes, indexed like ui_.fonts_, so there must be at least UiPainter::kFontCount of them.
constexpr float kFontSizes[] = {14, 20, 28, 40, 56, 80};

// The face every size is made from, read once for the process: the atlas keeps pointing at it.
std::vector<char>& fontFile() {
    // A file that cannot be opened leaves the vector empty, and init then falls back to the
    // built-in font. The contents must not be resized while an atlas is using them.
    static std::vector<char> data = [] {
        std::ifstream in(SCHOOL_FONT_DIR "/DejaVuSans.ttf", std::ios::binary);
        return std::vector<char>(std::istreambuf_iterator<char>(in), {});
    }();
    return data;
}

}  // namespace

// This is the way the light travels, so the shaders negate it before comparing it with a normal.
// Their dot product needs unit length; the default comes to about (0.32, -0.81, 0.49).
Renderer::Renderer() : lightDir_(Vec3{0.4f, -1.0f, 0.6f}.normalized()) {}

Renderer::~Renderer() {
    // shutdown zeroes every handle it frees, so if it has been called already this call finds
    // nothing left to delete.
    shutdown();
}

// Needs a current GL context with its functions loaded. Once ready, a further call returns true at
// once and ignores msaaSamples; a new sample count takes a shutdown first.
bool Renderer::init(int msaaSamples) {
    if (ready_) return true;
    if (!SDL_GL_GetCurrentContext() || !gl_profile::functionsLoaded()) {
        log::error("Renderer: no current OpenGL context (open a Window first)");
        return false;
    }
    const auto* glName = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    software_ = softwareRenderer(glName ? glName : "");
    litProgram_ =
        link(kLitVertex, kLitFragment, "lit", software_ ? "#define LIGHT_PER_VERTEX\n" : "");
    unlitProgram_ = link(kUnlitVertex, kUnlitFragment, "unlit");
    if (!litProgram_ || !unlitProgram_) {
        shutdown();
        return false;
    }
    // A linked program has one location per uniform name, so setting uLightDir or uAmbient once
    // serves whichever stage does the lighting.
    litViewProj_ = glGetUniformLocation(litProgram_, "uViewProj");
    litLightDir_ = glGetUniformLocation(litProgram_, "uLightDir");
    litAmbient_ = glGetUniformLocation(litProgram_, "uAmbient");
    unlitViewProj_ = glGetUniformLocation(unlitProgram_, "uViewProj");

    glGenBuffers(1, &instanceVbo_);
    // A batch is a shape at one level of detail, numbered shape * kDetailLevels + detail as in
    // drawMesh. Were there 3 levels, batch 7 would be shape 2 at detail 1.
    for (int batch = 0; batch < kBatchCount; ++batch) {
        MeshData data =
            buildPrimitive(static_cast<Primitive>(batch / kDetailLevels), batch % kDetailLevels);
        MeshBuffers& mesh = meshes_[static_cast<std::size_t>(batch)];
        glGenVertexArrays(1, &mesh.vao);
        glGenBuffers(1, &mesh.vbo);
        glGenBuffers(1, &mesh.ibo);
        // The vertex array records the attribute setup that follows, so it has to be bound before
        // any of it.
        glBindVertexArray(mesh.vao);
        glBindBuffer(GL_ARRAY_BUFFER, mesh.vbo);
        glBufferData(GL_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(data.vertices.size() * sizeof(MeshVertex)),
                     data.vertices.data(), GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                              offset(offsetof(MeshVertex, pos)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                              offset(offsetof(MeshVertex, normal)));
        // The element buffer binding is part of the vertex array, unlike GL_ARRAY_BUFFER's. That
        // is why drawInstanced can draw indexed triangles after binding only the vertex array.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(data.indices.size() * sizeof(std::uint32_t)),
                     data.indices.data(), GL_STATIC_DRAW);
        mesh.indexCount = static_cast<int>(data.indices.size());
        // Attributes 2 to 5 are the model's columns, 6 to 8 the normal matrix's and 9 the colour.
        // Divisor 1 moves them on once per instance instead of once per vertex. Their pointers are
        // left to drawInstanced, because they depend on where a batch starts.
        for (GLuint a = 2; a <= 9; ++a) {
            glEnableVertexAttribArray(a);
            glVertexAttribDivisor(a, 1);
        }
    }
    glGenVertexArrays(1, &unlitVao_);
    glGenBuffers(1, &unlitVbo_);
    // This layout is fixed, so its pointers are set once. flush3D gives the buffer new storage but
    // keeps the same buffer object, which leaves them valid.
    glBindVertexArray(unlitVao_);
    glBindBuffer(GL_ARRAY_BUFFER, unlitVbo_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(UnlitVertex),
                          offset(offsetof(UnlitVertex, pos)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(UnlitVertex),
                          offset(offsetof(UnlitVertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(UnlitVertex),
                          offset(offsetof(UnlitVertex, color)));
    glBindVertexArray(0);

    GLint maxSamples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    const int wanted = multisamplesFor(glName ? glName : "", msaaSamples);
    // Zero is the one value that means no multisampling. A wish for 8 where the driver allows 4
    // gives 4, and a wish for 1 gives 0; the next line catches a driver limit below 2.
    samples_ = wanted > 1 ? std::min(wanted, static_cast<int>(maxSamples)) : 0;
    if (samples_ < 2) samples_ = 0;
    // Copying a frame from a target of its own to the window costs a software renderer about
    // as much as drawing the scene, so without multisampling it draws into the window itself
    // when the window has a depth buffer.
    GLint windowDepth = 0;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH,
                                          GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE, &windowDepth);
    glGetError();  // a window without depth may answer with an error instead of 0
    // windowDepth keeps its 0 if the query fails, and frames then go to a target of their own.
    // beginFrame still checks the size of each frame before drawing into the window.
    intoWindow_ = software_ && samples_ == 0 && windowDepth >= 16;

    // Queues sized for a busy classroom; they grow once if a scene needs more, then stay.
    for (auto& q : opaque_) q.reserve(256);
    for (auto& q : opaqueDepth_) q.reserve(256);
    order_.reserve(1024);
    translucent_.reserve(256);
    staging_.reserve(4096);
    lineVerts_.reserve(4096);
    // A quad takes six vertices, so this has room for 2048 particles, and the 4096 line vertices
    // for 682 segments.
    particleVerts_.reserve(6 * 2048);

    // A context that someone else has made is used as it is, and shutdown leaves it alive. A null
    // IniFilename keeps ImGui from writing its layout to disk.
    if (!ImGui::GetCurrentContext()) {
        ImGui::CreateContext();
        ImGui::GetIO().IniFilename = nullptr;
        ownsImGuiContext_ = true;
    }
    ImGuiIO& io = ImGui::GetIO();
    io.Fonts->Clear();
    std::vector<char>& face = fontFile();
    for (int i = 0; i < UiPainter::kFontCount; ++i) {
        ImFontConfig cfg;
        // Sizes 14, 20 and 28 are rasterised at twice the width and snapped to whole pixels, to
        // keep small text crisp. From 40 up a single sample does, which keeps the atlas smaller.
        cfg.OversampleH = kFontSizes[i] < 40 ? 2 : 1;
        cfg.OversampleV = 1;
        cfg.PixelSnapH = kFontSizes[i] < 40;
        // The atlas would otherwise free this memory itself, though it belongs to fontFile's
        // vector and is shared by every size.
        cfg.FontDataOwnedByAtlas = false;
        ui_.fonts_[i] = face.empty() ? nullptr
                                     : io.Fonts->AddFontFromMemoryTTF(
                                           face.data(), static_cast<int>(face.size()),
                                           kFontSizes[i], &cfg, kGlyphRanges);
        // One failure gives up all the sizes: Clear destroys the fonts added so far, so every slot
        // must be pointed at the fallback, including those already filled.
        if (!ui_.fonts_[i]) {
            log::warning("Renderer: DejaVuSans.ttf not found, using ImGui's built-in font");
            io.Fonts->Clear();
            ImFont* fallback = io.Fonts->AddFontDefault();
            for (ImFont*& f : ui_.fonts_) f = fallback;
            break;
        }
    }
    io.FontDefault = ui_.fonts_[0];
    // A non-null BackendRendererUserData means a renderer back end is already attached to this
    // context, and starting a second would clash with it.
    if (!io.BackendRendererUserData && !ImGui_ImplOpenGL3_Init(gl_profile::imguiGlslVersion())) {
        log::error("Renderer: Dear ImGui's OpenGL back end did not start");
        shutdown();
        return false;
    }
    glBindVertexArray(0);
    ready_ = true;
    log::info("Renderer: ready, " + std::to_string(samples_) + "x multisampling" +
              (software_ ? ", lit per vertex" : ""));
    return true;
}

// Also cleans up after an init that stopped halfway: handles never created are 0, which GL
// ignores. The fields are reset even without a context, so a later init starts from nothing and
// does not use names from a context that has gone.
void Renderer::shutdown() {
    // Once the GL context is gone (the window closed first) its objects went with it.
    const bool haveGl = SDL_WasInit(SDL_INIT_VIDEO) && SDL_GL_GetCurrentContext() != nullptr;
    if (haveGl) {
        destroyTargets();
        for (MeshBuffers& m : meshes_) {
            glDeleteVertexArrays(1, &m.vao);
            glDeleteBuffers(1, &m.vbo);
            glDeleteBuffers(1, &m.ibo);
        }
        glDeleteBuffers(1, &instanceVbo_);
        glDeleteVertexArrays(1, &unlitVao_);
        glDeleteBuffers(1, &unlitVbo_);
        if (litProgram_) glDeleteProgram(litProgram_);
        if (unlitProgram_) glDeleteProgram(unlitProgram_);
    }
    meshes_ = {};
    instanceVbo_ = unlitVao_ = unlitVbo_ = litProgram_ = unlitProgram_ = 0;
    msaaFbo_ = msaaColor_ = msaaDepth_ = resolveFbo_ = resolveColor_ = 0;
    targetW_ = targetH_ = 0;
    instanceCapacity_ = unlitCapacity_ = 0;
    if (ImGui::GetCurrentContext()) {
        // Closes the ImGui frame opened by beginFrame, so a context that outlives the renderer is
        // not left in the middle of one.
        if (inFrame_) ImGui::EndFrame();
        if (haveGl && ImGui::GetIO().BackendRendererUserData) ImGui_ImplOpenGL3_Shutdown();
        if (ownsImGuiContext_) ImGui::DestroyContext();
    }
    // The fonts belong to ImGui's atlas, so the pointers are dropped, not freed.
    for (ImFont*& f : ui_.fonts_) f = nullptr;
    ownsImGuiContext_ = false;
    inFrame_ = false;
    ready_ = false;
}

// Builds the off-screen target for one size, replacing the previous one. With multisampling the
// scene is drawn into msaaFbo_ and endFrame resolves it into resolveFbo_; without, resolveFbo_ is
// drawn into directly. On failure nothing is kept, so the next beginFrame that needs a target
// tries again.
bool Renderer::createTargets(int w, int h) {
    destroyTargets();
    glGenFramebuffers(1, &resolveFbo_);
    glGenTextures(1, &resolveColor_);
    glBindTexture(GL_TEXTURE_2D, resolveColor_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // The texture has a single level. GL's default minifying filter expects mipmaps and would make
    // it incomplete for sampling.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, resolveFbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, resolveColor_, 0);
    // Without multisampling the resolve target is drawn into directly and needs depth.
    glGenRenderbuffers(1, &msaaDepth_);
    glBindRenderbuffer(GL_RENDERBUFFER, msaaDepth_);
    if (samples_ > 0) {
        // Colour and depth must have the same sample count, or the framebuffer is incomplete.
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples_, GL_DEPTH24_STENCIL8, w, h);
        glGenRenderbuffers(1, &msaaColor_);
        glBindRenderbuffer(GL_RENDERBUFFER, msaaColor_);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples_, GL_RGBA8, w, h);
        glGenFramebuffers(1, &msaaFbo_);
        glBindFramebuffer(GL_FRAMEBUFFER, msaaFbo_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                  msaaColor_);
    } else {
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, w, h);
    }
    // Attaches to the framebuffer bound last: msaaFbo_ with multisampling, otherwise resolveFbo_.
    // The completeness check looks at the same one.
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                              msaaDepth_);
    const bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!ok) {
        log::error("Renderer: cannot create a " + std::to_string(w) + "x" + std::to_string(h) +
                   " render target");
        destroyTargets();
        return false;
    }
    targetW_ = w;
    targetH_ = h;
    return true;
}

void Renderer::destroyTargets() {
    if (msaaFbo_) glDeleteFramebuffers(1, &msaaFbo_);
    if (resolveFbo_) glDeleteFramebuffers(1, &resolveFbo_);
    if (msaaColor_) glDeleteRenderbuffers(1, &msaaColor_);
    if (msaaDepth_) glDeleteRenderbuffers(1, &msaaDepth_);
    if (resolveColor_) glDeleteTextures(1, &resolveColor_);
    // The zeros are read elsewhere: endFrame skips the resolve when msaaFbo_ is 0, and readPixels
    // refuses when resolveFbo_ is 0 and the frame was not drawn into the window. beginFrame never
    // asks for a size below 1, so a target size of 0 cannot match and forces a rebuild.
    msaaFbo_ = resolveFbo_ = msaaColor_ = msaaDepth_ = resolveColor_ = 0;
    targetW_ = targetH_ = 0;
}

void Renderer::beginFrame(int w, int h, Color clear) {
    if (!ready_) return;
    // A frame left open is finished first, as ImGui must see one frame end before the next begins.
    if (inFrame_) endFrame();
    // A window with no area still gets a 1x1 frame, since a framebuffer with an empty attachment
    // is not complete.
    w = std::max(w, 1);
    h = std::max(h, 1);
    int windowW = 0, windowH = 0;
    if (SDL_Window* window = SDL_GL_GetCurrentWindow())
        SDL_GL_GetDrawableSize(window, &windowW, &windowH);
    // Drawing straight into the window needs an exact match: an 800x600 frame in a 1600x1200
    // drawable goes through the off-screen target.
    direct_ = intoWindow_ && w == windowW && h == windowH;
    // If no target can be made, inFrame_ stays false, so the draw calls, flush3D and endFrame all
    // return without doing anything.
    if (!direct_ && (w != targetW_ || h != targetH_) && !createTargets(w, h)) return;
    width_ = w;
    height_ = h;
    clear_ = clear;
    glBindFramebuffer(GL_FRAMEBUFFER, drawTarget());
    glViewport(0, 0, w, h);
    // glClear obeys the depth mask, so with writes off the old depths would survive into this
    // frame.
    glDepthMask(GL_TRUE);
    glClearColor(clear.r, clear.g, clear.b, clear.a);
    glClearDepth(1.0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // clear keeps the memory, so once the queues have grown to fit a scene, frames like it
    // allocate nothing here.
    for (auto& q : opaque_) q.clear();
    for (auto& q : opaqueDepth_) q.clear();
    translucent_.clear();
    lineVerts_.clear();
    particleVerts_.clear();
    stats_ = {};

    ImGuiIO& io = ImGui::GetIO();
    ImGui_ImplOpenGL3_NewFrame();
    // Without a platform back end nothing measures time for ImGui, so it is given a steady
    // sixtieth of a second.
    if (io.BackendPlatformUserData)
        ImGui_ImplSDL2_NewFrame();
    else
        io.DeltaTime = 1.0f / 60.0f;
    // A coarse clock (a browser's) can give two frames the same time; ImGui needs it to move.
    if (io.DeltaTime <= 0) io.DeltaTime = 1e-4f;
    // The UI works in the frame's pixels whatever the window reports.
    io.DisplaySize = ImVec2(static_cast<float>(w), static_cast<float>(h));
    // Set after the SDL back end has run, because that fills in the display size and scale from
    // the window and would overwrite these.
    io.DisplayFramebufferScale = ImVec2(1, 1);
    ImGui::NewFrame();
    // The two draw lists belong to the ImGui frame just opened, so this has to follow NewFrame.
    ui_.begin(ImGui::GetBackgroundDrawList(), ImGui::GetForegroundDrawList(), h);
    inFrame_ = true;
}

// Works out once what the draw calls need: the camera's axes and position for billboards and
// depth, and the view volume's planes for culling. View z grows ahead of the camera, so a larger
// depth is farther away.
void Renderer::setCamera(const Mat4& view, const Mat4& proj) {
    view_ = view;
    proj_ = proj;
    viewProj_ = proj * view;
    // The view's rows are the camera axes; its translation is -R^T applied to the position.
    cameraRight_ = {view.m[0][0], view.m[1][0], view.m[2][0]};
    cameraUp_ = {view.m[0][1], view.m[1][1], view.m[2][1]};
    cameraForward_ = {view.m[0][2], view.m[1][2], view.m[2][2]};
    // For an unturned camera at (0, 0, -5) the view's translation is (0, 0, 5), and minus forward
    // times 5 gives the position back.
    const Vec3 t{view.m[3][0], view.m[3][1], view.m[3][2]};
    cameraPos_ = -(cameraRight_ * t.x + cameraUp_ * t.y + cameraForward_ * t.z);
    // A point is in view where -w <= x, y, z <= w in clip space: six planes from the rows.
    const Mat4& c = viewProj_;
    // k / 2 picks the x, y or z row and the parity of k picks the side: k = 0 gives w + x >= 0 and
    // k = 1 gives w - x >= 0. Points in view are on the positive side of all six.
    for (int k = 0; k < 6; ++k) {
        const int row = k / 2;
        const float sign = k % 2 ? -1.0f : 1.0f;
        float* plane = frustum_[k];
        for (int col = 0; col < 4; ++col) plane[col] = c.m[col][3] + sign * c.m[col][row];
        // Dividing by the normal's length makes plane[3] and the results real distances in world
        // units, which outsideView can compare with a radius.
        const float len =
            std::sqrt(plane[0] * plane[0] + plane[1] * plane[1] + plane[2] * plane[2]);
        if (len > 0)
            for (int col = 0; col < 4; ++col) plane[col] /= len;
    }
}

// True only when the sphere lies wholly behind one plane: a centre 3 units behind is out with
// radius 2 but kept with radius 4. A sphere just past a corner of the view may be kept too, which
// costs a draw but never drops a visible shape.
bool Renderer::outsideView(Vec3 centre, float radius) const {
    for (const float* plane : frustum_)
        if (plane[0] * centre.x + plane[1] * centre.y + plane[2] * centre.z + plane[3] < -radius)
            return true;
    return false;
}

void Renderer::setLight(Vec3 direction, float ambient) {
    Vec3 d = direction.normalized();
    // A zero direction has no unit vector, so the light falls straight down instead. Clamping
    // ambient keeps the shaders' factor 1 - uAmbient from going negative.
    lightDir_ = d.sqrLength() > 0 ? d : Vec3{0, -1, 0};
    ambient_ = clamp01(ambient);
}

void Renderer::drawMesh(Primitive p, const Mat4& model, Color c) {
    const int shape = static_cast<int>(p);
    // Alpha splits shapes three ways: 0 or less draws nothing, 0.999 and up counts as opaque, and
    // what lies between is blended. Nothing reaches GL here; flush3D does the drawing.
    if (!inFrame_ || shape < 0 || shape >= kPrimitiveCount || c.a <= 0.0f) return;
    const Vec3 centre{model.m[3][0], model.m[3][1], model.m[3][2]};
    const float scale = largestScale(model);
    const float bound = kBoundingRadius[shape] * scale;
    if (outsideView(centre, bound)) {
        ++stats_.culled;
        return;
    }
    // Distance along the view direction, not straight to the camera. It orders both the opaque and
    // the translucent shapes at the flush.
    const float depth = dot(centre - cameraPos_, cameraForward_);
    int detail = 0;
    // The expression given to detailFor is a radius in pixels. With scale 1, proj_.m[1][1] 2, a
    // height of 1000 and w 5, it is 0.5 * 2 * 500 / 5 = 100. Under a projection whose w does not
    // depend on depth, distance drops out.
    if (round(p)) {
        // Its nearest point sets the size on screen; one reaching past the camera is near.
        const float w = proj_.m[2][3] * (depth - bound) + proj_.m[3][3];
        // Also keeps the division away from zero and negative w; such shapes stay at detail 0.
        if (w > 1e-3f)
            detail =
                detailFor(0.5f * scale * proj_.m[1][1] * 0.5f * static_cast<float>(height_) / w);
    }
    const int batch = shape * kDetailLevels + detail;
    const bool mirrored = determinant3(model) < 0;
    if (c.a >= 0.999f) {
        // Mirrored shapes go in the second half of opaque_, since the front face winding is GL
        // state that cannot change within one draw. flush3D takes the batch back out with a
        // modulo.
        const auto queue = static_cast<std::size_t>(batch + (mirrored ? kBatchCount : 0));
        fillInstance(opaque_[queue].emplace_back(), model, c);
        // Entry i here is the depth of entry i in opaque_[queue], so the two must grow and be
        // cleared together.
        opaqueDepth_[queue].push_back(depth);
        return;
    }
    // Translucent shapes share one list whatever their shape, because blending needs a single
    // order across all of them.
    Translucent& t = translucent_.emplace_back();
    t.batch = batch;
    t.mirrored = mirrored;
    t.depth = depth;
    fillInstance(t.instance, model, c);
}

void Renderer::drawCharacter(const Mat4& root, CharacterPose pose, float animSeconds,
                             const CharacterLook& look) {
    CharacterPart parts[kCharacterParts];
    const int n = buildCharacter(root, pose, animSeconds, look, parts);
    // Each part is culled and queued by itself, so a character half out of view costs only the
    // parts that show.
    for (int i = 0; i < n; ++i) drawMesh(parts[i].primitive, parts[i].model, parts[i].color);
}

// Builds a ribbon facing the camera, so setCamera has to come first. Neighbouring segments share
// their two corners at a joint, which leaves no gap at a bend; n points make n - 1 quads.
void Renderer::drawLine(std::span<const Vec3> points, float widthWorld, Color c) {
    if (!inFrame_ || points.size() < 2 || widthWorld <= 0) return;
    const float half = widthWorld * 0.5f;
    // Half the width, at right angles to both the line and the direction to the camera. The line's
    // direction at a point runs from the neighbour before to the one after, and an end point
    // stands in for its missing neighbour. A line along x seen from (0, 0, -5) with width 0.2
    // spreads from y = -0.1 to 0.1.
    auto sideAt = [&](std::size_t i) {
        const Vec3 prev = points[i > 0 ? i - 1 : i];
        const Vec3 next = points[i + 1 < points.size() ? i + 1 : i];
        Vec3 side = cross(next - prev, cameraPos_ - points[i]).normalized();
        // Repeated points, or a line aimed straight at the camera, leave no cross product to use,
        // so the ribbon widens along the camera's right.
        return (side.sqrLength() > 0 ? side : cameraRight_) * half;
    };
    Vec3 sideA = sideAt(0);
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
        const Vec3 sideB = sideAt(i + 1);
        const Vec3 q[4] = {points[i] - sideA, points[i] + sideA, points[i + 1] + sideB,
                           points[i + 1] - sideB};
        appendQuad(q, c, false);
        sideA = sideB;
    }
}

void Renderer::drawParticles(std::span<const Particle> particles) {
    if (!inFrame_) return;
    for (const Particle& p : particles) {
        // size is the full width, so half of it goes each way along the camera's axes, and the
        // square stays parallel to the screen.
        const Vec3 r = cameraRight_ * (p.size * 0.5f), u = cameraUp_ * (p.size * 0.5f);
        const Vec3 q[4] = {p.pos - r - u, p.pos + r - u, p.pos + r + u, p.pos - r + u};
        appendQuad(q, p.color, true);
    }
}

void Renderer::appendQuad(const Vec3 (&corners)[4], const Color& c, bool round) {
    static constexpr float kUv[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    static constexpr int kOrder[6] = {0, 1, 2, 0, 2, 3};
    std::vector<UnlitVertex>& out = round ? particleVerts_ : lineVerts_;
    for (int k : kOrder) {
        UnlitVertex& v = out.emplace_back();
        v.pos[0] = corners[k].x, v.pos[1] = corners[k].y, v.pos[2] = corners[k].z;
        v.uv[0] = round ? kUv[k][0] : 0.0f;
        v.uv[1] = round ? kUv[k][1] : 0.0f;
        v.color[0] = c.r, v.color[1] = c.g, v.color[2] = c.b, v.color[3] = c.a;
    }
}

// Draws instances first to first + count of the instance buffer, which flush3D must have filled,
// using the program already in use. The vertex array and winding stay changed on return, and
// flush3D resets both.
void Renderer::drawInstanced(int batch, bool mirrored, std::size_t first, std::size_t count) {
    if (count == 0) return;
    const MeshBuffers& mesh = meshes_[static_cast<std::size_t>(batch)];
    // Front faces wind clockwise; a mirroring model turns them round.
    glFrontFace(mirrored ? GL_CCW : GL_CW);
    glBindVertexArray(mesh.vao);
    // glVertexAttribPointer stores the buffer bound at the time of the call, so this has to come
    // before the pointers are set.
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    // GL 3.3 has no base instance, so the instance attributes point at the batch instead.
    const std::size_t base = first * sizeof(Instance);
    // One column is four floats, hence the step of 16 bytes.
    for (GLuint k = 0; k < 4; ++k)
        glVertexAttribPointer(2 + k, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                              offset(base + offsetof(Instance, model) + k * 16));
    for (GLuint k = 0; k < 3; ++k)
        glVertexAttribPointer(6 + k, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                              offset(base + offsetof(Instance, normal) + k * 16));
    glVertexAttribPointer(9, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                          offset(base + offsetof(Instance, color)));
    glDrawElementsInstanced(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_INT, nullptr,
                            static_cast<GLsizei>(count));
    ++stats_.drawCalls;
    stats_.instances += static_cast<int>(count);
}

// Draws opaque shapes, then lines, translucent shapes and particles. It may run several times in a
// frame: the queues end up empty but depth is not cleared, so later flushes are still hidden by
// what earlier ones drew.
void Renderer::flush3D() {
    if (!inFrame_) return;
    glBindFramebuffer(GL_FRAMEBUFFER, drawTarget());
    glViewport(0, 0, width_, height_);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);

    // Back to front, so translucent shapes blend over what is behind them.
    std::sort(translucent_.begin(), translucent_.end(),
              [](const Translucent& a, const Translucent& b) { return a.depth > b.depth; });
    // The instances must be laid out in the order they are drawn, the opaque queues by index and
    // then the translucent list, because first counts through them the same way.
    staging_.clear();
    // Near to far within each batch, so that what a nearer shape hides fails the depth test
    // before it is shaded.
    for (std::size_t q = 0; q < opaque_.size(); ++q) {
        const std::vector<float>& depth = opaqueDepth_[q];
        // Indices are sorted in place of the much larger instances, and depth can still be looked
        // up by original position.
        order_.resize(depth.size());
        for (std::size_t i = 0; i < order_.size(); ++i) order_[i] = static_cast<std::uint32_t>(i);
        std::sort(order_.begin(), order_.end(),
                  [&](std::uint32_t a, std::uint32_t b) { return depth[a] < depth[b]; });
        for (std::uint32_t i : order_) staging_.push_back(opaque_[q][i]);
    }
    for (const Translucent& t : translucent_) staging_.push_back(t.instance);
    if (!staging_.empty()) {
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
        const std::size_t bytes = staging_.size() * sizeof(Instance);
        // Capacity at least doubles, so growth is rare: with room for 1000 bytes, a need of 1100
        // gives 2000 and a need of 5000 gives 5000.
        if (bytes > instanceCapacity_) {
            instanceCapacity_ = std::max(bytes, instanceCapacity_ * 2);
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity_), nullptr,
                         GL_STREAM_DRAW);
        } else {
            // Orphan last frame's data rather than wait for the GPU to finish with it.
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity_), nullptr,
                         GL_STREAM_DRAW);
        }
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), staging_.data());
    }
    // Lines and particles share one buffer, lines first, so the particle draw starts at vertex
    // lineVerts_.size().
    const std::size_t unlitCount = lineVerts_.size() + particleVerts_.size();
    if (unlitCount) {
        glBindBuffer(GL_ARRAY_BUFFER, unlitVbo_);
        const std::size_t bytes = unlitCount * sizeof(UnlitVertex);
        if (bytes > unlitCapacity_) unlitCapacity_ = std::max(bytes, unlitCapacity_ * 2);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(unlitCapacity_), nullptr,
                     GL_STREAM_DRAW);
        glBufferSubData(GL_ARRAY_BUFFER, 0,
                        static_cast<GLsizeiptr>(lineVerts_.size() * sizeof(UnlitVertex)),
                        lineVerts_.data());
        glBufferSubData(GL_ARRAY_BUFFER,
                        static_cast<GLintptr>(lineVerts_.size() * sizeof(UnlitVertex)),
                        static_cast<GLsizeiptr>(particleVerts_.size() * sizeof(UnlitVertex)),
                        particleVerts_.data());
    }

    // Uniform values stay with the program, so the switch back to it for the translucent shapes
    // need not set them again.
    glUseProgram(litProgram_);
    glUniformMatrix4fv(litViewProj_, 1, GL_FALSE, viewProj_.data());
    glUniform3f(litLightDir_, lightDir_.x, lightDir_.y, lightDir_.z);
    glUniform1f(litAmbient_, ambient_);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    // Closed shapes show only their outside; a plane is seen from both sides.
    glCullFace(GL_BACK);
    // Empty queues added nothing to the buffer, so skipping them keeps first in step. After the
    // loop it is the number of opaque shapes, which is where the translucent ones begin.
    std::size_t first = 0;
    for (std::size_t q = 0; q < opaque_.size(); ++q) {
        if (opaque_[q].empty()) continue;
        const int batch = static_cast<int>(q) % kBatchCount;
        if (batch / kDetailLevels == static_cast<int>(Primitive::Plane))
            glDisable(GL_CULL_FACE);
        else
            glEnable(GL_CULL_FACE);
        drawInstanced(batch, q >= kBatchCount, first, opaque_[q].size());
        first += opaque_[q].size();
    }
    glDisable(GL_CULL_FACE);

    glEnable(GL_BLEND);
    // Alpha has its own factors so that coverage adds up: half-transparent over opaque gives 0.5 +
    // 1 * 0.5 = 1, where the colour's factors would give 0.5 * 0.5 + 0.5 = 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(unlitProgram_);
    glUniformMatrix4fv(unlitViewProj_, 1, GL_FALSE, viewProj_.data());
    glBindVertexArray(unlitVao_);
    // Lines are drawn while depth writes are still on, so they hide translucent shapes and
    // particles behind them.
    if (!lineVerts_.empty()) {
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(lineVerts_.size()));
        ++stats_.drawCalls;
    }

    glUseProgram(litProgram_);
    // From here depth is tested but not written: opaque shapes still hide what is behind them,
    // while see-through ones do not cut holes in each other.
    glDepthMask(GL_FALSE);
    // A see-through shape shows only its near side; its far side would blend in twice.
    glEnable(GL_CULL_FACE);
    // Only neighbours in the sorted list may share a draw, or the back to front order would be
    // lost. Batches A, A, B, A take three draws, not two.
    for (std::size_t i = 0; i < translucent_.size();) {
        const Translucent& run = translucent_[i];
        std::size_t j = i;
        while (j < translucent_.size() && translucent_[j].batch == run.batch &&
               translucent_[j].mirrored == run.mirrored)
            ++j;
        drawInstanced(run.batch, run.mirrored, first + i, j - i);
        i = j;
    }
    // Counter-clockwise is GL's default; drawInstanced leaves whichever winding it used last.
    glFrontFace(GL_CCW);

    glDisable(GL_CULL_FACE);
    // Particles are not sorted. Coming last, they blend over the translucent shapes and are hidden
    // only by what wrote depth.
    if (!particleVerts_.empty()) {
        glUseProgram(unlitProgram_);
        glBindVertexArray(unlitVao_);
        glDrawArrays(GL_TRIANGLES, static_cast<GLint>(lineVerts_.size()),
                     static_cast<GLsizei>(particleVerts_.size()));
        ++stats_.drawCalls;
    }
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
    glUseProgram(0);

    // Emptying the queues is also what tells endFrame that nothing is pending.
    for (auto& q : opaque_) q.clear();
    for (auto& q : opaqueDepth_) q.clear();
    translucent_.clear();
    lineVerts_.clear();
    particleVerts_.clear();
}

// Flushes whatever is still queued, so an explicit flush3D is needed only to change camera midway.
// The UI goes on after the 3D and without a depth test, so it lies on top. Swapping the window's
// buffers is left to the caller.
void Renderer::endFrame() {
    if (!inFrame_) return;
    bool pending = !translucent_.empty() || !lineVerts_.empty() || !particleVerts_.empty();
    for (const auto& q : opaque_) pending = pending || !q.empty();
    if (pending) flush3D();
    // Has to come before Render, which closes ImGui's draw lists for the frame.
    ui_.end();
    ImGui::Render();
    glBindFramebuffer(GL_FRAMEBUFFER, drawTarget());
    glDisable(GL_DEPTH_TEST);
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
    // A blit from a multisampled framebuffer to a plain one combines each pixel's samples, and
    // needs both rectangles to be the same size. The result stays in resolveFbo_ for readPixels.
    if (msaaFbo_) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, msaaFbo_);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolveFbo_);
        glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT,
                          GL_NEAREST);
    }
    if (!direct_) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, resolveFbo_);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT,
                          GL_NEAREST);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    inFrame_ = false;
}

// Meant for after endFrame, as before it the samples are not yet resolved. Returns false, leaving
// the arguments alone, if no frame has been drawn. In the row flip below, the middle row of an odd
// height stays where it is.
bool Renderer::readPixels(std::vector<std::uint8_t>& rgba, int& w, int& h) {
    if (!ready_ || (!direct_ && !resolveFbo_) || width_ <= 0 || height_ <= 0) return false;
    w = width_;
    h = height_;
    const std::size_t stride = static_cast<std::size_t>(w) * 4;
    rgba.resize(stride * static_cast<std::size_t>(h));
    // Drawn into the window, the frame stays in its back buffer until the swap.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, direct_ ? 0 : resolveFbo_);
    if (direct_) glReadBuffer(GL_BACK);
    // The buffer has no gaps between rows. Under an alignment of 8, a 3 pixel row of 12 bytes
    // would be padded to 16 and the read would run past the end.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    // GL reads bottom row first; images are top row first. Alpha is opaque on screen.
    for (int y = 0; y < h / 2; ++y)
        std::swap_ranges(rgba.begin() + static_cast<std::ptrdiff_t>(stride * y),
                         rgba.begin() + static_cast<std::ptrdiff_t>(stride * (y + 1)),
                         rgba.begin() + static_cast<std::ptrdiff_t>(stride * (h - 1 - y)));
    for (std::size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
    // GL keeps an error until it is asked for, so one left by an earlier call also makes this
    // false.
    return glGetError() == GL_NO_ERROR;
}

// Every failure is logged here, so a caller need only look at the result.
bool Renderer::saveScreenshot(const std::string& path) {
    std::vector<std::uint8_t> rgba;
    int w = 0, h = 0;
    if (!readPixels(rgba, w, h)) {
        log::error("Renderer: no frame to save to " + path);
        return false;
    }
    std::string error;
    if (!writePng(path, rgba.data(), w, h, &error)) {
        log::error("Renderer: " + error);
        return false;
    }
    log::info("Renderer: screenshot saved to " + path);
    return true;
}

bool Renderer::imguiWantsMouse() const {
    // With no ImGui context the answer is false, so input goes to the game.
    return ImGui::GetCurrentContext() && ImGui::GetIO().WantCaptureMouse;
}

bool Renderer::imguiWantsKeyboard() const {
    return ImGui::GetCurrentContext() && ImGui::GetIO().WantCaptureKeyboard;
}

ImGuiContext* Renderer::imguiContext() const {
    // Whichever context is current, not necessarily one this renderer made; null if there is none.
    return ImGui::GetCurrentContext();
}

}  // namespace eng
