#pragma once

#include <string>

namespace app {

// The crash reporter's custom key telling in which phase of its life the application was.
// Setting it is gated like a category/action event: callers ask `AnalyticsGate::isOpen()` first.
class RunMode {
public:
    static constexpr const char* OVRunmodeMode = "OVRunmodeMode";
    static constexpr const char* kLaunched = "Launched";
    static constexpr const char* kActive = "Active";
    static constexpr const char* kForeground = "Foreground";
    static constexpr const char* kBackground = "Background";
    static constexpr const char* kTerminating = "Terminating";

    RunMode() = delete;

    static void set(const std::string& mode);
};

}  // namespace app
