#include "engine/runtime/media.h"

#include <algorithm>
#include <cmath>

#include "engine/base/log.h"
#include "engine/runtime/runtime.h"

namespace eng {

LiveList<MeshRenderer>& MeshRenderer::all() {
    static LiveList<MeshRenderer> l;
    return l;
}
LiveList<CharacterRenderer>& CharacterRenderer::all() {
    static LiveList<CharacterRenderer> l;
    return l;
}
const CharacterRenderer* CharacterRenderer::withPortrait(std::string_view sprite) {
    if (sprite.empty()) return nullptr;
    for (const CharacterRenderer* c : all().items())
        if (c->portrait == sprite) return c;
    return nullptr;
}
LiveList<LineRenderer>& LineRenderer::all() {
    static LiveList<LineRenderer> l;
    return l;
}
LiveList<ParticleSystem>& ParticleSystem::all() {
    static LiveList<ParticleSystem> l;
    return l;
}

// ---- Blend shapes ---------------------------------------------------------------------------

void MeshRenderer::setBlendShapeWeight(int index, float weight) {
    if (index < 0 || static_cast<std::size_t>(index) >= blendShapes.size()) {
        log::warning("MeshRenderer on " + gameObject().path() + ": no blend shape " +
                     std::to_string(index));
        return;
    }
    blendShapes[static_cast<std::size_t>(index)].weight = std::clamp(weight, 0.0f, 100.0f);
}

float MeshRenderer::getBlendShapeWeight(int index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= blendShapes.size()) return 0;
    return blendShapes[static_cast<std::size_t>(index)].weight;
}

void MeshRenderer::BlendShape::reflect(FieldList<BlendShape>& l) {
    l.field("name", &BlendShape::name);
    l.field("sizeAtFull", &BlendShape::sizeAtFull);
    l.field("offsetAtFull", &BlendShape::offsetAtFull);
    l.field("weight", &BlendShape::weight);
}

void MeshRenderer::reflect(Reflect<MeshRenderer>& r) {
    r.field("shape", &MeshRenderer::shape);
    r.field("size", &MeshRenderer::size);
    r.field("offset", &MeshRenderer::offset);
    r.field("blendShapes", &MeshRenderer::blendShapes);
}

Vec3 MeshRenderer::drawnSize() const {
    Vec3 s = size;
    for (const BlendShape& b : blendShapes) s = s + b.sizeAtFull * (b.weight / 100);
    return s;
}

Vec3 MeshRenderer::drawnOffset() const {
    Vec3 o = offset;
    for (const BlendShape& b : blendShapes) o = o + b.offsetAtFull * (b.weight / 100);
    return o;
}

// ---- Animator -------------------------------------------------------------------------------

int animatorHash(std::string_view name) {
    // FNV-1a: stable across runs and platforms.
    std::uint32_t h = 2166136261u;
    for (char c : name) {
        h ^= static_cast<unsigned char>(c);
        h *= 16777619u;
    }
    return static_cast<int>(h);
}

Animator::Param* Animator::param(int id, bool create) {
    for (auto& p : params_)
        if (p.id == id) return &p;
    if (!create) return nullptr;
    params_.push_back({id, 0, false, false});
    return &params_.back();
}
const Animator::Param* Animator::param(int id) const {
    for (auto& p : params_)
        if (p.id == id) return &p;
    return nullptr;
}

void Animator::setFloat(int id, float v) {
    param(id, true)->f = v;
}
float Animator::getFloat(int id) const {
    auto* p = param(id);
    return p ? p->f : 0;
}
void Animator::setBool(int id, bool v) {
    Param* p = param(id, true);
    bool changed = p->b != v;
    p->b = v;
    if (changed) onParamChanged(id, v);
}
bool Animator::getBool(int id) const {
    auto* p = param(id);
    return p && p->b;
}
void Animator::setTrigger(int id) {
    Param* p = param(id, true);
    p->trigger = true;
    onParamChanged(id, true);
}
void Animator::resetTrigger(std::string_view name) {
    if (Param* p = param(animatorHash(name), false)) p->trigger = false;
}
bool Animator::triggerSet(std::string_view name) const {
    auto* p = param(animatorHash(name));
    return p && p->trigger;
}

void Animator::onParamChanged(int id, bool value) {
    for (auto& t : transitions)
        if (t.parameter == id && t.whenTrue == value) {
            play(t.toState);
            if (Param* p = param(id, false)) p->trigger = false;  // a trigger is consumed
            return;
        }
}

