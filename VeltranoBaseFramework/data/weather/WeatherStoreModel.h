#pragma once

#include <memory>

#include "platform/store/ManagedObjectModel.h"

namespace vbase {

// The weather store's model, declared in code: the four record entities (no relationships; a
// record belongs to its location through `uid` only) and the named fetch templates that the
// parser and the service fill with "UID", "DATE", "DATE_2000" and "DATE_END_2000".
class WeatherStoreModel {
public:
    static constexpr const char* kObsEntity = "WSObs";
    static constexpr const char* kHourEntity = "WSHour";
    static constexpr const char* kDayEntity = "WSDay";
    static constexpr const char* kRangeEntity = "WSRange";

    static constexpr const char* kConcreteObsFetchRequest = "ConcreteObsFetchRequest";
    static constexpr const char* kConcreteDayFetchRequest = "ConcreteDayFetchRequest";
    static constexpr const char* kConcreteRangeFetchRequest = "ConcreteRangeFetchRequest";
    static constexpr const char* kHoursFetchRequest = "HoursFetchRequest";
    static constexpr const char* kDayFetchRequest = "DayFetchRequest";
    static constexpr const char* kRangeFetchRequest = "RangeFetchRequest";
    static constexpr const char* kCleanObsFetchRequest = "CleanObsFetchRequest";
    static constexpr const char* kCleanDayFetchRequest = "CleanDayFetchRequest";
    static constexpr const char* kCleanHourFetchRequest = "CleanHourFetchRequest";
    static constexpr const char* kCleanRangeFetchRequest = "CleanRangeFetchRequest";

    WeatherStoreModel() = delete;

    // A new model; each coordinator keeps the one it was given unchanged.
    static std::shared_ptr<pf::ManagedObjectModel> create();
};

}  // namespace vbase
