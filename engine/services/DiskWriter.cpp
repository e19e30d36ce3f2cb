/*
 * Keeps a queue for each file under one mutex and empties the queues on a worker thread, or in the
 * caller when there is none. Replace and Append store bytes and call Kick; WriteOne takes a file's
 * queue, releases the lock for the disk work, then records the outcome as reports. After a failure
 * the bytes go back and the file is held until Update or Flush marks its retry due. Update also
 * carries the reports to the reporters. A FileState, once made, stays for the writer's life, so a
 * pointer to it survives the unlocked stretch.
 */
#include "engine/services/DiskWriter.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include "engine/services/DiskFiles.h"

namespace Engine::Services {

namespace fs = std::filesystem;
using Kind = DiskWriter::Report::Kind;

namespace {

// What is queued for one file, and how its writes went. The worker and the frame share it under
// the writer's lock; `nextTry`, `scheduled` and `reporter` belong to the frame alone.
struct FileState {
    fs::path path;
    std::optional<std::string> replacement;
    std::deque<std::string> appends;
    size_t appendBytes = 0;
    bool writing = false;
    bool failing = false;
    // Allows a failing file one more try; WriteOne clears it whatever the outcome.
    bool retryDue = false;
    // Counts failed writes. `scheduled` holds the count Update last saw, so a difference tells it
    // of a new failure without a message from the worker.
    uint64_t failures = 0;
    uint64_t scheduled = 0;
    double nextTry = 0;
    std::vector<DiskWriter::Report> reports;
    DiskWriter::Reporter reporter;

    bool HasWork() const { return replacement.has_value() || !appends.empty(); }
    // A file being written is not ready, so it has at most one write under way and its order
    // holds. New bytes for a failing file wait for the retry too.
    bool Ready() const { return HasWork() && !writing && (!failing || retryDue); }

    void Say(Kind kind, std::string text = {}, size_t count = 0) {
        // One "written" or "dropped" stands for all since the last Update.
        if (!reports.empty() && reports.back().kind == kind &&
            (kind == Kind::Written || kind == Kind::Dropped)) {
            // Only neighbours are merged: Written 2 and Written 3 become Written 5, but a Failing
            // between them keeps both apart and in order.
            reports.back().count += count;
            return;
        }
        reports.push_back({kind, std::move(text), count});
    }

    // Keeps the queued appends within the bound, the newest first; a single one always stays.
    void Trim() {
        size_t dropped = 0;
        // The bound is 1048576 bytes. Two appends of 600000 bytes exceed it and the older goes;
        // one append of 2000000 bytes stays, since dropping it would leave nothing.
        while (appendBytes > DiskWriter::kMaxQueuedBytes && appends.size() > 1) {
            appendBytes -= appends.front().size();
            appends.pop_front();
            ++dropped;
        }
        if (dropped > 0) Say(Kind::Dropped, {}, dropped);
    }
};

}  // namespace

struct DiskWriter::Impl {
    explicit Impl(bool threaded) : threaded(threaded) {}

    const bool threaded;
    std::mutex mutex;
    std::condition_variable work, idle;
    // Held by pointer, because adding a file can move the vector's elements while WriteOne,
    // unlocked, still refers to one of them.
    std::vector<std::unique_ptr<FileState>> files;
    bool stop = false;
    Clock clock;
    std::thread thread;

    FileState* Find(const fs::path& file) const {
        for (const auto& f : files)
            if (f->path == file) return f.get();
        return nullptr;
    }
    FileState& StateOf(const fs::path& file) {
        if (FileState* f = Find(file)) return *f;
        files.push_back(std::make_unique<FileState>());
        files.back()->path = file;
        return *files.back();
    }
    FileState* NextReady() const {
        for (const auto& f : files)
            if (f->Ready()) return f.get();
        return nullptr;
    }
    // A failing file that waits for its retry counts as idle. Otherwise Wait would block on a
    // retry that Update has to start, perhaps from the very thread that waits.
    bool Idle() const {
        for (const auto& f : files)
            if (f->writing || f->Ready()) return false;
        return true;
    }

