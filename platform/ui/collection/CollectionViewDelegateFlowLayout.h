/*
 * Lets a collection's owner answer layout questions item by item or section by section. The
 * methods return nullopt by default, so a subclass overrides just the ones where it wants
 * something other than the layout's values. Since the class extends the scroll view delegate, one
 * object can take scrolling callbacks and these questions alike.
 */
#pragma once

#include <optional>

#include "platform/graphics/EdgeInsets.h"
#include "platform/graphics/Size.h"
#include "platform/ui/scroll/ScrollViewDelegate.h"
#include "platform/ui/table/IndexPath.h"

namespace pf::ui {

class CollectionView;
class CollectionViewFlowLayout;

// A flow-laid collection's owner: sizes and insets per item and section, all optional (the
// layout's own values unless answered).
class CollectionViewDelegateFlowLayout : public ScrollViewDelegate {
public:
    // A zero Size is still an answer; only nullopt means no answer.
    virtual std::optional<Size> sizeForItemAtIndexPath(CollectionView& collectionView, CollectionViewFlowLayout& layout,
                                                       const IndexPath& indexPath) {
        (void)collectionView;
        (void)layout;
        (void)indexPath;
        return std::nullopt;
    }
    virtual std::optional<EdgeInsets> insetForSectionAtIndex(CollectionView& collectionView,
                                                             CollectionViewFlowLayout& layout, int section) {
        (void)collectionView;
        (void)layout;
        (void)section;
        return std::nullopt;
    }
    // The gap between neighbours in one line, while minimumLineSpacing is the gap between lines:
    // horizontal and vertical respectively when scrolling is vertical.
    virtual std::optional<double> minimumInteritemSpacingForSectionAtIndex(CollectionView& collectionView,
                                                                           CollectionViewFlowLayout& layout, int section) {
        (void)collectionView;
        (void)layout;
        (void)section;
        return std::nullopt;
    }
    virtual std::optional<double> minimumLineSpacingForSectionAtIndex(CollectionView& collectionView,
                                                                      CollectionViewFlowLayout& layout, int section) {
        (void)collectionView;
        (void)layout;
        (void)section;
        return std::nullopt;
    }
};

}  // namespace pf::ui
