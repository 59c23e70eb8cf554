/*
 * Carries a picture request through a chain of asynchronous steps: menu, layer choice, frame list,
 * then background and overlay joined into one picture. While the loader lives, each step either
 * starts the next or calls handleCompletion, which frees the place's key and tells the listeners.
 * Answers from the map service are brought to the main queue before a request goes on. The service
 * client, the keys in flight and the menu bookkeeping each have their own mutex, and none of the
 * three is held while a caller's block runs. Callbacks hold the loader weakly, so it must be owned
 * by a shared_ptr before the first request.
 */
#include "Veltrano/shell/mappictures/WeatherMapTileLoader.h"

#include <algorithm>
#include <cmath>

#include "Veltrano/shell/interface/ForecastImages.h"
#include "Veltrano/shell/store/DataStore.h"
#include "Veltrano/shell/store/DataStoreNotifications.h"
#include "Veltrano/shell/store/SettingsKeys.h"
#include "VeltranoBaseFramework/data/location/LocationResult.h"
#include "VeltranoBaseFramework/maps/frames/MapFrameListKeys.h"
#include "VeltranoBaseFramework/maps/menu/BoundingRect.h"
#include "VeltranoBaseFramework/maps/menu/MapArea.h"
#include "VeltranoBaseFramework/maps/service/MapService.h"
#include "platform/foundation/DispatchGroup.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/OperationQueue.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/ImageRenderer.h"
#include "platform/ui/app/Application.h"
#include "platform/ui/view/Screen.h"

