#include "platform/ui/testing/Gallery.h"

#include <system_error>

#include "platform/ui/render/Snapshot.h"

namespace pf::ui::testing {

Error Gallery::write(View& view, const std::string& name, double scale) const {
    std::error_code failure;
    std::filesystem::create_directories(folder_, failure);
    if (failure) return Error::withDescription("GalleryErrorDomain", 1, "cannot make " + folder_.string());
    return writeSnapshotPNG(view, scale, folder_ / (name + ".png"));
}

}  // namespace pf::ui::testing
