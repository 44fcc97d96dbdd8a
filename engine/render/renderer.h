#pragma once
// Engine-internal: only engine/ (and its tests and benchmarks) includes this header.
// The 3D renderer: primitive shapes drawn instanced, camera-facing lines and particles, simple
// articulated characters, and the UI on top. Call once per frame:
//   beginFrame -> setCamera -> draw* -> flush3D -> ui() -> endFrame -> (readPixels) -> swap.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/base/math.h"
#include "engine/render/ui_painter.h"

struct ImGuiContext;

namespace eng {

/// Unit shapes: box 1x1x1, sphere diameter 1, capsule height 2 / radius 0.5, cylinder height 2 /
/// radius 0.5 (all centred on the origin), plane 10x10 in XZ facing +Y.
enum class Primitive { Box, Sphere, Capsule, Cylinder, Plane };
inline constexpr int kPrimitiveCount = 5;
/// Round shapes come finer or coarser by their size on screen (meshes.h).
inline constexpr int kDetailLevels = 4;

struct Particle {
    Vec3 pos;
    float size = 0.1f;  ///< diameter in metres
    Color color;
};

enum class CharacterPose { Idle, Walking, Talking, Sitting, Throwing, Victory };

struct CharacterLook {
    Color skin{0.96f, 0.78f, 0.62f};
    Color hair{0.30f, 0.18f, 0.10f};
    Color shirt{0.20f, 0.45f, 0.85f};
    Color pants{0.22f, 0.24f, 0.32f};
    Color shoes{0.12f, 0.12f, 0.12f};
    float height = 1.8f;  ///< metres, feet to top of the head
    bool blobShadow = true;
    /// Something sits in the right hand: the arm holds it out in front, save while throwing or
    /// cheering.
    bool holding = false;
};

struct RenderStats {
    int drawCalls = 0;  ///< 3D draw calls since beginFrame
    int instances = 0;  ///< meshes drawn since beginFrame
    int culled = 0;     ///< meshes left out since beginFrame, wholly outside the view
};

class Renderer {
  public:
    Renderer();
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    /// Needs a current OpenGL 3.3 context (Window::open). msaaSamples 0 or 1 turns
    /// multisampling off. A software renderer draws without multisampling, lights per vertex
    /// and draws frames of the window's size straight into the window. False, with a log line,
    /// when shaders or buffers cannot be made.
    bool init(int msaaSamples = 4);
    void shutdown();
    bool ready() const { return ready_; }

    /// Starts a frame of w x h pixels cleared to `clear`; also starts the ImGui frame.
    void beginFrame(int w, int h, Color clear);
    void setCamera(const Mat4& view, const Mat4& proj);
    /// Queued; drawn at flush3D in one instanced draw per primitive and level of detail
    /// (opaque) and per run of them (translucent, back to front). A mesh wholly outside the
    /// view is left out.
    void drawMesh(Primitive p, const Mat4& model, Color c);
    /// A ribbon through `points`, widthWorld metres wide, turned to face the camera.
    void drawLine(std::span<const Vec3> points, float widthWorld, Color c);
    /// Round camera-facing quads, drawn blended after the meshes in one draw.
    void drawParticles(std::span<const Particle> particles);
    /// A figure about look.height tall with its feet at `root`'s origin, facing root's +Z.
    /// animSeconds drives the pose's motion (walk cycle, gestures).
    void drawCharacter(const Mat4& root, CharacterPose pose, float animSeconds,
                       const CharacterLook& look = {});
    /// Draws everything queued since beginFrame (or the last flush) with the current camera.
    void flush3D();
    UiPainter& ui() { return ui_; }
    /// Draws the UI over the 3D and leaves the frame on screen for Window::swap.
    void endFrame();
    /// The last finished frame as RGBA, top row first. Call after endFrame.
    bool readPixels(std::vector<std::uint8_t>& rgba, int& w, int& h);
    /// readPixels then writePng.
    bool saveScreenshot(const std::string& path);

    /// Direction the light travels (world space) and the ambient level (0..1).
    void setLight(Vec3 direction, float ambient);
    RenderStats stats() const { return stats_; }

    /// ImGui widgets may be submitted while this is true (between beginFrame and endFrame).
    bool beginImGuiFrame() const { return inFrame_; }
    bool imguiWantsMouse() const;
    bool imguiWantsKeyboard() const;
    ImGuiContext* imguiContext() const;

    struct Instance {
        float model[16];
        float normal[12];  ///< inverse transpose of model's 3x3, columns padded to 4
        float color[4];
    };
    struct UnlitVertex {
        float pos[3];
        float uv[2];  ///< -1..1 across a particle, 0 on lines
        float color[4];
    };

  private:
    struct MeshBuffers {
        unsigned vao = 0, vbo = 0, ibo = 0;
        int indexCount = 0;
    };
    // A batch is a primitive at a level of detail; mirrored instances (a negative
    // determinant) wind the other way and are drawn apart.
    static constexpr int kBatchCount = kPrimitiveCount * kDetailLevels;
    struct Translucent {
        float depth;
        int batch;
        bool mirrored;
        Instance instance;
    };
    bool createTargets(int w, int h);
    void destroyTargets();
    unsigned drawTarget() const { return msaaFbo_ ? msaaFbo_ : (direct_ ? 0 : resolveFbo_); }
    void drawInstanced(int batch, bool mirrored, std::size_t first, std::size_t count);
    bool outsideView(Vec3 centre, float radius) const;
    void appendQuad(const Vec3 (&corners)[4], const Color& c, bool round);

    bool ready_ = false;
    bool inFrame_ = false;
    bool ownsImGuiContext_ = false;
    int samples_ = 0;
    bool software_ = false;    ///< a renderer that draws on the CPU
    bool intoWindow_ = false;  ///< frames the window's size go straight into it
    bool direct_ = false;      ///< this frame is drawn into the window
    int width_ = 0, height_ = 0;
    int targetW_ = 0, targetH_ = 0;
    Mat4 view_, proj_, viewProj_;
    float frustum_[6][4] = {};  ///< planes (inward normal, offset) of the view
    Vec3 cameraPos_, cameraRight_{1, 0, 0}, cameraUp_{0, 1, 0}, cameraForward_{0, 0, 1};
    Vec3 lightDir_;
    float ambient_ = 0.35f;
    Color clear_;

    unsigned litProgram_ = 0, unlitProgram_ = 0;
    int litViewProj_ = -1, litLightDir_ = -1, litAmbient_ = -1, unlitViewProj_ = -1;
    std::array<MeshBuffers, kBatchCount> meshes_{};
    unsigned instanceVbo_ = 0;
    std::size_t instanceCapacity_ = 0;
    unsigned unlitVao_ = 0, unlitVbo_ = 0;
    std::size_t unlitCapacity_ = 0;
    unsigned msaaFbo_ = 0, msaaColor_ = 0, msaaDepth_ = 0;
    unsigned resolveFbo_ = 0, resolveColor_ = 0;

    std::array<std::vector<Instance>, 2 * kBatchCount> opaque_;    ///< mirrored ones second
    std::array<std::vector<float>, 2 * kBatchCount> opaqueDepth_;  ///< beside opaque_
    std::vector<std::uint32_t> order_;
    std::vector<Translucent> translucent_;
    std::vector<Instance> staging_;
    std::vector<UnlitVertex> lineVerts_, particleVerts_;
    RenderStats stats_;
    UiPainter ui_;
};

}  // namespace eng
