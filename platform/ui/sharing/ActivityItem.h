#pragma once

#include <memory>
#include <string>
#include <variant>

#include "platform/foundation/URL.h"

namespace pf {
class Image;
}

namespace pf::ui {

class ActivityItemSource;

// What a share sheet shares: a text, an address or a picture.
using SharedItem = std::variant<std::string, URL, std::shared_ptr<const Image>>;
// What it is given: a shared item, or a source that makes one per activity.
using ActivityItem = std::variant<std::string, URL, std::shared_ptr<const Image>, std::shared_ptr<ActivityItemSource>>;

}  // namespace pf::ui
