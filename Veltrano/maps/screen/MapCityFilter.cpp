#include "Veltrano/maps/screen/MapCityFilter.h"

#include <cstdint>
#include <mutex>
#include <optional>
#include <utility>

#include "platform/foundation/DispatchQueue.h"

namespace app {

// Shared by the filter, its worker turn and its main-queue block, so that either may outlive the
// filter. What a superseded request carried goes on whichever thread finds it superseded: the
// screen's callbacks hold it weakly.
struct MapCityFilter::State : std::enable_shared_from_this<State> {
    struct Request {
        std::uint64_t number;
        Find find;
        Deliver deliver;
    };
    struct Found {
        std::uint64_t number;
        Cities cities;
        Deliver deliver;
    };

    std::mutex mutex;
    // Everything below under `mutex`.
    std::uint64_t newest = 0;
    std::optional<Request> waiting;  // asked for, not yet taken by the worker
    std::optional<Found> found;      // found, not yet delivered
    bool searching = false;          // a worker turn is queued or running
    bool posted = false;             // a delivery block waits on the main queue
    bool closed = false;

    void request(Find find, Deliver deliver) {
        std::optional<Request> replaced;
        std::optional<Found> dropped;
        bool start = false;
        {
            std::lock_guard lock(mutex);
            replaced = std::exchange(waiting, Request{++newest, std::move(find), std::move(deliver)});
            dropped = std::exchange(found, std::nullopt);
            start = !std::exchange(searching, true);
        }
        if (start) pf::DispatchQueue::global().async([self = shared_from_this()] { self->search(); });
    }

    // On the worker: every request that waits, the newest last; one delivery block at a time.
    void search() {
        while (std::optional<Request> next = take()) {
            Cities cities = next->find();
            if (keep(*next, std::move(cities))) {
                pf::DispatchQueue::main().async([self = shared_from_this()] { self->deliver(); });
            }
        }
    }

    std::optional<Request> take() {
        std::lock_guard lock(mutex);
        if (closed || !waiting) {
            searching = false;
            return std::nullopt;
        }
        return std::exchange(waiting, std::nullopt);
    }

    // Keeps the list of the newest request; answers whether a delivery block must be posted.
    bool keep(Request& request, Cities cities) {
        std::optional<Found> replaced;
        std::lock_guard lock(mutex);
        if (closed || request.number != newest) return false;
        replaced = std::exchange(found, Found{request.number, std::move(cities), std::move(request.deliver)});
        return !std::exchange(posted, true);
    }

    void deliver() {
        std::optional<Found> ready;
        {
            std::lock_guard lock(mutex);
            posted = false;
            if (closed || !found || found->number != newest) return;
            ready = std::exchange(found, std::nullopt);
        }
        if (ready->deliver) ready->deliver(std::move(ready->cities));
    }

    void close() {
        std::optional<Request> left;
        std::optional<Found> undelivered;
        std::lock_guard lock(mutex);
        closed = true;
        left = std::exchange(waiting, std::nullopt);
        undelivered = std::exchange(found, std::nullopt);
    }
};

MapCityFilter::MapCityFilter() : state_(std::make_shared<State>()) {}

MapCityFilter::~MapCityFilter() { state_->close(); }

void MapCityFilter::request(Find find, Deliver deliver) {
    if (!find) return;
    state_->request(std::move(find), std::move(deliver));
}

}  // namespace app
