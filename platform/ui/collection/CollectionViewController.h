#pragma once

#include <memory>

#include "platform/ui/collection/CollectionView.h"
#include "platform/ui/collection/CollectionViewDataSource.h"
#include "platform/ui/collection/CollectionViewDelegateFlowLayout.h"
#include "platform/ui/controller/ViewController.h"

namespace pf::ui {

// A view controller whose view is a collection view laid out by a flow layout, with the
// controller as its data source and delegate. The view is made on first use (loadView, then
// viewDidLoad), so a subclass sets it up in viewDidLoad and registers its prototype cells there
// or before. Made with std::make_shared, like every view controller.
class CollectionViewController : public ViewController,
                                 public CollectionViewDataSource,
                                 public CollectionViewDelegateFlowLayout {
public:
    explicit CollectionViewController(std::shared_ptr<CollectionViewFlowLayout> layout = nullptr);
    ~CollectionViewController() override;

    // The view, loaded on first use. Raises TableUpdate::kInconsistencyException when a subclass's loadView
    // set a view that is no collection view.
    CollectionView& collectionView();
    const std::shared_ptr<CollectionViewFlowLayout>& collectionViewLayout() const { return layout_; }

    int numberOfItemsInSection(CollectionView& collectionView, int section) override;
    std::shared_ptr<CollectionViewCell> cellForItemAtIndexPath(CollectionView& collectionView,
                                                               const IndexPath& indexPath) override;

protected:
    // A collection view of the main screen's size with the controller's layout.
    void loadView() override;
    // Makes `view` the controller's view, with the controller as its data source and delegate.
    void setCollectionView(std::shared_ptr<CollectionView> view);

private:
    std::shared_ptr<CollectionViewFlowLayout> layout_;
    std::shared_ptr<CollectionView> collectionView_;
};

}  // namespace pf::ui
