/*
 * Builds one JSON object per event, stamped from the Time clocks, and sends it to a file, an
 * in-memory buffer or both. Open and Close manage the file, while Capture and TakeCaptured manage
 * the buffer independently. With neither active, Emit returns before building anything.
 */
#include "engine/core/Trace.h"

#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <vector>

#include "engine/core/Time.h"

#include <unistd.h>

namespace Engine {
namespace {
std::FILE* g_file = nullptr;
bool g_ownsFile = false;
bool g_onStandardOutput = false;
bool g_capture = false;
std::vector<nlohmann::json> g_captured;

// Six decimals keep floating-point noise out of the lines: 0.30000000000000004 becomes 0.3.
double Rounded(double v) {
    return std::round(v * 1e6) / 1e6;
}
}  // namespace

void Trace::Open(const std::string& path) {
    // Finishing an earlier trace also restores descriptor 1 before it is duplicated below.
    Close();
    if (path == "-") {
        // Standard output carries the trace lines only: the trace keeps the original descriptor
        // and descriptor 1 becomes standard error, so whatever else writes to standard output
        // (this program or a library) lands on standard error until Close.
        std::fflush(stdout);
        int traceFd = dup(STDOUT_FILENO);
        std::FILE* f = traceFd >= 0 ? fdopen(traceFd, "w") : nullptr;
        if (!f || dup2(STDERR_FILENO, STDOUT_FILENO) < 0) {
            // Closing the stream closes traceFd too, so the bare descriptor is closed only when
            // fdopen failed.
            if (f)
                std::fclose(f);
            else if (traceFd >= 0)
                close(traceFd);
            throw std::runtime_error("cannot write the trace to standard output");
        }
        g_file = f;
        g_ownsFile = true;
        g_onStandardOutput = true;
        return;
    }
    g_file = std::fopen(path.c_str(), "w");
    if (!g_file) throw std::runtime_error("cannot open trace file '" + path + "' for writing");
    g_ownsFile = true;
}

void Trace::Close() {
    if (g_onStandardOutput) {
        std::fflush(stdout);  // the other text written meanwhile belongs to standard error
        std::fflush(g_file);
        // Points descriptor 1 back at the original output while g_file still holds it open; the
        // fclose below then ends only the duplicate.
        dup2(fileno(g_file), STDOUT_FILENO);
    }
    if (g_file && g_ownsFile) std::fclose(g_file);
    g_file = nullptr;
    g_ownsFile = false;
    g_onStandardOutput = false;
}

bool Trace::Enabled() {
    return g_file != nullptr || g_capture;
}

void Trace::Emit(std::string_view event, nlohmann::json fields) {
    if (!Enabled()) return;
    nlohmann::json line = nlohmann::json::object();
    line["frame"] = Time::frameCount();
    line["time"] = Rounded(Time::time());
    line["unscaled"] = Rounded(Time::unscaledTime());
    line["event"] = event;
    // A field named like a stamp, such as "time", overwrites it; a value that is not an object is
    // ignored.
    if (fields.is_object()) {
        for (auto& [k, v] : fields.items()) line[k] = std::move(v);
    }
    if (g_file) {
        // Invalid UTF-8 is replaced, where the default strict handler would throw.
        std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        std::fputs(text.c_str(), g_file);
        std::fputc('\n', g_file);
    }
    // Moved last, because the file output above still reads the line.
    if (g_capture) g_captured.push_back(std::move(line));
}

void Trace::Capture(bool on) {
    g_capture = on;
    if (!on) g_captured.clear();
}

std::vector<nlohmann::json> Trace::TakeCaptured() {
    std::vector<nlohmann::json> out;
    out.swap(g_captured);
    return out;
}

}  // namespace Engine
