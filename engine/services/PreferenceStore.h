// The key-value preference store (progress and settings): int, float and string values in one JSON
// file. The disk writer replaces the file off the main thread and atomically (a temporary file
// flushed to the disk, then renamed), so a crash or a kill never leaves a half-written save and
// never loses what a completed write held. A file that was read and is not a store is kept aside
// with a ".corrupt" suffix, a warning is logged and the store starts empty; a file that cannot be
// read at all (no permission) is left in place and never written over. A folder that cannot be
// written keeps the values queued: one warning, a retry every few seconds, a note once it works.
#pragma once

#include <nlohmann/json.hpp>

#include <filesystem>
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
    /// False when nothing is written: no file, or a save that could not be read and stays as it is.
    static bool Saving();
    /// Hands what is unsaved to the writer and waits until it is written (retries included, once).
    /// True when the file holds the values (or nothing is saved). The exit path, and tests.
    static bool Flush();
    /// Flushes, says so when the last write failed, then empties the store.
    static void Close();

    static bool HasKey(const std::string& key);
    static int GetInt(const std::string& key, int defaultValue = 0);
    static float GetFloat(const std::string& key, float defaultValue = 0);
    static std::string GetString(const std::string& key, const std::string& defaultValue = "");
    static void SetInt(const std::string& key, int value);
    static void SetFloat(const std::string& key, float value);
    static void SetString(const std::string& key, const std::string& value);
    static void DeleteKey(const std::string& key);

    /// Hands the values to the disk writer when something changed since the last time; never waits
    /// for the disk. Returns false while the writes fail (the writer keeps the latest values and
    /// tries again every DiskWriter::kRetrySeconds; one warning until a write works). Every frame.
    static bool Save();
    /// True from the writer's report of a failed write until its report that one worked: the
    /// reports reach the store in DiskWriter::Update, once a frame.
    static bool WriteFailing();
};

}  // namespace Engine::Services
