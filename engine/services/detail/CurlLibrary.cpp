#include "engine/services/detail/CurlLibrary.h"

#include <dlfcn.h>

#include <mutex>

namespace Engine::Services {

namespace {

// The library's run-time name (its ABI has kept this number since 2006), then the development
// link for a system that only has that.
constexpr const char* kNames[] = {"libcurl.so.4", "libcurl.so"};

template <typename F>
bool Find(void* handle, const char* name, F& out, std::string& why) {
    out = reinterpret_cast<F>(dlsym(handle, name));
    if (!out) why = std::string("the HTTP library has no ") + name;
    return out != nullptr;
}

CurlLibrary Load(std::string& why) {
    void* handle = nullptr;
    for (const char* name : kNames)
        if ((handle = dlopen(name, RTLD_NOW | RTLD_LOCAL))) break;
    if (!handle) {
        const char* error = dlerror();
        why = std::string("the HTTP library cannot be opened (") + (error ? error : kNames[0]) + ")";
        return {};
    }
    CurlLibrary lib;
    decltype(&curl_global_init) globalInit = nullptr;
    const bool found = Find(handle, "curl_global_init", globalInit, why) &&
                       Find(handle, "curl_easy_init", lib.easy_init, why) &&
                       Find(handle, "curl_easy_setopt", lib.easy_setopt, why) &&
                       Find(handle, "curl_easy_perform", lib.easy_perform, why) &&
                       Find(handle, "curl_easy_getinfo", lib.easy_getinfo, why) &&
                       Find(handle, "curl_easy_cleanup", lib.easy_cleanup, why) &&
                       Find(handle, "curl_slist_append", lib.slist_append, why) &&
                       Find(handle, "curl_slist_free_all", lib.slist_free_all, why);
    if (!found) return {};
    if (globalInit(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
        why = "the HTTP library does not start";
        return {};
    }
    // Kept open for the rest of the run: its global state is set up once and never torn down.
    return lib;
}

}  // namespace

const CurlLibrary* CurlLibrary::Open(std::string& why) {
    static std::once_flag once;
    static CurlLibrary lib;
    static std::string failure;
    std::call_once(once, [] { lib = Load(failure); });
    if (lib.easy_init) return &lib;
    why = failure;
    return nullptr;
}

}  // namespace Engine::Services
