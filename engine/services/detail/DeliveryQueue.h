// The rules of analytics delivery, apart from how a batch travels and how time passes, so that the
// native worker (libcurl on a thread of its own) and the browser's sender (fetch, on the page's
// main thread) deliver alike. The events file is the queue; "<file>.sent" holds how many of its
// bytes were delivered. The queue says what to do next: post a batch (a JSON array of the next
// lines, at most batchSize events and about 1 MiB), or wait (until a time, or for new events). A
// 2xx answer moves the position past the batch, and nothing more goes out until that position is
// kept in the position file; any other answer, or none, retries the same batch after a pause that
// doubles from retrySeconds up to maxRetrySeconds. New events wait up to flushSeconds for company
// (a full batch goes at once). Lines that are not JSON objects are skipped with a warning; an
// unfinished last line (no line break yet) waits.
//
// Where the writer of the events file runs on the sender's own thread (the browser), the queue
// may also drop the delivered lines from the file once they are as many bytes as what stays, so
// the file does not grow without bound: the position goes to 0 first, then the file is replaced
// by its undelivered rest (a stop between the two sends the delivered lines again, with their
// ids, and loses none).
//
// Not thread-safe: one caller at a time. Messages go to `say`, from the calls that cause them.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <limits>
#include <optional>
#include <string>

#include "engine/services/AnalyticsDelivery.h"

namespace Engine::Services::Detail {

/// The whole text of a position file: a whole number of bytes and a line break. Anything else
/// (empty, text, a sign, a number beyond 64 bits) is none, and `why` says what it is.
std::optional<uint64_t> ReadDeliveredPosition(const std::filesystem::path& file, std::string& why);

class DeliveryQueue {
public:
    static constexpr double kForever = std::numeric_limits<double>::infinity();

    /// What the sender does next.
    struct Step {
        enum class Kind { Post, Wait };
        Kind kind = Kind::Wait;
        /// Post: the batch, a JSON array of event objects.
        std::string body;
        /// Wait: when to ask again (kForever: only once events come).
        double until = kForever;
        /// Wait: this many new events (Appended) end the wait early; 0: none do.
        int wakeAfter = 0;
    };
    using Say = std::function<void(bool warning, const std::string& text)>;

    /// Reads the delivered position beside `file` (a bad one is said, and delivery resumes where
    /// it allows). `dropDelivered`: only where nothing else writes the file meanwhile.
    DeliveryQueue(AnalyticsDeliverySettings settings, std::filesystem::path file, Say say,
                  bool dropDelivered = false);

    /// `count` new events were appended to the file.
    void Appended(int count, double now);
    /// What to do at `now` (seconds of a monotonic clock). After a Post, Answered comes first.
    Step Next(double now);
    /// The answer to the last batch posted: its HTTP status, or 0 when there was none.
    void Answered(long status, double now);
    /// The sender stops: a position accepted but not kept yet is written (one try).
    void Settle();

    /// True from a Post until its Answered.
    bool Posting() const { return _phase == Phase::Posting; }
    /// The delivered position, as the queue holds it.
    uint64_t Position() const { return _position; }
    const std::filesystem::path& File() const { return _file; }

private:
    enum class Phase { Ready, Idle, Gathering, Backoff, Posting };
    struct Batch {
        std::string body;
        uint64_t end = 0;
        int events = 0;
        int skipped = 0;
    };

    uint64_t StartingPosition();
    uint64_t CheckedPosition(uint64_t position);
    Batch ReadBatch(uint64_t from) const;
    bool KeepPosition(uint64_t bytes, std::string& why) const;
    /// Keeps the accepted position; false (and a pause) when it cannot be written.
    bool Record(double now);
    void DropDelivered();
    void Pause(double now);
    uintmax_t FileSize() const;

    AnalyticsDeliverySettings _settings;
    std::filesystem::path _file;
    Say _say;
    bool _dropDelivered;

    Phase _phase = Phase::Ready;
    uint64_t _position = 0;
    /// The end of the batch being posted.
    uint64_t _posted = 0;
    /// The position was accepted but is not in the position file yet.
    bool _unrecorded = false;
    int _appended = 0;
    double _until = 0;
    double _backoff = 0;
    bool _failing = false;
    bool _positionFailing = false;
    bool _dropFailing = false;
};

}  // namespace Engine::Services::Detail
