// How long the program has been running: from the start of the process (as the system counts it,
// so loading the program and its libraries is included) where the system tells, else from main.
#pragma once

namespace Brimvale::App {

class StartupClock {
public:
    /// Notes the time main began (the fallback origin). Call first thing in main.
    static void MarkMain();
    /// Milliseconds since the process started.
    static double SinceProcessStart();
};

}  // namespace Brimvale::App
