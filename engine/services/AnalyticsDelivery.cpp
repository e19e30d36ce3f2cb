#include "engine/services/AnalyticsDelivery.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <exception>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>

#include "engine/core/Assets.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/services/DiskFiles.h"
#include "engine/services/detail/CurlLibrary.h"

namespace Engine::Services {
namespace {

constexpr size_t kMaxBatchBytes = 1 << 20;

// The position file's whole text: a whole number of bytes and a line break. Anything else (empty,
// text, a sign, a number beyond 64 bits) is none, and `why` says what it is.
std::optional<uint64_t> ReadPosition(const std::filesystem::path& file, std::string& why) {
    std::ifstream in(file, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in.eof() && in.fail()) {
        why = "cannot be read";
        return std::nullopt;
    }
    if (!text.empty() && text.back() == '\n') text.pop_back();
    if (text.empty()) {
        why = "empty";
        return std::nullopt;
    }
    uint64_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec == std::errc::result_out_of_range) {
        why = "a number too large";
        return std::nullopt;
    }
    if (ec != std::errc() || end != text.data() + text.size() || text[0] == '+') {
        why = "not a whole number of bytes";
        return std::nullopt;
    }
    return value;
}

struct Message {
    bool warning;
    std::string text;
};

class Worker {
public:
    Worker(AnalyticsDeliverySettings settings, std::filesystem::path file, const CurlLibrary& curl)
        : _settings(std::move(settings)), _file(std::move(file)), _curl(curl) {
        _thread = std::thread([this] { Run(); });
    }
    ~Worker() { Halt(); }
    /// Stops waiting and retrying; a post in flight finishes first (up to its timeout), so that
    /// what the server accepted is recorded as delivered.
    void Halt() {
        {
            std::lock_guard<std::mutex> lock(_mutex);
            _stop = true;
        }
        _cv.notify_all();
        if (_thread.joinable()) _thread.join();
    }
    void Notify() {
        _appended.fetch_add(1);
        _cv.notify_all();
    }
    std::vector<Message> TakeMessages() {
        std::lock_guard<std::mutex> lock(_mutex);
        return std::exchange(_messages, {});
    }
    const std::filesystem::path& File() const { return _file; }

private:
    struct Batch {
        std::string body;
        uint64_t end = 0;
        int events = 0;
        int skipped = 0;
    };

    void Say(bool warning, std::string text) {
        std::lock_guard<std::mutex> lock(_mutex);
        _messages.push_back({warning, std::move(text)});
    }

    bool Stopping() {
        std::lock_guard<std::mutex> lock(_mutex);
        return _stop;
    }

    /// Waits up to `seconds` or until stopped (true when stopped).
    bool Sleep(double seconds) {
        std::unique_lock<std::mutex> lock(_mutex);
        _cv.wait_for(lock, std::chrono::duration<double>(seconds), [this] { return _stop; });
        return _stop;
    }

