// The key-value preference store (progress and settings): int, float and string values in one JSON
// file. Writes replace the file atomically (write a temporary file, flush, rename), so a crash or a
// kill never leaves a half-written save. A file that cannot be read as a store is kept aside with a
// ".corrupt" suffix, a warning is logged and the store starts empty. A folder that cannot be
// written keeps the values in memory: one warning, a retry every few seconds, a note once it works.
#pragma once

#include <nlohmann/json.hpp>

#include <filesystem>
#include <functional>
#include <string>

namespace Engine::Services {

class PreferenceStore {
public:
    /// Opens (or prepares to create) the store at `file`; a symbolic link is followed, so the save
    /// stays where the link points. Removes the temporary file an interrupted write left behind.
    /// Never throws for a bad file, but throws std::runtime_error when `file` names something that
    /// is not a file (a folder, a device): that is never moved aside or written over.
    static void Open(const std::filesystem::path& file);
    /// Opens an empty store in a new temporary folder that Close removes (runs that must not read
    /// or change the player's progress). Without a temporary folder the store lives in memory.
    static void OpenFresh();
    /// The platform's folder for saves (SDL_GetPrefPath) + "prefs.json".
    static std::filesystem::path DefaultPath();
    static const std::filesystem::path& Path();
    /// Writes what is unsaved (even while waiting for a retry), then empties the store.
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

    /// Writes the file when something changed since the last write. Returns false when the write
    /// failed or waits for its retry; the values stay in memory. Called every frame: after a failure
    /// it tries again only every kRetrySeconds, and warns only once until a write succeeds.
    static bool Save();
    static bool Dirty();
    /// True from a failed write until the next successful one.
    static bool WriteFailing();

    static constexpr double kRetrySeconds = 5.0;
    /// The clock that paces retries, in seconds (default: a monotonic real-time clock). Tests set
    /// their own; an empty function restores the default.
    using Clock = std::function<double()>;
    static void SetClock(Clock clock);
};

}  // namespace Engine::Services
