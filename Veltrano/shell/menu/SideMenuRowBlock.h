/*
 * Wraps a callable in an object so that a menu row's dictionary can hold it as a value. Each
 * factory fills one member and leaves the other empty, and a reader tells the two kinds apart by
 * testing which one is set.
 */
#pragma once

#include <functional>
#include <memory>

#include "platform/foundation/Object.h"

namespace pf::ui {
class ViewController;
}

namespace app {

// A menu row's "selector": a block that makes a screen, or one that only acts.
class SideMenuRowBlock : public pf::Object {
public:
    using ScreenBlock = std::function<std::shared_ptr<pf::ui::ViewController>()>;
    using ActionBlock = std::function<void()>;

    static std::shared_ptr<SideMenuRowBlock> returningScreen(ScreenBlock block) {
        auto made = std::make_shared<SideMenuRowBlock>();
        made->screen_ = std::move(block);
        return made;
    }
    static std::shared_ptr<SideMenuRowBlock> withoutResult(ActionBlock block) {
        auto made = std::make_shared<SideMenuRowBlock>();
        made->action_ = std::move(block);
        return made;
    }

    const ScreenBlock& screen() const { return screen_; }
    const ActionBlock& action() const { return action_; }

private:
    // An empty std::function tests false. If an empty block was handed in, both members are empty
    // and rowActionAtIndexPath goes on to the row's other keys.
    ScreenBlock screen_;
    ActionBlock action_;
};

}  // namespace app