    void Run() {
        double backoff = 0;
        bool failing = false;
        bool cursorFailing = false;
        uint64_t cursor = StartingCursor();
        // The position the server accepted but the file does not hold yet.
        bool unrecorded = false;
        for (;;) {
            // Sends what is queued, then waits for the next event and lets it gather company for
            // up to the flush time (or a full batch).
            for (;;) {
                if (unrecorded) {
                    // Nothing more goes out until the position is kept: after a restart at most
                    // the batches since the last kept position go again (and their ids tell).
                    std::string why;
                    if (!WriteCursor(cursor, why)) {
                        if (!cursorFailing)
                            Say(true, "analytics delivery: cannot write '" +
                                          AnalyticsDelivery::CursorPath(_file).string() + "' (" + why +
                                          "); delivery waits and tries again");
                        cursorFailing = true;
                        backoff = NextBackoff(backoff);
                        if (Sleep(backoff)) return;
                        continue;
                    }
                    if (cursorFailing) Say(false, "analytics delivery: the delivered position is kept again");
                    cursorFailing = false;
                    unrecorded = false;
                    backoff = 0;
                }
                if (Stopping()) return;
                _appended.store(0);
                cursor = CheckCursor(cursor);
                Batch b = ReadBatch(cursor);
                if (b.skipped > 0)
                    Say(true, "analytics delivery: " + std::to_string(b.skipped) +
                                  " line(s) of the events file are not events and are skipped");
                if (b.end == cursor) break;
                if (b.events == 0) {
                    cursor = b.end;
                    unrecorded = true;
                    continue;
                }
                long status = Post(b.body);
                if (status >= 200 && status < 300) {
                    cursor = b.end;
                    unrecorded = true;
                    backoff = 0;
                    if (failing) Say(false, "analytics delivery: the endpoint accepts events again");
                    failing = false;
                    continue;
                }
                if (!failing)
                    Say(true, status > 0
                                  ? "analytics delivery: the endpoint answered " + std::to_string(status) +
                                        "; the events stay queued and are sent later"
                                  : "analytics delivery: the endpoint cannot be reached; the events stay "
                                    "queued and are sent later");
                failing = true;
                backoff = NextBackoff(backoff);
                if (Sleep(backoff)) return;
            }
            std::unique_lock<std::mutex> lock(_mutex);
            _cv.wait(lock, [this] { return _stop || _appended.load() > 0; });
            if (_stop) return;
            auto deadline =
                std::chrono::steady_clock::now() + std::chrono::duration<double>(_settings.flushSeconds);
            _cv.wait_until(lock, deadline,
                           [this] { return _stop || _appended.load() >= _settings.batchSize; });
            if (_stop) return;
        }
    }

    double NextBackoff(double backoff) const {
        return backoff == 0 ? _settings.retrySeconds : std::min(_settings.maxRetrySeconds, backoff * 2);
    }

    uintmax_t FileSize() const {
        std::error_code ec;
        uintmax_t size = std::filesystem::file_size(_file, ec);
        return ec ? 0 : size;
    }

    // The recorded position, checked against the file: a position that is not one (empty, text,
    // negative, too large a number) starts from the beginning, one inside a line at that line's
    // start; both say so. The ids of the events let the receiver drop what it got twice.
    uint64_t StartingCursor() {
        const std::filesystem::path cursorFile = AnalyticsDelivery::CursorPath(_file);
        std::error_code ec;
        if (!std::filesystem::exists(cursorFile, ec)) return 0;
        std::string why;
        std::optional<uint64_t> recorded = ReadPosition(cursorFile, why);
        if (!recorded) {
            Say(true, "analytics delivery: '" + cursorFile.string() + "' holds no position (" + why +
                          "); the events file is sent again from its start");
            return 0;
        }
        const uint64_t position = *recorded;
        if (position == 0 || position > FileSize()) return position;
        std::ifstream in(_file, std::ios::binary);
        uint64_t boundary = position;
        char c = 0;
        // Back from the position to the nearest line break before it.
        for (; boundary > 0; --boundary) {
            in.seekg(static_cast<std::streamoff>(boundary - 1));
            if (!in.get(c)) break;
            if (c == '\n') break;
        }
        if (boundary == position) return position;
        Say(true, boundary > 0
                      ? "analytics delivery: '" + cursorFile.string() + "' points inside a line (byte " +
                            std::to_string(position) + "); delivery resumes at the line's start (byte " +
                            std::to_string(boundary) + ")"
                      : "analytics delivery: '" + cursorFile.string() +
                            "' points inside the first line (byte " + std::to_string(position) +
                            "); the events file is sent again from its start");
        return boundary;
    }

    uint64_t CheckCursor(uint64_t cursor) {
        if (cursor <= FileSize()) return cursor;
        Say(true,
            "analytics delivery: the events file is shorter than what was sent from it; it is sent "
            "again from its start");
        return 0;
    }