namespace app {

namespace {

// Used both for the public group list and for the layer choice, so a choice saved from that list
// is matched against the same set of groups.
constexpr std::int32_t kPictureGroupType = 1;
constexpr std::size_t kGroupsWithoutChoice = 3;
// Degrees of the square whose layers are candidates, and of the pictures by layer family.
constexpr double kChoiceSide = 4;
constexpr double kRadarSide = 4;
constexpr double kSatelliteSide = 16;
constexpr double kOtherSide = 8;
// Requests whose repeated menu answer is still awaited (a menu answers at most twice).
constexpr std::size_t kKeptAnsweredRequests = 16;

// Reads the settings afresh at each call, so a changed map host holds from the service's next
// question on. Without a store a default AppSettings answers.
AppSettings settings() {
    auto store = DataStore::current();
    return store ? store->context().settings : AppSettings{};
}

// Casting the address instead of the reference yields null for another kind of service, where a
// reference cast would throw std::bad_cast.
bool isMapService(const pf::Object& service) { return dynamic_cast<const vbase::MapService*>(&service); }

// On the main thread the work is done before this returns; from another thread it is queued and
// runs later. Code after a call must not rely on either order.
void onMain(std::function<void()> work) {
    if (pf::RunLoop::isMainThread()) return work();
    pf::DispatchQueue::main().async(std::move(work));
}

// The point on the west or south edge lies inside, on the east or north edge outside.
bool covers(const vbase::BoundingRect& rect, double longitude, double latitude) {
    // The two corners may come in either order: longitudes 10 and 5 give west 5 and east 10, so 5
    // is inside and 10 is not.
    const double west = std::min(rect.longitude1(), rect.longitude2());
    const double east = std::max(rect.longitude1(), rect.longitude2());
    const double south = std::min(rect.latitude1(), rect.latitude2());
    const double north = std::max(rect.latitude1(), rect.latitude2());
    return longitude >= west && longitude < east && latitude >= south && latitude < north;
}

// One matching rectangle is enough. A layer without an area or without a list of rectangles covers
// no place, and null entries are passed over.
bool areaCovers(const vbase::MapParameterDescriptor& layer, double longitude, double latitude) {
    const auto& area = layer.mapArea();
    if (!area || !area->boundingRects()) return false;
    return std::ranges::any_of(*area->boundingRects(),
                               [&](const auto& rect) { return rect && covers(*rect, longitude, latitude); });
}

// A missing value becomes NaN, since 0 would be a real coordinate. Loading turns such a place away
// with isfinite, and in covers a comparison with NaN is false, so it lies in no rectangle.
double coordinate(const std::optional<vbase::Number>& value) {
    return value ? static_cast<double>(value->floatValue()) : std::nan("");
}

// Keeps the saved order, which matters because the first group with a fitting layer wins. Entries
// that are not strings are dropped, and a missing list counts the same as an empty one.
std::vector<std::string> savedGroupIDs() {
    std::vector<std::string> ids;
    const auto saved = pf::UserDefaults::standardUserDefaults().arrayForKey(keys::kPremiumMapTileParameters);
    if (!saved) return ids;
    for (const pf::Value& entry : *saved) {
        if (const auto* text = entry.string()) ids.push_back(*text);
    }
    return ids;
}

// The upper limit itself still passes: 2048 is usable, while 2049, 0, NaN and infinity are not.
bool usableSide(double side) { return std::isfinite(side) && side > 0 && side <= WeatherMapTileLoader::kMaximumSide; }

}  // namespace

// A place's request from its start to its delivery.
struct WeatherMapTileLoader::Request {
    std::shared_ptr<const vbase::LocationResult> location;
    pf::Size size;
    // Worked out once at the start, so that handleCompletion frees exactly the key that was put
    // into loading_.
    std::string key;
    // May be empty, as the overload without a block passes nullptr; it is tested before each call.
    Completion completion;
};

// The static is built once even if several threads come first together. Its reference keeps the
// loader alive until the process ends, so the weak pointers in its callbacks stay valid.
std::shared_ptr<WeatherMapTileLoader> WeatherMapTileLoader::shared() {
    static const std::shared_ptr<WeatherMapTileLoader> loader = create();
    return loader;
}

// Ownership by a shared_ptr is what makes weak_from_this work. A loader built on the stack would
// get empty weak pointers, and its callbacks would do nothing.
std::shared_ptr<WeatherMapTileLoader> WeatherMapTileLoader::create() { return std::make_shared<WeatherMapTileLoader>(); }

WeatherMapTileLoader::WeatherMapTileLoader() : queue_(pf::OperationQueue::create("WeatherMapTileLoader")) {
    // One at a time, so two menu starts of this loader never overlap inside
    // startMapParameterMenuDownload.
    queue_->setMaxConcurrentOperationCount(1);
}

WeatherMapTileLoader::~WeatherMapTileLoader() = default;

// One client per caches folder: the map service's shared state belongs to the folder, so a
// new sandbox (a test's) gets a client of its own.
std::shared_ptr<vbase::MapService> WeatherMapTileLoader::mapService() {
    const std::lock_guard lock(serviceMutex_);
    // The state is compared by address: the client is reused as long as shared() returns the very
    // object it was built with. Whoever still holds a replaced client keeps it alive through the
    // returned shared_ptr.
    if (!mapService_ || &mapService_->sharedState() != vbase::MapServiceState::shared().get()) {
        mapService_ = std::make_shared<vbase::MapService>();
        // Handed over weakly because this loader owns the service; a strong pointer back would
        // form a cycle that keeps both alive.
        mapService_->setServiceDelegate(std::weak_ptr<vbase::MapServiceDelegate>(weak_from_this()));
    }
    return mapService_;
}

int WeatherMapTileLoader::requests() const {
    const std::lock_guard lock(loadingMutex_);
    return requests_;
}

// A uid of 42 gives "{42}". A null place, a place without a uid and one with uid 0 all share
// "{0}", so only one of them can be in flight at a time.
std::string WeatherMapTileLoader::keyForLocation(const vbase::LocationResult* location) {
    const auto uid = location ? location->uid() : std::nullopt;
    return pf::format("{%d}", uid ? uid->intValue() : 0);
}

bool WeatherMapTileLoader::isLoading(const std::string& key) const {
    const std::lock_guard lock(loadingMutex_);
    return loading_.contains(key);
}

bool WeatherMapTileLoader::idle() const {
    const std::lock_guard lock(loadingMutex_);
    return loading_.empty();
}

int WeatherMapTileLoader::menuRequests() const {
    const std::lock_guard lock(menuMutex_);
    return menuRequests_;
}

// ---- Requests -----------------------------------------------------------------------------

void WeatherMapTileLoader::loadMapTileForLocation(std::shared_ptr<const vbase::LocationResult> location, pf::Size size) {
    // Goes through the virtual overload, so a subclass that overrides that one sees these requests
    // too.
    loadMapTileForLocation(std::move(location), size, nullptr);
}

void WeatherMapTileLoader::loadMapTileForLocation(std::shared_ptr<const vbase::LocationResult> location, pf::Size size,
                                                  Completion completion) {
    if (!location) {
        // Answered at once on the calling thread; no key is taken, nothing is counted and no
        // notice is posted.
        if (completion) completion(std::nullopt);
        return;
    }
    // The place is copied, not moved, because the key and the coordinate checks below still read
    // it.
    auto request = std::make_shared<Request>(Request{location, size, keyForLocation(location.get()), std::move(completion)});
    bool duplicate = false;
    {
        const std::lock_guard lock(loadingMutex_);
        // Testing and inserting are one step under the lock, so of two threads asking for the same
        // place just one gets true and starts the work.
        duplicate = !loading_.insert(request->key).second;
        if (!duplicate) ++requests_;
    }
    // The block runs after the lock is let go: it may ask this loader again.
    if (duplicate) {
        if (request->completion) request->completion(std::nullopt);
        return;
    }
    // A picture that cannot be composed needs no menu.
    if (!usableSide(size.width) || !usableSide(size.height) || !std::isfinite(coordinate(location->latitude())) ||
        !std::isfinite(coordinate(location->longitude()))) {
        // The key is already in loading_, so even this early end must go through handleCompletion.
        // A plain return would make each later request for the place a duplicate.
        return handleCompletion(request, std::nullopt);
    }
    std::weak_ptr<WeatherMapTileLoader> weak = weak_from_this();
    // As a repeating waiter, a request may pass through continueWithMenu twice, once for the
    // stored menu and once for the download. Its block and its notice then come twice, so a
    // completion must bear more than one call. If the loader is gone when the menu comes, the
    // block is not called.
    askForMenu([weak, request](const std::optional<pf::Array>& menu) {
                   if (auto self = weak.lock()) self->continueWithMenu(request, menu);
               },
               [weak, request] {
                   if (auto self = weak.lock()) self->handleCompletion(request, std::nullopt);
               },
               true);
}

void WeatherMapTileLoader::loadAvailableParametersWithCompletionHandler(std::function<void(Groups groups)> completion) {
    auto answer = [completion](const std::optional<pf::Array>& menu) {
        if (!completion) return;
        // An empty list stands for a failed menu and for a timeout alike, so the caller cannot
        // tell these from a menu without matching groups.
        completion(menu ? vbase::MapMenuUtilities::filterParameterList(*menu, kPictureGroupType) : Groups{});
    };
    // Like a picture request, it hears each answer: an older stored menu, then the download.
    askForMenu(answer, [answer] { answer(std::nullopt); }, true);
}

// ---- The shared menu answer ---------------------------------------------------------------

// The map service drops a menu request made while this client still starts another, so waiting
// places do not each ask: one request is open at a time, and any answer serves every waiter.
void WeatherMapTileLoader::askForMenu(MenuAnswer answer, std::function<void()> timedOut, bool repeats) {
    std::uint64_t waiter = 0;
    std::optional<std::uint64_t> start;
    {
        const std::lock_guard lock(menuMutex_);
        // Waiters and requests draw from one counter that starts at 1, which leaves 0 free to mean
        // that no request is open. The first call becomes waiter 1 and opens request 2; a second
        // call made meanwhile becomes waiter 3 and opens nothing.
        waiter = ++nextID_;
        waiting_.push_back({waiter, std::move(answer), std::move(timedOut), repeats});
        if (openRequest_ == 0) {
            ++menuRequests_;
            openRequest_ = ++nextID_;
            start = openRequest_;
        }
    }
    std::weak_ptr<WeatherMapTileLoader> weak = weak_from_this();
    // The time runs per waiter, not per request: a place that joins 50 seconds after the first
    // still has its own full 60. The timer is not cancelled by an answer; it then finds its waiter
    // gone and does nothing.
    pf::DispatchQueue::main().after(kMenuWait, [weak, waiter] {
        if (auto self = weak.lock()) self->menuWaitEnded(waiter);
    });
    // Started after the waiter is in the list, so even a very quick answer finds it, and after the
    // lock is released, so the start cannot block on menuMutex_.
    if (start) startMenuRequest(*start);
}

void WeatherMapTileLoader::startMenuRequest(std::uint64_t request) {
    std::weak_ptr<WeatherMapTileLoader> weak = weak_from_this();
    // The operation ends once the request is made: the queue orders only the starts.
    queue_->addOperation([weak, request] {
        // Locked again when the operation runs, since the loader may have gone while it was
        // queued; then no request is made.
        auto self = weak.lock();
        if (!self) return;
        self->mapService()->startMapParameterMenuDownload([weak, request](std::optional<pf::Array> menu) {
            // Moves the answer to the main queue whatever thread the service calls on, so the
            // waiters' blocks and continueWithMenu run there.
            pf::DispatchQueue::main().async([weak, request, menu = std::move(menu)] {
                if (auto self = weak.lock()) self->menuArrived(request, menu);
            });
        });
    });
}

void WeatherMapTileLoader::menuArrived(std::uint64_t request, const std::optional<pf::Array>& menu) {
    std::vector<MenuWaiter> told;
    {
        const std::lock_guard lock(menuMutex_);
        // A request answered before (an older stored menu, then the download) tells its first
        // listeners once more.
        const auto found = answered_.find(request);
        const bool repeated = found != answered_.end();
        if (repeated) {
            // The earlier listeners go in front, ahead of the places that have joined since. The
            // entry is taken out because its second answer is now being used.
            told = std::move(found->second);
            answered_.erase(found);
        }
        // On a first answer, repeating waiters are copied here before they are moved into told.
        // Say request 2 brings the stored menu to waiters 1 and 3, which are kept under 2. A new
        // place becomes waiter 4 and opens request 5. The download for request 2 then tells 1, 3
        // and also 4, because any answer empties waiting_.
        std::vector<MenuWaiter> heard;
        for (MenuWaiter& waiter : waiting_) {
            if (waiter.repeats && !repeated) heard.push_back(waiter);
            told.push_back(std::move(waiter));
        }
        waiting_.clear();
        // Ids only grow, so the first map entry belongs to the oldest request, and a 17th entry
        // pushes that one out.
        if (!repeated) answered_[request] = std::move(heard);
        while (answered_.size() > kKeptAnsweredRequests) answered_.erase(answered_.begin());
        // Only the open request may close itself. A late answer to one already given up must not
        // hide that a newer one is still under way.
        if (openRequest_ == request) openRequest_ = 0;
    }
    // Told without the lock: a block may ask the loader again and reach askForMenu, which takes
    // the same non-recursive mutex and would deadlock.
    for (const MenuWaiter& waiter : told) waiter.answer(menu);
}

void WeatherMapTileLoader::menuWaitEnded(std::uint64_t waiter) {
    std::function<void()> timedOut;
    {
        const std::lock_guard lock(menuMutex_);
        const auto found = std::ranges::find(waiting_, waiter, &MenuWaiter::id);
        // The usual case: the menu came in time and the waiter has already been served.
        if (found == waiting_.end()) return;
        // Taken out before the entry is erased, so it can run below without the lock and may
        // itself ask again.
        timedOut = std::move(found->timedOut);
        waiting_.erase(found);
        // The open request is taken as lost: the next place asks anew.
        openRequest_ = 0;
    }
    if (timedOut) timedOut();
}

// ---- After the menu -----------------------------------------------------------------------

void WeatherMapTileLoader::continueWithMenu(const std::shared_ptr<Request>& request, const std::optional<pf::Array>& menu) {
    if (!menu) return handleCompletion(request, std::nullopt);
    const vbase::MapLayers candidates = filterDescriptors(*menu, *request->location);
    // Only the first candidate is drawn, and its id is needed to ask for the frames. If it has
    // none the request ends here, even when other candidates follow.
    if (candidates.empty() || !candidates.front()->paramID()) return handleCompletion(request, std::nullopt);
    const auto layer = candidates.front();
    std::weak_ptr<WeatherMapTileLoader> weak = weak_from_this();
    // An exception let through would skip handleCompletion and leave the key in loading_, so the
    // place could not be loaded again.
    try {
        mapService()->startMapParameterProductionFeedDownload(
            *layer->paramID(), [weak, request, layer](std::optional<pf::Array> frames, pf::Error) {
                pf::DispatchQueue::main().async([weak, request, layer, frames = std::move(frames)] {
                    if (auto self = weak.lock()) self->continueWithFrames(request, layer, frames);
                });
            });
    } catch (const std::exception&) {
        // The layer's list is being downloaded for another caller.
        handleCompletion(request, std::nullopt);
    }
}

void WeatherMapTileLoader::continueWithFrames(const std::shared_ptr<Request>& request,
                                              const std::shared_ptr<vbase::MapParameterDescriptor>& layer,
                                              const std::optional<pf::Array>& frames) {
    if (!frames || frames->empty()) return handleCompletion(request, std::nullopt);
    const pf::Value* frame = chosenFrame(*layer, *frames, pf::Environment::current().clock().now());
    // The frame points into the list, so its date is copied out while the list is still alive. A
    // frame without a date leaves dtg empty, and compose then delivers a transparent picture, not
    // the placeholder that an empty list gets.
    const auto dtg = frame ? (*frame)[vbase::MapDTGKey].dateValue() : std::nullopt;
    compose(request, layer, dtg);
}

void WeatherMapTileLoader::compose(const std::shared_ptr<Request>& request,
                                   const std::shared_ptr<vbase::MapParameterDescriptor>& layer,
                                   std::optional<pf::Date> dtg) {
    // Read once, so the images asked from the service and the final rendering share one pixel
    // scale.
    const double scale = pf::ui::Screen::mainScreen().scale();
    // Joins whatever images came and hands on the result. Both the early end without a date and
    // the group's notification use it, so the key is freed on either way.
    auto finish = [weak = weak_from_this(), request, layer, dtg, scale](const std::shared_ptr<pf::Image>& background,
                                                                       const std::shared_ptr<pf::Image>& overlay) {
        auto self = weak.lock();
        if (!self) return;
        auto picture = combineBackgroundImage(background, overlay, request->size, scale);
        if (!picture) return self->handleCompletion(request, std::nullopt);
        self->handleCompletion(request, MapParameterImage{std::move(picture), layer, dtg});
    };
    if (!dtg) return finish(nullptr, nullptr);

    const double latitude = coordinate(request->location->latitude());
    const double longitude = coordinate(request->location->longitude());
    const vbase::MapRect region = regionForLayer(*layer, latitude, longitude);
    const vbase::MapSize size{request->size.width, request->size.height};
    // Both answers are kept here and read only once the group is empty, on the main queue.
    struct Answers {
        std::mutex mutex;
        std::shared_ptr<pf::Image> background;
        std::shared_ptr<pf::Image> overlay;
    };
    // Owned jointly by the image callbacks and the notify block, because compose has long returned
    // when they run.
    auto answers = std::make_shared<Answers>();
    auto group = std::make_shared<pf::DispatchGroup>();
    const auto service = mapService();
    // A layer not marked transparent gets no background request; the overlay is then drawn alone.
    if (vbase::boolValue(layer->transparent())) {
        // Each enter comes before its service call, so an answer cannot leave the group first, and
        // notify is registered after both, so it cannot fire between them. The group relies on one
        // leave per enter: an answer that never came would hold the place's key, and a second one
        // would unbalance the count.
        group->enter();
        service->backgroundImageForParameter(layer, region, size, scale, [answers, group](std::shared_ptr<pf::Image> picture, pf::Error) {
            {
                const std::lock_guard lock(answers->mutex);
                // The error is not looked at. A null picture is simply left out when drawing, so
                // an overlay without its background is still delivered.
                answers->background = std::move(picture);
            }
            // Leaves after the inner lock has ended, so the notify block does not have to wait for
            // the same mutex.
            group->leave();
        });
    }
    group->enter();
    // The marked point takes longitude first, whereas regionForLayer takes latitude first.
    service->overlayImageForParameter(layer, *dtg, region, size, scale, {vbase::MapPoint{longitude, latitude}},
                                     [answers, group](std::shared_ptr<pf::Image> picture, pf::Error) {
                                         {
                                             const std::lock_guard lock(answers->mutex);
                                             answers->overlay = std::move(picture);
                                         }
                                         group->leave();
                                     });
    group->notify(pf::DispatchQueue::main(), [answers, group, finish] {
        const std::lock_guard lock(answers->mutex);
        finish(answers->background, answers->overlay);
    });
}

// The single way out once a key is taken. A result without an image gets the placeholder, and a
// request that ended early also has no layer or date in its record, which is how a listener can
// tell it from a real map.
void WeatherMapTileLoader::handleCompletion(const std::shared_ptr<Request>& request, std::optional<MapParameterImage> image) {
    MapParameterImage record = image ? std::move(*image) : MapParameterImage{};
    if (!record.image) record.image = ForecastImages::named(kPlaceholderImageName);
    onMain([weak = weak_from_this(), request, record = std::move(record)] {
        auto self = weak.lock();
        if (self) {
            const std::lock_guard lock(self->loadingMutex_);
            // The key is freed before the block and the notice, so either may ask for the same
            // place again without being turned away as a duplicate.
            self->loading_.erase(request->key);
        }
        // Here the block gets a record even on failure; nullopt is kept for a missing place or a
        // duplicate. It is called even if the loader has gone, in which case the notice below
        // carries a null sender.
        if (request->completion) request->completion(record);
        pf::NotificationCenter::defaultCenter().post(
            WeatherMapTileLoaderNotification, self.get(),
            {{WeatherMapTileLoaderLocationKey, std::const_pointer_cast<vbase::LocationResult>(request->location)},
             {WeatherMapTileLoaderMapImageKey, std::make_shared<MapParameterImageObject>(record)}});
    });
}

// ---- Layer choice -------------------------------------------------------------------------

vbase::MapLayers WeatherMapTileLoader::filterDescriptors(const pf::Array& menu, const vbase::LocationResult& location) const {
    const double latitude = coordinate(location.latitude());
    const double longitude = coordinate(location.longitude());
    if (latitude == 0 && longitude == 0) return {};
    // Starts at the north-west corner with a negative height, counted southwards. For longitude 10
    // and latitude 50 the corner is (8, 52), and the square reaches to longitude 12 and latitude
    // 48.
    const vbase::MapRect rect{{longitude - kChoiceSide / 2, latitude + kChoiceSide / 2}, kChoiceSide, -kChoiceSide};
    return paramsAvailableForLocation(location, menu, rect);
}

vbase::MapGroups WeatherMapTileLoader::getDefaultParameters(const vbase::MapGroups& groups, bool& onlyPreviewLayers) {
    onlyPreviewLayers = false;
    const std::vector<std::string> saved = savedGroupIDs();
    if (saved.empty()) {
        // The minimum keeps the range inside a short menu: with two groups both are returned.
        return vbase::MapGroups(groups.begin(), groups.begin() + static_cast<std::ptrdiff_t>(std::min(groups.size(), kGroupsWithoutChoice)));
    }
    vbase::MapGroups chosen;
    // Walks the saved ids, not the menu, so the saved order decides. With 7 and 3 saved and a menu
    // of 3, 5, 7 the result is 7, 3; ids missing from the menu are dropped.
    for (const std::string& id : saved) {
        const auto found = std::ranges::find_if(groups, [&](const auto& group) { return group->groupID() == id; });
        if (found != groups.end()) chosen.push_back(*found);
    }
    if (!chosen.empty()) return chosen;
    onlyPreviewLayers = true;
    return groups;
}

vbase::MapLayers WeatherMapTileLoader::paramsAvailableForLocation(const vbase::LocationResult& location,
                                                                  const pf::Array& menu, const vbase::MapRect& rect) const {
    const vbase::MapGroups all = vbase::MapMenuUtilities::filterParameterList(menu, kPictureGroupType);
    if (all.empty()) return {};
    bool onlyPreviewLayers = false;
    const vbase::MapGroups groups = getDefaultParameters(all, onlyPreviewLayers);
    const double latitude = coordinate(location.latitude());
    const double longitude = coordinate(location.longitude());
    const auto country = location.country();
    // Codes are compared as text, so the number is turned into a string once. The test of country
    // below keeps a place without one from matching a code.
    const std::string countryCode = country ? std::to_string(country->integerValue()) : std::string();
    for (const auto& group : groups) {
        if (!group->items()) continue;
        vbase::MapLayers candidates;
        for (const auto& layer : vbase::MapMenuUtilities::ungroupParameterList(*group->items())) {
            // The menu's objects are shared: every holder sees the group's name from now on.
            layer->setName(group->name());
            if (onlyPreviewLayers && !layer->preview()) continue;
            // A country list replaces the area test: a layer whose list lacks the place's country
            // is skipped even if its rectangles cover the place.
            if (const auto& codes = layer->countryCodes()) {
                if (country && std::ranges::find(*codes, countryCode) != codes->end()) {
                    candidates.push_back(layer);
                    // A country match ends the search in this group, but layers found earlier stay
                    // ahead of it. If A covers the place by area and B matches by country, the
                    // candidates are A, B, and a following C is neither looked at nor renamed.
                    break;
                }
                continue;
            }
            if (areaCovers(*layer, longitude, latitude)) candidates.push_back(layer);
        }
        vbase::MapLayers remaining = vbase::MapMenuUtilities::filterDoubleParamsFromArray(candidates, rect);
        // Tested after the filter, so a group whose candidates were all dropped gives way to the
        // next one.
        if (!remaining.empty()) return remaining;
    }
    return {};
}

// ---- Frames, regions and composition ------------------------------------------------------

vbase::MapRect WeatherMapTileLoader::regionForLayer(const vbase::MapParameterDescriptor& layer, double latitude,
                                                    double longitude) {
    const std::string id = layer.paramID().value_or("");
    // Only the start of the id counts, and in lower case.
    const double side = id.starts_with("rad") ? kRadarSide : id.starts_with("sat") ? kSatelliteSide : kOtherSide;
    // The origin is the north-west corner: a 16° side around longitude 10 and latitude 50 starts
    // at (2, 58).
    return {{longitude - side / 2, latitude + side / 2}, side, side};
}

// Returns a pointer into frames, so the list must outlive its use. The order is taken as given:
// the first later frame is the nearest one, and the last the newest, only if times ascend.
const pf::Value* WeatherMapTileLoader::chosenFrame(const vbase::MapParameterDescriptor& layer, const pf::Array& frames,
                                                   pf::Date now) {
    if (frames.empty()) return nullptr;
    if (layer.forecast()) {
        for (const pf::Value& frame : frames) {
            const auto time = frame[vbase::MapDTGKey].dateValue();
            // Strictly later, so a frame stamped exactly now is passed over, as is one without a
            // date. With frames at 10:00, 11:00 and 12:00, a time of 11:00 picks 12:00; at 12:30
            // none is later and the last, 12:00, is used.
            if (time && *time > now) return &frame;
        }
    }
    return &frames.back();
}

std::shared_ptr<const pf::Image> WeatherMapTileLoader::combineBackgroundImage(const std::shared_ptr<pf::Image>& background,
                                                                              const std::shared_ptr<pf::Image>& overlay,
                                                                              pf::Size size, double scale) {
    const pf::Rect whole{0, 0, size.width, size.height};
    auto picture = pf::ImageRenderer(size, scale).image([&](pf::GraphicsContext& context) {
        // Both images are fitted to the whole rectangle whatever their own size, so they line up
        // only because they were asked for with the same region.
        if (background) context.drawImageInRect(*background, whole);
        if (overlay) context.drawImageInRect(*overlay, whole);
    });
    if (!picture) return nullptr;
    return std::make_shared<const pf::Image>(std::move(*picture));
}

// ---- The map service client's questions ---------------------------------------------------

std::optional<std::string> WeatherMapTileLoader::serverForService(const pf::Object&) { return settings().mapHost; }
std::optional<std::string> WeatherMapTileLoader::serverForMenuOfService(const pf::Object&) { return settings().mapHost; }
std::optional<std::string> WeatherMapTileLoader::pathForService(const pf::Object&) { return std::string(); }

std::optional<std::string> WeatherMapTileLoader::versionForService(const pf::Object& service) {
    // The same delegate can be asked by different kinds of service, so the version depends on who
    // asks.
    return std::string(isMapService(service) ? kMapServiceVersion : kOtherServiceVersion);
}

std::optional<std::string> WeatherMapTileLoader::productIDForService(const pf::Object&) {
    return pf::Environment::current().mainBundleIdentifier();
}

std::optional<std::string> WeatherMapTileLoader::languageForService(const pf::Object&) {
    return pf::Environment::current().preferredLocalization();
}

std::optional<pf::Locale> WeatherMapTileLoader::localeForService(const pf::Object&) { return pf::Locale::current(); }

void WeatherMapTileLoader::downloadStartedForService(const pf::Object&) {
    // Goes through onMain because the application object belongs to the main thread.
    onMain([] { pf::ui::Application::shared().setNetworkActivityIndicatorVisible(true); });
}

void WeatherMapTileLoader::downloadCompleteForService(const pf::Object&) {
    onMain([] { pf::ui::Application::shared().setNetworkActivityIndicatorVisible(false); });
}

void WeatherMapTileLoader::didFailLoadForImageDescriptor(const pf::Object&,
                                                         const std::shared_ptr<vbase::KEImageDescriptor>&) {
    onMain([] { pf::ui::Application::shared().setNetworkActivityIndicatorVisible(false); });
}

// Every result comes to the completion blocks.
void WeatherMapTileLoader::didFinishDownloadWithResult(const pf::Object&, const pf::Array&) {}

}  // namespace app
