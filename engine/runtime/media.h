#pragma once
// Models of the animator, sound sources, particle systems, line renderers and cameras. The
// desktop player draws and plays them; headless they keep their state so tests can read it.
#include <array>
#include <cstdint>
#include <deque>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/runtime/event.h"
#include "engine/runtime/object.h"

namespace eng {

/// A component's place in a LiveList. A copy of the component (an instantiated object) is not
/// in the list yet, so the place is not copied with it.
struct LiveSlot {
    int index = -1;
    LiveSlot() = default;
    LiveSlot(const LiveSlot&) noexcept {}
    LiveSlot& operator=(const LiveSlot&) noexcept { return *this; }
};

/// Components of one type that are live (enabled on active objects), kept as they enable and
/// disable so that drawing walks them without searching or allocating.
template <class T>
class LiveList {
  public:
    void add(T* c, LiveSlot& slot) {
        if (slot.index >= 0) return;
        slot.index = static_cast<int>(items_.size());
        items_.push_back(c);
    }
    void remove(LiveSlot& slot) {
        if (slot.index < 0) return;
        auto i = static_cast<std::size_t>(slot.index);
        items_[i] = items_.back();
        items_[i]->liveSlot_.index = slot.index;
        items_.pop_back();
        slot.index = -1;
    }
    std::span<T* const> items() const { return items_; }

  private:
    std::vector<T*> items_;
};

/// Draws a simple articulated figure whose pose follows the object's Animator state.
class CharacterRenderer : public Behaviour<CharacterRenderer> {
  public:
    Color skin{0.96f, 0.78f, 0.62f}, hair{0.30f, 0.18f, 0.10f}, shirt{0.20f, 0.45f, 0.85f},
        pants{0.22f, 0.24f, 0.32f};
    float height = 1.8f;
    /// The portrait sprite painted from this figure's colours ("" for none): an image showing
    /// that sprite shows this figure's face while the figure is live.
    std::string portrait;
    void onEnable() override { all().add(this, liveSlot_); }
    void onDisable() override { all().remove(liveSlot_); }
    static LiveList<CharacterRenderer>& all();
    /// The live figure whose portrait is `sprite`; null when none is.
    static const CharacterRenderer* withPortrait(std::string_view sprite);

  private:
    friend class LiveList<CharacterRenderer>;
    LiveSlot liveSlot_;
};

/// Draws a primitive shape in the object's pose (times `size`) and colour.
class MeshRenderer : public Behaviour<MeshRenderer> {
  public:
    enum class Shape { Box, Sphere, Capsule, Cylinder, Plane };
    Shape shape = Shape::Box;
    Color color = Color::white();
    Vec3 size{1, 1, 1};
    Vec3 offset{};  ///< local offset of the shape from the object's origin
    /// When set, the shape is drawn in the right hand of this figure (the figure holds it out)
    /// instead of at the object: `offset` and `size` are then in the fist's frame (+Y out of the
    /// top of the fist, +Z along the forearm). Drawn while both are live.
    Ref<CharacterRenderer> heldBy;

    /// A morph of the shape: at weight 100 the drawn size grows by `sizeAtFull` and the shape
    /// moves by `offsetAtFull` (a swelling balloon rises as it grows); in between, in proportion.
    struct BlendShape {
        std::string name;
        Vec3 sizeAtFull{};
        Vec3 offsetAtFull{};
        float weight = 0;  ///< 0 to 100
        static void reflect(FieldList<BlendShape>& l);
    };
    std::vector<BlendShape> blendShapes;
    std::size_t blendShapeCount() const { return blendShapes.size(); }
    /// Sets a morph's weight, kept within 0 to 100; an index without a morph logs and is ignored.
    void setBlendShapeWeight(int index, float weight);
    /// A morph's weight; 0 for an index without one.
    float getBlendShapeWeight(int index) const;
    /// Size and offset as drawn, with the morphs applied.
    Vec3 drawnSize() const;
    Vec3 drawnOffset() const;
    void onEnable() override { all().add(this, liveSlot_); }
    void onDisable() override { all().remove(liveSlot_); }
    static LiveList<MeshRenderer>& all();
    static void reflect(Reflect<MeshRenderer>& r);