    // Writes what is queued for `f`, without the lock while the disk works.
    void WriteOne(FileState& f, std::unique_lock<std::mutex>& lock) {
        f.writing = true;
        // A queued replacement is written first; appends beside it stay queued and are taken in a
        // later round.
        const bool replace = f.replacement.has_value();
        std::string bytes;
        std::deque<std::string> chunks;
        if (replace) {
            bytes = std::move(*f.replacement);
            f.replacement.reset();
        } else {
            chunks = std::move(f.appends);
            f.appends.clear();
            f.appendBytes = 0;
            // The appends reach the disk as one write, yet the pieces are kept apart, so that
            // after a failure they can be queued, counted and trimmed one by one.
            for (const std::string& c : chunks) bytes += c;
        }
        const fs::path path = f.path;
        lock.unlock();
        std::string why, note;
        const bool ok =
            replace ? DiskFiles::Replace(path, bytes, why) : DiskFiles::AppendLines(path, bytes, why, note);
        lock.lock();
        f.writing = false;
        // Said before the outcome and whatever it is: a torn line may have been set aside even
        // though the append after it failed.
        if (!note.empty()) f.Say(Kind::Note, note);
        if (ok) {
            if (f.failing) f.Say(Kind::Restored);
            f.failing = false;
            f.retryDue = false;
            f.Say(Kind::Written, {}, replace ? 1 : chunks.size());
            return;
        }
        // Kept for the retry: the replacement unless a newer one came meanwhile, the appends
        // before any that came meanwhile.
        if (replace && !f.replacement) f.replacement = std::move(bytes);
        // Walking backwards while pushing to the front keeps the order: with A and B taken and C
        // queued since, B goes in, then A, giving A, B, C.
        for (auto it = chunks.rbegin(); it != chunks.rend(); ++it) {
            f.appendBytes += it->size();
            f.appends.push_front(std::move(*it));
        }
        f.Trim();
        if (!f.failing) f.Say(Kind::Failing, why);
        f.failing = true;
        f.retryDue = false;
        ++f.failures;
    }

    void Drain(std::unique_lock<std::mutex>& lock) {
        while (FileState* f = NextReady()) WriteOne(*f, lock);
    }

    // There is work: the worker takes it, or (without threads) it is done now.
    void Kick(std::unique_lock<std::mutex>& lock) {
        if (!threaded) {
            Drain(lock);
            return;
        }
        // The thread starts with the first work, so a writer that is never used has none. It stays
        // joinable until the destructor joins it, so this starts it once.
        if (!thread.joinable()) thread = std::thread([this] { Run(); });
        work.notify_one();
    }

    void Run() {
        std::unique_lock<std::mutex> lock(mutex);
        for (;;) {
            // The condition is tested before sleeping, so work queued before the thread ran, or
            // during a write, is found even though its notification had no waiter.
            work.wait(lock, [this] { return stop || NextReady(); });
            FileState* f = NextReady();
            if (!f) return;  // stopping, and nothing is left that may be written now
            WriteOne(*f, lock);
            idle.notify_all();
        }
    }

    void WaitIdle(std::unique_lock<std::mutex>& lock) {
        if (!threaded) {
            Drain(lock);
            return;
        }
        idle.wait(lock, [this] { return Idle(); });
    }

