#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/ui/app/ApplicationDelegate.h"

namespace vbase {
class WSObs;
}

namespace app {

class DataStore;

// The background fetch: refreshes the current location's weather when its observation has grown
// old, and tells the user of significant weather in a newer observation by a local notification
// of the category "WeatherUpdate". One fetch at a time; main thread only.
class BackgroundFetch {
public:
    using Result = pf::ui::ApplicationDelegate::FetchResult;

    static constexpr double kObservationAge = 900;
    static constexpr double kStorageAge = 450;
    static constexpr const char* kCategory = "WeatherUpdate";
    static constexpr const char* kLastObsKey = "lastObs";
    static constexpr const char* kLocationKey = "location";
    static constexpr const char* kRequestIdentifier = "WeatherUpdate";

    struct Significance {
        bool significant = false;
        bool sound = false;
    };

    BackgroundFetch();
    ~BackgroundFetch();
    BackgroundFetch(const BackgroundFetch&) = delete;
    BackgroundFetch& operator=(const BackgroundFetch&) = delete;

    bool fetchingInBackground() const { return *fetching_; }
    // `completion` is called exactly once.
    void perform(DataStore& store, std::function<void(Result)> completion);

    static Significance significanceOf(const vbase::WSObs& observation);
    // Missing values read as 0; the wind speeds count as whole knots; the amount compares at the
    // store's single precision.
    static Significance significanceOf(std::int64_t ww, double rrr, std::int64_t ff, std::int64_t ffg);
    // Both the observation and its storage strictly older than their limits.
    static bool isOld(const vbase::WSObs& observation);

private:
    std::shared_ptr<bool> fetching_ = std::make_shared<bool>(false);
};

}  // namespace app
