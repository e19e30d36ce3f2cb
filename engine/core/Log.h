// Logging with levels. Warnings and errors also go to the trace, naming object and component when known.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace Engine {

enum class LogLevel { Debug = 0, Info = 1, Warning = 2, Error = 3, None = 4 };

class Log {
public:
    static void Debug(std::string_view message);
    static void Info(std::string_view message);
    static void Warning(std::string_view message, std::string_view object = {},
                        std::string_view component = {});
    static void Error(std::string_view message, std::string_view object = {},
                      std::string_view component = {});

    /// Messages below this level are not printed (they still count). Default: Info.
    static void SetLevel(LogLevel level);
    static LogLevel Level();
    /// Counts since start or the last ResetCounts (tests check that an error was reported).
    static int WarningCount();
    static int ErrorCount();
    static void ResetCounts();
    /// An extra listener for every message (tests capture output with it); empty to remove.
    using Listener = std::function<void(LogLevel, std::string_view message)>;
    static void SetListener(Listener listener);
};

}  // namespace Engine
