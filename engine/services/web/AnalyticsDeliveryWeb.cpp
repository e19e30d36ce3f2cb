// The browser's form of the analytics delivery: the same rules (detail/DeliveryQueue) driven on the
// page's main thread, without a thread: batches go through the browser's HTTP (emscripten's fetch,
// asynchronous), their answers and the waits (the page's timers) come back between frames, so a
// frame never waits for the network. The events file sits on IndexedDB-backed storage, written by
// the disk writer inline on this same thread, so the delivered lines can be dropped from it safely:
// it holds what is not delivered yet. What changed is sent to IndexedDB at once (WebStorage), also
// when no frames run (a hidden page).
//
// The endpoint must answer the browser's cross-origin requests (a preflight OPTIONS, and
// Access-Control-Allow-Origin on the answers) when it is not the page's own origin; a request the
// browser refuses counts as no answer, and is tried again later.
#include <emscripten/eventloop.h>
#include <emscripten/fetch.h>

#include <cstring>
#include <string>
#include <utility>

#include "engine/core/Log.h"
#include "engine/services/AnalyticsDelivery.h"
#include "engine/services/DiskWriter.h"
#include "engine/services/detail/DeliveryQueue.h"
#include "engine/services/web/WebStorage.h"

namespace Engine::Services {
namespace {

static_assert(!DiskWriter::kThreaded,
              "the delivered lines are dropped where the disk writer runs on this thread");

double Now() {
    return emscripten_get_now() / 1000.0;
}

void Say(bool warning, const std::string& text) {
    if (warning)
        Log::Warning(text);
    else
        Log::Info(text);
}

class Sender;

// The delivery running now (null when none); a stopped one with a post in flight lives on alone
// until its answer.
Sender*& TheSender() {
    static Sender* sender = nullptr;
    return sender;
}

class Sender {
public:
    Sender(const AnalyticsDeliverySettings& settings, const std::filesystem::path& file)
        : _settings(settings), _queue(settings, file, &Say, /*dropDelivered=*/true) {}
    ~Sender() { CancelTimer(); }
    Sender(const Sender&) = delete;
    Sender& operator=(const Sender&) = delete;

    const std::filesystem::path& File() const { return _queue.File(); }

    /// Asks the queue what to do now, and does it: a post, or a timer for the next time to ask.
    void Pump() {
        if (_inFlight) return;  // its answer asks again
        Detail::DeliveryQueue::Step step = _queue.Next(Now());
        WebStorage::PersistChanges();
        if (step.kind == Detail::DeliveryQueue::Step::Kind::Post) {
            Post(std::move(step.body));
            return;
        }
        if (step.until == Detail::DeliveryQueue::kForever) {
            CancelTimer();
            return;
        }
        if (_timer && _timerAt == step.until) return;
        CancelTimer();
        _timerAt = step.until;
        _timer = emscripten_set_timeout(&Sender::OnTimer, (step.until - Now()) * 1000.0, this);
    }

    void Notify() {
        _queue.Appended(1, Now());
        Pump();
    }

    /// Stops: no more posts. A post in flight still has its answer recorded (unless another
    /// delivery has started by then), and then the sender ends; true when it ended at once.
    bool Stop() {
        CancelTimer();
        _stopping = true;
        if (_inFlight) return false;
        _queue.Settle();
        WebStorage::PersistChanges();
        return true;
    }

private:
    static void OnTimer(void* self) {
        auto* sender = static_cast<Sender*>(self);
        sender->_timer = 0;
        sender->Pump();
    }

    // The answer (any status, `status` 0 for none) to the post in flight.
    static void Answer(emscripten_fetch_t* fetch, long status) {
        auto* sender = static_cast<Sender*>(fetch->userData);
        emscripten_fetch_close(fetch);
        sender->_inFlight = false;
        sender->_body.clear();
        if (sender->_stopping) {
            // Stopped meanwhile: what the server accepted is kept, unless another delivery has
            // started since (it sends the batch again, under the same ids, rather than having its
            // position moved under it).
            if (!TheSender()) {
                sender->_queue.Answered(status, Now());
                sender->_queue.Settle();
                WebStorage::PersistChanges();
            }
            delete sender;
            return;
        }
        sender->_queue.Answered(status, Now());
        sender->Pump();
    }
    static void OnSuccess(emscripten_fetch_t* fetch) { Answer(fetch, fetch->status); }
    static void OnError(emscripten_fetch_t* fetch) {
        // A 2xx seen before the request failed (a timeout while the body came) is no acceptance.
        const long status = fetch->status;
        Answer(fetch, status >= 200 && status < 300 ? 0 : status);
    }

    void Post(std::string body) {
        // The body stays alive (and in place) until the answer.
        _body = std::move(body);
        emscripten_fetch_attr_t attr;
        emscripten_fetch_attr_init(&attr);
        std::strcpy(attr.requestMethod, "POST");
        attr.attributes = EMSCRIPTEN_FETCH_REPLACE;
        attr.timeoutMSecs = static_cast<unsigned long>(_settings.timeoutSeconds * 1000);
        static const char* const kHeaders[] = {"Content-Type", "application/json", nullptr};
        attr.requestHeaders = kHeaders;
        attr.requestData = _body.data();
        attr.requestDataSize = _body.size();
        attr.userData = this;
        attr.onsuccess = &Sender::OnSuccess;
        attr.onerror = &Sender::OnError;
        _inFlight = true;
        emscripten_fetch(&attr, _settings.endpoint.c_str());
    }

    void CancelTimer() {
        if (_timer) emscripten_clear_timeout(_timer);
        _timer = 0;
    }

    AnalyticsDeliverySettings _settings;
    Detail::DeliveryQueue _queue;
    bool _inFlight = false;
    std::string _body;
    bool _stopping = false;
    long _timer = 0;
    double _timerAt = 0;
};

}  // namespace

void AnalyticsDelivery::Start(const AnalyticsDeliverySettings& settings,
                              const std::filesystem::path& eventsFile) {
    Stop();
    if (settings.endpoint.empty() || eventsFile.empty()) return;
    TheSender() = new Sender(settings, eventsFile);
    TheSender()->Pump();
}

void AnalyticsDelivery::Notify() {
    if (Sender* s = TheSender()) s->Notify();
}

void AnalyticsDelivery::Stop() {
    Sender* s = std::exchange(TheSender(), nullptr);
    // A sender whose post is in flight ends itself once the answer is in.
    if (s && s->Stop()) delete s;
}

bool AnalyticsDelivery::Running() {
    return TheSender() != nullptr;
}

std::filesystem::path AnalyticsDelivery::CurrentFile() {
    return TheSender() ? TheSender()->File() : std::filesystem::path();
}

// Messages are said where they arise: there is no other thread to hand them over.
void AnalyticsDelivery::FlushMessages() {}

}  // namespace Engine::Services
