#include "Veltrano/forecast/common/MapParallax.h"

#include <memory>
#include <utility>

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
        for (const auto& [path, type] : {std::pair{"center.x", Effect::Type::TiltAlongHorizontalAxis},
                                         std::pair{"center.y", Effect::Type::TiltAlongVerticalAxis}}) {
            auto effect = std::make_shared<Effect>(path, type);
            effect->setMinimumRelativeValue(kTravel);
            effect->setMaximumRelativeValue(-kTravel);
            mapView.addMotionEffect(effect);
        }
        mapView.setTransform(pf::AffineTransform::scale(kScale, kScale));
    } else if (!parallax && !mapView.motionEffects().empty()) {
        while (!mapView.motionEffects().empty()) mapView.removeMotionEffect(mapView.motionEffects().front().get());
        mapView.setTransform(pf::AffineTransform::identity());
    }
}

}  // namespace app