  private:
    friend class LiveList<MeshRenderer>;
    LiveSlot liveSlot_;
};

// ---- Animator -------------------------------------------------------------------------------

/// Parameter id from its name (stable across runs).
int animatorHash(std::string_view name);

/// Animation state model: parameters by name or id, and a current state. A transition table
/// (set by content) moves the state when a trigger fires or a bool changes.
class Animator : public Behaviour<Animator> {
  public:
    std::string defaultState = "Idle";
    struct Transition {
        int parameter;  ///< id of a trigger or bool parameter
        bool whenTrue = true;
        std::string toState;
    };
    std::vector<Transition> transitions;
    float speed = 1;

    /// A call at a moment of a state, as an animation clip's event: `onReached` runs in the
    /// frame the state's time passes `time` seconds, once each time the state is entered.
    struct StateEvent {
        std::string state;
        float time = 0;  ///< seconds into the state (scaled by `speed`)
        Event<> onReached;
    };
    std::deque<StateEvent> events;  ///< a deque: adding one keeps the others' listeners in place
    /// Adds an event at `time` seconds into `state`; wire `onReached` in scene data.
    Event<>& addEvent(std::string state, float time);

    void setFloat(std::string_view name, float v) { setFloat(animatorHash(name), v); }
    void setFloat(int id, float v);
    float getFloat(std::string_view name) const { return getFloat(animatorHash(name)); }
    float getFloat(int id) const;
    void setBool(std::string_view name, bool v) { setBool(animatorHash(name), v); }
    void setBool(int id, bool v);
    bool getBool(std::string_view name) const { return getBool(animatorHash(name)); }
    bool getBool(int id) const;
    void setTrigger(std::string_view name) { setTrigger(animatorHash(name)); }
    void setTrigger(int id);
    void resetTrigger(std::string_view name);
    bool triggerSet(std::string_view name) const;
    /// Plays a state by name at once.
    void play(std::string_view state);
    const std::string& currentState() const { return state_.empty() ? defaultState : state_; }
    /// Seconds since the current state began (drives drawn poses).
    float stateTime() const { return stateTime_; }
    void addTransition(std::string_view parameter, std::string toState, bool whenTrue = true) {
        transitions.push_back({animatorHash(parameter), whenTrue, std::move(toState)});
    }
    void playByName(const std::string& state) { play(state); }
    void setTriggerByName(const std::string& name) { setTrigger(name); }
    void update() override;
    static void reflect(Reflect<Animator>& r);

  private:
    struct Param {
        int id;
        float f;
        bool b;
        bool trigger;
    };
    Param* param(int id, bool create);
    const Param* param(int id) const;
    void onParamChanged(int id, bool value);
    std::vector<Param> params_;
    std::string state_;
    float stateTime_ = 0;
    std::uint32_t stateSerial_ = 0;  ///< counts plays: an event that plays a state ends the scan
};

// ---- Sound ----------------------------------------------------------------------------------

/// Where sources play. The desktop player supplies a mixer; headless, SilentSoundOutput keeps
/// time so `isPlaying` ends when a clip would have.
class SoundOutput {
  public:
    virtual ~SoundOutput() = default;
    virtual int play(std::string_view clip, float volume, bool loop) = 0;  ///< voice or -1
    virtual void stop(int voice) = 0;
    virtual void setVolume(int voice, float volume) = 0;
    virtual bool playing(int voice) const = 0;
    /// Seconds a clip lasts (0 when unknown).
    virtual float clipLength(std::string_view clip) const = 0;
};

SoundOutput& soundOutput();
/// Null restores the silent headless output. Sources playing on the old output go on playing
/// on the new one, so music started before the sound device opened is heard once it does.
void setSoundOutput(SoundOutput* out);

/// A named sound (the player synthesizes the sound for each name).
struct AudioClip {
    std::string name;
    bool empty() const { return name.empty(); }
};

/// What has played: how often each clip played and at what volume last, and the latest few
/// plays in order. A clip's name is stored once, on its first play, so a long session keeps
/// flat memory and a play of a known clip allocates nothing.
class PlayHistory {
  public:
    static constexpr std::size_t kRecent = 16;
    struct Play {
        std::string_view clip;
        float volume;
    };
    void add(std::string_view clip, float volume);
    /// Back to no plays; the names stay stored, so clearing and playing again allocate nothing.
    void clear();
    /// Plays in all.
    std::size_t size() const { return total_; }
    bool empty() const { return total_ == 0; }
    std::size_t count(std::string_view clip) const;
    /// The volume of the clip's latest play, none when it has not played.
    std::optional<float> lastVolume(std::string_view clip) const;
    /// The latest plays (at most kRecent), oldest first.
    std::vector<Play> recent() const;
    /// Their clip names.
    std::vector<std::string> recentClips() const;

