// The HTTP library (libcurl), opened at run time the first time a delivery needs it instead of
// being linked: a run without an analytics endpoint never maps it, nor the TLS, compression and
// authentication libraries that come with it (about 4 MB of resident memory).
#pragma once

#include <curl/curl.h>

#include <string>

namespace Engine::Services {

struct CurlLibrary {
    /// The library, opened and initialised by the first call (from any thread; later calls return
    /// the same), or null when it cannot be opened, with `why` saying what is missing.
    static const CurlLibrary* Open(std::string& why);

    decltype(&curl_easy_init) easy_init = nullptr;
    decltype(&curl_easy_setopt) easy_setopt = nullptr;
    decltype(&curl_easy_perform) easy_perform = nullptr;
    decltype(&curl_easy_getinfo) easy_getinfo = nullptr;
    decltype(&curl_easy_cleanup) easy_cleanup = nullptr;
    decltype(&curl_slist_append) slist_append = nullptr;
    decltype(&curl_slist_free_all) slist_free_all = nullptr;
};

}  // namespace Engine::Services
