#include "platform/graphics/Color.h"

namespace pf {

Color::Color(double red, double green, double blue, double alpha)
    : red_(red), green_(green), blue_(blue), alpha_(alpha) {}

}  // namespace pf
