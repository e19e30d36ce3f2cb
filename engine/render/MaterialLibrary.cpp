/*
 * Keeps materials in a slot pool and hands out ids made of a slot index and its generation, with a
 * name index for the shared ones. Palette entries are parsed into a Material and pass through
 * AddShared, while Create and CreateInstance make unshared entries that no name leads to. The
 * first Find pulls in the palette file, so callers need no loading step. Ids are turned back into
 * pointers by Get, which checks the generation.
 */
#include "engine/render/MaterialLibrary.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

#include "engine/core/Assets.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"

namespace Engine::Render {

namespace {

constexpr const char* kPaletteFile = "materials.json";

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Writes `out` only on success. In "#9db4c0" the pair "9d" gives 9 * 16 + 13 = 157, and 157 / 255
// is about 0.616; alpha stays 1 unless a fourth component is given.
bool ParseColor(const nlohmann::json& v, Color& out) {
    if (v.is_string()) {
        const std::string& s = v.get_ref<const std::string&>();
        if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return false;
        float c[4] = {1, 1, 1, 1};
        // Runs once per digit pair: 7 characters give three rounds, 9 give four.
        for (size_t i = 0; i * 2 + 1 < s.size(); ++i) {
            int hi = HexDigit(s[1 + i * 2]), lo = HexDigit(s[2 + i * 2]);
            if (hi < 0 || lo < 0) return false;
            c[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
        }
        out = {c[0], c[1], c[2], c[3]};
        return true;
    }
    if (!v.is_array() || (v.size() != 3 && v.size() != 4)) return false;
    float c[4] = {1, 1, 1, 1};
    for (size_t i = 0; i < v.size(); ++i) {
        // The negated range test also refuses NaN, which would pass a plain "below 0 or above 1"
        // check.
        if (!Json::FloatOf(v[i], c[i]) || !(c[i] >= 0 && c[i] <= 1)) return false;
    }
    out = {c[0], c[1], c[2], c[3]};
    return true;
}

[[noreturn]] void Fail(const std::string& file, const std::string& material, const std::string& what) {
    std::string where = "file '" + file + "'";
    if (!material.empty()) where += ", material '" + material + "'";
    throw std::runtime_error(where + ": " + what);
}

}  // namespace

MaterialLibrary& MaterialLibrary::Instance() {
    static MaterialLibrary library;
    return library;
}

MaterialLibrary::MaterialLibrary() {
    Clear();
}

void MaterialLibrary::Clear() {
    // Slots are kept and their generations bumped, so ids from before read as stale.
    _slots.Clear();
    // Has to be emptied before AddShared below: a leftover "Default" entry would send it to a
    // stale id, whose Get is null.
    _byName.clear();
    _paletteTried = false;
    _default = AddShared(Material("Default", Color(0.72f, 0.72f, 0.75f, 1)));
}

void MaterialLibrary::LoadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) Fail(path.filename().string(), {}, "cannot be read");
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    nlohmann::json data;
    std::string error;
    if (!Json::TryParse(text, data, error)) Fail(path.filename().string(), {}, error);
    LoadJson(data, path.filename().string());
}

// Each material is built completely before it is added, so a bad field leaves that material as it
// was in the library, while the ones added earlier in the loop stay.
void MaterialLibrary::LoadJson(const nlohmann::json& data, const std::string& file) {
    if (!data.is_object() || !data.contains("materials") || !data["materials"].is_object())
        Fail(file, {}, "expected an object with a \"materials\" object");
    for (const auto& [name, entry] : data["materials"].items()) {
        if (!entry.is_object()) Fail(file, name, "expected an object");
        Material m(name);
        for (const auto& [key, value] : entry.items()) {
            if (key == "color") {
                Color c;
                if (!ParseColor(value, c))
                    Fail(file, name,
                         "field 'color': expected \"#rrggbb\", \"#rrggbbaa\" or [r, g, b(, a)] in 0..1");
                m.SetColor(c);
            } else if (!key.empty() && key[0] == '_') {
                float f = 0;
                if (!Json::FloatOf(value, f))
                    Fail(file, name, "field '" + key + "': expected a number a float holds");
                m.SetFloat(key, f);
            } else {
                Fail(file, name, "unknown field '" + key + "' (float properties start with '_')");
            }
        }
        AddShared(m);
    }
}

void MaterialLibrary::EnsurePalette() {
    if (_paletteTried) return;
    // Set before the attempt, so a missing or broken file is reported once and not again at every
    // Find. Clear resets it, and the next Find reads the file anew.
    _paletteTried = true;
    try {
        if (!Assets::Exists(kPaletteFile)) {
            Log::Warning(std::string("no material palette '") + kPaletteFile +
                         "': every material draws grey");
            return;
        }
        LoadFile(Assets::Path(kPaletteFile));
    } catch (const std::exception& e) {
        Log::Error(std::string("material palette: ") + e.what());
    }
}

// Because the palette loads here, a shared material added earlier under a palette name takes the
// palette's values at the first lookup.
MaterialId MaterialLibrary::Find(std::string_view name) {
    EnsurePalette();
    auto it = _byName.find(std::string(name));
    return it == _byName.end() ? MaterialId{} : it->second;
}

// An existing name is overwritten in place and keeps its id, so everything already holding that id
// draws with the new values. A palette entry called "Default" therefore restyles the fallback
// material as well.
MaterialId MaterialLibrary::AddShared(const Material& material) {
    if (auto it = _byName.find(material.Name()); it != _byName.end()) {
        *Get(it->second) = material;
        return it->second;
    }
    MaterialId id = Allocate(material, true);
    _byName.emplace(material.Name(), id);
    return id;
}

MaterialId MaterialLibrary::Create(const Material& material) {
    return Allocate(material, false);
}

// An invalid or stale source falls back to a copy of the default material, so the returned id
// always refers to a live material.
MaterialId MaterialLibrary::CreateInstance(MaterialId source) {
    const Material* m = Get(source);
    Material copy = m ? *m : *Get(_default);
    copy.SetName(copy.Name() + " (Instance)");
    return Allocate(copy, false);
}

MaterialId MaterialLibrary::Allocate(const Material& material, bool shared) {
    const uint32_t index = _slots.Allocate();
    // The material sits in its own heap allocation, so a pointer from Get stays good when the
    // entry itself is moved.
    _slots[index] = {std::make_unique<Material>(material), shared};
    return {index, _slots.Generation(index)};
}

void MaterialLibrary::Destroy(MaterialId id) {
    const Entry* e = Find(id);
    // Shared materials are skipped because _byName still holds their ids; releasing the slot would
    // leave the name leading to a stale id.
    if (e && !e->shared) _slots.Release(id.Index);
}

Material* MaterialLibrary::Get(MaterialId id) {
    const Entry* e = Find(id);
    return e ? e->material.get() : nullptr;
}

const Material* MaterialLibrary::Get(MaterialId id) const {
    const Entry* e = Find(id);
    return e ? e->material.get() : nullptr;
}

size_t MaterialLibrary::Count() const {
    return _slots.Count();
}

}  // namespace Engine::Render
