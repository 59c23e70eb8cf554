#pragma once

#include <memory>

#include "platform/net/JSONResponseSerializer.h"

namespace app {

// The station API's answers and token grants: a refused answer keeps its text (the raw body as
// UTF-8) under kResponseBodyKey, from which the station's error code is read.
class NAJSONResponseSerializer : public pf::JSONResponseSerializer {
public:
    static constexpr const char* kResponseBodyKey = "kNAJSONResponseSerializerResponseBody";

    static std::shared_ptr<NAJSONResponseSerializer> serializer();
    static std::shared_ptr<NAJSONResponseSerializer> serializerWithReadingOptions(pf::JSON::ReadOptions options);
    explicit NAJSONResponseSerializer(pf::JSON::ReadOptions options = {}) : JSONResponseSerializer(options) {}

    std::optional<pf::Value> responseObjectForResponse(const pf::HTTPURLResponse& response, const pf::Data& data,
                                                       pf::Error* error) const override;
};

}  // namespace app
