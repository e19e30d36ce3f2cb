// The frame's cost of an analytics event: appending it to the events file, alone and while the
// HTTP delivery is stuck on an endpoint that never answers (the frame must not wait for it).
#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <random>
#include <string>

#include "engine/services/AnalyticsClient.h"
#include "engine/services/AnalyticsDelivery.h"
#include "engine/services/PreferenceStore.h"

using namespace Engine::Services;

namespace {

struct Folder {
    std::filesystem::path path;
    Folder() {
        std::random_device rd;
        path = std::filesystem::temp_directory_path() / ("brimvale-bench-" + std::to_string(rd()));
        std::filesystem::create_directories(path);
        PreferenceStore::Open(path / "prefs.json");
    }
    ~Folder() {
        AnalyticsDelivery::Stop();
        PreferenceStore::Close();
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

// Accepts connections in the kernel's backlog and never reads or answers them.
struct SilentEndpoint {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    int port = 0;
    SilentEndpoint() {
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
        listen(fd, 4);
        socklen_t len = sizeof a;
        getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
        port = ntohs(a.sin_port);
    }
    ~SilentEndpoint() { close(fd); }
};

const AnalyticsParams kParams{
    {"level_count", 12}, {"level_number", 3}, {"level_name", std::string("level_13")}, {"level_loop", 3}};

}  // namespace

static void BM_SendToFile(benchmark::State& st) {
    Folder folder;
    for (auto _ : st) AnalyticsClient::Send("level_start", kParams);
}
BENCHMARK(BM_SendToFile);

static void BM_SendWhileDeliveryIsStuck(benchmark::State& st) {
    Folder folder;
    SilentEndpoint endpoint;
    AnalyticsDeliverySettings s;
    s.endpoint = "http://127.0.0.1:" + std::to_string(endpoint.port) + "/events";
    s.flushSeconds = 0;
    s.timeoutSeconds = 30;
    AnalyticsDelivery::Start(s, AnalyticsClient::FilePath());
    for (auto _ : st) AnalyticsClient::Send("level_start", kParams);
}
BENCHMARK(BM_SendWhileDeliveryIsStuck);

BENCHMARK_MAIN();
