#pragma once

namespace vbase {

class OVImageDownload;

// Hears of picture downloads. It does not derive from pf::Object: a download holds its delegate
// as a plain object and sends only when that object also conforms to this protocol.
class OVImageDelegate {
public:
    virtual ~OVImageDelegate() = default;

    // After every transfer, failed ones included.
    virtual void connectionDidFinishLoading(const OVImageDownload& /*download*/) {}
    virtual void connectionDidFail(const OVImageDownload& /*download*/) {}
};

}  // namespace vbase
