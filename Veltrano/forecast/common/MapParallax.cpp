/*
 * Switches the tilt effect of a map picture on or off to match the user default. The view's own
 * list of motion effects is the only record of the state, so repeated calls under the same setting
 * change nothing.
 */
#include "Veltrano/forecast/common/MapParallax.h"

#include <memory>
#include <utility>
#include <vector>

#include "Veltrano/shell/store/SettingsKeys.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/graphics/AffineTransform.h"
#include "platform/ui/view/MotionEffect.h"
#include "platform/ui/view/View.h"

namespace app {

void MapParallax::follow(pf::ui::View& mapView) {
    const bool parallax = pf::UserDefaults::standardUserDefaults().boolForKey(keys::kParallax);
    if (parallax && mapView.motionEffects().empty()) {
        using Effect = pf::ui::InterpolatingMotionEffect;
        std::vector<std::shared_ptr<pf::ui::MotionEffect>> axes;
        for (const auto& [path, type] : {std::pair{"center.x", Effect::Type::TiltAlongHorizontalAxis},
                                         std::pair{"center.y", Effect::Type::TiltAlongVerticalAxis}}) {
            auto effect = std::make_shared<Effect>(path, type);
            // The minimum is positive and the maximum negative, so the offset runs from 15 down to
            // -15 points.
            effect->setMinimumRelativeValue(kTravel);
            effect->setMaximumRelativeValue(-kTravel);
            axes.push_back(std::move(effect));
        }
        // Both axes as one effect, so the picture moves along both together.
        auto group = std::make_shared<pf::ui::MotionEffectGroup>();
        group->setMotionEffects(std::move(axes));
        mapView.addMotionEffect(std::move(group));
        // A picture 300 points wide grows to 330, which leaves 15 points to spare on each side,
        // the full travel.
        mapView.setTransform(pf::AffineTransform::scale(kScale, kScale));
    } else if (!parallax && !mapView.motionEffects().empty()) {
        while (!mapView.motionEffects().empty()) mapView.removeMotionEffect(mapView.motionEffects().front().get());
        // This clears the whole transform, including one set elsewhere.
        mapView.setTransform(pf::AffineTransform::identity());
    }
}

}  // namespace app
