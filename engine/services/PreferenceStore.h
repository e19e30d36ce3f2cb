// The key-value preference store (progress and settings): int, float and string values in one JSON
// file. Writes replace the file atomically (write a temporary file, flush, rename), so a crash or a
// kill never leaves a half-written save. A file that cannot be read as a store is kept aside with a
// ".corrupt" suffix, a warning is logged and the store starts empty.
#pragma once

#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>

namespace Engine::Services {

class PreferenceStore {
public:
    /// Opens (or prepares to create) the store at `file`. Never throws for a bad file.
    static void Open(const std::filesystem::path& file);
    /// The platform's folder for saves (SDL_GetPrefPath) + "prefs.json".
    static std::filesystem::path DefaultPath();
    static const std::filesystem::path& Path();
    static void Close();

    static bool HasKey(const std::string& key);
    static int GetInt(const std::string& key, int defaultValue = 0);
    static float GetFloat(const std::string& key, float defaultValue = 0);
    static std::string GetString(const std::string& key, const std::string& defaultValue = "");
    static void SetInt(const std::string& key, int value);
    static void SetFloat(const std::string& key, float value);
    static void SetString(const std::string& key, const std::string& value);
    static void DeleteKey(const std::string& key);
    static void DeleteAll();

    /// Writes the file when something changed since the last write. Returns false (and logs) when
    /// the write failed; the values stay in memory and the next Save tries again.
    static bool Save();
    static bool Dirty();
};

}  // namespace Engine::Services
