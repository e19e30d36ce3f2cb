/*
 * Sends each message to the listener and to stderr, and warnings and errors to the trace as well.
 * The level filters stderr alone: the listener, the counters and the trace also get messages too
 * low to print. Level, counters and listener are shared by the whole process.
 */
#include "engine/core/Log.h"

#include <nlohmann/json.hpp>

#include <cstdio>

#include "engine/core/Trace.h"

namespace Engine {
namespace {
LogLevel g_level = LogLevel::Info;
int g_warnings = 0;
int g_errors = 0;
Log::Listener g_listener;

void Write(LogLevel level, std::string_view tag, std::string_view message) {
    if (g_listener) g_listener(level, message);
    if (level < g_level) return;
    // A string_view need not end in a null character, so the lengths are passed as precisions.
    std::fprintf(stderr, "[%.*s] %.*s\n", static_cast<int>(tag.size()), tag.data(),
                 static_cast<int>(message.size()), message.data());
}

void TraceProblem(const char* event, std::string_view message, std::string_view object,
                  std::string_view component) {
    // Leaves before any JSON is built when nobody is tracing.
    if (!Trace::Enabled()) return;
    nlohmann::json fields{{"message", message}};
    if (!object.empty()) fields["object"] = object;
    if (!component.empty()) fields["component"] = component;
    Trace::Emit(event, std::move(fields));
}
}  // namespace

void Log::Debug(std::string_view m) {
    Write(LogLevel::Debug, "debug", m);
}
void Log::Info(std::string_view m) {
    Write(LogLevel::Info, "info", m);
}

void Log::Warning(std::string_view m, std::string_view object, std::string_view component) {
    // Counted before Write, so a listener that reads WarningCount finds the current message
    // included.
    ++g_warnings;
    Write(LogLevel::Warning, "warning", m);
    TraceProblem("warning", m, object, component);
}

void Log::Error(std::string_view m, std::string_view object, std::string_view component) {
    ++g_errors;
    Write(LogLevel::Error, "error", m);
    TraceProblem("error", m, object, component);
}

void Log::SetLevel(LogLevel level) {
    g_level = level;
}
LogLevel Log::Level() {
    return g_level;
}
int Log::WarningCount() {
    return g_warnings;
}
int Log::ErrorCount() {
    return g_errors;
}
void Log::ResetCounts() {
    g_warnings = g_errors = 0;
}
void Log::SetListener(Listener l) {
    g_listener = std::move(l);
}

}  // namespace Engine
