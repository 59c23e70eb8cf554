#pragma once

namespace pf::ui {
class Application;
}

namespace app {

// Asks for permission to notify, registers the two notification categories and registers for
// remote notifications. The answer to the permission request is announced on the main thread.
class PushSetup {
public:
    static constexpr const char* OVApplicationRequestedNotificationsAuthorization =
        "OVApplicationRequestedNotificationsAuthorization";
    static constexpr const char* kWeatherUpdateCategory = "WeatherUpdate";
    static constexpr const char* kNewsCategory = "NEWS";

    PushSetup() = delete;

    // `sender` is the notice's object.
    static void run(pf::ui::Application& application, const void* sender);
};

}  // namespace app
