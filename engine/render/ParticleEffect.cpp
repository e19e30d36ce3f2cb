/*
 * Turns JSON settings into checked ParticleEffect values and keeps the ones loaded from files.
 * Load tries the index by name first; on a miss ReadEffect resolves the file path, tries the index
 * by file and only then parses, letting ParticleEffect::Read fill a record of defaults. Read goes
 * through small helpers that leave their output alone when a key is absent, which is what lets
 * scene settings be laid over a file's values. Bad input ends in the reader's Fail or a
 * SceneDataError, and the record being filled is replaced only after its checks have passed.
 */
#include "engine/render/ParticleEffect.h"

#include <algorithm>
#include <array>
#include <map>
#include <memory>
#include <stdexcept>

#include "engine/core/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/render/detail/MeshLibrary.h"
#include "engine/scene/SceneDataError.h"
#include "engine/scene/SettingsReader.h"

namespace Engine::Render {

using nlohmann::json;

namespace {

// The keys that Read understands. A field added to Read must be listed here too, or its key is
// read and yet logged as ignored.
constexpr std::array kFields = {
    "duration",
    "looping",
    "startDelay",
    "playOnAwake",
    "simulationSpace",
    "unscaledTime",
    "maxParticles",
    "startLifetime",
    "startSpeed",
    "startSize",
    "startRotation",
    "angularVelocity",
    "startColor",
    "gravity",
    "drag",
    "rate",
    "bursts",
    "shape",
    "angle",
    "radius",
    "arc",
    "sweep",
    "colorOverLifetime",
    "sizeOverLifetime",
    "render",
    "mesh",
    "material",
    "castShadows",
    "stopAction",
};

constexpr int kMaxParticlesLimit = 100000;

/// Reads a value nested inside a list through a one-field reader, so that an error names the
/// whole path ("bursts[1].count").
template <typename T>
void ReadNested(const SettingsReader& context, const std::string& path, const json& value, T& out) {
    // The full path becomes the single key of a temporary object, so the value is looked up and
    // reported under that text. File, object and component names are carried over from the outer
    // reader.
    json wrapped = json::object();
    wrapped[path] = value;
    SettingsReader reader(wrapped, context.File(), context.ObjectName(), context.ComponentName(), nullptr);
    reader.Field(path, out);
}

// A single number gives a range of no width: 2 becomes {2, 2}, while [0.5, 1] becomes {0.5, 1}.
// The code after a Fail relies on Fail not returning, here and in the other helpers.
void ReadRange(const SettingsReader& r, const char* field, ParticleRange& out) {
    if (!r.Has(field)) return;
    const json& v = r.Raw(field);
    if (v.is_number()) {
        float x = 0;
        r.Field(field, x);
        out = {x, x};
        return;
    }
    if (!v.is_array() || v.size() != 2) r.Fail(field, "expected a number or [min, max]");
    Vector2 mm;
    r.Field(field, mm);
    if (mm.x > mm.y) r.Fail(field, "min is above max");
    out = {mm.x, mm.y};
}

// Matches the text exactly, case included, and collects the quoted names on the way so that a miss
// can list them: "World" for simulationSpace fails with "world", "local" as the choices.
template <typename E, size_t N>
void ReadEnum(const SettingsReader& r, const char* field,
              const std::array<std::pair<const char*, E>, N>& names, E& out) {
    if (!r.Has(field)) return;
    std::string s;
    r.Field(field, s);
    std::string allowed;
    for (const auto& [name, value] : names) {
        if (s == name) {
            out = value;
            return;
        }
        allowed += allowed.empty() ? std::string("\"") + name + "\"" : std::string(", \"") + name + "\"";
    }
    r.Fail(field, "unknown value \"" + s + "\"; expected one of " + allowed);
}

void ReadColors(const SettingsReader& r, std::vector<Color>& out) {
    if (!r.Has("startColor")) return;
    const json& v = r.Raw("startColor");
    // A colour is a string or a list of numbers; anything else must be a list of colours.
    if (v.is_string() || (v.is_array() && !v.empty() && v[0].is_number())) {
        // [1, 0, 0] lands here as one colour because its first element is a number; ["#ff0000",
        // "#00ff00"] goes on to the list below. An empty list matches neither and fails, so
        // reading never empties the colours.
        Color c;
        r.Field("startColor", c);
        out = {c};
        return;
    }
    if (!v.is_array() || v.empty()) r.Fail("startColor", "expected a colour or a non-empty list of colours");
    std::vector<Color> colors(v.size());
    for (size_t i = 0; i < v.size(); ++i)
        ReadNested(r, "startColor[" + std::to_string(i) + "]", v[i], colors[i]);
    out = std::move(colors);
}

// Checks and reads each key, then builds the curve from them in file order. An empty list passes
// and gives a curve built from no keys.
template <typename T>
void ReadCurve(const SettingsReader& r, const char* field, const char* valueKey, ParticleCurve<T>& out) {
    if (!r.Has(field)) return;
    const json& v = r.Raw(field);
    if (!v.is_array())
        r.Fail(field, std::string("expected a list of keys {\"t\": 0..1, \"") + valueKey + "\": ...}");
    std::vector<ParticleKey<T>> keys(v.size());
    for (size_t i = 0; i < v.size(); ++i) {
        const std::string at = std::string(field) + "[" + std::to_string(i) + "]";
        // This must come before the lookups below: indexing a const json object with a key it
        // lacks is undefined behaviour.
        if (!v[i].is_object() || !v[i].contains("t") || !v[i].contains(valueKey))
            r.Fail(at, std::string("expected a key {\"t\": 0..1, \"") + valueKey + "\": ...}");
        ReadNested(r, at + ".t", v[i]["t"], keys[i].t);
        if (keys[i].t < 0 || keys[i].t > 1) r.Fail(at + ".t", "must be between 0 and 1");
        ReadNested(r, at + "." + valueKey, v[i][valueKey], keys[i].value);
    }
    out = ParticleCurve<T>(std::move(keys));
}

// 10 sets both ends to 10, and [5, 10] sets them apart. The one check at the end covers both
// forms, since a single number can fail it only by being negative.
void ReadCount(const SettingsReader& r, const std::string& at, const json& v, ParticleBurst& b) {
    if (v.is_array()) {
        Vector2Int mm;
        ReadNested(r, at, v, mm);
        b.minCount = mm.x;
        b.maxCount = mm.y;
    } else {
        ReadNested(r, at, v, b.minCount);
        b.maxCount = b.minCount;
    }
    if (b.minCount < 0 || b.maxCount < b.minCount)
        r.Fail(at, "expected a count >= 0 or [min, max] with min <= max");
}

void ReadBursts(const SettingsReader& r, std::vector<ParticleBurst>& out) {
    if (!r.Has("bursts")) return;
    const json& v = r.Raw("bursts");
    if (!v.is_array()) r.Fail("bursts", "expected a list of {\"time\": s, \"count\": n}");
    std::vector<ParticleBurst> bursts(v.size());
    for (size_t i = 0; i < v.size(); ++i) {
        const std::string at = "bursts[" + std::to_string(i) + "]";
        const json& e = v[i];
        if (!e.is_object() || !e.contains("count")) r.Fail(at, "expected {\"time\": s, \"count\": n}");
        // Keys left out keep the defaults of ParticleBurst, so {"count": 10} is one burst of 10 at
        // time 0.
        ParticleBurst& b = bursts[i];
        if (e.contains("time")) ReadNested(r, at + ".time", e["time"], b.time);
        if (b.time < 0) r.Fail(at + ".time", "must not be negative");
        ReadCount(r, at + ".count", e["count"], b);
        if (e.contains("cycles")) ReadNested(r, at + ".cycles", e["cycles"], b.cycles);
        if (b.cycles < 1) r.Fail(at + ".cycles", "must be at least 1");
        if (e.contains("interval")) ReadNested(r, at + ".interval", e["interval"], b.interval);
        // The interval matters only for repeats, so 0 is accepted with one cycle. With "cycles": 3
        // and no interval, the default 0.1 passes.
        if (b.cycles > 1 && !(b.interval > 0))
            r.Fail(at + ".interval", "must be above 0 for a repeated burst");
    }
    out = std::move(bursts);
}

// Effects are read once per file (fireworks instantiate a template with an effect every second),
// and found again by the name they were asked for and the asset folder of the time: bursts ask
// for theirs with every kill, and the name finds it without making the file's path.
struct EffectCache {
    // root is the asset folder at the time of the lookup; Load passes over the entry once the
    // folder has changed. effect points to a record owned by byFile.
    struct Named {
        std::string root;
        const ParticleEffect* effect;
    };
    // Entries are added and never removed, and each effect sits behind its own pointer, so
    // references handed out by Load stay valid as the map grows.
    std::map<std::string, std::unique_ptr<ParticleEffect>> byFile;
    std::map<std::string, Named, std::less<>> byName;
};
EffectCache& Cache() {
    static EffectCache cache;
    return cache;
}

// Names that resolve to the same path share one record, which keeps the name it was first read
// under.
const ParticleEffect& ReadEffect(const std::string& name) {
    const std::string file = ParticleEffect::FileOf(name);
    std::string key;
    try {
        key = Assets::Path(file).string();
    } catch (const std::invalid_argument& e) {
        throw SceneDataError(DescribeDataLocation(file, "", "", "") + ": not an effect name (" + e.what() +
                             ")");
    }
    auto& cache = Cache().byFile;
    if (auto it = cache.find(key); it != cache.end()) return *it->second;

    json data = ReadDataFile(file);
    if (!data.is_object())
        throw SceneDataError(DescribeDataLocation(file, "", "", "") + ": expected an object");
    auto effect = std::make_unique<ParticleEffect>();
    SettingsReader reader(data, file, "", "particle effect", nullptr);
    effect->Read(reader);
    effect->name = name;
    // Stored only after Read has succeeded: a file that fails is not remembered and is read again
    // at the next request.
    return *cache.emplace(key, std::move(effect)).first->second;
}

}  // namespace

// A range of no width returns without drawing, so fixed values do not advance the random sequence.
float ParticleRange::Sample() const {
    return min == max ? min : Random::Range(min, max);
}

const ParticleEffect& ParticleEffect::Load(const std::string& name) {
    auto& byName = Cache().byName;
    if (auto it = byName.find(name); it != byName.end() && it->second.root == Assets::Root().native())
        return *it->second.effect;
    const ParticleEffect& effect = ReadEffect(name);
    // Assigns over an entry left from another asset folder, which a plain insert would keep.
    byName.insert_or_assign(name, EffectCache::Named{Assets::Root().native(), &effect});
    return effect;
}

// Works on a copy and assigns it at the end, so a throw leaves this effect as it was. The range
// checks run on the merged values whether or not a key was present. The name is not read here and
// passes through the copy unchanged.
void ParticleEffect::Read(const SettingsReader& r, const std::vector<std::string>& ignoredKeys) {
    ParticleEffect e = *this;
    r.Optional("duration", e.duration);
    if (!(e.duration > 0)) r.Fail("duration", "must be above 0");
    r.Optional("looping", e.looping);
    ReadRange(r, "startDelay", e.startDelay);
    // Testing min is enough, as ReadRange has refused a min above max; lifetime and size below
    // rely on the same.
    if (e.startDelay.min < 0) r.Fail("startDelay", "must not be negative");
    r.Optional("playOnAwake", e.playOnAwake);
    ReadEnum(r, "simulationSpace",
             std::array<std::pair<const char*, ParticleSpace>, 2>{
                 {{"world", ParticleSpace::World}, {"local", ParticleSpace::Local}}},
             e.simulationSpace);
    r.Optional("unscaledTime", e.unscaledTime);
    r.Optional("maxParticles", e.maxParticles);
    if (e.maxParticles < 1 || e.maxParticles > kMaxParticlesLimit)
        r.Fail("maxParticles", "expected 1 to " + std::to_string(kMaxParticlesLimit));

    ReadRange(r, "startLifetime", e.startLifetime);
    if (!(e.startLifetime.min > 0)) r.Fail("startLifetime", "must be above 0");
    ReadRange(r, "startSpeed", e.startSpeed);
    ReadRange(r, "startSize", e.startSize);
    if (e.startSize.min < 0) r.Fail("startSize", "must not be negative");
    ReadRange(r, "startRotation", e.startRotation);
    ReadRange(r, "angularVelocity", e.angularVelocity);
    ReadColors(r, e.startColors);
    r.Optional("gravity", e.gravity);
    r.Optional("drag", e.drag);
    if (e.drag < 0) r.Fail("drag", "must not be negative");

    r.Optional("rate", e.rate);
    // Zero, the default, is valid and leaves emission to the bursts.
    if (e.rate < 0) r.Fail("rate", "must not be negative");
    ReadBursts(r, e.bursts);

    ReadEnum(r, "shape",
             std::array<std::pair<const char*, ParticleShapeType>, 5>{
                 {{"point", ParticleShapeType::Point},
                  {"cone", ParticleShapeType::Cone},
                  {"sphere", ParticleShapeType::Sphere},
                  {"hemisphere", ParticleShapeType::Hemisphere},
                  {"arc", ParticleShapeType::Arc}}},
             e.shape);
    r.Optional("angle", e.angle);
    if (e.angle < 0 || e.angle > 180) r.Fail("angle", "expected degrees from 0 to 180");
    r.Optional("radius", e.radius);
    if (e.radius < 0) r.Fail("radius", "must not be negative");
    r.Optional("arc", e.arc);
    if (e.arc < 0 || e.arc > 360) r.Fail("arc", "expected degrees from 0 to 360");
    r.Optional("sweep", e.sweep);

    ReadCurve(r, "colorOverLifetime", "color", e.colorOverLifetime);
    ReadCurve(r, "sizeOverLifetime", "value", e.sizeOverLifetime);

    ReadEnum(r, "render",
             std::array<std::pair<const char*, ParticleRenderMode>, 2>{
                 {{"billboard", ParticleRenderMode::Billboard}, {"mesh", ParticleRenderMode::Mesh}}},
             e.render);
    r.Optional("mesh", e.mesh);
    // A mesh name is tried at once, in billboard mode too, so that a bad one is reported as an
    // error in this field and not first met while drawing.
    if (r.Has("mesh")) {
        try {
            MeshLibrary::Instance().Get(e.mesh);
        } catch (const std::invalid_argument& ex) {
            r.Fail("mesh", ex.what());
        }
    }
    // Not looked up here; ParticleRenderer::MaterialOf resolves the name when drawing and falls
    // back to the default material.
    r.Optional("material", e.material);
    r.Optional("castShadows", e.castShadows);
    ReadEnum(
        r, "stopAction",
        std::array<std::pair<const char*, ParticleStopAction>, 3>{{{"none", ParticleStopAction::None},
                                                                   {"disable", ParticleStopAction::Disable},
                                                                   {"destroy", ParticleStopAction::Destroy}}},
        e.stopAction);

    // A misspelt key only causes a warning, so the effect still loads, with the intended field at
    // its earlier value.
    if (r.Data().is_object()) {
        for (const auto& [key, value] : r.Data().items()) {
            (void)value;
            const bool known = std::find(kFields.begin(), kFields.end(), key) != kFields.end() ||
                               std::find(ignoredKeys.begin(), ignoredKeys.end(), key) != ignoredKeys.end();
            if (!known) Log::Warning(r.Location(key) + ": not a particle effect field; ignored");
        }
    }
    *this = std::move(e);
}

}  // namespace Engine::Render
