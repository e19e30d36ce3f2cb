/*
 * Posts the lines of the events file to an HTTP endpoint from a background thread. The file itself
 * is the queue: a second file holds the number of bytes already dealt with, and it advances past
 * lines that were accepted or are not events. The thread reads a batch from that offset, posts it
 * as a JSON array, retries with growing pauses on failure, and otherwise waits for Notify to
 * report new events. Its log messages stay in the worker until FlushMessages or Stop prints them
 * on the calling thread.
 */
#include "engine/services/AnalyticsDelivery.h"

#include <curl/curl.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <exception>
#include <fstream>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

#include "engine/core/Assets.h"
#include "engine/core/Log.h"

namespace Engine::Services {
namespace {

// Tested before each line is added, so one last line can take the body past this size.
constexpr size_t kMaxBatchBytes = 1 << 20;

struct Message {
    bool warning;
    std::string text;
};

class Worker {
public:
    Worker(AnalyticsDeliverySettings settings, std::filesystem::path file)
        : _settings(std::move(settings)), _file(std::move(file)) {
        _thread = std::thread([this] { Run(); });
    }
    ~Worker() {
        {
            // Setting the flag under the mutex keeps a waiting thread from missing it between its
            // test and its sleep. The join then waits for Run to return; a post under way is cut
            // short by Progress.
            std::lock_guard<std::mutex> lock(_mutex);
            _stop = true;
        }
        _cv.notify_all();
        _thread.join();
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
        // File offset just past the last line read, skipped lines included; equal to the starting
        // offset when there was nothing to read.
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
        for (;;) {
            // Sends what is queued, then waits for the next event and lets it gather company for
            // up to the flush time (or a full batch).
            for (;;) {
                if (Stopping()) return;
                // Reset before reading: an event appended during the read is then counted and ends
                // the wait below, whereas a later reset could erase it.
                _appended.store(0);
                uint64_t cursor = Cursor();
                Batch b = ReadBatch(cursor);
                if (b.skipped > 0)
                    Say(true, "analytics delivery: " + std::to_string(b.skipped) +
                                  " line(s) of the events file are not events and are skipped");
                if (b.end == cursor) break;
                // Nothing to post, but the offset must still pass the skipped lines or they would
                // be read again and again.
                if (b.events == 0) {
                    WriteCursor(b.end);
                    continue;
                }
                long status = Post(b.body);
                if (status >= 200 && status < 300) {
                    // Stored only after the endpoint accepted the batch. If the program ends
                    // between the two, the batch is sent again, so the receiver can see an event
                    // twice.
                    WriteCursor(b.end);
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
                // With retrySeconds 5 and maxRetrySeconds 60 the pauses are 5, 10, 20, 40, 60, 60.
                // A success starts the series again.
                backoff =
                    backoff == 0 ? _settings.retrySeconds : std::min(_settings.maxRetrySeconds, backoff * 2);
                if (Sleep(backoff)) return;
            }
            std::unique_lock<std::mutex> lock(_mutex);
            _cv.wait(lock, [this] { return _stop || _appended.load() > 0; });
            if (_stop) return;
            // Once an event has arrived, sending waits for a full batch or for flushSeconds,
            // whichever comes first: with batchSize 20 and flushSeconds 10, three events go out
            // together after 10 seconds.
            auto deadline =
                std::chrono::steady_clock::now() + std::chrono::duration<double>(_settings.flushSeconds);
            _cv.wait_until(lock, deadline,
                           [this] { return _stop || _appended.load() >= _settings.batchSize; });
            if (_stop) return;
        }
    }

    uint64_t Cursor() {
        uint64_t sent = AnalyticsDelivery::SentBytes(_file);
        std::error_code ec;
        uintmax_t size = std::filesystem::file_size(_file, ec);
        if (ec) return sent;
        if (sent > size) {
            Say(true,
                "analytics delivery: the events file is shorter than what was sent from it; it is sent "
                "again from its start");
            WriteCursor(0);
            return 0;
        }
        return sent;
    }

    Batch ReadBatch(uint64_t cursor) {
        Batch b;
        b.end = cursor;
        std::ifstream in(_file, std::ios::binary);
        // The end still equals the cursor here, which Run takes as nothing to send.
        if (!in) return b;
        in.seekg(static_cast<std::streamoff>(cursor));
        std::string line;
        b.body = "[";
        while (b.events < _settings.batchSize && b.body.size() < kMaxBatchBytes && std::getline(in, line)) {
            if (in.eof()) break;  // no line break yet: the line is still being written
            // The added 1 is the line break that getline removes: from offset 100, a line of 49
            // bytes moves the end to 150.
            b.end += line.size() + 1;
            nlohmann::json event = nlohmann::json::parse(line, nullptr, false);
            if (event.is_discarded() || !event.is_object()) {
                ++b.skipped;
                continue;
            }
            if (b.events > 0) b.body += ",";
            // The line is copied as it stands, so the key order on disk is kept.
            b.body += line;
            ++b.events;
        }
        b.body += "]";
        return b;
    }

    // Writes a temporary file and renames it over the old one, so that a stop halfway through
    // writing does not leave a cut-off number. The inner block closes the stream before the
    // rename.
    void WriteCursor(uint64_t bytes) {
        std::filesystem::path path = AnalyticsDelivery::CursorPath(_file);
        std::filesystem::path tmp = path;
        tmp += ".tmp";
        {
            std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
            out << bytes << "\n";
            if (!out.flush()) {
                Say(true, "analytics delivery: cannot write '" + path.string() + "'");
                return;
            }
        }
        std::error_code ec;
        std::filesystem::rename(tmp, path, ec);
        if (ec) Say(true, "analytics delivery: cannot write '" + path.string() + "': " + ec.message());
    }

    // Returning the full size tells libcurl the data was taken; a different count would end the
    // transfer as a write error.
    static size_t Discard(char*, size_t size, size_t n, void*) { return size * n; }
    // A non-zero result makes libcurl abort, so stopping does not have to wait for the timeout.
    static int Progress(void* self, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
        return static_cast<Worker*>(self)->Stopping() ? 1 : 0;
    }

    // Returns the HTTP status, or 0 when the transfer failed. Redirects are not followed, so a 3xx
    // answer counts as a failure in Run.
    long Post(const std::string& body) {
        CURL* curl = curl_easy_init();
        if (!curl) return 0;
        curl_slist* headers = curl_slist_append(nullptr, "Content-Type: application/json");
        curl_easy_setopt(curl, CURLOPT_URL, _settings.endpoint.c_str());
        curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
        // Keeps libcurl from using signals for timeouts, which do not suit a program with several
        // threads.
        curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(curl, CURLOPT_POST, 1L);
        // libcurl does not copy this data, so body must live until the transfer ends.
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.data());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
        curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
        curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(_settings.timeoutSeconds * 1000));
        curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(_settings.timeoutSeconds * 1000));
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &Worker::Discard);
        curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &Worker::Progress);
        curl_easy_setopt(curl, CURLOPT_XFERINFODATA, this);
        long status = 0;
        if (curl_easy_perform(curl) == CURLE_OK) curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
        curl_slist_free_all(headers);
        curl_easy_cleanup(curl);
        return status;
    }

    AnalyticsDeliverySettings _settings;
    std::filesystem::path _file;
    // Guards _stop and _messages. _settings and _file do not change after construction, so the
    // thread reads them without it.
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
    nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        warnings.push_back(file + ": not a JSON object: analytics are not delivered over HTTP");
        return s;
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
    // Leaves out untouched when the field is absent, not a number or out of range, so the default
    // stays.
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
    // Drops a fraction, so 20.7 becomes 20; the lower bound of 1 keeps the batch size from
    // reaching 0.
    s.batchSize = static_cast<int>(batch);
    number("flushSeconds", s.flushSeconds, 0, 3600);
    number("timeoutSeconds", s.timeoutSeconds, 0.1, 600);
    number("retrySeconds", s.retrySeconds, 0.01, 3600);
    number("maxRetrySeconds", s.maxRetrySeconds, 0.01, 86400);
    // A limit below the first pause is raised to it: retrySeconds 30 with maxRetrySeconds 10 gives
    // a limit of 30.
    s.maxRetrySeconds = std::max(s.maxRetrySeconds, s.retrySeconds);
    return s;
}

