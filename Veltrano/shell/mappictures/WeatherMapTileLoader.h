#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "Veltrano/shell/mappictures/MapParameterImage.h"
#include "Veltrano/shell/settings/MapPreviewParameterLoader.h"
#include "VeltranoBaseFramework/data/protocols/MapServiceDelegate.h"
#include "VeltranoBaseFramework/maps/geometry/MapRect.h"
#include "VeltranoBaseFramework/maps/menu/MapMenuUtilities.h"
#include "platform/foundation/Value.h"
#include "platform/graphics/Size.h"

namespace pf {
class OperationQueue;
}
namespace vbase {
class LocationResult;
class MapService;
}  // namespace vbase

namespace app {

// Composes small map pictures around a place for the screens outside the maps tab (the weather
// page's observation rows, the observation screen, the watch): it picks a layer for the place,
// takes that layer's current frame, draws it over the background map with the place marked and
// hands over a MapParameterImage, by block and always by "WeatherMapTileLoaderNotification".
//
// Requests are kept apart by the place's `uid`: while one is in flight, another for the same
// place is a duplicate (its block answered at once, on the calling thread, with nothing). Places
// waiting for the map menu share one menu answer; a place that hears none within a minute gets
// the placeholder and its key is freed. Requests may come from any thread; everything after the
// menu runs on the main thread.
class WeatherMapTileLoader : public vbase::MapServiceDelegate,
                             public MapPreviewParameterLoader,
                             public std::enable_shared_from_this<WeatherMapTileLoader> {
public:
    using Completion = std::function<void(std::optional<MapParameterImage> image)>;
    using MenuAnswer = std::function<void(const std::optional<pf::Array>& menu)>;

    static constexpr const char* kPlaceholderImageName = "invalid_overview_map";
    static constexpr const char* kMapServiceVersion = "3.0";
    static constexpr const char* kOtherServiceVersion = "1.0";
    // Seconds a place waits for the map menu before it gets the placeholder.
    static constexpr double kMenuWait = 60;
    // The largest side in points a picture is composed for.
    static constexpr double kMaximumSide = 2048;

    // The process's loader, made on first use.
    static std::shared_ptr<WeatherMapTileLoader> shared();
    static WeatherMapTileLoader& sharedInstance() { return *shared(); }
    // A loader of its own (tests, benchmarks); the process uses `shared`.
    static std::shared_ptr<WeatherMapTileLoader> create();

    WeatherMapTileLoader();
    ~WeatherMapTileLoader() override;
    WeatherMapTileLoader(const WeatherMapTileLoader&) = delete;
    WeatherMapTileLoader& operator=(const WeatherMapTileLoader&) = delete;

    // "{uid}", the uid's integer value; "{0}" for a place without one.
    static std::string keyForLocation(const vbase::LocationResult* location);

    // The result comes only by notification.
    void loadMapTileForLocation(std::shared_ptr<const vbase::LocationResult> location, pf::Size size);
    // The block gets the picture on the main thread (and the notice is posted too); a duplicate's
    // block gets nothing at once on the calling thread, and no notice follows.
    virtual void loadMapTileForLocation(std::shared_ptr<const vbase::LocationResult> location, pf::Size size,
                                        Completion completion);
    // The menu's groups of type 1 on the main thread; none without a menu.
    void loadAvailableParametersWithCompletionHandler(std::function<void(Groups groups)> completion) override;

    // ---- The layer choice and composition, as the requests run them ----
    // No layer for a place at exactly (0, 0); else the choice for the 4° square around it.
    vbase::MapLayers filterDescriptors(const pf::Array& menu, const vbase::LocationResult& location) const;
    // The first group (saved choice, else the first three type-1 groups) that has layers covering
    // the place decides; every layer reached is named after its group.
    vbase::MapLayers paramsAvailableForLocation(const vbase::LocationResult& location, const pf::Array& menu,
                                                const vbase::MapRect& rect) const;
    // The saved choice when it names groups of the menu; else the first three, or, when the
    // saved ids are all unknown, every group with only preview layers eligible.
    static vbase::MapGroups getDefaultParameters(const vbase::MapGroups& groups, bool& onlyPreviewLayers);
    // The picture's region: 4° for radar, 16° for satellite, 8° otherwise, centred on the place.
    static vbase::MapRect regionForLayer(const vbase::MapParameterDescriptor& layer, double latitude, double longitude);
    // A forecast layer's first frame after `now` (its last when none is); else the newest frame.
    static const pf::Value* chosenFrame(const vbase::MapParameterDescriptor& layer, const pf::Array& frames, pf::Date now);
    // Background, then overlay, over the whole picture; a transparent picture when neither
    // came; none for an empty size.
    static std::shared_ptr<const pf::Image> combineBackgroundImage(const std::shared_ptr<pf::Image>& background,
                                                                   const std::shared_ptr<pf::Image>& overlay,
                                                                   pf::Size size, double scale);

    // True while a request for `key` is in flight; idle while none is.
    bool isLoading(const std::string& key) const;
    bool idle() const;
    // Requests started so far (duplicates not counted), and menu requests made.
    int requests() const;
    int menuRequests() const;
    // The loader's own client of the map service (made on first use, this loader its delegate).
    std::shared_ptr<vbase::MapService> mapService();

    // ---- The map service client's questions ----
    std::optional<std::string> serverForService(const pf::Object& service) override;
    std::optional<std::string> serverForMenuOfService(const pf::Object& service) override;
    std::optional<std::string> pathForService(const pf::Object& service) override;
    std::optional<std::string> versionForService(const pf::Object& service) override;
    std::optional<std::string> productIDForService(const pf::Object& service) override;
    std::optional<std::string> languageForService(const pf::Object& service) override;
    std::optional<pf::Locale> localeForService(const pf::Object& service) override;
    void downloadStartedForService(const pf::Object& service) override;
    void downloadCompleteForService(const pf::Object& service) override;
    // A tile that failed is told only this, never its download's end: it ends the indicator too.
    void didFailLoadForImageDescriptor(const pf::Object& service,
                                       const std::shared_ptr<vbase::KEImageDescriptor>& request) override;
    void didFinishDownloadWithResult(const pf::Object& service, const pf::Array& groups) override;

private:
    struct Request;
    struct MenuWaiter {
        std::uint64_t id = 0;
        MenuAnswer answer;
        std::function<void()> timedOut;
        // A menu answered twice reaches the waiter twice.
        bool repeats = false;
    };

    // Hands `answer` the next menu answer; `timedOut` runs instead when none comes in time.
    void askForMenu(MenuAnswer answer, std::function<void()> timedOut, bool repeats);
    void startMenuRequest(std::uint64_t request);
    void menuArrived(std::uint64_t request, const std::optional<pf::Array>& menu);
    void menuWaitEnded(std::uint64_t waiter);

    void continueWithMenu(const std::shared_ptr<Request>& request, const std::optional<pf::Array>& menu);
    void continueWithFrames(const std::shared_ptr<Request>& request,
                            const std::shared_ptr<vbase::MapParameterDescriptor>& layer,
                            const std::optional<pf::Array>& frames);
    void compose(const std::shared_ptr<Request>& request, const std::shared_ptr<vbase::MapParameterDescriptor>& layer,
                 std::optional<pf::Date> dtg);
    void handleCompletion(const std::shared_ptr<Request>& request, std::optional<MapParameterImage> image);

    std::shared_ptr<pf::OperationQueue> queue_;
    std::mutex serviceMutex_;
    std::shared_ptr<vbase::MapService> mapService_;

    mutable std::mutex loadingMutex_;
    std::set<std::string> loading_;
    int requests_ = 0;

    // Main thread or under menuMutex_: who waits for the menu, and who heard which request.
    mutable std::mutex menuMutex_;
    std::vector<MenuWaiter> waiting_;
    std::map<std::uint64_t, std::vector<MenuWaiter>> answered_;
    // The menu request asked and not yet answered; 0 when none is.
    std::uint64_t openRequest_ = 0;
    std::uint64_t nextID_ = 0;
    int menuRequests_ = 0;
};

}  // namespace app
