#pragma once

#include <memory>
#include <optional>
#include <string>

namespace app {

class OVTitleView;

// How the forecast screens reach their navigation title: a place's name over a date.
class TitleTexts {
public:
    TitleTexts() = delete;

    static std::shared_ptr<OVTitleView> make();
    // The title shows `title`; the detail shows `detail` unless none is given (it keeps its
    // text then). The view is marked for layout.
    static void show(OVTitleView& view, const std::string& title, const std::optional<std::string>& detail);
    static std::string title(const OVTitleView& view);
    static std::string detail(const OVTitleView& view);
};

}  // namespace app
