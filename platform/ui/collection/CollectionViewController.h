#pragma once

#include <memory>

#include "platform/ui/collection/CollectionView.h"
#include "platform/ui/collection/CollectionViewDataSource.h"
#include "platform/ui/collection/CollectionViewDelegateFlowLayout.h"

namespace pf::ui {

// A screen part whose view is a collection view laid out by a flow layout, with the controller as
// its data source and delegate. The view is made on first use (loadView, then viewDidLoad), so a
// subclass sets it up in viewDidLoad and registers its prototype cells there or before.
class CollectionViewController : public CollectionViewDataSource, public CollectionViewDelegateFlowLayout {
public:
    explicit CollectionViewController(std::shared_ptr<CollectionViewFlowLayout> layout = nullptr);
    ~CollectionViewController() override;
    CollectionViewController(const CollectionViewController&) = delete;
    CollectionViewController& operator=(const CollectionViewController&) = delete;

    const std::shared_ptr<CollectionView>& view();
    CollectionView& collectionView() { return *view(); }
    bool isViewLoaded() const { return view_ != nullptr; }
    const std::shared_ptr<CollectionViewFlowLayout>& collectionViewLayout() const { return layout_; }

    int numberOfItemsInSection(CollectionView& collectionView, int section) override;
    std::shared_ptr<CollectionViewCell> cellForItemAtIndexPath(CollectionView& collectionView,
                                                               const IndexPath& indexPath) override;

protected:
    virtual void loadView();
    virtual void viewDidLoad() {}
    void setView(std::shared_ptr<CollectionView> view);

private:
    std::shared_ptr<CollectionViewFlowLayout> layout_;
    std::shared_ptr<CollectionView> view_;
};

}  // namespace pf::ui
