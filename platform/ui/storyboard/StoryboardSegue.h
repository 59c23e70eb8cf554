#pragma once

#include <memory>
#include <string>

#include "platform/ui/storyboard/SegueKind.h"

namespace pf::ui {

class View;
class ViewController;

// One run of a storyboard segue: the controller it leaves from, the new destination made for it
// and how it shows it. The source's prepareForSegue sees it before it is performed.
class StoryboardSegue {
public:
    StoryboardSegue(std::string identifier, SegueKind kind, std::shared_ptr<ViewController> source,
                    std::shared_ptr<ViewController> destination, int viewTag = 0);

    const std::string& identifier() const { return identifier_; }
    SegueKind kind() const { return kind_; }
    ViewController& sourceViewController() const { return *source_; }
    const std::shared_ptr<ViewController>& destinationViewController() const { return destination_; }

    // Shows the destination: show (the source's container, e.g. a push), modal or popover
    // presentation (animated), or embedding into the source's container view.
    void perform();

private:
    // The view of the source's tree with the segue's tag; the source's view for tag 0.
    View* taggedView() const;
    void embed();

    std::string identifier_;
    SegueKind kind_;
    std::shared_ptr<ViewController> source_;
    std::shared_ptr<ViewController> destination_;
    int viewTag_;
};

}  // namespace pf::ui
