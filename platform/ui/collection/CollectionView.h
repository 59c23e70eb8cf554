#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/collection/CollectionViewCell.h"
#include "platform/ui/collection/CollectionViewFlowLayout.h"
#include "platform/ui/scroll/ScrollView.h"
#include "platform/ui/table/IndexPath.h"

namespace pf::ui {

class CollectionViewDataSource;
class CollectionViewDelegateFlowLayout;

// Items in sections placed by a flow layout. As in a table, only the items in view have cells,
// asked for from the data source as they come into view and kept in per-identifier reuse queues
// when they leave; reloadData asks for everything again. The data source and delegate are not owned.
class CollectionView : public ScrollView {
public:
    using CellFactory = std::function<std::shared_ptr<CollectionViewCell>(const std::string& reuseIdentifier)>;

    CollectionView(const Rect& frame, std::shared_ptr<CollectionViewFlowLayout> layout);
    ~CollectionView() override;

    CollectionViewFlowLayout& collectionViewLayout() const { return *layout_; }
    CollectionViewDataSource* dataSource() const { return dataSource_; }
    void setDataSource(CollectionViewDataSource* dataSource);
    CollectionViewDelegateFlowLayout* delegate() const { return flowDelegate_; }
    // Also the scroll view's delegate. It hides the scroll view's own setter on purpose: this view
    // takes only its own kind of delegate.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Woverloaded-virtual"
    void setDelegate(CollectionViewDelegateFlowLayout* delegate);
#pragma GCC diagnostic pop

    // Classes, nibs and storyboard prototypes all register a factory.
    void registerCell(const std::string& identifier, CellFactory factory);
    template <class Cell>
    void registerClass(const std::string& identifier) {
        registerCell(identifier, [](const std::string& id) { return std::make_shared<Cell>(id); });
    }
    // Raises TableUpdate::kInconsistencyException naming the identifier when none is registered.
    std::shared_ptr<CollectionViewCell> dequeueReusableCellWithReuseIdentifier(const std::string& identifier,
                                                                              const IndexPath& indexPath);

    void reloadData();
    int numberOfSections();
    int numberOfItemsInSection(int section);
    // Empty for items that are not there.
    Rect frameForItemAtIndexPath(const IndexPath& indexPath);
    // Null for items out of view.
    std::shared_ptr<CollectionViewCell> cellForItemAtIndexPath(const IndexPath& indexPath);
    std::vector<IndexPath> indexPathsForVisibleItems();

    void layoutSubviews() override;

private:
    void ensureLayout();
    void tile();
    void recycle(const std::shared_ptr<CollectionViewCell>& cell);

    std::shared_ptr<CollectionViewFlowLayout> layout_;
    CollectionViewDataSource* dataSource_ = nullptr;
    CollectionViewDelegateFlowLayout* flowDelegate_ = nullptr;
    std::map<std::string, CellFactory> factories_;
    std::map<std::string, std::vector<std::shared_ptr<CollectionViewCell>>> reusable_;
    std::optional<std::vector<std::vector<Rect>>> frames_;
    Size laidOutFor_;
    std::map<IndexPath, std::shared_ptr<CollectionViewCell>> visible_;
    bool tiling_ = false;
};

}  // namespace pf::ui
