#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "SkyglassWidgetExtension/presentation/provider/Entry.h"
#include "SkyglassWidgetExtension/presentation/state/WidgetReducer.h"
#include "platform/location/Geocoder.h"
#include "platform/reactive/ViewStore.h"
#include "platform/widgetui/Timeline.h"
#include "platform/widgetui/TimelineProviderContext.h"

namespace widget {

using WidgetStore = pf::Store<WidgetState, WidgetAction, WidgetEnvironment>;
using WidgetViewStore = pf::ViewStore<WidgetState, WidgetAction, WidgetEnvironment>;

// Answers the host's placeholder, snapshot and timeline requests of one widget from its store.
class Provider {
public:
    using Completion = std::function<void(pf::Timeline<Entry>)>;
    // Reverse geocoding, answered on the main queue; the platform geocoder unless a host or a
    // test sets another.
    using ReverseGeocode = std::function<void(const pf::Location&, pf::Geocoder::Completion)>;

    explicit Provider(WidgetViewStore viewStore, ReverseGeocode geocode = platformGeocoder());

    static ReverseGeocode platformGeocoder();
    // A store of the initial root state on the live client and the main queue.
    static std::shared_ptr<WidgetStore> makeStore(const NetworkClient& client);

    const WidgetViewStore& viewStore() const { return viewStore_; }

    Entry placeholder(const pf::TimelineProviderContext& context) const;
    void getSnapshot(const SearchLocationIntent& configuration, const pf::TimelineProviderContext& context,
                     const std::function<void(Entry)>& completion) const;
    // Returns at once; answers on the main queue with every entry of the request so far, each
    // time the store's widget data changes, until the next request. A request the next one
    // finds still unanswered keeps waiting and answers once, with the first data it sees.
    void getTimeline(const SearchLocationIntent& configuration, const pf::TimelineProviderContext& context,
                     Completion completion);

private:
    struct Request;
    static void answer(const std::shared_ptr<Request>& request, const pf::Location& place, std::string city);

    WidgetViewStore viewStore_;
    ReverseGeocode geocode_;
    // The latest request and the earlier ones still waiting for their answer.
    std::vector<std::shared_ptr<Request>> requests_;
};

}  // namespace widget
