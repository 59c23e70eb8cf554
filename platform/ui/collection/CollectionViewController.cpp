/*
 * Creates the collection view on first request and connects it to the controller, which serves as
 * its data source and delegate until destruction clears both links.
 */
#include "platform/ui/collection/CollectionViewController.h"

namespace pf::ui {

CollectionViewController::CollectionViewController(std::shared_ptr<CollectionViewFlowLayout> layout)
    : layout_(layout ? std::move(layout) : std::make_shared<CollectionViewFlowLayout>()) {}

CollectionViewController::~CollectionViewController() {
    // The view is shared and may outlive the controller, so the unowned pointers it holds must be
    // cleared.
    if (!view_) return;
    view_->setDataSource(nullptr);
    view_->setDelegate(nullptr);
}

const std::shared_ptr<CollectionView>& CollectionViewController::view() {
    if (!view_) {
        loadView();
        // An override of loadView may set no view; the default is made here so that viewDidLoad
        // has one to work with.
        if (!view_) setView(std::make_shared<CollectionView>(Rect{0, 0, 320, 480}, layout_));
        viewDidLoad();
    }
    return view_;
}

void CollectionViewController::loadView() { setView(std::make_shared<CollectionView>(Rect{0, 0, 320, 480}, layout_)); }

void CollectionViewController::setView(std::shared_ptr<CollectionView> view) {
    view_ = std::move(view);
    if (!view_) return;
    view_->setDataSource(this);
    view_->setDelegate(this);
}

// A plain controller shows no items.
int CollectionViewController::numberOfItemsInSection(CollectionView&, int) { return 0; }

std::shared_ptr<CollectionViewCell> CollectionViewController::cellForItemAtIndexPath(CollectionView&, const IndexPath&) {
    return std::make_shared<CollectionViewCell>();
}

}  // namespace pf::ui
