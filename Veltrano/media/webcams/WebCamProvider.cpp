/*
 * Locks the weak delegate once, so that it stays alive through the whole callback.
 */
#include "Veltrano/media/webcams/WebCamProvider.h"

namespace app {

void WebCamProvider::tellDelegate() {
    const auto listener = delegate();
    if (!listener) return;
    isLoading_ = false;
    listener->webcamsDidUpdate(*this);
}

}  // namespace app
