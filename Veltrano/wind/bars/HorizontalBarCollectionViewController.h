#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/DateFormatter.h"
#include "platform/ui/collection/CollectionViewController.h"

namespace vbase {
class Location;
class WSHour;
}  // namespace vbase

namespace app {

// The hourly bar strip: up to eight equal columns, one per forecast step of the next 8 hours at a
// location, that never scroll. It reloads only when given a location; the screens that embed it
// add its view to their row and hand it the location each time the row shows.
class HorizontalBarCollectionViewController : public pf::ui::CollectionViewController {
public:
    static constexpr const char* kSceneIdentifier = "barCellController";
    static constexpr const char* kCellIdentifier = "HorizontalBarCollectionViewCell";
    static constexpr int kMaxColumns = 8;

    HorizontalBarCollectionViewController();

    // Puts the strip and its cell prototype into a storyboard as "barCellController".
    static void registerScene(const std::string& storyboard);

    const std::shared_ptr<const vbase::Location>& location() const { return location_; }
    // Stores the place and reads its next 8 hours from the shared weather service.
    void setLocation(std::shared_ptr<const vbase::Location> location);
    const std::optional<std::vector<std::shared_ptr<vbase::WSHour>>>& hours() const { return hours_; }
    const pf::DateFormatter& dateFormatter() const { return dateFormatter_; }

    std::optional<int> numberOfSectionsInCollectionView(pf::ui::CollectionView& collectionView) override;
    int numberOfItemsInSection(pf::ui::CollectionView& collectionView, int section) override;
    std::shared_ptr<pf::ui::CollectionViewCell> cellForItemAtIndexPath(pf::ui::CollectionView& collectionView,
                                                                       const pf::ui::IndexPath& indexPath) override;
    std::optional<pf::Size> sizeForItemAtIndexPath(pf::ui::CollectionView& collectionView,
                                                   pf::ui::CollectionViewFlowLayout& layout,
                                                   const pf::ui::IndexPath& indexPath) override;
    std::optional<pf::EdgeInsets> insetForSectionAtIndex(pf::ui::CollectionView& collectionView,
                                                         pf::ui::CollectionViewFlowLayout& layout, int section) override;
    std::optional<double> minimumInteritemSpacingForSectionAtIndex(pf::ui::CollectionView& collectionView,
                                                                   pf::ui::CollectionViewFlowLayout& layout,
                                                                   int section) override;
    std::optional<double> minimumLineSpacingForSectionAtIndex(pf::ui::CollectionView& collectionView,
                                                              pf::ui::CollectionViewFlowLayout& layout, int section) override;

protected:
    void viewDidLoad() override;

private:
    bool hasZoneName() const;

    std::shared_ptr<const vbase::Location> location_;
    std::optional<std::vector<std::shared_ptr<vbase::WSHour>>> hours_;
    pf::DateFormatter dateFormatter_;
};

}  // namespace app
