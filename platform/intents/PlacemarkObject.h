#pragma once

#include "platform/foundation/Coding.h"
#include "platform/foundation/KeyedUnarchiver.h"
#include "platform/foundation/Object.h"
#include "platform/location/Placemark.h"

namespace pf {

// A placemark as intents carry it: an object that keyed archives hold.
class PlacemarkObject : public virtual Object, public Coding {
public:
    static constexpr const char* kClassName = "pf.Placemark";

    explicit PlacemarkObject(Placemark placemark) : placemark_(std::move(placemark)) {}
    // Names of the wrong type are absent; a coordinate that is no position on earth is refused
    // by leaving the position at 0, 0 with an unknown accuracy.
    explicit PlacemarkObject(KeyedUnarchiver& coder);

    const Placemark& placemark() const { return placemark_; }

    std::string className() const override { return kClassName; }
    void encodeWithCoder(KeyedArchiver& coder) const override;
    std::string description() const override;

private:
    Placemark placemark_;
};

}  // namespace pf