  private:
    struct Clip {
        std::string name;
        std::size_t plays = 0;
        float lastVolume = 0;
    };
    struct Entry {
        std::uint32_t clip = 0;  ///< index in clips_
        float volume = 0;
    };
    std::size_t find(std::string_view clip) const;  ///< clips_.size() when not stored
    std::vector<Clip> clips_;
    std::array<Entry, kRecent> recent_{};
    std::size_t total_ = 0;
};

class AudioSource : public Behaviour<AudioSource> {
  public:
    ~AudioSource() override;
    AudioClip clip;
    bool loop = false;
    bool playOnAwake = false;
    bool mute = false;
    float volume() const { return volume_; }
    void setVolume(float v);
    void play();
    void stop();
    void pause() { stop(); }
    void playOneShot(const AudioClip& c, float volumeScale = 1);
    bool isPlaying() const;
    void awake() override;
    void onDisable() override { stop(); }
    static void reflect(Reflect<AudioSource>& r);
    /// What this source has played (for tests and the inspector).
    PlayHistory history;

  private:
    friend class LiveList<AudioSource>;
    friend void setSoundOutput(SoundOutput* out);
    /// Sources that hold a voice, so a change of output can carry them over.
    static LiveList<AudioSource>& voiced();
    float volume_ = 1;
    int voice_ = -1;
    LiveSlot liveSlot_;  ///< place in voiced() while holding a voice
};

// ---- Particles and lines --------------------------------------------------------------------

class ParticleSystem : public Behaviour<ParticleSystem> {
  public:
    float duration = 1;  ///< game seconds one play lasts
    bool loop = false;
    bool playOnAwake = false;
    int burstCount = 30;
    Color startColor = Color::white();
    /// Colours dealt out to the burst's particles in turn (confetti); empty: all startColor.
    std::vector<Color> colors;
    float startSpeed = 3, startSize = 0.1f, gravity = 1;
    void play();
    void stop();
    bool isPlaying() const { return playing_; }
    float elapsed() const { return elapsed_; }
    void awake() override {
        if (playOnAwake) play();
    }
    void update() override;
    void onEnable() override { all().add(this, liveSlot_); }
    void onDisable() override { all().remove(liveSlot_); }
    static LiveList<ParticleSystem>& all();
    static void reflect(Reflect<ParticleSystem>& r);
    int playCount = 0;

  private:
    friend class LiveList<ParticleSystem>;
    LiveSlot liveSlot_;
    bool playing_ = false;
    float elapsed_ = 0;
};

class LineRenderer : public Behaviour<LineRenderer> {
  public:
    std::vector<Vec3> points;  ///< world space
    float width = 0.15f;
    Color color{0.2f, 0.8f, 1.0f, 1};
    void setPositions(const Vec3* p, std::size_t n) { points.assign(p, p + n); }
    static void reflect(Reflect<LineRenderer>& r);
    std::size_t positionCount() const { return points.size(); }
    void onEnable() override { all().add(this, liveSlot_); }
    void onDisable() override { all().remove(liveSlot_); }
    static LiveList<LineRenderer>& all();

  private:
    friend class LiveList<LineRenderer>;
    LiveSlot liveSlot_;
};

// ---- Cameras --------------------------------------------------------------------------------

/// Perspective camera. The one drawing is the first enabled camera on an active object.
class Camera : public Behaviour<Camera> {
  public:
    float fieldOfView = 60;  ///< vertical, degrees
    float nearClip = 0.1f, farClip = 500;
    Color background{0.55f, 0.75f, 0.95f, 1};
    int depth = 0;  ///< higher draws last (wins as "main")

    /// The camera that draws: highest depth among enabled cameras on active objects.
    static Camera* main();
    Mat4 viewMatrix() const;
    Mat4 projectionMatrix() const;
    /// Pixels with origin bottom-left; z is the depth in metres along the view (negative
    /// behind the camera).
    Vec3 worldToScreenPoint(Vec3 world) const;
    float aspect() const;
    void onEnable() override { all().add(this, liveSlot_); }
    void onDisable() override { all().remove(liveSlot_); }
    static LiveList<Camera>& all();

  private:
    friend class LiveList<Camera>;
    LiveSlot liveSlot_;
};

}  // namespace eng
