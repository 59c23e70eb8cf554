#pragma once

namespace pf::ui {
class NibBuilder;
class View;
}  // namespace pf::ui

namespace app {

class ObsViewController;

// The observation screen's storyboard scene: its views, outlets and layout. Without a content
// view the symbol flips the map over to the extended values instead of opening its help.
class ObsLayout {
public:
    ObsLayout() = delete;

    static void build(ObsViewController& screen, pf::ui::View& view, pf::ui::NibBuilder& builder, bool withContentView);
    static void place(ObsViewController& screen);
};

}  // namespace app
