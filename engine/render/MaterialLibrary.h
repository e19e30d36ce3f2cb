// The run's materials behind generation-checked ids: the shared, named materials of the palette
// file (materials.json) and the per-object instances made from them. Instances are copies: writing
// to one never changes the shared material or another object's instance.
//
// Palette file format:
//   { "materials": { "Floor": { "color": "#9db4c0", "_Glow": 0 }, ... } }
// "color" is "#rrggbb", "#rrggbbaa" or [r, g, b(, a)] in 0..1; every key starting with "_" is a
// float property.
#pragma once

#include <nlohmann/json.hpp>

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/SlotPool.h"
#include "engine/render/Material.h"
#include "engine/render/RenderTypes.h"

namespace Engine::Render {

class MaterialLibrary {
public:
    static MaterialLibrary& Instance();
    MaterialLibrary();

    /// Adds or updates the named materials of a palette file. Throws std::runtime_error naming the
    /// file, the material and the field when the file cannot be read or is malformed; materials
    /// read before the fault stay.
    void LoadFile(const std::filesystem::path& path);
    void LoadJson(const nlohmann::json& data, const std::string& file);

    /// Loads the asset palette "materials.json" once (later calls do nothing). A broken palette
    /// is logged as an error and the materials read so far stay: the game still draws.
    void EnsurePalette();
    /// A shared material by name (after EnsurePalette); invalid when there is none.
    MaterialId Find(std::string_view name);
    /// The grey material that stands in for a missing one.
    MaterialId Default() const { return _default; }
    /// Adds a shared material under its name (replacing the values of one with that name).
    MaterialId AddShared(const Material& material);
    /// A new unnamed-in-the-palette material owned by whoever asked (destroy it when done).
    MaterialId Create(const Material& material);
    /// A copy of `source` for one object, named "<name> (Instance)".
    MaterialId CreateInstance(MaterialId source);
    /// Frees a material made by Create or CreateInstance. Shared materials stay; stale ids are ignored.
    void Destroy(MaterialId id);

    /// Null for an invalid, stale or destroyed id.
    Material* Get(MaterialId id);
    const Material* Get(MaterialId id) const;
    size_t Count() const;
    /// Back to only the default material (tests).
    void Clear();

private:
    struct Entry {
        std::unique_ptr<Material> material;
        bool shared = false;
    };
    MaterialId Allocate(const Material& material, bool shared);
    const Entry* Find(MaterialId id) const { return _slots.Get(id.Index, id.Generation); }

    SlotPool<Entry> _slots;
    std::unordered_map<std::string, MaterialId> _byName;
    MaterialId _default;
    bool _paletteTried = false;
};

}  // namespace Engine::Render
