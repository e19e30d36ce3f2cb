// Runs the game binary headless and reads back its trace.
#pragma once

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace E2E {

struct Result {
    int status = -1;
    std::string output;  // standard output and error
    std::vector<nlohmann::json> trace;

    std::vector<nlohmann::json> Events(const std::string& name) const {
        std::vector<nlohmann::json> out;
        for (auto& e : trace)
            if (e.value("event", "") == name) out.push_back(e);
        return out;
    }
};

inline std::string Quote(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

/// Runs `brimvale --headless <args>` with the trace in `dir`. Runs that draw (screenshots) load the
/// system's GL driver, whose own allocations a sanitizer build would report as leaks at exit; they
/// pass drawsWithGl so that leak checking is left to the unit tests, which keep the driver loaded.
inline Result RunGame(const std::filesystem::path& dir, const std::vector<std::string>& args,
                      bool drawsWithGl = false) {
    std::filesystem::path trace = dir / "trace.jsonl";
    std::string env = drawsWithGl ? "ASAN_OPTIONS=\"$ASAN_OPTIONS:detect_leaks=0\" " : "";
    std::string cmd = env + Quote(BRIMVALE_BINARY) + " --headless --trace " + Quote(trace.string());
    // The build folder may live anywhere, where the game would not find its data beside it: the
    // source tree's data goes along unless the test brings its own.
    if (std::find(args.begin(), args.end(), "--assets") == args.end())
        cmd += " --assets " + Quote(BRIMVALE_ASSETS_DIR);
    for (auto& a : args) cmd += " " + Quote(a);
    cmd += " 2>&1";
    Result r;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.output.append(buf, n);
    int st = pclose(p);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    std::ifstream in(trace);
    std::string line;
    while (std::getline(in, line))
        if (!line.empty()) r.trace.push_back(nlohmann::json::parse(line, nullptr, false));
    return r;
}

struct SplitResult {
    int status = -1;
    std::string out;  // standard output
    std::string err;  // standard error
};

/// Runs `<env> brimvale --headless <args>` as given (no trace file added), keeping standard output
/// and standard error apart; `env` is a list of NAME=value words put before the command.
inline SplitResult RunGameSplit(const std::filesystem::path& dir, const std::vector<std::string>& args,
                                const std::vector<std::string>& env = {}) {
    std::filesystem::path out = dir / "stdout.txt", err = dir / "stderr.txt";
    std::string cmd;
    for (auto& e : env) cmd += e.substr(0, e.find('=') + 1) + Quote(e.substr(e.find('=') + 1)) + " ";
    cmd += Quote(BRIMVALE_BINARY) + " --headless";
    if (std::find(args.begin(), args.end(), "--assets") == args.end())
        cmd += " --assets " + Quote(BRIMVALE_ASSETS_DIR);
    for (auto& a : args) cmd += " " + Quote(a);
    cmd += " >" + Quote(out.string()) + " 2>" + Quote(err.string());
    SplitResult r;
    int st = std::system(cmd.c_str());
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    auto read = [](const std::filesystem::path& p) {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    r.out = read(out);
    r.err = read(err);
    return r;
}

/// The trace without the fields that measure real time spent (navigation mesh build times, the
/// start-up time of a window), which no seed or fixed frame time makes repeatable.
inline std::vector<nlohmann::json> WithoutWallClock(std::vector<nlohmann::json> trace) {
    for (auto& e : trace) {
        if (!e.is_object()) continue;
        std::string event = e.value("event", "");
        if (event == "navmesh_built" || event == "first_frame" || event == "first_level_frame") e.erase("ms");
    }
    return trace;
}

}  // namespace E2E
