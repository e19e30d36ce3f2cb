/*
 * Reads typed component settings out of a JSON object and reports a bad value with its file,
 * object, component and field. Each lookup through Has or Raw records the field name, whether or
 * not it is present, and RequireAllKnown compares the data with that record, so it must run after
 * the component has asked for all its fields. The ReadValue overloads check the JSON type and
 * convert; object references go through the resolver given at construction.
 */
#include "engine/scene/SettingsReader.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Json.h"

namespace Engine {

using nlohmann::json;

SettingsReader::SettingsReader(const json& data, std::string file, std::string object, std::string component,
                               Resolver resolve)
    : _data(data),
      _file(std::move(file)),
      _object(std::move(object)),
      _component(std::move(component)),
      _resolve(std::move(resolve)) {}

bool SettingsReader::Has(std::string_view field) const {
    Known(field);
    return _data.is_object() && _data.contains(std::string(field));
}

void SettingsReader::Known(std::string_view field) const {
    // Recorded once per name, however often the field is asked for.
    if (std::find(_asked.begin(), _asked.end(), field) == _asked.end()) _asked.emplace_back(field);
}

void SettingsReader::RequireAllKnown() const {
    // Data that is not an object has no field names to check and passes.
    if (!_data.is_object()) return;
    for (auto it = _data.begin(); it != _data.end(); ++it)
        if (std::find(_asked.begin(), _asked.end(), it.key()) == _asked.end())
            Fail(it.key(), "unknown field (is it misspelt?)");
}

const json& SettingsReader::Raw(std::string_view field) const {
    // One shared null stands in for absent fields, so the returned reference stays valid and
    // callers cannot tell a missing field from an explicit null.
    static const json null;
    if (!Has(field)) return null;
    return _data.at(std::string(field));
}

std::string SettingsReader::Location(std::string_view field) const {
    return DescribeDataLocation(_file, _object, _component, std::string(field));
}

void SettingsReader::Fail(std::string_view field, const std::string& what) const {
    throw SceneDataError(Location(field) + ": " + what);
}

// JSON null means no object and is accepted; "#door" asks the resolver for "door". A lone "#", an
// unknown id or an absent resolver fails, so a null result comes only from a null value.
GameObject* SettingsReader::ResolveObject(std::string_view f, const json& v) const {
    if (v.is_null()) return nullptr;
    if (!v.is_string()) Fail(f, "expected a reference \"#id\"");
    std::string s = v.get<std::string>();
    if (s.size() < 2 || s[0] != '#') Fail(f, "expected a reference \"#id\", got \"" + s + "\"");
    GameObject* go = _resolve ? _resolve(s.substr(1)) : nullptr;
    if (!go) Fail(f, "no object with id '" + s.substr(1) + "'");
    return go;
}

void SettingsReader::ReadValue(std::string_view f, const json& v, bool& out) const {
    if (!v.is_boolean()) Fail(f, "expected true or false");
    out = v.get<bool>();
}

void SettingsReader::ReadValue(std::string_view f, const json& v, int& out) const {
    // A float without a fraction counts as whole: 3.0 gives 3, while 3.5 fails.
    if (!v.is_number_integer() && !(v.is_number_float() && std::floor(v.get<double>()) == v.get<double>()))
        Fail(f, "expected a whole number");
    // The range is checked as a double, which holds every int exactly, before the cast; casting an
    // out-of-range value would be undefined.
    double d = v.get<double>();
    if (d < std::numeric_limits<int>::min() || d > std::numeric_limits<int>::max())
        Fail(f, "number out of range");
    out = static_cast<int>(d);
}

void SettingsReader::ReadValue(std::string_view f, const json& v, int64_t& out) const {
    // Stricter than the int overload: 3.0 is rejected here.
    if (!v.is_number_integer()) Fail(f, "expected a whole number");
    out = v.get<int64_t>();
}

void SettingsReader::ReadValue(std::string_view f, const json& v, double& out) const {
    if (!v.is_number()) Fail(f, "expected a number");
    out = v.get<double>();
    if (!std::isfinite(out)) Fail(f, "expected a finite number");
}

void SettingsReader::ReadValue(std::string_view f, const json& v, float& out) const {
    double d = 0;
    // Reuses the double overload for its type and finiteness checks; the value itself comes from
    // FloatOf, which fails when it does not fit a float.
    ReadValue(f, v, d);
    if (!Json::FloatOf(v, out)) Fail(f, "a number beyond the range of a float");
}

void SettingsReader::ReadValue(std::string_view f, const json& v, std::string& out) const {
    if (!v.is_string()) Fail(f, "expected a text");
    out = v.get<std::string>();
}

// Writes N floats in a row starting at `out`, so the vector types must keep their components
// adjacent, beginning with x. When a later element fails, the earlier ones have already been
// written.
template <int N>
static void ReadFloats(const SettingsReader& r, std::string_view f, const json& v, float* out) {
    if (!v.is_array() || v.size() != N) r.Fail(f, "expected a list of " + std::to_string(N) + " numbers");
    for (int i = 0; i < N; ++i) {
        if (!v[i].is_number()) r.Fail(f, "expected a list of " + std::to_string(N) + " numbers");
        if (!Json::FloatOf(v[i], out[i])) r.Fail(f, "a number beyond the range of a float");
    }
}

void SettingsReader::ReadValue(std::string_view f, const json& v, Vector2& out) const {
    ReadFloats<2>(*this, f, v, &out.x);
}
void SettingsReader::ReadValue(std::string_view f, const json& v, Vector3& out) const {
    ReadFloats<3>(*this, f, v, &out.x);
}
void SettingsReader::ReadValue(std::string_view f, const json& v, Vector4& out) const {
    ReadFloats<4>(*this, f, v, &out.x);
}
void SettingsReader::ReadValue(std::string_view f, const json& v, Vector2Int& out) const {
    // Both elements must be JSON integers, so [2.0, 3] fails even though a single int field
    // accepts 2.0.
    if (!v.is_array() || v.size() != 2 || !v[0].is_number_integer() || !v[1].is_number_integer())
        Fail(f, "expected a list of 2 whole numbers");
    out = {v[0].get<int>(), v[1].get<int>()};
}

// Returns -1 for anything but a hex digit, which the colour reader uses to reject the text.
static int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

void SettingsReader::ReadValue(std::string_view f, const json& v, Color& out) const {
    if (v.is_string()) {
        std::string s = v.get<std::string>();
        if ((s.size() != 7 && s.size() != 9) || s[0] != '#')
            Fail(f, "expected a colour \"#rrggbb\" or \"#rrggbbaa\"");
        float c[4] = {1, 1, 1, 1};
        // `i` steps over digit pairs after the '#'. "#ff8000" gives 255, 128 and 0, so about (1,
        // 0.502, 0), and the loop ends at i = 6 with alpha still 1; nine characters allow one more
        // pair, for alpha.
        for (size_t i = 0; i + 1 < s.size(); i += 2) {
            int hi = HexDigit(s[i + 1]), lo = i + 2 < s.size() ? HexDigit(s[i + 2]) : -1;
            if (hi < 0 || lo < 0) Fail(f, "expected a colour \"#rrggbb\" or \"#rrggbbaa\"");
            c[i / 2] = static_cast<float>(hi * 16 + lo) / 255.0f;
        }
        out = {c[0], c[1], c[2], c[3]};
        return;
    }
    if (!v.is_array() || (v.size() != 3 && v.size() != 4))
        Fail(f, "expected a colour [r, g, b] or [r, g, b, a]");
    // Three numbers leave alpha at 1. List values are taken as given, without division by 255 or
    // clamping to 0..1.
    float c[4] = {1, 1, 1, 1};
    for (size_t i = 0; i < v.size(); ++i) {
        if (!v[i].is_number()) Fail(f, "expected a colour [r, g, b] or [r, g, b, a]");
        if (!Json::FloatOf(v[i], c[i])) Fail(f, "a number beyond the range of a float");
    }
    out = {c[0], c[1], c[2], c[3]};
}

void SettingsReader::ReadValue(std::string_view f, const json& v, Quaternion& out) const {
    // Rotations are written in data as three Euler angles, not as four quaternion components.
    Vector3 e;
    ReadValue(f, v, e);
    out = Math::Euler(e);
}

void SettingsReader::ReadValue(std::string_view f, const json& v, GameObject*& out) const {
    out = ResolveObject(f, v);
}

void SettingsReader::ReadValue(std::string_view f, const json& v, Transform*& out) const {
    GameObject* go = ResolveObject(f, v);
    // A null reference stays null; otherwise the transform belongs to the object found.
    out = go ? &go->transform() : nullptr;
}

}  // namespace Engine