void AnalyticsDelivery::Start(const AnalyticsDeliverySettings& settings,
                              const std::filesystem::path& eventsFile) {
    Stop();
    if (settings.endpoint.empty() || eventsFile.empty()) return;
    static std::once_flag curlReady;
    // libcurl's global setup has to be done before the worker thread uses it, and once is enough
    // for later restarts.
    std::call_once(curlReady, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    TheWorker() = std::make_unique<Worker>(settings, eventsFile);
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
    // Taken first because the messages are destroyed with the worker; reset() then blocks until
    // its thread has ended.
    std::vector<Message> messages = w->TakeMessages();
    w.reset();
    Print(messages);
}

bool AnalyticsDelivery::Running() {
    return TheWorker() != nullptr;
}

// The suffix goes after the full file name: "analytics.ndjson" gives "analytics.ndjson.sent".
std::filesystem::path AnalyticsDelivery::CursorPath(const std::filesystem::path& eventsFile) {
    std::filesystem::path p = eventsFile;
    p += ".sent";
    return p;
}

// A missing or unreadable offset counts as 0, so sending begins at the start of the events file.
uint64_t AnalyticsDelivery::SentBytes(const std::filesystem::path& eventsFile) {
    std::ifstream in(CursorPath(eventsFile));
    unsigned long long bytes = 0;
    if (!(in >> bytes)) return 0;
    return bytes;
}

void AnalyticsDelivery::FlushMessages() {
    if (auto& w = TheWorker()) Print(w->TakeMessages());
}

}  // namespace Engine::Services
