#include "engine/services/web/WebStorage.h"

#include <emscripten.h>

#include <filesystem>
#include <system_error>

namespace Engine::Services::WebStorage {

namespace {

constexpr const char* kMount = "/libsdl";

// The page's persistSaves: one IndexedDB write at a time, a request during one runs after it.
// clang-format off
EM_JS(void, PagePersist, (), {
    if (Module['persistSaves']) Module['persistSaves']();
});
// clang-format on

// A fingerprint of the folder's state: the files' count, sizes and times of last change.
long long Fingerprint() {
    namespace fs = std::filesystem;
    std::error_code ec;
    long long print = 0;
    for (fs::recursive_directory_iterator it(kMount, ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        const auto size = static_cast<long long>(it->file_size(ec));
        const auto time = static_cast<long long>(it->last_write_time(ec).time_since_epoch().count());
        print = print * 1000003 + size * 31 + time + 1;
    }
    return print;
}

}  // namespace

void PersistChanges() {
    static long long persisted = Fingerprint();
    const long long now = Fingerprint();
    if (now == persisted) return;
    persisted = now;
    PagePersist();
}

}  // namespace Engine::Services::WebStorage
