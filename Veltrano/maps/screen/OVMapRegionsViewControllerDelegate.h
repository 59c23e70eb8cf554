#pragma once

#include <cstdint>

namespace pf::ui {
class ViewController;
}

namespace app {

// Told which row of the region list the user picked. Not owned by the list.
class OVMapRegionsViewControllerDelegate {
public:
    virtual ~OVMapRegionsViewControllerDelegate() = default;
    virtual void didSelectRowAtIndex(pf::ui::ViewController& list, std::int64_t index) = 0;
};

}  // namespace app
