/*
 * Shows the cells of a data source that meet the visible area and reuses those that leave it.
 * ensureLayout() asks the data source and delegate for counts and sizes and caches the frame of
 * every item; tile() compares those frames with the bounds, recycles cells that left and requests
 * the missing ones. Queries run the same steps first, so they needn't wait for a layout pass.
 * reloadData() drops both the cells and the cached frames, and a data source must call it after
 * its content changes.
 */
#include "platform/ui/collection/CollectionView.h"

#include <algorithm>
#include <set>

#include "platform/foundation/Exception.h"
#include "platform/ui/collection/CollectionViewDataSource.h"
#include "platform/ui/collection/CollectionViewDelegateFlowLayout.h"
#include "platform/ui/table/TableUpdate.h"

namespace pf::ui {

CollectionView::CollectionView(const Rect& frame, std::shared_ptr<CollectionViewFlowLayout> layout)
    : ScrollView(frame), layout_(layout ? std::move(layout) : std::make_shared<CollectionViewFlowLayout>()) {}

CollectionView::~CollectionView() = default;

void CollectionView::setDataSource(CollectionViewDataSource* dataSource) {
    dataSource_ = dataSource;
    reloadData();
}

// The delegate can decide sizes and spacing, so the cached frames are dropped. Visible cells stay,
// and tile() gives them their new frames.
void CollectionView::setDelegate(CollectionViewDelegateFlowLayout* delegate) {
    flowDelegate_ = delegate;
    ScrollView::setDelegate(delegate);
    frames_.reset();
    setNeedsLayout();
}

void CollectionView::registerCell(const std::string& identifier, CellFactory factory) {
    factories_[identifier] = std::move(factory);
}

// Tries the pool of the identifier first, latest recycled cell first, and then its factory. Only a
// pooled cell gets prepareForReuse(), since it still carries the content of its former item. A
// factory that answers null ends in the exception, just like an unknown identifier.
std::shared_ptr<CollectionViewCell> CollectionView::dequeueReusableCellWithReuseIdentifier(const std::string& identifier,
                                                                                         const IndexPath&) {
    if (auto pool = reusable_.find(identifier); pool != reusable_.end() && !pool->second.empty()) {
        std::shared_ptr<CollectionViewCell> cell = std::move(pool->second.back());
        pool->second.pop_back();
        cell->prepareForReuse();
        return cell;
    }
    if (auto factory = factories_.find(identifier); factory != factories_.end()) {
        if (auto cell = factory->second(identifier)) return cell;
    }
    throw Exception(TableUpdate::kInconsistencyException,
                    "could not dequeue a view of kind cell with identifier " + identifier +
                        " - must register a nib or a class for the identifier or connect a prototype cell in a storyboard",
                    Dictionary{{"identifier", Value(identifier)}});
}

void CollectionView::recycle(const std::shared_ptr<CollectionViewCell>& cell) {
    cell->removeFromSuperview();
    // A cell without an identifier could not be asked for again, so it is not pooled.
    if (!cell->reuseIdentifier().empty()) reusable_[cell->reuseIdentifier()].push_back(cell);
}

void CollectionView::reloadData() {
    for (const auto& [indexPath, cell] : visible_) recycle(cell);
    visible_.clear();
    frames_.reset();
    setNeedsLayout();
}

// Frames depend on the bounds' size but not on their origin, so scrolling reuses the cache: moving
// a 320 by 480 view to y 100 computes nothing, while a change to 480 by 320 lays out anew.
void CollectionView::ensureLayout() {
    if (frames_ && laidOutFor_ == bounds().size()) return;
    std::vector<CollectionViewFlowLayout::Section> sections;
    // No data source means no sections, a source that gives no number means one, and a negative
    // number counts as none.
    const int count = dataSource_ ? std::max(0, dataSource_->numberOfSectionsInCollectionView(*this).value_or(1)) : 0;
    for (int s = 0; s < count; ++s) {
        CollectionViewFlowLayout::Section section{{}, layout_->sectionInset(), layout_->minimumInteritemSpacing(),
                                                  layout_->minimumLineSpacing()};
        if (flowDelegate_) {
            // The layout's own value stands wherever the delegate gives none.
            section.inset = flowDelegate_->insetForSectionAtIndex(*this, *layout_, s).value_or(section.inset);
            section.interitemSpacing = flowDelegate_->minimumInteritemSpacingForSectionAtIndex(*this, *layout_, s)
                                           .value_or(section.interitemSpacing);
            section.lineSpacing =
                flowDelegate_->minimumLineSpacingForSectionAtIndex(*this, *layout_, s).value_or(section.lineSpacing);
        }
        const int items = std::max(0, dataSource_->numberOfItemsInSection(*this, s));
        for (int i = 0; i < items; ++i) {
            Size size = layout_->itemSize();
            if (flowDelegate_) size = flowDelegate_->sizeForItemAtIndexPath(*this, *layout_, {s, i}).value_or(size);
            // An infinite or NaN size would spread into the positions of the items after it, so it
            // becomes an empty size.
            section.items.push_back(size.isFinite() ? size : Size{});
        }
        sections.push_back(std::move(section));
    }
    Size content;
    frames_ = layout_->layout(sections, bounds().size(), content);
    // Recorded before the content size is set, so that a call back into ensureLayout() from there
    // finds the cache current.
    laidOutFor_ = bounds().size();
    setContentSize(content);
}

int CollectionView::numberOfSections() {
    ensureLayout();
    return static_cast<int>(frames_->size());
}

int CollectionView::numberOfItemsInSection(int section) {
    ensureLayout();
    // Also shields the conversion to an unsigned index below, where -1 would become a huge number.
    if (section < 0 || section >= static_cast<int>(frames_->size())) return 0;
    return static_cast<int>((*frames_)[static_cast<std::size_t>(section)].size());
}

Rect CollectionView::frameForItemAtIndexPath(const IndexPath& indexPath) {
    // Besides checking the range, numberOfItemsInSection() runs ensureLayout(), so frames_ is set
    // when the next line reads it. An index out of range gives an empty rectangle.
    if (indexPath.item() < 0 || indexPath.item() >= numberOfItemsInSection(indexPath.section)) return {};
    return (*frames_)[static_cast<std::size_t>(indexPath.section)][static_cast<std::size_t>(indexPath.item())];
}

// Tiles first, so the answer fits the current scroll position; null for an item that is not
// visible.
std::shared_ptr<CollectionViewCell> CollectionView::cellForItemAtIndexPath(const IndexPath& indexPath) {
    tile();
    const auto shown = visible_.find(indexPath);
    return shown != visible_.end() ? shown->second : nullptr;
}

std::vector<IndexPath> CollectionView::indexPathsForVisibleItems() {
    tile();
    std::vector<IndexPath> items;
    for (const auto& [indexPath, cell] : visible_) items.push_back(indexPath);
    return items;
}

void CollectionView::layoutSubviews() { tile(); }

// Brings visible_ in line with the bounds in three steps: collect the items whose frames meet
// them, recycle cells no longer wanted, then reframe or request the rest.
void CollectionView::tile() {
    // A data source may call back into the collection while making a cell, for instance through
    // cellForItemAtIndexPath(); without this check that would start a nested pass and change
    // visible_ under the running one.
    if (tiling_) return;
    tiling_ = true;
    ensureLayout();
    // A copy: the data source may reload the collection while it is asked for cells.
    const std::vector<std::vector<Rect>> frames = *frames_;
    const Rect visible = bounds();
    std::set<IndexPath> wanted;
    for (std::size_t s = 0; s < frames.size(); ++s) {
        const auto& items = frames[s];
        for (std::size_t i = 0; i < items.size(); ++i) {
            // Frames and bounds share the content's coordinates. With the bounds at y 100, an item
            // from 40 to 90 is left out and one from 90 to 140 is wanted.
            if (items[i].intersects(visible)) wanted.insert({static_cast<int>(s), static_cast<int>(i)});
        }
    }
    // Done before new cells are requested, so a cell that just left can be dequeued again in this
    // same pass.
    for (auto it = visible_.begin(); it != visible_.end();) {
        if (wanted.contains(it->first)) {
            ++it;
            continue;
        }
        recycle(it->second);
        it = visible_.erase(it);
    }
    try {
        for (const IndexPath& indexPath : wanted) {
            const Rect frame = frames[static_cast<std::size_t>(indexPath.section)][static_cast<std::size_t>(indexPath.item())];
            if (auto shown = visible_.find(indexPath); shown != visible_.end()) {
                // A cell that stays may still have moved, for example after a new layout for
                // another size.
                shown->second->setFrame(frame);
                continue;
            }
            std::shared_ptr<CollectionViewCell> cell = dataSource_->cellForItemAtIndexPath(*this, indexPath);
            if (!cell) {
                throw Exception(TableUpdate::kInconsistencyException,
                                "the data source answered no cell for item " + std::to_string(indexPath.item()));
            }
            cell->setFrame(frame);
            visible_[indexPath] = cell;
            addSubview(cell);
        }
    } catch (...) {
        // Without this reset a single failure would make every later call return at once. Cells
        // placed before the failure stay in visible_ and are kept by the next pass.
        tiling_ = false;
        throw;
    }
    tiling_ = false;
}

}  // namespace pf::ui
