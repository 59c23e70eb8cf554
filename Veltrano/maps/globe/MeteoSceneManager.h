#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Veltrano/maps/globe/MeteoScene.h"
#include "VeltranoBaseFramework/maps/geometry/MapRect.h"
#include "platform/foundation/Value.h"

namespace app {

// The stored list of scenes (user default "MeteoSceneManagerScenes", a keyed archive of the
// array) and a smooth move between view rectangles: the speed follows a target falling from 3.0
// to 0 as the progress grows; with a middle station the progress is eased (quintic) and each
// half runs at 0.3 of the speed. Longitudes take the shorter way round the globe. Main thread only.
class MeteoSceneManager {
public:
    static constexpr const char* kScenesKey = "MeteoSceneManagerScenes";
    static constexpr double kSpeedMax = 3.0;
    static constexpr double kSpeedFactor = 1.0;
    // Single precision, as the stored factor has it.
    static constexpr double kIntermediateSpeedFactor = static_cast<double>(0.3f);

    // The rectangle that stands for "no middle station".
    static vbase::MapRect nullRect();
    static bool isNullRect(const vbase::MapRect& rect);

    // Loads the stored scenes; an unreadable value gives an empty list (and a log line).
    MeteoSceneManager();

    std::vector<std::shared_ptr<MeteoScene>>& scenes() { return scenes_; }
    const std::vector<std::shared_ptr<MeteoScene>>& scenes() const { return scenes_; }
    void setScenes(std::vector<std::shared_ptr<MeteoScene>> scenes) { scenes_ = std::move(scenes); }

    // Appends a scene and stores the list.
    void createSceneAtViewRect(const vbase::MapRect& viewRect, std::optional<std::string> title, std::int32_t dataType,
                               std::shared_ptr<const pf::Image> image);
    void save() const;
    // The scenes of an archive; none when it is no readable archive of scenes.
    static std::optional<std::vector<std::shared_ptr<MeteoScene>>> scenesFromArchive(const pf::Data& archive);

    void startSmoothViewTransitionFromViewRect(const vbase::MapRect& source, const vbase::MapRect& destination);
    void startSmoothViewTransitionFromViewRect(const vbase::MapRect& source, const vbase::MapRect& destination,
                                               const vbase::MapRect& intermediate);
    // Advances by `dt` seconds and answers the rectangle to show; a step that is not positive
    // and finite moves nothing.
    vbase::MapRect getUpdatedViewRect(float dt, double* progress = nullptr);

    // From a to b by u, x the shorter way round the globe.
    static vbase::MapRect interpolate(const vbase::MapRect& a, const vbase::MapRect& b, double u);
    // 6t⁵ − 15t⁴ + 10t³ in single precision.
    static float eased(float t);

    double progress() const { return animViewRectProgress_; }
    double speed() const { return animViewRectSpeed_; }
    double speedFactor() const { return animViewRectSpeedFactor_; }

private:
    std::vector<std::shared_ptr<MeteoScene>> scenes_;
    vbase::MapRect animViewRectSrc_;
    vbase::MapRect animViewRectIntermediate_ = nullRect();
    vbase::MapRect animViewRectDst_;
    double animViewRectProgress_ = 0;
    double animViewRectSpeed_ = 0;
    double animViewRectSpeedFactor_ = kSpeedFactor;
    double animViewRectSpeedMax_ = kSpeedMax;
    // The largest eased progress of this transition so far.
    float animViewRectEased_ = 0;
};

}  // namespace app
