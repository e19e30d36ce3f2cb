#include "engine/core/Trace.h"

#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <vector>

#include "engine/core/Time.h"

namespace Engine {
namespace {
std::FILE* g_file = nullptr;
bool g_ownsFile = false;
bool g_capture = false;
std::vector<nlohmann::json> g_captured;

double Rounded(double v) { return std::round(v * 1e6) / 1e6; }
}  // namespace

void Trace::Open(const std::string& path) {
    Close();
    if (path == "-") {
        g_file = stdout;
        g_ownsFile = false;
        return;
    }
    g_file = std::fopen(path.c_str(), "w");
    if (!g_file) throw std::runtime_error("cannot open trace file '" + path + "' for writing");
    g_ownsFile = true;
}

void Trace::Close() {
    if (g_file && g_ownsFile) std::fclose(g_file);
    if (g_file && !g_ownsFile) std::fflush(g_file);
    g_file = nullptr;
    g_ownsFile = false;
}

bool Trace::Enabled() { return g_file != nullptr || g_capture; }

void Trace::Emit(std::string_view event, nlohmann::json fields) {
    if (!Enabled()) return;
    nlohmann::json line = nlohmann::json::object();
    line["frame"] = Time::frameCount();
    line["time"] = Rounded(Time::time());
    line["unscaled"] = Rounded(Time::unscaledTime());
    line["event"] = event;
    if (fields.is_object()) {
        for (auto& [k, v] : fields.items()) line[k] = std::move(v);
    }
    if (g_file) {
        std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        std::fputs(text.c_str(), g_file);
        std::fputc('\n', g_file);
    }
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