    Batch ReadBatch(uint64_t cursor) {
        Batch b;
        b.end = cursor;
        std::ifstream in(_file, std::ios::binary);
        if (!in) return b;
        in.seekg(static_cast<std::streamoff>(cursor));
        std::string line;
        b.body = "[";
        while (b.events < _settings.batchSize && b.body.size() < kMaxBatchBytes && std::getline(in, line)) {
            if (in.eof()) break;  // no line break yet: the line is still being written
            b.end += line.size() + 1;
            nlohmann::json event;
            std::string error;
            if (!Json::TryParse(line, event, error) || !event.is_object()) {
                ++b.skipped;
                continue;
            }
            if (b.events > 0) b.body += ",";
            b.body += line;
            ++b.events;
        }
        b.body += "]";
        return b;
    }

    bool WriteCursor(uint64_t bytes, std::string& why) {
        return DiskFiles::Replace(AnalyticsDelivery::CursorPath(_file), std::to_string(bytes) + "\n", why);
    }

    static size_t Discard(char*, size_t size, size_t n, void*) { return size * n; }

    long Post(const std::string& body) {
        CURL* curl = _curl.easy_init();
        if (!curl) return 0;
        curl_slist* headers = _curl.slist_append(nullptr, "Content-Type: application/json");
        _curl.easy_setopt(curl, CURLOPT_URL, _settings.endpoint.c_str());
        _curl.easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
        _curl.easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
        _curl.easy_setopt(curl, CURLOPT_POST, 1L);
        _curl.easy_setopt(curl, CURLOPT_POSTFIELDS, body.data());
        _curl.easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
        _curl.easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
        _curl.easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(_settings.timeoutSeconds * 1000));
        _curl.easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS,
                          static_cast<long>(_settings.timeoutSeconds * 1000));
        _curl.easy_setopt(curl, CURLOPT_WRITEFUNCTION, &Worker::Discard);
        long status = 0;
        if (_curl.easy_perform(curl) == CURLE_OK) _curl.easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
        _curl.slist_free_all(headers);
        _curl.easy_cleanup(curl);
        return status;
    }

    AnalyticsDeliverySettings _settings;
    std::filesystem::path _file;
    const CurlLibrary& _curl;
    std::mutex _mutex;
    std::condition_variable _cv;
    bool _stop = false;
    std::atomic<int> _appended{0};
    std::vector<Message> _messages;
    std::thread _thread;
};

std::unique_ptr<Worker>& TheWorker() {
    static std::unique_ptr<Worker> worker;
    return worker;
}

void Print(const std::vector<Message>& messages) {
    for (const Message& m : messages) {
        if (m.warning)
            Log::Warning(m.text);
        else
            Log::Info(m.text);
    }
}

}  // namespace

