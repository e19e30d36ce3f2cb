// Writes files off the main thread, so that a frame never waits for the disk (on phone flash a
// flush to the disk can take tens of milliseconds). Two kinds of write, as DiskFiles does them: a
// replacement of a whole file (atomic: a kill at any moment leaves the last completed write), and
// an append of whole lines. Writes to one file happen in the order they were asked for; a newer
// replacement still queued makes an older one unnecessary.
//
// A write that fails keeps its bytes queued and is tried again every kRetrySeconds (appends up to
// kMaxQueuedBytes a file: beyond that the oldest are dropped), so a full disk or a locked folder
// loses nothing that can wait. The frame learns what happened through Update, which hands each
// file's reports (written, failing, working again, dropped, notes) to the reporter set for it.
//
// Where the build has threads a worker thread of its own does the writing; without threads (the
// browser) the writes run inline, where they are asked for. Either way the interface is the same,
// and its few calls are all another storage (a browser's database) needs to stand behind it.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace Engine::Services {

class DiskWriter {
public:
#if defined(BRIMVALE_NO_THREADS) || (defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__))
    static constexpr bool kThreaded = false;
#else
    static constexpr bool kThreaded = true;
#endif
    static constexpr double kRetrySeconds = 5.0;
    static constexpr size_t kMaxQueuedBytes = size_t{1} << 20;

    struct Report {
        enum class Kind {
            Written,   // bytes reached the file
            Failing,   // a write failed (`text`: why); after a success, once until it works again
            Restored,  // a write worked after failures; what waited is written
            Dropped,   // `count` queued appends were dropped to stay within kMaxQueuedBytes
            Note,      // something the file needed was done (`text`), e.g. a torn line kept aside
        };
        Kind kind;
        std::string text;
        size_t count = 0;
    };
    using Reporter = std::function<void(const Report&)>;
    /// Seconds of a monotonic clock; paces the retries.
    using Clock = std::function<double()>;

    /// The writer of this process (threaded where the build has threads).
    static DiskWriter& Instance();

    explicit DiskWriter(bool threaded = kThreaded);
    /// Writes what is queued (retries included, once), then stops.
    ~DiskWriter();
    DiskWriter(const DiskWriter&) = delete;
    DiskWriter& operator=(const DiskWriter&) = delete;

    /// Queues replacing `file` with `bytes`. Returns at once.
    void Replace(const std::filesystem::path& file, std::string bytes);
    /// Queues appending `lines` (whole lines, each ending in a line break) to `file`.
    void Append(const std::filesystem::path& file, std::string lines);
    /// Forgets what is queued for `file` (its writes failed and are given up).
    void Discard(const std::filesystem::path& file);

    /// Who hears about `file` in Update (main thread); an empty function removes it.
    void SetReporter(const std::filesystem::path& file, Reporter reporter);
    /// Main thread, once a frame: starts the retries that are due, then hands out the reports.
    void Update();
    /// Waits until every write that is not waiting for its retry is done.
    void Wait();
    /// Starts every retry now, then waits (the exit: the last try of what is queued).
    void Flush();

    /// True from a failed write of `file` until one works.
    bool Failing(const std::filesystem::path& file) const;
    /// True while something for `file` is queued or being written.
    bool Pending(const std::filesystem::path& file) const;
    /// The clock of the retries (default: steady clock); an empty function restores the default.
    void SetClock(Clock clock);

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

}  // namespace Engine::Services
