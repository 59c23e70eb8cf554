// The map screen's hand-over of its view to the sister globe application.

#include "Veltrano/maps/globe/GloboraHandOver.h"
#include "Veltrano/maps/screen/OVMapViewController.h"
#include "Veltrano/maps/tiled/MapScrollView.h"
#include "Veltrano/shell/store/DataStore.h"

namespace app {

void OVMapViewController::openInGlobora() {
    if (presentedViewController()) dismissViewController(false);
    auto store = DataStore::current();
    const std::string storeID = store ? store->context().settings.globoraStoreID : AppSettings{}.globoraStoreID;
    GloboraHandOver::open(currentParameterDesc_.get(), scrollView_->currentBounds(), storeID);
}

}  // namespace app
