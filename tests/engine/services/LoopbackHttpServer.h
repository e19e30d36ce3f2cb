// A small HTTP server for tests: listens on 127.0.0.1 on a free port, answers each request with the
// next status of its script (then the last one), after the next delay of its delays (a slow
// endpoint), records what was posted, and stops by itself after a bounded time or number of
// requests.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace TestSupport {

// One background thread takes connections one at a time, so a slow answer also holds up the
// requests behind it. The test's thread talks to it through _mutex, which guards the delays and
// the recorded requests, and through _stop.
class LoopbackHttpServer {
public:
    struct Request {
        std::string head;
        std::string body;
    };

    // statuses must hold at least one entry, since Serve picks with size() - 1 as the highest
    // index.
    explicit LoopbackHttpServer(std::vector<int> statuses = {200}, double lifetimeSeconds = 20,
                                int maxRequests = 200)
        : _statuses(std::move(statuses)) {
        _fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 lets the system pick a free port; getsockname below reads back which one, for
        // Url().
        addr.sin_port = 0;
        bind(_fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        listen(_fd, 16);
        socklen_t len = sizeof addr;
        getsockname(_fd, reinterpret_cast<sockaddr*>(&addr), &len);
        _port = ntohs(addr.sin_port);
        // Started last, when the socket already listens: a client may connect as soon as the
        // constructor returns and waits in the backlog until accepted.
        _thread = std::thread([this, lifetimeSeconds, maxRequests] { Serve(lifetimeSeconds, maxRequests); });
    }
    // Joins before closing, so the thread never polls a closed descriptor. This can take as long
    // as the request in progress, including its answer delay.
    ~LoopbackHttpServer() {
        _stop = true;
        _thread.join();
        close(_fd);
    }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(_port) + "/events"; }
    /// Seconds to wait before answering each request (then the last one; none by default).
    void SetAnswerDelays(std::vector<double> seconds) {
        std::lock_guard<std::mutex> lock(_mutex);
        _delays = std::move(seconds);
    }
    // Returns a copy, so the caller can look through it while the thread goes on recording.
    std::vector<Request> Requests() {
        std::lock_guard<std::mutex> lock(_mutex);
        return _requests;
    }
    /// Waits (bounded) until `pred(requests)` holds; returns whether it did.
    template <typename Pred>
    bool WaitFor(Pred pred, double seconds = 30) {
        auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < end) {
            if (pred(Requests())) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        // One last look catches a request that came during the final sleep.
        return pred(Requests());
    }

private:
    void Serve(double lifetimeSeconds, int maxRequests) {
        auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(lifetimeSeconds);
        int served = 0;
        while (!_stop && served < maxRequests && std::chrono::steady_clock::now() < end) {
            pollfd p{_fd, POLLIN, 0};
            // The short wait brings the loop back to its end conditions about every 20 ms when
            // nobody connects.
            if (poll(&p, 1, 20) <= 0) continue;
            int c = accept(_fd, nullptr, nullptr);
            if (c < 0) continue;
            // A client that stalls for two seconds makes recv fail, which ends the reading instead
            // of blocking the thread for good.
            timeval tv{2, 0};
            setsockopt(c, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
            Request r;
            std::string data;
            char buf[4096];
            size_t headEnd = std::string::npos;
            size_t length = 0;
            for (;;) {
                ssize_t n = recv(c, buf, sizeof buf, 0);
                if (n <= 0) break;
                data.append(buf, static_cast<size_t>(n));
                // Searches all the data so far, because the blank line may be split between two
                // reads.
                if (headEnd == std::string::npos && (headEnd = data.find("\r\n\r\n")) != std::string::npos) {
                    r.head = data.substr(0, headEnd);
                    size_t at = r.head.find("Content-Length: ");
                    if (at != std::string::npos) length = std::stoul(r.head.substr(at + 16));
                }
                // With a head of 100 bytes and a Content-Length of 5, the request is complete at
                // 100 + 4 + 5 = 109 bytes.
                if (headEnd != std::string::npos && data.size() >= headEnd + 4 + length) break;
            }
            if (headEnd != std::string::npos) r.body = data.substr(headEnd + 4, length);
            int status;
            double delay = 0;
            {
                std::lock_guard<std::mutex> lock(_mutex);
                // The number of requests recorded so far is the index, so this comes before the
                // push_back. With {500, 200} the first request gets 500, and the second and later
                // ones 200.
                status = _statuses[std::min(_requests.size(), _statuses.size() - 1)];
                if (!_delays.empty()) delay = _delays[std::min(_requests.size(), _delays.size() - 1)];
                // Recorded before the delay and the answer, so WaitFor can see a request whose
                // client is still waiting.
                _requests.push_back(r);
            }
            if (delay > 0) std::this_thread::sleep_for(std::chrono::duration<double>(delay));
            std::string answer =
                "HTTP/1.1 " + std::to_string(status) + " X\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
            // MSG_NOSIGNAL turns a client that has already hung up into an error return; otherwise
            // SIGPIPE could end the test process.
            send(c, answer.data(), answer.size(), MSG_NOSIGNAL);
            close(c);
            ++served;
        }
    }

    std::vector<int> _statuses;
    std::vector<double> _delays;
    int _fd = -1;
    int _port = 0;
    std::atomic<bool> _stop{false};
    std::mutex _mutex;
    std::vector<Request> _requests;
    std::thread _thread;
};

}  // namespace TestSupport
