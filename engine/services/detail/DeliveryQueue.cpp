/*
 * Works through the events file as a small phase machine. Next reads whole lines from _position,
 * hands them out as one post and enters Posting; Answered then either moves _position to the end
 * of that batch or starts a pause. An accepted position is first only marked in _unrecorded, and
 * the following pass of Next has to get it into the position file before it reads another batch.
 * What is sent is decided by the file's bytes, while the count from Appended only decides how long
 * to gather.
 */
#include "engine/services/detail/DeliveryQueue.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>
#include <fstream>
#include <iterator>
#include <system_error>
#include <utility>

#include "engine/core/Json.h"
#include "engine/services/DiskFiles.h"

namespace Engine::Services::Detail {
namespace {

// Tested before a line is added, so a body can pass this by its last line, and a single longer
// line still goes out.
constexpr size_t kMaxBatchBytes = 1 << 20;

}  // namespace

std::optional<uint64_t> ReadDeliveredPosition(const std::filesystem::path& file, std::string& why) {
    std::ifstream in(file, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The iterators read the buffer directly and set no stream flags, so this catches a file that
    // did not open.
    if (!in.eof() && in.fail()) {
        why = "cannot be read";
        return std::nullopt;
    }
    // Only one line break is taken off: "120\n" reads as 120, while "120\n\n" fails the whole-text
    // match below.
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
    // from_chars stops at the first character that is no digit, so "12a" gives 12 with `end` at
    // the 'a'; comparing `end` with the text's end rejects it.
    if (ec != std::errc() || end != text.data() + text.size() || text[0] == '+') {
        why = "not a whole number of bytes";
        return std::nullopt;
    }
    return value;
}

DeliveryQueue::DeliveryQueue(AnalyticsDeliverySettings settings, std::filesystem::path file, Say say,
                             bool dropDelivered)
    : _settings(std::move(settings)),
      _file(std::move(file)),
      _say(std::move(say)),
      _dropDelivered(dropDelivered) {
    // Needs _file and _say, so it runs after the members are set. The phase starts as Ready, so
    // events left by an earlier run are read without waiting for Appended.
    _position = StartingPosition();
}

void DeliveryQueue::Appended(int count, double now) {
    if (count <= 0) return;
    _appended += count;
    if (_phase == Phase::Idle) {
        // The first new event lets company gather for up to the flush time (or a full batch).
        _phase = Phase::Gathering;
        _until = now + _settings.flushSeconds;
    }
}

// Each pass of the loop returns a step or changes the phase or the position, then looks again at
// the same `now`.
DeliveryQueue::Step DeliveryQueue::Next(double now) {
    auto wait = [](double until, int wakeAfter) {
        Step s;
        s.until = until;
        s.wakeAfter = wakeAfter;
        return s;
    };
    for (;;) {
        switch (_phase) {
            case Phase::Posting:
                return wait(kForever, 0);
            case Phase::Backoff:
                // New events do not shorten a pause, hence the 0.
                if (now < _until) return wait(_until, 0);
                _phase = Phase::Ready;
                break;
            case Phase::Idle:
                return wait(kForever, 1);
            case Phase::Gathering:
                // With a batchSize of 20 and 5 events appended, the wait ends at _until or after
                // 15 more.
                if (_appended < _settings.batchSize && now < _until)
                    return wait(_until, _settings.batchSize - _appended);
                _phase = Phase::Ready;
                break;
            case Phase::Ready: {
                // Nothing more goes out until the accepted position is kept: after a restart at
                // most the batches since the last kept position go again (and their ids tell).
                if (_unrecorded && !Record(now)) break;
                // Events beyond a full batch are not lost by this reset: after the answer the
                // phase is Ready again, and the next read finds them in the file.
                _appended = 0;
                _position = CheckedPosition(_position);
                Batch b = ReadBatch(_position);
                if (b.skipped > 0)
                    _say(true, "analytics delivery: " + std::to_string(b.skipped) +
                                   " line(s) of the events file are not events and are skipped");
                // No complete line was read. Skipped lines do move the end, so they don't count as
                // reaching it.
                if (b.end == _position) {
                    _phase = Phase::Idle;
                    break;
                }
                // Only skipped lines up to the end of the complete ones: the position passes them
                // and is recorded like a delivered one, so they are not read and reported again.
                if (b.events == 0) {
                    _position = b.end;
                    _unrecorded = true;
                    break;
                }
                // _position stays at the batch's start until the answer, so a retry reads from
                // there again and may also take in lines appended meanwhile.
                _posted = b.end;
                _phase = Phase::Posting;
                Step post;
                post.kind = Step::Kind::Post;
                post.body = std::move(b.body);
                return post;
            }
        }
    }
}

void DeliveryQueue::Answered(long status, double now) {
    // Outside Posting, _posted belongs to no open batch, so a stray answer must not move the
    // position.
    if (_phase != Phase::Posting) return;
    if (status >= 200 && status < 300) {
        _position = _posted;
        _unrecorded = true;
        _backoff = 0;
        if (_failing) _say(false, "analytics delivery: the endpoint accepts events again");
        _failing = false;
        _phase = Phase::Ready;
        return;
    }
    if (!_failing)
        _say(true, status > 0 ? "analytics delivery: the endpoint answered " + std::to_string(status) +
                                    "; the events stay queued and are sent later"
                              : "analytics delivery: the endpoint cannot be reached; the events stay "
                                "queued and are sent later");
    _failing = true;
    Pause(now);
}

// Reports its result through _unrecorded, which stays true when the write fails; Record reads it
// there.
void DeliveryQueue::Settle() {
    if (!_unrecorded) return;
    std::string why;
    if (!KeepPosition(_position, why)) {
        if (!_positionFailing)
            _say(true, "analytics delivery: cannot write '" + AnalyticsDelivery::CursorPath(_file).string() +
                           "' (" + why + "); delivery waits and tries again");
        _positionFailing = true;
        return;
    }
    if (_positionFailing) _say(false, "analytics delivery: the delivered position is kept again");
    _positionFailing = false;
    _unrecorded = false;
}

bool DeliveryQueue::Record(double now) {
    Settle();
    if (_unrecorded) {
        Pause(now);
        return false;
    }
    // Failed posts and failed position writes share _backoff, so after this write the next failure
    // starts again at retrySeconds.
    _backoff = 0;
    if (_dropDelivered) DropDelivered();
    return true;
}

// With retrySeconds 5 and maxRetrySeconds 60 the pauses are 5, 10, 20, 40, 60 and then 60 each
// time.
void DeliveryQueue::Pause(double now) {
    _backoff = _backoff == 0 ? _settings.retrySeconds : std::min(_settings.maxRetrySeconds, _backoff * 2);
    _phase = Phase::Backoff;
    _until = now + _backoff;
}

// A file that is missing or cannot be measured counts as 0 bytes, so a position above 0 then lies
// past its end.
uintmax_t DeliveryQueue::FileSize() const {
    std::error_code ec;
    uintmax_t size = std::filesystem::file_size(_file, ec);
    return ec ? 0 : size;
}

// The recorded position, checked against the file: a position that is not one (empty, text,
// negative, too large a number) starts from the beginning, one inside a line at that line's start;
// both say so. The ids of the events let the receiver drop what it got twice.
uint64_t DeliveryQueue::StartingPosition() {
    const std::filesystem::path cursorFile = AnalyticsDelivery::CursorPath(_file);
    std::error_code ec;
    if (!std::filesystem::exists(cursorFile, ec)) return 0;
    std::string why;
    std::optional<uint64_t> recorded = ReadDeliveredPosition(cursorFile, why);
    if (!recorded) {
        _say(true, "analytics delivery: '" + cursorFile.string() + "' holds no position (" + why +
                       "); the events file is sent again from its start");
        return 0;
    }
    const uint64_t position = *recorded;
    // A position past the end is returned as it is; CheckedPosition reports it and resets it on
    // the first read.
    if (position == 0 || position > FileSize()) return position;
    std::ifstream in(_file, std::ios::binary);
    uint64_t boundary = position;
    char c = 0;
    // Back from the position to the nearest line break before it.
    for (; boundary > 0; --boundary) {
        // Looks at the byte before the boundary: in "ab\ncd\n" position 3 follows a line break and
        // stands, while position 4 goes back to 3.
        in.seekg(static_cast<std::streamoff>(boundary - 1));
        if (!in.get(c)) break;
        if (c == '\n') break;
    }
    if (boundary == position) return position;
    _say(true, boundary > 0
                   ? "analytics delivery: '" + cursorFile.string() + "' points inside a line (byte " +
                         std::to_string(position) + "); delivery resumes at the line's start (byte " +
                         std::to_string(boundary) + ")"
                   : "analytics delivery: '" + cursorFile.string() + "' points inside the first line (byte " +
                         std::to_string(position) + "); the events file is sent again from its start");
    return boundary;
}

uint64_t DeliveryQueue::CheckedPosition(uint64_t position) {
    // Equal to the size is valid: everything in the file is delivered.
    if (position <= FileSize()) return position;
    _say(true,
         "analytics delivery: the events file is shorter than what was sent from it; it is sent again "
         "from its start");
    return 0;
}

DeliveryQueue::Batch DeliveryQueue::ReadBatch(uint64_t from) const {
    Batch b;
    b.end = from;
    std::ifstream in(_file, std::ios::binary);
    // The end still equals `from`, which Next takes as nothing to send.
    if (!in) return b;
    in.seekg(static_cast<std::streamoff>(from));
    std::string line;
    b.body = "[";
    while (b.events < _settings.batchSize && b.body.size() < kMaxBatchBytes && std::getline(in, line)) {
        if (in.eof()) break;  // no line break yet: the line is still being written
        // The 1 is the line break getline removed; binary mode keeps the sum equal to the file's
        // real offsets.
        b.end += line.size() + 1;
        nlohmann::json event;
        std::string error;
        // Parsing is only a check: the line's own text goes into the body, not a rewritten form of
        // it.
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

// Writes the form ReadDeliveredPosition accepts, digits and one line break.
bool DeliveryQueue::KeepPosition(uint64_t bytes, std::string& why) const {
    return DiskFiles::Replace(AnalyticsDelivery::CursorPath(_file), std::to_string(bytes) + "\n", why);
}

// Once the delivered lines are at least as many bytes as what stays (so each byte is copied a
// bounded number of times), the file keeps only what is not delivered, its unfinished last line
// included (the next append sets that aside as ever).
void DeliveryQueue::DropDelivered() {
    const uintmax_t size = FileSize();
    // The first two tests keep the subtraction from wrapping below zero. At 1000 bytes, position
    // 500 drops the delivered half, while 400 leaves the file alone.
    if (_position == 0 || _position > size || _position < size - _position) return;
    std::ifstream in(_file, std::ios::binary);
    if (!in.seekg(static_cast<std::streamoff>(_position))) return;
    std::string rest((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The size changed or the read fell short, so replacing the file now could lose events; a
    // later Record tries again.
    if (rest.size() != size - _position) return;
    std::string why;
    // The position first: a stop between the two writes sends the delivered lines again.
    if (!KeepPosition(0, why)) return;
    if (!DiskFiles::Replace(_file, rest, why)) {
        std::string again;
        // The position file already says 0; without putting the position back, a restart would
        // send the delivered lines again.
        KeepPosition(_position, again);
        if (!_dropFailing)
            _say(true, "analytics delivery: cannot drop the delivered events from '" + _file.string() +
                           "' (" + why + "); they stay in it");
        _dropFailing = true;
        return;
    }
    _dropFailing = false;
    // The first undelivered line is now at byte 0, matching the position already kept above.
    _position = 0;
}

}  // namespace Engine::Services::Detail
