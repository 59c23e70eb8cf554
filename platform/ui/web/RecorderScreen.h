#pragma once

#include <string>
#include <vector>

namespace pf::ui {

class View;

// The look the platform's recorded screens (in-app browser, share sheet, store page) share in
// pictures: a bar with a title and the action that closes it, and lines of text below.
class RecorderScreen {
public:
    static void build(View& root, const std::string& title, const std::string& action,
                      const std::vector<std::string>& lines);
};

}  // namespace pf::ui
