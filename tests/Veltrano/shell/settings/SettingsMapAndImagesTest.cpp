/*
 * Checks the screen that chooses map preview layers and the screen that sets picture counts. For
 * the map screen, a fake loader offers layer groups through the main queue, and the screen splits
 * them into chosen and available lists by the ids stored in the defaults. The tests then select,
 * drag and commit rows and compare both lists, the stored ids and the number of change notices.
 * The picture tests move sliders and call the screen's handlers directly. Both screens come from
 * the settings storyboard, so the registration in SetUp has to run first.
 */
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Veltrano/app/AppComposition.h"
#include "VeltranoBaseFramework/maps/menu/MapGroupDescriptor.h"
#include "Veltrano/shell/settings/SettingsDVCImages.h"
#include "Veltrano/shell/settings/SettingsDVMapTileViewController.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/controls/Slider.h"
#include "platform/ui/testing/Gallery.h"
#include "tests/Veltrano/shell/settings/SettingsFixture.h"

namespace {

using app::SettingsDVMapTileViewController;
using pf::ui::IndexPath;
using shelltest::NoticeCounter;

// An id of nullopt makes a group that has a name but no identifier, which the map screen is
// expected to leave out.
std::shared_ptr<vbase::MapGroupDescriptor> group(std::optional<std::string> id, std::string name) {
    auto made = std::make_shared<vbase::MapGroupDescriptor>();
    made->setGroupID(std::move(id));
    made->setName(std::move(name));
    return made;
}

// The map menu's offer, handed over on the main queue.
class OfferedLayers : public app::MapPreviewParameterLoader {
public:
    Groups groups;
    void loadAvailableParametersWithCompletionHandler(std::function<void(Groups)> completion) override {
        // The capture copies the groups at the time of the call, and the completion runs once the
        // main queue is served. A screen therefore has no layers until the run loop has turned.
        pf::DispatchQueue::main().async([completion, offered = groups] { completion(offered); });
    }
};

class SettingsMapTest : public settingstest::SettingsFixture {
protected:
    // Stands in for the fixture's SetUp and does not call it, because the registration here takes
    // the fake loader. Of the six groups one has no identifier, which leaves five to choose from.
    void SetUp() override {
        layers->groups = {group("radar", "Radar"), group(std::nullopt, "No identifier"), group("sat", "Satellite"),
                          group("temp", "Temperature"), group("wind", "Wind"), group("rain", "Precipitation")};
        app::AppComposition::registerSettings(layers);
        store = app::DataStore::create(fakes.context());
    }
    // Returns with the offer already delivered, so a test that wants other groups or stored ids
    // must set them before calling this.
    std::shared_ptr<SettingsDVMapTileViewController> shown() {
        auto screen = pf::ui::Storyboard::named("settings")->instantiate<SettingsDVMapTileViewController>("SettingsDVMapTile");
        show(screen);
        pf::RunLoop::main().runUntilIdle();
        return screen;
    }
    // Dereferences every identifier, so the lists passed in must hold no group without one.
    static std::vector<std::string> ids(const SettingsDVMapTileViewController::Groups& groups) {
        std::vector<std::string> found;
        for (const auto& g : groups) found.push_back(*g->groupID());
        return found;
    }
    // A missing key and a stored empty list both come back empty; a test that has to tell them
    // apart asks hasObjectForKey. An element that is not a string shows up as "?".
    std::vector<std::string> stored() {
        std::vector<std::string> found;
        if (auto array = defaults().arrayForKey("premiumMapTileParameters"))
            for (const auto& id : *array) found.push_back(id.string() ? *id.string() : "?");
        return found;
    }

