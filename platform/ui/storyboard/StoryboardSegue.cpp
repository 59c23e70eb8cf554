/*
 * Carries out one segue between two controllers that are already made, sharing ownership of both
 * while it lives. perform picks the way of showing by kind. Popover and embed first look up a view
 * by tag in the source's tree, and differ when it is missing: the popover points at the source's
 * whole view, while the embed logs and adds nothing.
 */
#include "platform/ui/storyboard/StoryboardSegue.h"

#include "platform/foundation/Log.h"
#include "platform/ui/controller/ViewController.h"
#include "platform/ui/presentation/PopoverPresentationController.h"
#include "platform/ui/view/View.h"

namespace pf::ui {
namespace {

// The owning pointer of a view in `root`'s tree.
std::shared_ptr<View> shared(View& view, const std::shared_ptr<View>& root) {
    // A View& carries no ownership, so the owning pointer is taken from the superview's list of
    // subviews. The root needs no search and is also the fallback.
    if (&view == root.get() || !view.superview()) return root;
    for (const std::shared_ptr<View>& sibling : view.superview()->subviews()) {
        if (sibling.get() == &view) return sibling;
    }
    return root;
}

}  // namespace

StoryboardSegue::StoryboardSegue(std::string identifier, SegueKind kind, std::shared_ptr<ViewController> source,
                                 std::shared_ptr<ViewController> destination, int viewTag)
    : identifier_(std::move(identifier)),
      kind_(kind),
      source_(std::move(source)),
      destination_(std::move(destination)),
      viewTag_(viewTag) {}

View* StoryboardSegue::taggedView() const {
    View& root = source_->view();
    return viewTag_ == 0 ? &root : root.viewWithTag(viewTag_);
}

void StoryboardSegue::perform() {
    switch (kind_) {
        case SegueKind::Show:
            source_->show(destination_);
            return;
        case SegueKind::Modal:
            source_->presentViewController(destination_, true);
            return;
        case SegueKind::Popover: {
            // The style comes before the request for the popover controller, so the destination is
            // already a popover when its anchor is set.
            destination_->setModalPresentationStyle(ViewController::ModalPresentationStyle::Popover);
            if (PopoverPresentationController* popover = destination_->popoverPresentationController()) {
                View* anchor = taggedView();
                if (!anchor) anchor = &source_->view();
                popover->setSourceView(shared(*anchor, source_->viewPtr()));
                popover->setSourceRect(anchor->bounds());
            }
            source_->presentViewController(destination_, true);
            return;
        }
        case SegueKind::Embed:
            embed();
            return;
    }
}

void StoryboardSegue::embed() {
    View* container = taggedView();
    if (!container) {
        Log::write("storyboard: segue \"" + identifier_ + "\" finds no container view tagged " + std::to_string(viewTag_));
        return;
    }
    // The destination becomes a child before its view enters the tree and hears of its parent only
    // afterwards, the usual containment order.
    source_->addChildViewController(destination_);
    View& embedded = destination_->view();
    embedded.setFrame(container->bounds());
    // The frame fits the container only at its present size; the flexible width and height let it
    // follow later resizing.
    embedded.setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    container->addSubview(destination_->viewPtr());
    destination_->didMoveToParentViewController(source_.get());
}

}  // namespace pf::ui
