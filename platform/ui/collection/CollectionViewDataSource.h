#pragma once

#include <memory>
#include <optional>

#include "platform/ui/collection/CollectionViewCell.h"
#include "platform/ui/table/IndexPath.h"

namespace pf::ui {

class CollectionView;

// Where a collection's items come from; one section unless answered.
class CollectionViewDataSource {
public:
    virtual ~CollectionViewDataSource() = default;

    virtual std::optional<int> numberOfSectionsInCollectionView(CollectionView& collectionView) {
        (void)collectionView;
        return std::nullopt;
    }
    virtual int numberOfItemsInSection(CollectionView& collectionView, int section) = 0;
    // Usually a dequeued cell; a null answer is a programming error the collection raises.
    virtual std::shared_ptr<CollectionViewCell> cellForItemAtIndexPath(CollectionView& collectionView,
                                                                       const IndexPath& indexPath) = 0;
};

}  // namespace pf::ui
