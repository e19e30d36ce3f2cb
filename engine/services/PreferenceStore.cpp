#include "engine/services/PreferenceStore.h"

#include <SDL.h>

#include <cmath>
#include <stdexcept>

#include "engine/core/Files.h"
#include "engine/core/Format.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/services/DiskWriter.h"

#include <stdlib.h>

namespace Engine::Services {

using nlohmann::json;
namespace fs = std::filesystem;

namespace {
struct Store {
    fs::path path;
    fs::path temporaryFolder;  // removed at Close (OpenFresh)
    json values = json::object();
    bool dirty = false;
    // A save that exists but could not be read: it is never written over.
    bool readOnly = false;
    // A write failed and the writer waits to try again (as far as the frame has heard).
    bool failing = false;
};
Store& S() {
    static Store s;
    return s;
}

DiskWriter& Writer() {
    return DiskWriter::Instance();
}

void Reset() {
    Store& s = S();
    if (!s.path.empty()) Writer().SetReporter(s.path, {});
    if (!s.temporaryFolder.empty()) {
        std::error_code ec;
        fs::remove_all(s.temporaryFolder, ec);
    }
    s = Store{};
}

// What the writer says about the save, said to the player (main thread, in DiskWriter::Update).
void Hear(const DiskWriter::Report& r) {
    Store& s = S();
    switch (r.kind) {
        case DiskWriter::Report::Kind::Failing:
            s.failing = true;
            Log::Warning("cannot write preference file '" + s.path.string() + "' (" + r.text +
                         "); progress is kept in memory and the write is tried again every " +
                         FixedPoint(DiskWriter::kRetrySeconds, 0) + " s");
            break;
        case DiskWriter::Report::Kind::Restored:
            s.failing = false;
            Log::Info("preference file '" + s.path.string() + "' can be written again; progress saved");
            Trace::Emit("prefs_write_restored", {{"file", s.path.filename().string()}});
            Trace::Emit("prefs_saved", {{"file", s.path.filename().string()}});
            break;
        default:
            break;
    }
}

void Listen(const fs::path& file) {
    if (file.empty()) return;
    Writer().SetReporter(file, Hear);
    // A file whose writes already fail (a store opened again after giving its writes up) is not
    // reported failing again until a write works.
    S().failing = Writer().Failing(file);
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
    json data;
    if (!Json::TryParse(text, data, why)) {
        why = "not valid JSON: " + why;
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

// Hands the values to the writer. The trace's "prefs_saved" marks the moment the progress is
// handed over (a frame of its own in every run), unless the writes are known to fail: then the
// writer's report that they work again says it.
void Write() {
    Store& s = S();
    if (!s.dirty || s.path.empty() || s.readOnly) return;
    json doc{{"version", 1}, {"values", s.values}};
    Writer().Replace(s.path, doc.dump(2) + "\n");
    s.dirty = false;
    if (!s.failing) Trace::Emit("prefs_saved", {{"file", s.path.filename().string()}});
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
    // A store still open is closed first: what it queued reaches its file (or is given up, and
    // said) before this one reads.
    Close();
    Store& s = S();
    std::error_code ec;
    fs::path file = requested;
    // A linked save is read and written where the link points, and the link stays.
    if (fs::is_symlink(fs::symlink_status(requested, ec))) {
        fs::path target = fs::weakly_canonical(requested, ec);
        if (!ec) file = target;
    }
    fs::file_status st = fs::status(file, ec);
    if (fs::exists(st) && !fs::is_regular_file(st))
        throw std::runtime_error("preference file '" + requested.string() + "' is " + KindName(st.type()) +
                                 ", not a file; name a file to save progress in");
    s.path = file;
    Listen(file);
    RemoveStaleTemporary(file);
    if (!fs::exists(st)) return;
    std::string text, why;
    if (!Files::ReadRegular(file, text, why)) {
        // Not read, so not known to be corrupt: it stays as it is, and is never written over.
        s.readOnly = true;
        Log::Warning("preference file '" + file.string() + "' cannot be read (" + why +
                     "); it is left as it is and the game runs on defaults without saving progress");
        return;
    }
    if (ParseStore(text, s.values, why)) return;
    s.values = json::object();
    fs::path aside = AsideName(file);
    if (aside.empty()) {
        ec = std::make_error_code(std::errc::file_exists);
    } else {
        fs::rename(file, aside, ec);
    }
    if (ec) {
        // Never write over a file that could not be kept aside.
        s.readOnly = true;
        Log::Warning("preference file '" + file.string() + "' is unreadable (" + why +
                     ") and cannot be moved aside; starting from defaults without saving");
        return;
    }
    Log::Warning("preference file '" + file.string() + "' is unreadable (" + why + "); kept as '" +
                 aside.filename().string() + "', starting from defaults");
}

void PreferenceStore::OpenFresh() {
    Close();
    Store& s = S();
    std::error_code ec;
    std::string pattern = (fs::temp_directory_path(ec) / "brimvale-prefs-XXXXXX").string();
    if (!ec && mkdtemp(pattern.data())) {
        s.temporaryFolder = pattern;
        s.path = s.temporaryFolder / "prefs.json";
        Listen(s.path);
    }
}

const fs::path& PreferenceStore::Path() {
    return S().path;
}

bool PreferenceStore::Saving() {
    return !S().path.empty() && !S().readOnly;
}

bool PreferenceStore::Flush() {
    Store& s = S();
    Write();
    Writer().Flush();
    Writer().Update();
    return s.path.empty() || s.readOnly || !Writer().Failing(s.path);
}

void PreferenceStore::Close() {
    Store& s = S();
    if (!Flush()) {
        Log::Error("cannot write preference file '" + s.path.string() +
                   "'; the progress since its last write is lost");
        Writer().Discard(s.path);
    }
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

bool PreferenceStore::WriteFailing() {
    // What the frame has heard, not what the worker knows this instant: the answer changes only in
    // DiskWriter::Update, the same on every machine and with or without a worker thread.
    return S().failing;
}

bool PreferenceStore::Save() {
    Write();
    return !WriteFailing();
}

}  // namespace Engine::Services
