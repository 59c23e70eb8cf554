#include "SkyglassWidgetExtension/presentation/provider/Provider.h"

#include "SkyglassWidgetExtension/data/dates/DateHelpers.h"
#include "SkyglassWidgetExtension/presentation/location/WidgetLocationManager.h"
#include "platform/foundation/DispatchQueue.h"

namespace widget {

namespace {

Entry sample(SearchLocationIntent configuration, std::string city) {
    return Entry{pf::Date::now(),
                 std::move(configuration),
                 std::move(city),
                 Now::placeholder(),
                 {Hourly::placeholder(), Hourly::placeholder1(), Hourly::placeholder3()},
                 {Daily::placeholder(), Daily::placeholder1(), Daily::placeholder2()}};
}

std::optional<pf::Location> deviceFix() {
    auto manager = WidgetLocationManager::create();
    return manager->locationManager() ? manager->locationManager()->location() : std::nullopt;
}

}  // namespace

// What one timeline request keeps between the geocoder's answer and the store's reports.
struct Provider::Request {
    WidgetViewStore viewStore;
    SearchLocationIntent configuration;
    Completion completion;
    std::vector<Entry> entries;
    pf::Cancellable observation;
    bool superseded = false;  // a later request came: this one answers at most once more
    bool ended = false;       // stopped without an answer (no place name)
};

std::string Entry::placeName() const {
    const auto placemark = configuration.location();
    if (placemark && placemark->name) return *placemark->name;
    if (selectedCity) return *selectedCity;
    return "Berlin";
}

Provider::Provider(WidgetViewStore viewStore, ReverseGeocode geocode)
    : viewStore_(std::move(viewStore)), geocode_(std::move(geocode)) {}

Provider::ReverseGeocode Provider::platformGeocoder() {
    return [](const pf::Location& location, pf::Geocoder::Completion completion) {
        pf::Geocoder().reverseGeocodeLocation(location, std::move(completion));
    };
}

std::shared_ptr<WidgetStore> Provider::makeStore(const NetworkClient& client) {
    return WidgetStore::create(WidgetState::initialValue(), widgetReducer(),
                               WidgetEnvironment{client, pf::AnyScheduler::main()});
}

Entry Provider::placeholder(const pf::TimelineProviderContext&) const { return sample({}, "Sydney"); }

void Provider::getSnapshot(const SearchLocationIntent& configuration, const pf::TimelineProviderContext&,
                           const std::function<void(Entry)>& completion) const {
    completion(sample(configuration, ""));
}

void Provider::getTimeline(const SearchLocationIntent& configuration, const pf::TimelineProviderContext&,
                           Completion completion) {
    // An earlier request that has answered ends its observation here; one still waiting keeps
    // it until its first answer, so no request goes unanswered because another followed it.
    std::erase_if(requests_, [](const std::shared_ptr<Request>& r) { return r->ended || !r->entries.empty(); });
    for (const auto& earlier : requests_) earlier->superseded = true;
    auto request = std::make_shared<Request>(Request{viewStore_, configuration, std::move(completion), {}, {}});
    std::weak_ptr<Request> weak = request;
    requests_.push_back(request);

    // A configured place needs no device lookup: its own locality names it, so a denied fix or
    // a failed lookup cannot leave that widget unanswered.
    if (const std::optional<pf::Placemark> configured = configuration.location()) {
        const pf::Placemark placemark = *configured;
        // Answered on the main queue, as a lookup would be, never before returning.
        pf::DispatchQueue::main().async([weak, placemark] {
            if (auto request = weak.lock()) answer(request, placemark.location, placemark.locality.value_or(""));
        });
        return;
    }
    // The place: the device's last fix, else the fixed position.
    const pf::Location place = deviceFix().value_or(
        pf::Location(pf::LocationCoordinate2D{WidgetState::kFallbackLatitude, WidgetState::kFallbackLongitude}));
    // The name: the locality of the device's own fix, read through a manager of its own.
    const std::optional<pf::Location> device = deviceFix();
    if (!device) {  // no place to name: the request stays unanswered
        request->ended = true;
        return;
    }
    geocode_(*device, [weak, place](std::vector<pf::Placemark> placemarks, pf::Error error) {
        auto request = weak.lock();
        if (!request) return;
        if (error || placemarks.empty() || !placemarks.front().locality) {
            request->ended = true;
            return;
        }
        answer(request, place, *placemarks.front().locality);
    });
}

void Provider::answer(const std::shared_ptr<Request>& request, const pf::Location& place, std::string city) {
    request->viewStore.send(WidgetAction::select(std::make_shared<const pf::Location>(place)));
    std::weak_ptr<Request> weak = request;
    request->observation = request->viewStore.publisher<WidgetData>(
        [](const WidgetState& state) { return state.widgetData; },
        [weak, city](const WidgetData& data) {
            auto request = weak.lock();
            if (!request || (request->superseded && !request->entries.empty())) return;
            const pf::Date date = DateHelpers::add(pf::Date::now(), DateComponents::minutes(1))
                                      .value_or(pf::Date::now().dateByAddingTimeInterval(60));
            request->entries.push_back(Entry{date, request->configuration, city, data.now, data.nextHours, data.daily});
            request->completion(pf::Timeline<Entry>{request->entries, pf::TimelineReloadPolicy::atEnd()});
        });
}

}  // namespace widget
