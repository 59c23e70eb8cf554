#include "platform/ui/collection/CollectionViewController.h"

#include "platform/foundation/Exception.h"
#include "platform/ui/table/TableUpdate.h"
#include "platform/ui/view/Screen.h"

namespace pf::ui {

CollectionViewController::CollectionViewController(std::shared_ptr<CollectionViewFlowLayout> layout)
    : layout_(layout ? std::move(layout) : std::make_shared<CollectionViewFlowLayout>()) {}

CollectionViewController::~CollectionViewController() {
    if (!collectionView_) return;
    collectionView_->setDataSource(nullptr);
    collectionView_->setDelegate(nullptr);
}

CollectionView& CollectionViewController::collectionView() {
    loadViewIfNeeded();
    if (!collectionView_) {
        auto view = std::dynamic_pointer_cast<CollectionView>(viewPtr());
        if (!view) throw Exception(TableUpdate::kInconsistencyException,
                            "the view of a collection view controller is no collection view");
        setCollectionView(std::move(view));
    }
    return *collectionView_;
}

void CollectionViewController::loadView() {
    setCollectionView(std::make_shared<CollectionView>(Screen::mainScreen().bounds(), layout_));
}

void CollectionViewController::setCollectionView(std::shared_ptr<CollectionView> view) {
    if (collectionView_ && collectionView_ != view) {
        collectionView_->setDataSource(nullptr);
        collectionView_->setDelegate(nullptr);
    }
    collectionView_ = view;
    if (view) {
        view->setDataSource(this);
        view->setDelegate(this);
    }
    setView(std::move(view));
}

// A plain controller shows no items.
int CollectionViewController::numberOfItemsInSection(CollectionView&, int) { return 0; }

std::shared_ptr<CollectionViewCell> CollectionViewController::cellForItemAtIndexPath(CollectionView&, const IndexPath&) {
    return std::make_shared<CollectionViewCell>();
}

}  // namespace pf::ui
