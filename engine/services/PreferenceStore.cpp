#include "engine/services/PreferenceStore.h"

#include <SDL.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/core/Trace.h"

#include <unistd.h>

namespace Engine::Services {

using nlohmann::json;

namespace {
struct Store {
    std::filesystem::path path;
    json values = json::object();
    bool dirty = false;
};
Store& S() {
    static Store s;
    return s;
}

std::filesystem::path AsideName(const std::filesystem::path& file) {
    std::filesystem::path aside = file;
    aside += ".corrupt";
    std::error_code ec;
    for (int i = 1; std::filesystem::exists(aside, ec) && i < 1000; ++i) {
        aside = file;
        aside += ".corrupt." + std::to_string(i);
    }
    return aside;
}

// A store file: {"version": 1, "values": {"key": 7, "other": 0.5, "name": "text"}}.
bool ParseStore(const std::string& text, json& values, std::string& why) {
    json data = json::parse(text, nullptr, false);
    if (data.is_discarded()) {
        why = "not valid JSON";
        return false;
    }
    if (!data.is_object() || !data.contains("values") || !data["values"].is_object()) {
        why = "no \"values\" object";
        return false;
    }
    for (auto& [k, v] : data["values"].items())
        if (!v.is_number() && !v.is_string()) {
            why = "value of '" + k + "' is neither a number nor a text";
            return false;
        }
    values = data["values"];
    return true;
}
}  // namespace

std::filesystem::path PreferenceStore::DefaultPath() {
    char* base = SDL_GetPrefPath("Brimvale", "Brimvale");
    std::filesystem::path dir = base ? base : ".";
    SDL_free(base);
    return dir / "prefs.json";
}

void PreferenceStore::Open(const std::filesystem::path& file) {
    Store& s = S();
    s = Store{};
    s.path = file;
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) return;
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    std::string why;
    if (in && ParseStore(text.str(), s.values, why)) return;
    if (!in) why = "cannot be read";
    std::filesystem::path aside = AsideName(file);
    std::filesystem::rename(file, aside, ec);
    s.values = json::object();
    if (ec) {
        // Never write over a file that could not be kept aside.
        Log::Warning("preference file '" + file.string() + "' is unreadable (" + why +
                     ") and cannot be moved aside; starting from defaults without saving");
        s.path.clear();
        return;
    }
    Log::Warning("preference file '" + file.string() + "' is unreadable (" + why + "); kept as '" +
                 aside.filename().string() + "', starting from defaults");
    s.values = json::object();
}

const std::filesystem::path& PreferenceStore::Path() { return S().path; }

void PreferenceStore::Close() {
    Save();
    S() = Store{};
}

bool PreferenceStore::HasKey(const std::string& key) { return S().values.contains(key); }

int PreferenceStore::GetInt(const std::string& key, int d) {
    auto& v = S().values;
    if (!v.contains(key) || !v[key].is_number_integer()) return d;
    return v[key].get<int>();
}

float PreferenceStore::GetFloat(const std::string& key, float d) {
    auto& v = S().values;
    if (!v.contains(key) || !v[key].is_number()) return d;
    return v[key].get<float>();
}

std::string PreferenceStore::GetString(const std::string& key, const std::string& d) {
    auto& v = S().values;
    if (!v.contains(key) || !v[key].is_string()) return d;
    return v[key].get<std::string>();
}

void PreferenceStore::SetInt(const std::string& key, int value) {
    S().values[key] = value;
    S().dirty = true;
}

void PreferenceStore::SetFloat(const std::string& key, float value) {
    // Stored as a double with a fraction so that it reads back as a float, never as an int.
    S().values[key] = static_cast<double>(value);
    S().dirty = true;
}

void PreferenceStore::SetString(const std::string& key, const std::string& value) {
    S().values[key] = value;
    S().dirty = true;
}

void PreferenceStore::DeleteKey(const std::string& key) {
    if (S().values.erase(key)) S().dirty = true;
}

void PreferenceStore::DeleteAll() {
    S().values = json::object();
    S().dirty = true;
}

bool PreferenceStore::Dirty() { return S().dirty; }

bool PreferenceStore::Save() {
    Store& s = S();
    if (!s.dirty || s.path.empty()) return true;
    std::error_code ec;
    if (s.path.has_parent_path()) std::filesystem::create_directories(s.path.parent_path(), ec);
    std::filesystem::path tmp = s.path;
    tmp += ".tmp";
    json doc{{"version", 1}, {"values", s.values}};
    std::string text = doc.dump(2) + "\n";
    std::FILE* f = std::fopen(tmp.string().c_str(), "wb");
    bool ok = f != nullptr;
    if (ok) ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    if (ok) ok = std::fflush(f) == 0;
    if (ok) ok = fsync(fileno(f)) == 0;
    if (f) ok = (std::fclose(f) == 0) && ok;
    if (ok) {
        std::filesystem::rename(tmp, s.path, ec);
        ok = !ec;
    }
    if (!ok) {
        std::filesystem::remove(tmp, ec);
        Log::Warning("cannot write preference file '" + s.path.string() + "'; progress kept in memory");
        return false;
    }
    s.dirty = false;
    Trace::Emit("prefs_saved", {{"file", s.path.filename().string()}});
    return true;
}

}  // namespace Engine::Services
