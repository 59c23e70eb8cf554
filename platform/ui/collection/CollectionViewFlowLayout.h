#pragma once

#include <vector>

#include "platform/graphics/EdgeInsets.h"
#include "platform/graphics/Rect.h"
#include "platform/graphics/Size.h"

namespace pf::ui {

// Places items in lines: across the scrolling direction as many as fit (at least one), left to
// right or top to bottom, at the minimum spacing; lines follow each other along the scrolling
// direction. Each section starts a new line, inside its insets. Sizes, insets and spacings are
// the layout's own unless the collection's delegate answers them per item or section.
class CollectionViewFlowLayout {
public:
    enum class ScrollDirection { Vertical, Horizontal };

    struct Section {
        std::vector<Size> items;
        EdgeInsets inset;
        double interitemSpacing = 0;
        double lineSpacing = 0;
    };

    Size itemSize() const { return itemSize_; }
    void setItemSize(const Size& size) { itemSize_ = size; }
    double minimumInteritemSpacing() const { return minimumInteritemSpacing_; }
    void setMinimumInteritemSpacing(double spacing) { minimumInteritemSpacing_ = spacing; }
    double minimumLineSpacing() const { return minimumLineSpacing_; }
    void setMinimumLineSpacing(double spacing) { minimumLineSpacing_ = spacing; }
    const EdgeInsets& sectionInset() const { return sectionInset_; }
    void setSectionInset(const EdgeInsets& inset) { sectionInset_ = inset; }
    ScrollDirection scrollDirection() const { return scrollDirection_; }
    void setScrollDirection(ScrollDirection direction) { scrollDirection_ = direction; }

    // The frames of every item, per section, in a collection of `bounds` size; `content` gets the
    // size they take.
    std::vector<std::vector<Rect>> layout(const std::vector<Section>& sections, const Size& bounds, Size& content) const;

private:
    Size itemSize_{50, 50};
    double minimumInteritemSpacing_ = 10;
    double minimumLineSpacing_ = 10;
    EdgeInsets sectionInset_;
    ScrollDirection scrollDirection_ = ScrollDirection::Vertical;
};

}  // namespace pf::ui
