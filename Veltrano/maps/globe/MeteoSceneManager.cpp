/*
 * Keeps a list of map scenes in the user defaults and computes the steps of an animated move
 * between two map rectangles. The list is read once on construction and written back whole after a
 * scene is added. An animation is started with its rectangles, then getUpdatedViewRect is called
 * repeatedly with the elapsed time and returns the rectangle to show. List and animation share no
 * state.
 */
#include "Veltrano/maps/globe/MeteoSceneManager.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <span>

#include "platform/foundation/KeyedArchiver.h"
#include "platform/foundation/KeyedUnarchiver.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/UserDefaults.h"

namespace app {

// An infinite origin marks "no rectangle"; a zero rectangle would not do, as 0, 0 is a real place
// on the map.
vbase::MapRect MeteoSceneManager::nullRect() {
    constexpr double inf = std::numeric_limits<double>::infinity();
    return {{inf, inf}, 0, 0};
}

bool MeteoSceneManager::isNullRect(const vbase::MapRect& rect) {
    return std::isinf(rect.origin.x) || std::isinf(rect.origin.y);
}

MeteoSceneManager::MeteoSceneManager() {
    const pf::Value stored = pf::UserDefaults::standardUserDefaults().objectForKey(kScenesKey);
    const auto* bytes = stored.data();
    if (!bytes) return;
    if (auto scenes = scenesFromArchive(*bytes)) {
        scenes_ = std::move(*scenes);
        return;
    }
    pf::Log::write("scenes: the stored list cannot be read; it starts empty");
}

std::optional<std::vector<std::shared_ptr<MeteoScene>>> MeteoSceneManager::scenesFromArchive(const pf::Data& archive) {
    pf::Error error;
    const auto root = pf::KeyedUnarchiver::unarchivedObjectOfClasses(
        {pf::KeyedUnarchiver::allowedClass<MeteoScene>()}, std::span<const std::uint8_t>(archive.data(), archive.size()),
        &error);
    const auto* entries = root ? root->array() : nullptr;
    // A root that is not an array counts as unreadable, while an empty array is a valid empty
    // list.
    if (!entries) return std::nullopt;
    std::vector<std::shared_ptr<MeteoScene>> scenes;
    for (const pf::Value& entry : *entries) {
        auto scene = entry.objectAs<MeteoScene>();
        // One entry of another kind makes the whole list unreadable.
        if (!scene) return std::nullopt;
        scenes.push_back(std::move(scene));
    }
    return scenes;
}

void MeteoSceneManager::createSceneAtViewRect(const vbase::MapRect& viewRect, std::optional<std::string> title,
                                              std::int32_t dataType, std::shared_ptr<const pf::Image> image) {
    scenes_.push_back(std::make_shared<MeteoScene>(std::move(title), dataType, viewRect, std::move(image)));
    save();
}

void MeteoSceneManager::save() const {
    pf::Array entries;
    for (const auto& scene : scenes_) entries.push_back(pf::Value(std::static_pointer_cast<pf::Object>(scene)));
    pf::Error error;
    auto archive = pf::KeyedArchiver::archivedDataWithRootObject(pf::Value(std::move(entries)), &error);
    if (!archive) {
        pf::Log::write("scenes: the list could not be archived: " + error.description());
        // The stored list stays as it was; a scene just added lives only in memory until a later
        // save succeeds.
        return;
    }
    pf::UserDefaults::standardUserDefaults().setObject(pf::Value(std::move(*archive)), kScenesKey);
}

void MeteoSceneManager::startSmoothViewTransitionFromViewRect(const vbase::MapRect& source,
                                                              const vbase::MapRect& destination) {
    startSmoothViewTransitionFromViewRect(source, destination, nullRect());
}

void MeteoSceneManager::startSmoothViewTransitionFromViewRect(const vbase::MapRect& source,
                                                              const vbase::MapRect& destination,
                                                              const vbase::MapRect& intermediate) {
    animViewRectSrc_ = source;
    animViewRectDst_ = destination;
    animViewRectIntermediate_ = intermediate;
    animViewRectProgress_ = 0;
    animViewRectSpeed_ = 0;
    // The eased value only rises during an animation, so without this reset the next one would
    // start where the last one ended.
    animViewRectEased_ = 0;
    animViewRectSpeedFactor_ = isNullRect(intermediate) ? kSpeedFactor : kIntermediateSpeedFactor;
}

vbase::MapRect MeteoSceneManager::getUpdatedViewRect(float dt, double* progress) {
    // A zero, negative or non-finite time moves nothing; the call still returns the current
    // rectangle.
    if (std::isfinite(dt) && dt > 0) {
        const double step = dt;
        // The target speed falls as the progress nears 1, so the move slows down towards its end.
        // The speed closes part of the gap to it per step: half for 0.1 s, all of it from 0.2 s
        // on. The limit of 1 keeps a long step from overshooting the target.
        const double target = animViewRectSpeedMax_ * (1 - animViewRectProgress_);
        animViewRectSpeed_ += (target - animViewRectSpeed_) * std::min(5 * step, 1.0);
        animViewRectProgress_ = std::min(animViewRectProgress_ + animViewRectSpeed_ * animViewRectSpeedFactor_ * step, 1.0);
    }
    // The caller gets the plain progress, not the eased value used for the way through an
    // intermediate rectangle.
    if (progress) *progress = animViewRectProgress_;
    if (isNullRect(animViewRectIntermediate_)) return interpolate(animViewRectSrc_, animViewRectDst_, animViewRectProgress_);
    // Single precision jitters by a few millionths near the end: the eased value never falls back.
    animViewRectEased_ = std::max(animViewRectEased_, eased(static_cast<float>(animViewRectProgress_)));
    const float e = animViewRectEased_;
    // Each half of the eased value covers one leg: 0.25 is halfway to the intermediate rectangle,
    // 0.75 halfway from there to the destination, and both legs meet at 0.5.
    if (e < 0.5f) return interpolate(animViewRectSrc_, animViewRectIntermediate_, 2 * static_cast<double>(e));
    return interpolate(animViewRectIntermediate_, animViewRectDst_, 2 * static_cast<double>(e) - 1);
}

float MeteoSceneManager::eased(float t) {
    // Runs from 0 to 1 with no slope at either end, so the motion starts and stops gently; 0.5
    // gives 0.1875 - 0.9375 + 1.25 = 0.5. The clamp removes rounding beyond the ends.
    const float e = 6.0f * t * t * t * t * t - 15.0f * t * t * t * t + 10.0f * t * t * t;
    return std::clamp(e, 0.0f, 1.0f);
}

vbase::MapRect MeteoSceneManager::interpolate(const vbase::MapRect& a, const vbase::MapRect& b, double u) {
    double dx = b.origin.x - a.origin.x;
    const double centres = (b.origin.x + b.width / 2) - (a.origin.x + a.width / 2);
    // Takes the shorter way round the globe, judged by the centres because the widths may differ.
    // From x 160 to x -180, both 20 wide, the centres are -340 apart, so dx becomes 20 instead of
    // -340. The move then ends at x 180, which is the destination plus a full turn.
    if (centres > 180) dx -= 360;
    else if (centres < -180) dx += 360;
    return {{a.origin.x + dx * u, a.origin.y + (b.origin.y - a.origin.y) * u},
            a.width + (b.width - a.width) * u,
            a.height + (b.height - a.height) * u};
}

}  // namespace app
