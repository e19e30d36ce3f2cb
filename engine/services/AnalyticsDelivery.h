// Posts the analytics events to an HTTP endpoint, in batches, in the background: natively from a
// worker thread of its own (libcurl), in the browser through its fetch on the page's main thread,
// answers arriving between frames. The frame only ever wakes it. The events file (analytics.ndjson)
// is the queue: beside it, "<file>.sent" holds how many bytes of it have been delivered, written
// once the server has accepted a batch, so events not yet sent when the game stops are sent after
// the next start. A batch is one POST of a JSON array of event objects (Content-Type
// application/json), each with its "id" (lines of older files have none), so a receiver can drop
// an event it got twice; any 2xx answer accepts it, anything else (or no answer) retries it after a
// growing pause. Lines that are not JSON objects are skipped with a warning rather than blocking
// the queue. A position file that holds no position, or one inside a line, is said and delivery
// resumes at the last line start it allows (else from the start); one that cannot be written
// pauses delivery, with a growing pause and a warning, until it can, so a batch is never posted
// over and over. These rules are one piece (detail/DeliveryQueue) that both forms drive.
//
// Natively the events file is only ever appended to. In the browser the delivered lines are
// dropped from it as delivery goes (its storage holds what is not delivered yet).
//
// Settings file (project/analytics.json): {"endpoint": "" (none: nothing is sent), "batchSize": 50,
// "flushSeconds": 5, "timeoutSeconds": 10, "retrySeconds": 2, "maxRetrySeconds": 120}.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace Engine::Services {

struct AnalyticsDeliverySettings {
    std::string endpoint;
    int batchSize = 50;
    /// How long new events may wait for more to join their batch.
    double flushSeconds = 5;
    double timeoutSeconds = 10;
    double retrySeconds = 2;
    double maxRetrySeconds = 120;

    /// Reads the settings; a bad field keeps its default and adds a warning naming file and field.
    static AnalyticsDeliverySettings Parse(const std::string& text, const std::string& file,
                                           std::vector<std::string>& warnings);
};

class AnalyticsDelivery {
public:
    /// Starts delivering `eventsFile` (stops an earlier delivery first). Nothing starts without an
    /// endpoint or a file.
    static void Start(const AnalyticsDeliverySettings& settings, const std::filesystem::path& eventsFile);
    /// Reads the settings asset (or the file UseSettingsFile names) and starts for the analytics
    /// client's file; a missing settings asset means no delivery.
    static void StartFromSettings(const std::string& relativePath, const std::filesystem::path& eventsFile);
    /// Settings read from `file` instead of the asset StartFromSettings names (the command line's
    /// --analytics-settings); an empty path restores the asset.
    static void UseSettingsFile(const std::filesystem::path& file);
    /// New events were appended: a batch may go now. Never blocks.
    static void Notify();
    /// Stops the worker. A post in flight is waited for (up to its timeout), and its position
    /// recorded when the server accepted it.
    static void Stop();
    static bool Running();
    /// The events file being delivered (empty when none is).
    static std::filesystem::path CurrentFile();
    /// Bytes of the events file delivered so far, as recorded beside it.
    static uint64_t SentBytes(const std::filesystem::path& eventsFile);
    static std::filesystem::path CursorPath(const std::filesystem::path& eventsFile);
    /// Writes the worker's messages to the log (the worker never logs itself). Main thread.
    static void FlushMessages();
};

}  // namespace Engine::Services
