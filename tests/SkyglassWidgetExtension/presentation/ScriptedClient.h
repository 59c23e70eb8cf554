/*
 * Replaces the network in reducer tests: client() hands out a NetworkClient whose effects do no
 * work but queue their observers, and the answer and fail methods later resolve the oldest one.
 * Requests and answers meet in one shared Calls object, so a test decides when and in which order
 * transfers finish. Searches and sun requests sit in separate queues that are matched by position,
 * so they must be removed in pairs.
 */
#pragma once

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "SkyglassWidgetExtension/data/network/NetworkClient.h"

namespace widgettest {

// A network client whose transfers wait until the test answers them, oldest first. Answers to
// a cancelled transfer are dropped by the effect, as a cancelled transfer's would be.
class ScriptedClient {
public:
    template <class Output>
    struct Call {
        // Kept so that the effect can be resolved long after it started. Token requests leave the
        // token and the range empty.
        typename pf::Effect<Output, widget::APIError>::Observer observer;
        std::string token;
        std::optional<widget::ClosedDateRange> range;
    };
    struct Calls {
        std::deque<Call<std::string>> tokens;
        std::deque<Call<widget::ForecastsResponse>> searches;
        std::deque<Call<std::vector<widget::SunPositionResponse>>> suns;
        // Counts requests ever started; unlike the queue's size, it does not drop when one is
        // answered.
        int tokenRequests = 0;
        int searchRequests = 0;
    };

    // The functions share ownership of the queues, so copies of the client record into the same
    // place. Counting happens inside the closure given to create, not when the function is called.
    // The empty cancel handler leaves a cancelled transfer in its queue, so a test must still take
    // it out before it can reach a newer one.
    widget::NetworkClient client() const {
        widget::NetworkClient c;
        auto calls = calls_;
        c.token = [calls](widget::Identifier) {
            return widget::NetworkClient::TokenEffect::create([calls](auto observer) -> pf::Cancellable::Cancel {
                ++calls->tokenRequests;
                calls->tokens.push_back({observer, {}, {}});
                return {};
            });
        };
        c.forecasts = [calls](const widget::Location&, const widget::ClosedDateRange& range, const std::string& token) {
            return widget::NetworkClient::ForecastsEffect::create([calls, range, token](auto observer) -> pf::Cancellable::Cancel {
                ++calls->searchRequests;
                calls->searches.push_back({observer, token, range});
                return {};
            });
        };
        c.sunPosition = [calls](const widget::Location&, const widget::ClosedDateRange& range, const std::string& token) {
            return widget::NetworkClient::SunEffect::create([calls, range, token](auto observer) -> pf::Cancellable::Cancel {
                calls->suns.push_back({observer, token, range});
                return {};
            });
        };
        return c;
    }

    // For tests that inspect or drop waiting transfers; whoever pops a search must pop its sun
    // request too.
    Calls& calls() { return *calls_; }

    void answerToken(const std::string& token) { take(calls_->tokens).observer.resolve(pf::Result<std::string, widget::APIError>::success(token)); }
    void failToken() { take(calls_->tokens).observer.fail(widget::APIError::unauthorized()); }
    // Answers the oldest search and its sun request.
    void answerSearch(widget::ForecastsResponse forecast, std::vector<widget::SunPositionResponse> sun) {
        take(calls_->searches).observer.resolve(pf::Result<widget::ForecastsResponse, widget::APIError>::success(std::move(forecast)));
        take(calls_->suns).observer.resolve(
            pf::Result<std::vector<widget::SunPositionResponse>, widget::APIError>::success(std::move(sun)));
    }
    // The sun request is removed without an answer, which keeps the two queues aligned for the
    // next search.
    void failSearch() {
        take(calls_->searches).observer.fail(widget::APIError::missingData());
        take(calls_->suns);
    }

private:
    template <class T>
    static T take(std::deque<T>& queue) {
        // A test that answers more than was requested stops with a message instead of reading an
        // empty queue.
        if (queue.empty()) throw std::logic_error("no transfer waits for an answer");
        T front = std::move(queue.front());
        // Removed before the caller resolves it, so a request started by that answer joins a queue
        // that no longer holds this one.
        queue.pop_front();
        return front;
    }

    std::shared_ptr<Calls> calls_ = std::make_shared<Calls>();
};

}  // namespace widgettest