    // The same object is given to the registration, so changing its groups before shown() changes
    // what the screen is offered.
    std::shared_ptr<OfferedLayers> layers = std::make_shared<OfferedLayers>();
};

// The group without an identifier stands second in the offer and is passed over, so the first
// three are radar, sat and temp, and wind and rain remain.
TEST_F(SettingsMapTest, AFirstVisitChoosesTheFirstThreeAndStoresNothing) {
    auto screen = shown();
    EXPECT_EQ(screen->navigationItem().title(), "Map Preview");
    EXPECT_EQ(ids(screen->currentParams()), (std::vector<std::string>{"radar", "sat", "temp"}));
    EXPECT_EQ(ids(screen->availableParams()), (std::vector<std::string>{"wind", "rain"}));
    EXPECT_FALSE(defaults().hasObjectForKey("premiumMapTileParameters")) << "loading never writes";
    EXPECT_TRUE(screen->isEditing());
    EXPECT_TRUE(screen->tableView().allowsSelectionDuringEditing());
    EXPECT_GT(screen->footerView()->frame().height, 20);
    // The height is asked for again after the view is narrowed to 200, so a height kept from the
    // first width would fail the comparison.
    const double wide = *screen->heightForHeaderInSection(screen->tableView(), 0);
    screen->view().setFrame({0, 0, 200, 667});
    EXPECT_GT(*screen->heightForHeaderInSection(screen->tableView(), 0), wide) << "re-sized to the narrower width";
}

TEST_F(SettingsMapTest, SelectingDraggingAndCommittingWriteAndAnnounceEachChangeAtOnce) {
    // The stored order decides the order of the chosen list: wind comes before radar although the
    // offer has them the other way round.
    defaults().setObject(pf::Value(pf::Array{"wind", "gone", "radar"}), "premiumMapTileParameters");
    auto screen = shown();
    EXPECT_EQ(ids(screen->currentParams()), (std::vector<std::string>{"wind", "radar"})) << "the stale id is skipped";
    EXPECT_EQ(stored(), (std::vector<std::string>{"wind", "gone", "radar"})) << "and kept until a change";
    NoticeCounter changed("OVUserDefaultsDidChangeNotification");
    auto& table = screen->tableView();

    driver->selectRow(IndexPath{1, 1});  // "temp" among sat, temp, rain
    EXPECT_EQ(changed.count, 1) << "at once";
    EXPECT_EQ(ids(screen->currentParams()), (std::vector<std::string>{"wind", "radar", "temp"}));
    EXPECT_EQ(stored(), (std::vector<std::string>{"wind", "radar", "temp"}));
    EXPECT_EQ(table.numberOfRowsInSection(0), 3);
    EXPECT_EQ(table.numberOfRowsInSection(1), 2);

    table.moveRowFromUser(IndexPath{0, 2}, IndexPath{0, 0});
    EXPECT_EQ(ids(screen->currentParams()), (std::vector<std::string>{"temp", "wind", "radar"}));
    EXPECT_EQ(stored(), (std::vector<std::string>{"temp", "wind", "radar"}));
    table.moveRowFromUser(IndexPath{0, 0}, IndexPath{1, 0});
    EXPECT_EQ(ids(screen->currentParams()), (std::vector<std::string>{"temp", "wind", "radar"})) << "no drag into the offer";

    // Committing on a chosen row removes it. The layer goes to the front of the offer and not back
    // to its old place, so wind now stands before sat.
    table.commitEditingFromUser(IndexPath{0, 1});
    EXPECT_EQ(ids(screen->currentParams()), (std::vector<std::string>{"temp", "radar"}));
    EXPECT_EQ(ids(screen->availableParams()), (std::vector<std::string>{"wind", "sat", "rain"})) << "first in the offer";
    // Row 0 is selected twice because the list closes up after the first removal: temp goes first,
    // then radar.
    for (int i = 0; i < 2; ++i) driver->selectRow(IndexPath{0, 0});
    EXPECT_TRUE(stored().empty()) << "all removed: an empty list";
    EXPECT_EQ(table.numberOfRowsInSection(0), 0);
    // One selection, one accepted drag, one commit and two removals make five. The refused drag
    // into the offer must not add to the count.
    EXPECT_EQ(changed.count, 5);
    // A move proposed from the offer into the chosen list is answered with the row's own path,
    // which leaves it where it was.
    EXPECT_EQ(screen->targetIndexPathForMoveFromRowAtIndexPath(table, IndexPath{1, 0}, IndexPath{0, 0}), (IndexPath{1, 0}));
    EXPECT_EQ(screen->canMoveRowAtIndexPath(table, IndexPath{1, 0}), false);
}

TEST_F(SettingsMapTest, AStoredValueOfAnotherTypeReadsAsNoChoice) {
    // A string stands where a list is expected. The screen falls back to the choice of a first
    // visit but leaves the string in place.
    defaults().setObject(pf::Value("radar,wind"), "premiumMapTileParameters");
    auto screen = shown();
    EXPECT_EQ(ids(screen->currentParams()), (std::vector<std::string>{"radar", "sat", "temp"}));
    EXPECT_EQ(defaults().objectForKey("premiumMapTileParameters"), pf::Value("radar,wind")) << "kept until a change";
}

TEST_F(SettingsMapTest, WithoutGroupsOnlyTheDescriptionShows) {
    // The one group offered has no identifier, so nothing is left to choose and the table does not
    // enter editing.
    layers->groups = {group(std::nullopt, "No identifier")};
    auto screen = shown();
    EXPECT_TRUE(screen->currentParams().empty());
    EXPECT_FALSE(screen->isEditing());
    EXPECT_EQ(screen->tableView().numberOfRowsInSection(1), 0);
}

TEST_F(SettingsMapTest, ReleasingASliderSnapsStoresAndAnnouncesCoalesced) {
    // Zero lies below the slider's lowest position, so the screen shows 1 while the stored value
    // stays 0.
    defaults().setInteger(0, "numImg");
    auto screen = pf::ui::Storyboard::named("settings")->instantiate<app::SettingsDVCImages>("SettingsDVImages");
    show(screen);
    EXPECT_EQ(screen->maxImagesSlider()->value(), 1) << "at least 1";
    // The label counts in fives and is padded to two characters, so position 1 reads " 5".
    EXPECT_EQ(screen->maxImgLabel()->text(), " 5");
    EXPECT_EQ(screen->maxProgLabel()->text(), " 0");
    EXPECT_EQ(defaults().integerForKey("numImg"), 0) << "not written back";
    EXPECT_EQ(screen->tableView().rectForRowAtIndexPath(IndexPath{0, 1}).height, 77);

    NoticeCounter changed("OVUserDefaultsDidChangeNotification");
    screen->maxImagesSlider()->setValue(2.4);
    // The label already uses the rounded position: 2.4 becomes 2 and reads "10", not 12. Storing
    // the value and moving the slider onto it are checked after maxImgSet.
    screen->maxImgChanged();
    EXPECT_EQ(screen->maxImgLabel()->text(), "10");
    screen->maxImgSet();
    EXPECT_EQ(defaults().integerForKey("numImg"), 2);
    EXPECT_EQ(screen->maxImagesSlider()->value(), 2);
    screen->maxProgSlider()->setValue(2.6);
    // This slider counts in twos: 2.6 rounds to 3, which is stored, and the label reads " 6".
    screen->maxProgImgSet();
    EXPECT_EQ(defaults().integerForKey("numProgImg"), 3);
    EXPECT_EQ(screen->maxProgLabel()->text(), " 6");
    EXPECT_EQ(changed.count, 0);
    // Both changes were made before the loop turned, so their notices are still waiting and go out
    // as one.
    pf::RunLoop::main().runUntilIdle();
    EXPECT_EQ(changed.count, 1) << "coalesced by name";
}

// The screens go to the gallery without show(), so the fixture's window and driver stay empty. A
// false result from write() is the passing one.
TEST_F(SettingsMapTest, WritesThePictureAndMapPreviewScreensForPeopleToLookAt) {
    const pf::ui::testing::Gallery gallery(VELTRANO_GALLERY);
    auto images = pf::ui::Storyboard::named("settings")->instantiate<app::SettingsDVCImages>("SettingsDVImages");
    images->navigationItem().setTitle("Program Settings");
    EXPECT_FALSE(gallery.write(std::make_shared<pf::ui::NavigationController>(images), "settings-images",
                               pf::ui::testing::Gallery::Device::Phone));
    auto map = pf::ui::Storyboard::named("settings")->instantiate<SettingsDVMapTileViewController>("SettingsDVMapTile");
    EXPECT_FALSE(gallery.write(std::make_shared<pf::ui::NavigationController>(map), "settings-map-preview",
                               pf::ui::testing::Gallery::Device::Phone));
}

}  // namespace