void Animator::play(std::string_view state) {
    state_.assign(state);
    stateTime_ = 0;
    ++stateSerial_;
}

Event<>& Animator::addEvent(std::string state, float time) {
    events.push_back({std::move(state), time, {}});
    return events.back().onReached;
}

void Animator::update() {
    const float before = stateTime_;
    stateTime_ += static_cast<float>(gameObject().runtime().time().deltaTime) * speed;
    // Half-open [before, now): a moment is passed in exactly one frame, and a paused frame
    // passes none.
    const std::uint32_t serial = stateSerial_;
    for (std::size_t i = 0; i < events.size() && serial == stateSerial_; ++i) {
        StateEvent& e = events[i];
        if (e.time >= before && e.time < stateTime_ && e.state == currentState())
            e.onReached.invoke();
    }
}

void Animator::reflect(Reflect<Animator>& r) {
    r.op("Play", &Animator::playByName);
    r.op("SetTrigger", &Animator::setTriggerByName);
    r.property("state", &Animator::currentState);
    r.field("defaultState", &Animator::defaultState);
    r.field("speed", &Animator::speed);
}

// ---- Sound ----------------------------------------------------------------------------------

namespace {
/// Headless output: one-shots end at once, loops play until stopped.
class SilentSoundOutput final : public SoundOutput {
  public:
    int play(std::string_view, float, bool loop) override {
        for (std::size_t i = 0; i < loops_.size(); ++i)
            if (!loops_[i]) {
                loops_[i] = loop;
                return static_cast<int>(i);
            }
        loops_.push_back(loop);
        return static_cast<int>(loops_.size() - 1);
    }
    void stop(int v) override {
        if (v >= 0 && static_cast<std::size_t>(v) < loops_.size())
            loops_[static_cast<std::size_t>(v)] = false;
    }
    void setVolume(int, float) override {}
    bool playing(int v) const override {
        return v >= 0 && static_cast<std::size_t>(v) < loops_.size() &&
               loops_[static_cast<std::size_t>(v)];
    }
    float clipLength(std::string_view) const override { return 0; }

  private:
    std::vector<bool> loops_;
};
SilentSoundOutput g_null;
SoundOutput* g_out = &g_null;
}  // namespace

SoundOutput& soundOutput() {
    return *g_out;
}
void setSoundOutput(SoundOutput* out) {
    SoundOutput* const old = g_out;
    g_out = out ? out : &g_null;
    if (g_out == old) return;
    auto& sources = AudioSource::voiced();
    // Walked from the end: a source that has fallen silent leaves the list, and removal moves
    // the last one into its place.
    for (std::size_t i = sources.items().size(); i-- > 0;) {
        AudioSource* s = sources.items()[i];
        const bool playing = old->playing(s->voice_);
        old->stop(s->voice_);
        s->voice_ = playing && !s->clip.empty()
                        ? g_out->play(s->clip.name, s->mute ? 0 : s->volume_, s->loop)
                        : -1;
        if (s->voice_ < 0) sources.remove(s->liveSlot_);
    }
}

std::size_t PlayHistory::find(std::string_view clip) const {
    for (std::size_t i = 0; i < clips_.size(); ++i)
        if (clips_[i].name == clip) return i;
    return clips_.size();
}
void PlayHistory::add(std::string_view clip, float volume) {
    const std::size_t i = find(clip);
    if (i == clips_.size()) clips_.push_back({std::string(clip)});
    ++clips_[i].plays;
    clips_[i].lastVolume = volume;
    recent_[total_ % kRecent] = {static_cast<std::uint32_t>(i), volume};
    ++total_;
}
void PlayHistory::clear() {
    for (Clip& c : clips_) c.plays = 0;
    total_ = 0;
}
std::size_t PlayHistory::count(std::string_view clip) const {
    const std::size_t i = find(clip);
    return i < clips_.size() ? clips_[i].plays : 0;
}
std::optional<float> PlayHistory::lastVolume(std::string_view clip) const {
    const std::size_t i = find(clip);
    if (i == clips_.size() || clips_[i].plays == 0) return std::nullopt;
    return clips_[i].lastVolume;
}
std::vector<PlayHistory::Play> PlayHistory::recent() const {
    std::vector<Play> out;
    const std::size_t n = std::min(total_, kRecent);
    for (std::size_t i = total_ - n; i < total_; ++i) {
        const Entry& e = recent_[i % kRecent];
        out.push_back({clips_[e.clip].name, e.volume});
    }
    return out;
}
std::vector<std::string> PlayHistory::recentClips() const {
    std::vector<std::string> out;
    for (const Play& p : recent()) out.emplace_back(p.clip);
    return out;
}

