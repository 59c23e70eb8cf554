#include "Veltrano/shell/store/ServiceHost.h"

namespace app {

bool isAcceptableServiceScheme(const pf::URL& url) {
    if (url.host().empty()) return false;
    if (url.scheme() == "https") return true;
    return url.scheme() == "http" && url.host() == "127.0.0.1";
}

}  // namespace app