    double Now() const {
        // Update calls this with the mutex held, so a clock function must not call back into the
        // writer.
        if (clock) return clock();
        return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    }
};

DiskWriter& DiskWriter::Instance() {
    static DiskWriter writer;
    return writer;
}

DiskWriter::DiskWriter(bool threaded) : _impl(std::make_unique<Impl>(threaded)) {}

DiskWriter::~DiskWriter() {
    // Comes before `stop`, because the worker ends once no file is ready, and a failing file
    // becomes ready here only through Flush marking its retry.
    Flush();
    {
        // Set under the lock, so the worker cannot test the old value and then fall asleep after
        // the notification has passed.
        std::lock_guard<std::mutex> lock(_impl->mutex);
        _impl->stop = true;
    }
    _impl->work.notify_all();
    if (_impl->thread.joinable()) _impl->thread.join();
}

void DiskWriter::Replace(const fs::path& file, std::string bytes) {
    std::unique_lock<std::mutex> lock(_impl->mutex);
    FileState& f = _impl->StateOf(file);
    f.replacement = std::move(bytes);
    // What was queued to be appended before is part of what the new contents replace.
    f.appends.clear();
    f.appendBytes = 0;
    // When the file is being written there is nothing to wake: the worker looks for ready files
    // again after each write.
    if (f.Ready()) _impl->Kick(lock);
}

void DiskWriter::Append(const fs::path& file, std::string lines) {
    std::unique_lock<std::mutex> lock(_impl->mutex);
    FileState& f = _impl->StateOf(file);
    f.appendBytes += lines.size();
    f.appends.push_back(std::move(lines));
    f.Trim();
    if (f.Ready()) _impl->Kick(lock);
}

// Does not stop a write already under way, and leaves `failing` set, so later bytes for the file
// still wait for a retry.
void DiskWriter::Discard(const fs::path& file) {
    std::lock_guard<std::mutex> lock(_impl->mutex);
    if (FileState* f = _impl->Find(file)) {
        f->replacement.reset();
        f->appends.clear();
        f->appendBytes = 0;
    }
}

void DiskWriter::SetReporter(const fs::path& file, Reporter reporter) {
    std::lock_guard<std::mutex> lock(_impl->mutex);
    _impl->StateOf(file).reporter = std::move(reporter);
}

void DiskWriter::Update() {
    std::vector<std::pair<Reporter, std::vector<Report>>> out;
    {
        std::unique_lock<std::mutex> lock(_impl->mutex);
        const double now = _impl->Now();
        bool due = false;
        for (const auto& f : _impl->files) {
            if (!f->failing || f->retryDue || f->writing) continue;
            // The wait runs from the Update that notices the failure. Noticed at 10.2, the retry
            // is due from 15.2; if it fails too, the count differs again and the next Update sets
            // a new time.
            if (f->scheduled != f->failures) {
                // A failure not seen before: its retry is kRetrySeconds from now.
                f->scheduled = f->failures;
                f->nextTry = now + kRetrySeconds;
            } else if (now >= f->nextTry && f->HasWork()) {
                f->retryDue = true;
                due = true;
            }
        }
        for (const auto& f : _impl->files) {
            if (f->reports.empty()) continue;
            out.emplace_back(f->reporter, std::move(f->reports));
            f->reports.clear();
        }
        // Kicked after the reports are collected, so a retry's outcome is handed out by a later
        // Update, also where the write runs inline.
        if (due) _impl->Kick(lock);
    }
    // The lock is released by now, so a reporter may call the writer without a deadlock. Reports
    // of a file without a reporter are thrown away here.
    for (const auto& [reporter, reports] : out)
        if (reporter)
            for (const Report& r : reports) reporter(r);
}

void DiskWriter::Wait() {
    std::unique_lock<std::mutex> lock(_impl->mutex);
    _impl->WaitIdle(lock);
}

// Gives each failing file one try. If that fails, `retryDue` is cleared and the file counts as
// idle, so a disk that stays full cannot hold the caller here.
void DiskWriter::Flush() {
    std::unique_lock<std::mutex> lock(_impl->mutex);
    bool any = false;
    for (const auto& f : _impl->files)
        if (f->failing && f->HasWork() && !f->writing) {
            f->retryDue = true;
            any = true;
        }
    if (any || _impl->NextReady()) _impl->Kick(lock);
    _impl->WaitIdle(lock);
}

bool DiskWriter::Failing(const fs::path& file) const {
    std::lock_guard<std::mutex> lock(_impl->mutex);
    const FileState* f = _impl->Find(file);
    return f && f->failing;
}

bool DiskWriter::Pending(const fs::path& file) const {
    std::lock_guard<std::mutex> lock(_impl->mutex);
    const FileState* f = _impl->Find(file);
    return f && (f->HasWork() || f->writing);
}

void DiskWriter::SetClock(Clock clock) {
    std::lock_guard<std::mutex> lock(_impl->mutex);
    _impl->clock = std::move(clock);
}

}  // namespace Engine::Services
