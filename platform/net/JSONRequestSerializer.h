#pragma once

#include "platform/foundation/JSON.h"
#include "platform/net/HTTPRequestSerializer.h"

namespace pf {

// As HTTPRequestSerializer, but a method that carries a body sends its parameters as a JSON
// object ("Content-Type: application/json"), in the chosen layout.
class JSONRequestSerializer : public HTTPRequestSerializer {
public:
    explicit JSONRequestSerializer(JSON::Layout layout = JSON::Layout::Compact) : layout_(layout) {}

    JSON::Layout writingLayout() const { return layout_; }

protected:
    bool encodeBody(URLRequest& request, const Dictionary& parameters, Error* error) const override;

private:
    JSON::Layout layout_;
};

}  // namespace pf
