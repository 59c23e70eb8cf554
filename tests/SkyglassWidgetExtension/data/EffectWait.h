#pragma once

#include <chrono>
#include <future>
#include <memory>
#include <optional>
#include <ostream>
#include <vector>

#include "SkyglassWidgetExtension/data/network/APIError.h"
#include "platform/reactive/Effect.h"

namespace widget {

inline void PrintTo(const APIError& error, std::ostream* out) {
    *out << "APIError case " << static_cast<int>(error.kind()) << " " << error.underlying().description();
}

}  // namespace widget

namespace widgettest {

// What a started effect delivered, once it ended (transfers are real, so the wait is in real
// time; the limit only bounds a broken test).
template <class Output, class Failure>
struct Ended {
    std::vector<Output> values;
    std::optional<Failure> failure;
    bool timedOut = false;
};

template <class Output, class Failure>
Ended<Output, Failure> waitFor(const pf::Effect<Output, Failure>& effect) {
    auto ended = std::make_shared<Ended<Output, Failure>>();
    auto promise = std::make_shared<std::promise<void>>();
    auto future = promise->get_future();
    auto handle = effect.start([ended](Output v) { ended->values.push_back(std::move(v)); },
                               [ended, promise](pf::Completion<Failure> c) {
                                   ended->failure = c.failure;
                                   promise->set_value();
                               });
    if (future.wait_for(std::chrono::seconds(15)) != std::future_status::ready) {
        handle.cancel();
        Ended<Output, Failure> late;
        late.timedOut = true;
        return late;
    }
    return *ended;
}

}  // namespace widgettest
