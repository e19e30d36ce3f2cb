/*
 * Keeps the preferences as one JSON object in memory and mirrors it to a file. Open or OpenFresh
 * sets the path and fills the values, setters change memory and mark it dirty, and Save or Close
 * passes through Write to reach the disk. All calls share a single static state without a lock. An
 * empty path means memory only: writes then report success and touch nothing.
 */
#include "engine/services/PreferenceStore.h"

#include <SDL.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"

#include <stdlib.h>
#include <unistd.h>

namespace Engine::Services {

using nlohmann::json;
namespace fs = std::filesystem;

namespace {
// Everything that belongs to one open store, so that assigning a fresh Store resets it all.
// `failing` lasts from a failed write to the next successful one, and `nextTry` matters only
// during that time.
struct Store {
    fs::path path;
    fs::path temporaryFolder;  // removed at Close (OpenFresh)
    json values = json::object();
    bool dirty = false;
    bool failing = false;
    double nextTry = 0;
};
Store& S() {
    static Store s;
    return s;
}

// Held apart from Store, so a clock that was set survives Open, Close and Reset.
PreferenceStore::Clock& ClockFn() {
    static PreferenceStore::Clock clock;
    return clock;
}

double Now() {
    if (ClockFn()) return ClockFn()();
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Drops unsaved values without writing them; Close writes first and then calls this. The folder
// must be removed before the assignment clears its path.
void Reset() {
    Store& s = S();
    if (!s.temporaryFolder.empty()) {
        std::error_code ec;
        fs::remove_all(s.temporaryFolder, ec);
    }
    s = Store{};
}

// Appends to the full name (prefs.json becomes prefs.json.tmp), so the temporary file shares the
// save's folder and the rename stays within one file system.
fs::path TemporaryName(const fs::path& file) {
    fs::path tmp = file;
    tmp += ".tmp";
    return tmp;
}

// prefs.json.corrupt, then prefs.json.corrupt.1, .2, ...; empty when every name is taken.
fs::path AsideName(const fs::path& file) {
    std::error_code ec;
    for (int i = 0; i < 1000; ++i) {
        fs::path aside = file;
        aside += i == 0 ? std::string(".corrupt") : ".corrupt." + std::to_string(i);
        // Looks at the link itself, so a dangling link also counts as a taken name and is not
        // replaced.
        if (!fs::exists(fs::symlink_status(aside, ec))) return aside;
    }
    return {};
}

const char* KindName(fs::file_type type) {
    switch (type) {
        case fs::file_type::directory:
            return "a folder";
        case fs::file_type::block:
        case fs::file_type::character:
            return "a device";
        case fs::file_type::fifo:
            return "a pipe";
        case fs::file_type::socket:
            return "a socket";
        default:
            return "not a regular file";
    }
}

// A write killed between writing and renaming leaves the temporary file. Only a file or a link by
// that name is removed, and never when it is where the save itself points (a link left unresolved).
void RemoveStaleTemporary(const fs::path& file) {
    fs::path tmp = TemporaryName(file);
    std::error_code ec;
    fs::file_status st = fs::symlink_status(tmp, ec);
    if (!fs::is_regular_file(st) && !fs::is_symlink(st)) return;
    if (fs::is_symlink(fs::symlink_status(file, ec)) && fs::equivalent(file, tmp, ec)) return;
    if (fs::remove(tmp, ec))
        Log::Info("removed '" + tmp.filename().string() + "', left over from an interrupted write of '" +
                  file.string() + "'");
}

// A store file: {"version": 1, "values": {"key": 7, "other": 0.5, "name": "text"}}.
bool ParseStore(const std::string& text, json& values, std::string& why) {
    // With exceptions switched off, a syntax error comes back as a discarded value.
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
    // Assigned only after every entry has passed, so a rejected file leaves the caller's values
    // untouched.
    values = data["values"];
    return true;
}

// Writes the temporary file, flushes it to the disk and renames it over the save.
bool WriteFile(const fs::path& path, const json& values, std::string& why) {
    std::error_code ec;
    // An error here needs no check of its own: without the folder the fopen below fails and
    // supplies the reason.
    if (path.has_parent_path()) fs::create_directories(path.parent_path(), ec);
    fs::path tmp = TemporaryName(path);
    json doc{{"version", 1}, {"values", values}};
    std::string text = doc.dump(2) + "\n";
    std::FILE* f = std::fopen(tmp.string().c_str(), "wb");
    bool ok = f != nullptr;
    if (ok) ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    if (ok) ok = std::fflush(f) == 0;
    // The data must reach the disk before the rename, or a power cut could leave the new name on
    // an incomplete file.
    if (ok) ok = fsync(fileno(f)) == 0;
    if (!ok) why = std::strerror(errno);
    // The file is closed even after an earlier failure, but a close error replaces `why` only when
    // all went well until then.
    if (f && std::fclose(f) != 0 && ok) {
        ok = false;
        why = std::strerror(errno);
    }
    if (ok) {
        fs::rename(tmp, path, ec);
        if (ec) {
            ok = false;
            why = ec.message();
        }
    }
    // The old save is still in place at this point; only the partial temporary file goes.
    if (!ok) fs::remove(tmp, ec);
    return ok;
}

// Shared by Save and Close. Returns true when there is nothing to write, and false on a failure or
// while waiting. A failure at second 10 sets nextTry to 15: an unforced call at 12 returns false
// at once, one at 15 tries again. `force` skips that wait.
bool Write(bool force) {
    Store& s = S();
    if (!s.dirty || s.path.empty()) return true;
    double now = Now();
    if (s.failing && !force && now < s.nextTry) return false;
    std::string why;
    if (!WriteFile(s.path, s.values, why)) {
        // Set on every failure, so the pause restarts each time, while the warning below appears
        // only for the first in a row.
        s.nextTry = now + PreferenceStore::kRetrySeconds;
        if (!s.failing) {
            s.failing = true;
            Log::Warning("cannot write preference file '" + s.path.string() + "' (" + why +
                         "); progress is kept in memory and the write is tried again every " +
                         FixedPoint(PreferenceStore::kRetrySeconds, 0) + " s");
        }
        return false;
    }
    // Cleared only after success, so a failed write leaves the values due for the next try.
    s.dirty = false;
    if (s.failing) {
        s.failing = false;
        Log::Info("preference file '" + s.path.string() + "' can be written again; progress saved");
        Trace::Emit("prefs_write_restored", {{"file", s.path.filename().string()}});
    }
    Trace::Emit("prefs_saved", {{"file", s.path.filename().string()}});
    return true;
}
}  // namespace

fs::path PreferenceStore::DefaultPath() {
    char* base = SDL_GetPrefPath("Brimvale", "Brimvale");
    fs::path dir = base ? base : ".";
    // The path has already copied the text, so SDL's buffer can be freed here.
    SDL_free(base);
    return dir / "prefs.json";
}

void PreferenceStore::Open(const fs::path& requested) {
    // The previous store is discarded without being written, so Close must come first if its
    // changes matter.
    Reset();
    Store& s = S();
    std::error_code ec;
    fs::path file = requested;
    // A linked save is read and written where the link points, and the link stays.
    if (fs::is_symlink(fs::symlink_status(requested, ec))) {
        fs::path target = fs::weakly_canonical(requested, ec);
        if (!ec) file = target;
    }
    // Follows links, so a link to a folder is judged as a folder. The throw below comes before the
    // path is set, which leaves an empty store that writes nothing.
    fs::file_status st = fs::status(file, ec);
    if (fs::exists(st) && !fs::is_regular_file(st))
        throw std::runtime_error("preference file '" + requested.string() + "' is " + KindName(st.type()) +
                                 ", not a file; name a file to save progress in");
    s.path = file;
    RemoveStaleTemporary(file);
    // A missing file is a normal first start: the path is kept and the first write creates the
    // file.
    if (!fs::exists(st)) return;
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    std::string why;
    if (in && ParseStore(text.str(), s.values, why)) return;
    if (!in) why = "cannot be read";
    s.values = json::object();
    fs::path aside = AsideName(file);
    if (aside.empty()) {
        ec = std::make_error_code(std::errc::file_exists);
    } else {
        fs::rename(file, aside, ec);
    }
    if (ec) {
        // Never write over a file that could not be kept aside.
        Log::Warning("preference file '" + file.string() + "' is unreadable (" + why +
                     ") and cannot be moved aside; starting from defaults without saving");
        // With no path, Write returns early, so the unreadable file stays as it is and later
        // changes live in memory.
        s.path.clear();
        return;
    }
    Log::Warning("preference file '" + file.string() + "' is unreadable (" + why + "); kept as '" +
                 aside.filename().string() + "', starting from defaults");
}

void PreferenceStore::OpenFresh() {
    Reset();
    Store& s = S();
    std::error_code ec;
    std::string pattern = (fs::temp_directory_path(ec) / "brimvale-prefs-XXXXXX").string();
    // mkdtemp replaces the X characters in `pattern` with the name it created. If it fails, the
    // path stays empty and nothing is written.
    if (!ec && mkdtemp(pattern.data())) {
        s.temporaryFolder = pattern;
        s.path = s.temporaryFolder / "prefs.json";
    }
}

const fs::path& PreferenceStore::Path() {
    return S().path;
}

void PreferenceStore::Close() {
    Store& s = S();
    // Must run before Reset, which clears both the values and the path named in the error.
    if (!Write(true))
        Log::Error("cannot write preference file '" + s.path.string() +
                   "'; the progress since its last write is lost");
    Reset();
}

bool PreferenceStore::HasKey(const std::string& key) {
    return S().values.contains(key);
}

int PreferenceStore::GetInt(const std::string& key, int d) {
    auto& v = S().values;
    // The key is tested first because operator[] would insert a null for a missing one, and
    // ParseStore rejects a file holding a null. A stored 0.5 is not an integer and gives the
    // default.
    if (!v.contains(key) || !v[key].is_number_integer()) return d;
    return v[key].get<int>();
}

float PreferenceStore::GetFloat(const std::string& key, float d) {
    auto& v = S().values;
    // Accepts integers too, so a value stored by SetInt as 7 reads back as 7.0.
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
    // The file cannot hold an infinity or a NaN: written as null, it would make the whole save
    // unreadable at the next start. Such a value is refused and the stored one kept.
    if (!std::isfinite(value)) {
        Log::Warning("preference '" + key + "' cannot hold " + (std::isnan(value) ? "NaN" : "an infinity") +
                     "; it keeps its stored value");
        return;
    }
    // Stored as a double with a fraction so that it reads back as a float, never as an int.
    S().values[key] = static_cast<double>(value);
    S().dirty = true;
}

void PreferenceStore::SetString(const std::string& key, const std::string& value) {
    S().values[key] = value;
    S().dirty = true;
}

void PreferenceStore::DeleteKey(const std::string& key) {
    // Deleting an absent key changes nothing and causes no write.
    if (S().values.erase(key)) S().dirty = true;
}

void PreferenceStore::DeleteAll() {
    S().values = json::object();
    S().dirty = true;
}

bool PreferenceStore::Dirty() {
    return S().dirty;
}
bool PreferenceStore::WriteFailing() {
    return S().failing;
}
void PreferenceStore::SetClock(Clock clock) {
    ClockFn() = std::move(clock);
}

bool PreferenceStore::Save() {
    return Write(false);
}

}  // namespace Engine::Services
