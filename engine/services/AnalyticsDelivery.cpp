// The native form of the analytics delivery: a worker thread of its own drives the delivery's
// rules (detail/DeliveryQueue) and posts through libcurl, opened by the first delivery
// (detail/CurlLibrary); the frame only wakes it.
#include "engine/services/AnalyticsDelivery.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "engine/services/detail/CurlLibrary.h"
#include "engine/services/detail/DeliveryQueue.h"

namespace Engine::Services {
namespace {

struct Message {
    bool warning;
    std::string text;
};

double Now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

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
    /// Counts under the lock: the worker checks the count and starts to wait in one step under
    /// it, so a count made between the two would wake nobody and the events would wait for the
    /// next ones.
    void Notify() {
        {
            std::lock_guard<std::mutex> lock(_mutex);
            _appended.fetch_add(1);
        }
        _cv.notify_all();
    }
    std::vector<Message> TakeMessages() {
        std::lock_guard<std::mutex> lock(_mutex);
        return std::exchange(_messages, {});
    }
    const std::filesystem::path& File() const { return _file; }

private:
    void Say(bool warning, const std::string& text) {
        std::lock_guard<std::mutex> lock(_mutex);
        _messages.push_back({warning, text});
    }

    bool Stopping() {
        std::lock_guard<std::mutex> lock(_mutex);
        return _stop;
    }

    void Run() {
        Detail::DeliveryQueue queue(_settings, _file,
                                    [this](bool warning, const std::string& text) { Say(warning, text); });
        for (;;) {
            queue.Appended(_appended.exchange(0), Now());
            Detail::DeliveryQueue::Step step = queue.Next(Now());
            if (Stopping()) break;
            if (step.kind == Detail::DeliveryQueue::Step::Kind::Post) {
                queue.Answered(Post(step.body), Now());
                if (Stopping()) break;
                continue;
            }
            // Waits for the time the queue names, for the new events that end the wait early, or
            // for the stop.
            std::unique_lock<std::mutex> lock(_mutex);
            auto woken = [&] { return _stop || (step.wakeAfter > 0 && _appended.load() >= step.wakeAfter); };
            if (step.until == Detail::DeliveryQueue::kForever) {
                _cv.wait(lock, woken);
            } else {
                const auto deadline = std::chrono::steady_clock::time_point(
                    std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                        std::chrono::duration<double>(step.until)));
                _cv.wait_until(lock, deadline, woken);
            }
            if (_stop) break;
        }
        queue.Settle();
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

std::filesystem::path AnalyticsDelivery::CurrentFile() {
    return TheWorker() ? TheWorker()->File() : std::filesystem::path();
}

void AnalyticsDelivery::FlushMessages() {
    if (auto& w = TheWorker()) Print(w->TakeMessages());
}

}  // namespace Engine::Services
