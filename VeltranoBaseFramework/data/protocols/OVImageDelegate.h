#pragma once

namespace vbase {

class OVImageDownload;

// Hears of picture downloads. It does not derive from pf::Object: a download holds its delegate
// as a plain object and sends only when that object also conforms to this protocol.
class OVImageDelegate {
public:
    virtual ~OVImageDelegate() = default;

    // The picture's file was written; it can be read now.
    virtual void connectionDidFinishLoading(const OVImageDownload& /*download*/) {}
    // The transfer failed and no file was written; an earlier file is left as it was, and the
    // picture may be asked for again.
    virtual void connectionDidFail(const OVImageDownload& /*download*/) {}
};

}  // namespace vbase
