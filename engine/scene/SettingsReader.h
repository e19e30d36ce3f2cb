// Reads one component's settings from scene data. Typed reads fail with a SceneDataError that names
// file, object, component and field. References to other objects are written "#id" and resolve to
// the object, its transform or one of its components, depending on the field's type. The reader
// notes every field asked about, so that a field nobody asked about (a misspelling that would
// quietly keep its default) is an error too (RequireAllKnown).
#pragma once

#include <nlohmann/json.hpp>

#include <functional>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneDataError.h"

namespace Engine {

class SettingsReader {
public:
    using Resolver = std::function<GameObject*(const std::string& id)>;
    SettingsReader(const nlohmann::json& data, std::string file, std::string object, std::string component,
                   Resolver resolve);

    bool Has(std::string_view field) const;
    /// Counts `field` as known without reading it (fields another reader takes, such as "type").
    void Known(std::string_view field) const;
    /// Throws a SceneDataError naming the first field of the data that was never asked about.
    void RequireAllKnown() const;
    /// The raw value of a field (null json when absent).
    const nlohmann::json& Raw(std::string_view field) const;
    const nlohmann::json& Data() const { return _data; }

    /// A required field: absent or of the wrong type is an error.
    template <typename T>
    void Field(std::string_view field, T& out) const {
        if (!Has(field)) Fail(field, "missing required field");
        ReadValue(field, Raw(field), out);
    }
    /// An optional field: `out` keeps its value when the field is absent.
    template <typename T>
    void Optional(std::string_view field, T& out) const {
        if (Has(field) && !Raw(field).is_null()) ReadValue(field, Raw(field), out);
    }
    /// A required reference ("#id"): absent, null or an object without the wanted component is an error.
    template <typename T>
    void Reference(std::string_view field, T& out) const {
        Field(field, out);
        if (!out) Fail(field, "must name an object");
    }
    /// Throws a SceneDataError naming this location and `field`.
    [[noreturn]] void Fail(std::string_view field, const std::string& what) const;
    std::string Location(std::string_view field) const;

    const std::string& File() const { return _file; }
    const std::string& ObjectName() const { return _object; }
    const std::string& ComponentName() const { return _component; }
    /// The object a "#id" names, or null for JSON null; an unknown id is an error.
    GameObject* ResolveObject(std::string_view field, const nlohmann::json& value) const;

private:
    void ReadValue(std::string_view f, const nlohmann::json& v, bool& out) const;
    void ReadValue(std::string_view f, const nlohmann::json& v, int& out) const;
    void ReadValue(std::string_view f, const nlohmann::json& v, int64_t& out) const;
    void ReadValue(std::string_view f, const nlohmann::json& v, float& out) const;
    void ReadValue(std::string_view f, const nlohmann::json& v, double& out) const;
    void ReadValue(std::string_view f, const nlohmann::json& v, std::string& out) const;
    void ReadValue(std::string_view f, const nlohmann::json& v, Vector2& out) const;
    void ReadValue(std::string_view f, const nlohmann::json& v, Vector3& out) const;
    void ReadValue(std::string_view f, const nlohmann::json& v, Vector4& out) const;
    void ReadValue(std::string_view f, const nlohmann::json& v, Vector2Int& out) const;
    /// Colours: [r, g, b] or [r, g, b, a] in [0, 1], or "#rrggbb" / "#rrggbbaa".
    void ReadValue(std::string_view f, const nlohmann::json& v, Color& out) const;
    /// Rotations are written as Euler angles in degrees.
    void ReadValue(std::string_view f, const nlohmann::json& v, Quaternion& out) const;
    void ReadValue(std::string_view f, const nlohmann::json& v, GameObject*& out) const;
    void ReadValue(std::string_view f, const nlohmann::json& v, Transform*& out) const;

    template <typename T>
    void ReadValue(std::string_view f, const nlohmann::json& v,
                   T*& out) const requires std::is_base_of_v<Component, T> {
        GameObject* go = ResolveObject(f, v);
        if (!go) {
            out = nullptr;
            return;
        }
        out = go->GetComponent<T>();
        if (!out) Fail(f, "object '" + go->Name() + "' has no component of the expected type");
    }
    template <typename T>
    void ReadValue(std::string_view f, const nlohmann::json& v, WeakRef<T>& out) const {
        T* raw = nullptr;
        ReadValue(f, v, raw);
        out = WeakRef<T>(raw);
    }
    template <typename T>
    void ReadValue(std::string_view f, const nlohmann::json& v, std::vector<T>& out) const {
        if (!v.is_array()) Fail(f, "expected a list");
        std::vector<T> items(v.size());
        for (size_t i = 0; i < v.size(); ++i) ReadValue(f, v[i], items[i]);
        out = std::move(items);
    }
    template <typename T>
    void ReadValue(std::string_view f, const nlohmann::json& v, std::optional<T>& out) const {
        if (v.is_null()) {
            out.reset();
            return;
        }
        T t{};
        ReadValue(f, v, t);
        out = t;
    }

    const nlohmann::json& _data;
    std::string _file, _object, _component;
    Resolver _resolve;
    mutable std::vector<std::string> _asked;
};

}  // namespace Engine