LiveList<AudioSource>& AudioSource::voiced() {
    static LiveList<AudioSource> l;
    return l;
}
AudioSource::~AudioSource() {
    voiced().remove(liveSlot_);
}

void AudioSource::setVolume(float v) {
    volume_ = clamp01(v);
    if (voice_ >= 0) soundOutput().setVolume(voice_, mute ? 0 : volume_);
}
void AudioSource::play() {
    stop();
    if (clip.empty()) return;
    history.add(clip.name, mute ? 0 : volume_);
    voice_ = soundOutput().play(clip.name, mute ? 0 : volume_, loop);
    if (voice_ >= 0) voiced().add(this, liveSlot_);
}
void AudioSource::stop() {
    if (voice_ >= 0) soundOutput().stop(voice_);
    voice_ = -1;
    voiced().remove(liveSlot_);
}
void AudioSource::playOneShot(const AudioClip& c, float volumeScale) {
    if (c.empty()) return;
    const float v = mute ? 0 : clamp01(volume_ * volumeScale);
    history.add(c.name, v);
    soundOutput().play(c.name, v, false);
}
bool AudioSource::isPlaying() const {
    return voice_ >= 0 && soundOutput().playing(voice_);
}
void AudioSource::awake() {
    if (playOnAwake) play();
}
void AudioSource::reflect(Reflect<AudioSource>& r) {
    r.op("Play", &AudioSource::play);
    r.op("Stop", &AudioSource::stop);
    r.field("loop", &AudioSource::loop);
    r.property("volume", &AudioSource::volume, &AudioSource::setVolume);
    r.field("mute", &AudioSource::mute);
    r.property(
        "clip", [](const AudioSource& s) { return s.clip.name; },
        [](AudioSource& s, const std::string& name) { s.clip.name = name; });
    r.property("isPlaying", &AudioSource::isPlaying);
}

// ---- Particles ------------------------------------------------------------------------------

void ParticleSystem::play() {
    playing_ = true;
    elapsed_ = 0;
    ++playCount;
}
void ParticleSystem::stop() {
    playing_ = false;
}
void ParticleSystem::update() {
    if (!playing_) return;
    elapsed_ += static_cast<float>(gameObject().runtime().time().deltaTime);
    if (!loop && elapsed_ >= duration) playing_ = false;
}
void ParticleSystem::reflect(Reflect<ParticleSystem>& r) {
    r.op("Play", &ParticleSystem::play);
    r.op("Stop", &ParticleSystem::stop);
    r.property("isPlaying", &ParticleSystem::isPlaying);
    r.field("playCount", &ParticleSystem::playCount);
    r.field("loop", &ParticleSystem::loop);
}

void LineRenderer::reflect(Reflect<LineRenderer>& r) {
    r.field("points", &LineRenderer::points);
    r.field("width", &LineRenderer::width);
}

// ---- Camera ---------------------------------------------------------------------------------

LiveList<Camera>& Camera::all() {
    static LiveList<Camera> l;
    return l;
}

Camera* Camera::main() {
    Camera* best = nullptr;
    for (auto* c : all().items())
        if (!best || c->depth > best->depth) best = c;
    return best;
}

float Camera::aspect() const {
    Runtime& r = gameObject().runtime();
    return r.screenHeight() > 0
               ? static_cast<float>(r.screenWidth()) / static_cast<float>(r.screenHeight())
               : 1.0f;
}

Mat4 Camera::viewMatrix() const {
    return Mat4::view(transform().position(), transform().rotation());
}

Mat4 Camera::projectionMatrix() const {
    return Mat4::perspective(fieldOfView, aspect(), nearClip, farClip);
}

Vec3 Camera::worldToScreenPoint(Vec3 world) const {
    Runtime& r = gameObject().runtime();
    Vec3 local = transform().rotation().inverse() * (world - transform().position());
    float c[4];
    (projectionMatrix() * viewMatrix()).transform4(world, c);
    float w = std::fabs(c[3]) < 1e-6f ? 1e-6f : c[3];
    float x = (c[0] / w * 0.5f + 0.5f) * static_cast<float>(r.screenWidth());
    float y = (c[1] / w * 0.5f + 0.5f) * static_cast<float>(r.screenHeight());
    return {x, y, local.z};
}

}  // namespace eng