AnalyticsDeliverySettings AnalyticsDeliverySettings::Parse(const std::string& text, const std::string& file,
                                                           std::vector<std::string>& warnings) {
    AnalyticsDeliverySettings s;
    nlohmann::json j;
    std::string error;
    if (!Json::TryParse(text, j, error)) {
        warnings.push_back(file + ", " + error + ": analytics are not delivered over HTTP");
        return s;
    }
    if (!j.is_object()) {
        warnings.push_back(file + ": not a JSON object: analytics are not delivered over HTTP");
        return s;
    }
    // A misspelt field would quietly keep its default (an endpoint never used): none is taken.
    static const char* const kFields[] = {"endpoint",       "batchSize",    "flushSeconds",
                                          "timeoutSeconds", "retrySeconds", "maxRetrySeconds"};
    for (const auto& [key, value] : j.items()) {
        (void)value;
        if (std::find(std::begin(kFields), std::end(kFields), key) == std::end(kFields)) {
            warnings.push_back(file + ": unknown field \"" + key +
                               "\": analytics are not delivered over HTTP");
            return AnalyticsDeliverySettings{};
        }
    }
    if (j.contains("endpoint")) {
        const auto& e = j["endpoint"];
        std::string url = e.is_string() ? e.get<std::string>() : std::string();
        if (!e.is_string() || (!url.empty() && url.rfind("http://", 0) != 0 && url.rfind("https://", 0) != 0))
            warnings.push_back(file +
                               ": \"endpoint\" must be an http:// or https:// address (or empty): "
                               "analytics are not delivered over HTTP");
        else
            s.endpoint = url;
    }
    auto number = [&](const char* field, double& out, double min, double max) {
        if (!j.contains(field)) return;
        const auto& v = j[field];
        if (!v.is_number() || v.get<double>() < min || v.get<double>() > max) {
            warnings.push_back(file + ": \"" + field + "\" must be a number from " + std::to_string(min) +
                               " to " + std::to_string(max) + ": the default is used");
            return;
        }
        out = v.get<double>();
    };
    double batch = s.batchSize;
    number("batchSize", batch, 1, 10000);
    if (batch != std::floor(batch)) {
        warnings.push_back(file + ": \"batchSize\" must be a whole number: the default is used");
        batch = AnalyticsDeliverySettings{}.batchSize;
    }
    s.batchSize = static_cast<int>(batch);
    number("flushSeconds", s.flushSeconds, 0, 3600);
    number("timeoutSeconds", s.timeoutSeconds, 0.1, 600);
    number("retrySeconds", s.retrySeconds, 0.01, 3600);
    number("maxRetrySeconds", s.maxRetrySeconds, 0.01, 86400);
    s.maxRetrySeconds = std::max(s.maxRetrySeconds, s.retrySeconds);
    return s;
}

void AnalyticsDelivery::Start(const AnalyticsDeliverySettings& settings,
                              const std::filesystem::path& eventsFile) {
    Stop();
    if (settings.endpoint.empty() || eventsFile.empty()) return;
    std::string why;
    const CurlLibrary* curl = CurlLibrary::Open(why);
    if (!curl) {
        Log::Warning("analytics delivery: " + why + ": the events stay in the file");
        return;
    }
    TheWorker() = std::make_unique<Worker>(settings, eventsFile, *curl);
}

void AnalyticsDelivery::StartFromSettings(const std::string& relativePath,
                                          const std::filesystem::path& eventsFile) {
    if (!Assets::Exists(relativePath)) return;
    std::vector<std::string> warnings;
    AnalyticsDeliverySettings settings;
    try {
        settings = AnalyticsDeliverySettings::Parse(Assets::ReadText(relativePath), relativePath, warnings);
    } catch (const std::exception& e) {
        warnings.push_back(std::string(e.what()) + ": analytics are not delivered over HTTP");
    }
    for (const std::string& w : warnings) Log::Warning(w);
    if (Running() && TheWorker()->File() == eventsFile) return;
    Start(settings, eventsFile);
}

void AnalyticsDelivery::Notify() {
    if (auto& w = TheWorker()) w->Notify();
}

void AnalyticsDelivery::Stop() {
    std::unique_ptr<Worker> w = std::move(TheWorker());
    if (!w) return;
    w->Halt();
    Print(w->TakeMessages());
}

bool AnalyticsDelivery::Running() {
    return TheWorker() != nullptr;
}

std::filesystem::path AnalyticsDelivery::CursorPath(const std::filesystem::path& eventsFile) {
    std::filesystem::path p = eventsFile;
    p += ".sent";
    return p;
}

uint64_t AnalyticsDelivery::SentBytes(const std::filesystem::path& eventsFile) {
    std::string why;
    return ReadPosition(CursorPath(eventsFile), why).value_or(0);
}

void AnalyticsDelivery::FlushMessages() {
    if (auto& w = TheWorker()) Print(w->TakeMessages());
}

}  // namespace Engine::Services
