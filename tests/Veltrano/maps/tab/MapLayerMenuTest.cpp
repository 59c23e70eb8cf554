/*
 * Tests the layer menu of the maps tab, first as a bare table and then inside the running tab. The
 * first fixture loads the controller from the storyboard and feeds it menus parsed from XML built
 * here, so sections, titles, heights and headers are read straight from its answers. The second
 * fixture works on a tab whose menu comes from a test feed server, and there selections, icons,
 * the pull to refresh and the help sheet show their effect on the map screen and on the presented
 * controllers. Time and queued work move when a test advances the clock or runs the main loop, so
 * the order of those calls decides what an expectation sees.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Veltrano/maps/tab/MapLayerCell.h"
#include "Veltrano/maps/tab/MapTabTexts.h"
#include "Veltrano/shell/interface/AsyncImageView.h"
#include "Veltrano/shell/interface/OVButton.h"
#include "Veltrano/shell/interface/OVTableSectionView.h"
#include "Veltrano/shell/interface/PullToRefreshHeaderView.h"
#include "Veltrano/shell/web/OVWebViewController.h"
#include "VeltranoBaseFramework/maps/menu/MapGroupDescriptor.h"
#include "VeltranoBaseFramework/maps/menu/MapMenuUtilities.h"
#include "VeltranoBaseFramework/maps/menu/MapParameterDescriptor.h"
#include "platform/ui/bars/BarButtonItem.h"
#include "platform/ui/bars/NavigationItem.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/table/TableView.h"
#include "tests/Veltrano/maps/screen/MapMenus.h"
#include "tests/Veltrano/maps/tab/MapTabWorld.h"

namespace {

using app::MapLayerCell;
using app::MapLayerTableViewController;
using mapstest::groupXML;
using mapstest::MapTabWorld;
using mapstest::menuXML;
using mapstest::parsedMenu;
using pf::ui::IndexPath;

// Layers made here differ in their id alone and share one area, so no test can tell them apart by
// region.
std::string layer(const std::string& id) { return mapstest::layerXML(id, mapstest::areaXML("Europe", 72, -12, 34, 35)); }

// A menu opening with a group of type 3 holding `inner` sub-groups, then a type-1 group of
// `second` sub-groups and one of layers.
std::string nestedMenu(int inner, int second = 2) {
    // Sub-groups get ids and names by position, so inner = 3 gives a0 to a2 named A0 to A2, with
    // the layers la0 to la2. Distinct ids keep the two nested groups from sharing an entry.
    std::string first;
    for (int i = 0; i < inner; ++i) first += groupXML("a" + std::to_string(i), "A" + std::to_string(i), 1, layer("la" + std::to_string(i)));
    std::string next;
    for (int i = 0; i < second; ++i) next += groupXML("b" + std::to_string(i), "B" + std::to_string(i), 1, layer("lb" + std::to_string(i)));
    // With the overview row in front, this makes four sections. For nestedMenu(3) the rows after
    // the overview are 3, 2 and 2, the numbers the section test expects.
    return menuXML(groupXML("top", "Observations", 3, first) + groupXML("more", "More", 3, next) +
                   groupXML("layers", "Layers", 1, layer("l1") + layer("l2")));
}

// A menu alone, beside no map screen: the table's own answers.
class MapLayerMenuTest : public ::testing::Test {
protected:
    // Runs after the members below are built, so the menu already exists. The width of 320 matters
    // later: the description height is measured by hand for the same width.
    MapLayerMenuTest() {
        menu->loadViewIfNeeded();
        menu->tableView().setFrame({0, 0, 320, 600});
    }
    int sections() { return menu->tableView().numberOfSections(); }

    // Declared before the menu, so it is built first and destroyed last, and the controller lives
    // entirely inside this world.
    mapstest::MapScreenWorld world;
    // From the storyboard, which gives its table the row prototype.
    std::shared_ptr<MapLayerTableViewController> menu =
        pf::ui::Storyboard::named(app::MapScreens::kStoryboard)
            ->instantiate<MapLayerTableViewController>(MapLayerTableViewController::kStoryboardIdentifier);
};

TEST_F(MapLayerMenuTest, SectionsFollowTheContent) {
    // No content and empty content both give zero sections, but they differ in the background:
    // nullopt brings up the notice view, an empty array leaves it out.
    menu->setMenuContent(std::nullopt);
    EXPECT_EQ(sections(), 0);
    EXPECT_TRUE(menu->tableView().backgroundView());
    menu->setMenuContent(pf::Array{});
    EXPECT_EQ(sections(), 0);
    EXPECT_FALSE(menu->tableView().backgroundView());
    // A menu that does not open with a group of type 3 shows the overview row alone.
    menu->setMenuContent(parsedMenu(menuXML(groupXML("fc", "Forecast", 1, layer("l1")))));
    // The opening group has type 1, so its layer adds no section and the overview row is all that
    // remains.
    EXPECT_EQ(sections(), 1);
    EXPECT_EQ(menu->tableView().numberOfRowsInSection(0), 1);
    // Its group has no section, so nothing reaches its layers by a path.
    EXPECT_FALSE(menu->itemAt({1, 0}));
    EXPECT_EQ(menu->titleAt({1, 0}), "");
    EXPECT_FALSE(menu->exists({1, 0}));
    menu->setMenuContent(parsedMenu(nestedMenu(3)));
    // One overview section plus the three groups of nestedMenu. An assertion, because the row
    // counts below ask for sections up to 3.
    ASSERT_EQ(sections(), 4);
    EXPECT_EQ(menu->tableView().numberOfRowsInSection(1), 3);
    EXPECT_EQ(menu->tableView().numberOfRowsInSection(2), 2);
    // This group holds layers directly, so its rows are l1 and l2 themselves, where the two
    // sections before it count sub-groups.
    EXPECT_EQ(menu->tableView().numberOfRowsInSection(3), 2);
    // Paths outside the content: no item, no title, no text.
    EXPECT_FALSE(menu->itemAt({1, 3}));
    EXPECT_FALSE(menu->itemAt({9, 0}));
    EXPECT_EQ(menu->titleAt({9, 0}), "");
    EXPECT_FALSE(menu->exists({1, 3}));
    // Sections run from 0 to 3 here, so 4 is the first one past the end.
    EXPECT_FALSE(menu->exists({4, 0}));
}

TEST_F(MapLayerMenuTest, CloudTextsMatchEntryByEntryInTheirOwnColumn) {
    // Eleven names, compared whole. Each is also put to the description check, which must refuse
    // it, so a name found in the wrong column does not count.
    const std::vector<std::string> names = {"Cloud and Precipitation", "Wolken und Niederschlag", "Neerslag", "Nedbør",
                                            "Opad", "Nederbörd", "Precipitación", "Précipitation", "Precipitazione",
                                            "Sade", "Осадки"};
    for (const auto& name : names) {
        EXPECT_TRUE(MapLayerTableViewController::isCloudName(name)) << name;
        EXPECT_FALSE(MapLayerTableViewController::isCloudDescription(name)) << name;
    }
    // The two blanks after "della" belong to the entry. The match is exact, so tidying this string
    // would break the test, as the near miss with a single blank shows.
    const std::string italian =
        "Previsioni della  copertura nuvolosa tri-oraria e delle precipitazioni per i prossimi 2 giorni. Disponibile "
        "per tutto il mondo.";
    EXPECT_TRUE(MapLayerTableViewController::isCloudDescription(italian));
    // Near misses: one blank less, another case, a trailing blank.
    EXPECT_FALSE(MapLayerTableViewController::isCloudDescription(
        "Previsioni della copertura nuvolosa tri-oraria e delle precipitazioni per i prossimi 2 giorni. Disponibile per "
        "tutto il mondo."));
    // Differs from the accepted "Sade" in the case of its first letter.
    EXPECT_FALSE(MapLayerTableViewController::isCloudName("sade"));
    EXPECT_FALSE(MapLayerTableViewController::isCloudName("Neerslag "));
    const std::vector<std::string> descriptions = {
        "3-hourly cloud cover and precipitation forecasts for the next 2 days. Available worldwide.",
        "Weltweite 3-stündliche Wolken- und Niederschlagsvorhersage für die nächsten zwei Tage.",
        "3 uurlijkse bewolkings -en neerslagverwachting voor de komende 2 dagen. Wereldwijd beschikbaar",
        "3-timers skydække og nedbørsprognoser for de næste 2 dage. Tilgængelig over hele verden.",
        "3-godzinna prognoza zachmurzenia i opadów na okres 2 dni. Dostępna dla całego świata.",
        "3-timmes molnighet och nederbörds prognos för de kommande 2 dagarna. Tillgängligt över hela världen.",
        "Nubosidad cada tres horas y pronósticos de precipitación para los 2 días siguientes. Disponibles a nivel mundial.",
        "Prévisions tri-horaire pour les 2 prochains jours de la couverture nuageuse et des précipitations. Couverture "
        "mondiale.",
        "3-tunnin pilvipeite ja sateen ennusteet seuraaville 2 päivälle. Saatavilla maailmanlaajuisesti.",
        "3-часовой прогноз облачности и осадков на 2 дня. По всему миру."};
    // The mirror of the loop over the names: these ten and the Italian text above make eleven
    // descriptions, one for each name.
    for (const auto& description : descriptions) {
        EXPECT_TRUE(MapLayerTableViewController::isCloudDescription(description)) << description;
        EXPECT_FALSE(MapLayerTableViewController::isCloudName(description));
    }

    // In the rows: the German name gives the short title, the Finnish text the short description.
    menu->setMenuContent(parsedMenu(menuXML(groupXML(
        "top", "Top", 3,
        groupXML("cc", "Wolken und Niederschlag", 1, layer("l1"), " description=\"Own text\"") +
            groupXML("fi", "Finnish", 1, layer("l2"), " description=\"" + descriptions[8] + "\"")))));
    // Title and description are judged apart. Row 0 has a known name and a text of its own, so its
    // title is shortened and its text stays; row 1 is the reverse. Index 8 in the list is the
    // Finnish text, so inserting an entry before it would change what this row checks.
    EXPECT_EQ(menu->titleAt({1, 0}), app::MapTabTexts::localized("Cloud"));
    EXPECT_EQ(menu->descriptionAt({1, 0}), "Own text");
    EXPECT_EQ(menu->titleAt({1, 1}), "Finnish");
    EXPECT_EQ(menu->descriptionAt({1, 1}), app::MapTabTexts::localized("3 hourly cloud cover for the next 2 days. Available worldwide."));
}

TEST_F(MapLayerMenuTest, IconAddressesAskTheDoubleSizeFileOnSharperScreens) {
    // A bare descriptor is enough, since the address is worked out from the group and the screen
    // scale without a menu.
    vbase::MapGroupDescriptor group;
    group.setIconImg(std::string("radar.png"));
    // An icon name without a base address gives no address at all, not a relative one.
    EXPECT_FALSE(MapLayerTableViewController::iconAddress(group, 1));
    group.setIconImgBaseURL(std::string("http://host/mapicons/"));
    EXPECT_EQ(MapLayerTableViewController::iconAddress(group, 1), "http://host/mapicons/radar.png");
    EXPECT_EQ(MapLayerTableViewController::iconAddress(group, 2), "http://host/mapicons/radar@2x.png");
    // A scale of 3 still asks for the "@2x" file; no "@3x" name is made.
    EXPECT_EQ(MapLayerTableViewController::iconAddress(group, 3), "http://host/mapicons/radar@2x.png");
    // Only the part before the first ".png" is kept.
    group.setIconImg(std::string("a.png.png"));
    EXPECT_EQ(MapLayerTableViewController::iconAddress(group, 2), "http://host/mapicons/a@2x.png");
    group.setIconImg(std::string(""));
    // An empty name counts as no icon even though the base address is set, so the bare folder is
    // never requested.
    EXPECT_FALSE(MapLayerTableViewController::iconAddress(group, 2));
}

TEST_F(MapLayerMenuTest, RowsAre44HighButTheOpenPanelsSelectedRowFitsItsDescription) {
    menu->setMenuContent(parsedMenu(nestedMenu(3)));
    auto& table = menu->tableView();
    // The overview row is the selected one from the start, yet while the panel is closed it keeps
    // the plain height.
    EXPECT_EQ(menu->heightForRowAtIndexPath(table, {0, 0}), 44);
    menu->setIsOpen(true);
    // The height comes back as an optional, and it is dereferenced because a value is required
    // here.
    const double open = *menu->heightForRowAtIndexPath(table, {0, 0});
    // A cell outside the table measures the text on its own, so the expected height does not come
    // from the method under test. The label width is the table's 320 less the text margin on both
    // sides, and the huge height lets the text wrap freely.
    MapLayerCell measure;
    measure.descLabel().setText(menu->descriptionAt({0, 0}));
    const double fitted = measure.descLabel().sizeThatFits({320 - 2 * MapLayerCell::kTextX, 1e6}).height;
    // The row is the plain 44 plus the fitted text and 10 points of room. A text 60 points high
    // would give 114.
    EXPECT_DOUBLE_EQ(open, fitted + 10 + 44);
    // Makes sure the text really needs space; with an empty or very short one the sum above would
    // prove little.
    EXPECT_GT(fitted, 30);
    // Open, but not selected, so this row stays at the plain height.
    EXPECT_EQ(menu->heightForRowAtIndexPath(table, {1, 0}), 44);
    // A layer row has no description: 44 even when selected.
    menu->selectRow(0, 2);
    // The arguments are the row and the group index. Group 2 is section 3 because the overview
    // takes section 0.
    EXPECT_EQ(menu->currentSelection(), (IndexPath{3, 0}));
    EXPECT_EQ(menu->heightForRowAtIndexPath(table, {3, 0}), 44);

    // The cell's own description label is as high as the row leaves for it and not cut.
    menu->selectRow(-1, 0);
    // The table is rebuilt and laid out before the selection, and laid out again after it, so the
    // cell read below reflects the selected state and not an older one.
    table.reloadData();
    table.layoutIfNeeded();
    menu->didSelectRowAtIndexPath(table, {0, 0});
    table.layoutIfNeeded();
    auto cell = std::dynamic_pointer_cast<MapLayerCell>(table.cellForRowAtIndexPath({0, 0}));
    // The cast gives null for a missing cell or one of another class, so the test stops here
    // before using it.
    ASSERT_TRUE(cell);
    // Edge to edge: no separator inset and no margins, the table's own not taken over.
    EXPECT_EQ(cell->separatorInset(), pf::EdgeInsets{});
    EXPECT_EQ(cell->layoutMargins(), pf::EdgeInsets{});
    EXPECT_FALSE(cell->preservesSuperviewLayoutMargins());
    EXPECT_FALSE(cell->descLabel().isHidden());
    // Compared with the height measured outside the table: a shorter label would cut the text, and
    // the next line checks that its lower edge still lies inside the cell.
    EXPECT_DOUBLE_EQ(cell->descLabel().frame().height, fitted);
    EXPECT_LE(cell->descLabel().frame().y + fitted, cell->bounds().height);
}

TEST_F(MapLayerMenuTest, SelectRowTargetsTheNextSectionAndOnlyRowsThatExist) {
    menu->setMenuContent(parsedMenu(nestedMenu(3)));
    menu->selectRow(2, 0);
    menu->tableView().layoutIfNeeded();
    // Row 2 of group 0 becomes section 1, row 2. The menu's own record and the table's selected
    // row must agree on it.
    EXPECT_EQ(menu->currentSelection(), (IndexPath{1, 2}));
    EXPECT_EQ(menu->tableView().indexPathForSelectedRow(), (IndexPath{1, 2}));
    menu->setMenuContent(parsedMenu(nestedMenu(2)));
    // The new first group has two rows, 0 and 1. Row 0 is chosen first so there is a known
    // selection for the refused calls to leave alone; row 2 no longer exists.
    menu->selectRow(0, 0);
    menu->selectRow(2, 0);
    EXPECT_EQ(menu->currentSelection(), (IndexPath{1, 0}));
    // Here the group is what is missing: index 7 would mean section 8, and the menu ends at
    // section 3.
    menu->selectRow(0, 7);
    EXPECT_EQ(menu->currentSelection(), (IndexPath{1, 0}));
}

TEST_F(MapLayerMenuTest, TheNoNetworkNoticeScalesWithTheWidth) {
    for (const double width : {320.0, 768.0}) {
        // The frame is set before the content, so the notice is checked at the width of this
        // round, with f being 1 and then 2.4.
        menu->tableView().setFrame({0, 0, width, 900});
        menu->setMenuContent(std::nullopt);
        auto background = menu->tableView().backgroundView();
        ASSERT_TRUE(background);
        // Stops the test before the subviews are picked by index: strip, picture, message, in that
        // order.
        ASSERT_EQ(background->subviews().size(), 3u);
        const double f = width / 320;
        const auto& strip = background->subviews()[0];
        // The strip takes the full width but keeps its height of 24, and the title's left edge of
        // 11 does not scale either.
        EXPECT_EQ(strip->frame(), (pf::Rect{0, 0, width, 24}));
        auto title = std::dynamic_pointer_cast<pf::ui::Label>(strip->subviews().front());
        ASSERT_TRUE(title);
        EXPECT_EQ(title->text(), app::MapTabTexts::localized("No Network Connection"));
        EXPECT_DOUBLE_EQ(title->frame().x, 11);
        // Placed directly under the strip. At a width of 768 the size is 768 by 802, since 2.4 *
        // 334 = 801.6 is rounded.
        EXPECT_EQ(background->subviews()[1]->frame(), (pf::Rect{0, 24, std::round(f * 320), std::round(f * 334)}));
        auto message = std::dynamic_pointer_cast<pf::ui::Label>(background->subviews()[2]);
        ASSERT_TRUE(message);
        // The top edge and the width scale and are rounded, while the left edge of 20 and the
        // height of 50 are fixed. At 768 the top is 859 (859.2 rounded) and the width 696.
        EXPECT_EQ(message->frame(), (pf::Rect{20, std::round(f * 358), std::round(f * 290), 50}));
        EXPECT_GE(message->numberOfLines(), 2);
    }
}

TEST_F(MapLayerMenuTest, HeadersAreKeptUntilTheContentChanges) {
    menu->setMenuContent(parsedMenu(nestedMenu(3)));
    auto& table = menu->tableView();
    auto first = menu->viewForHeaderInSection(table, 1);
    // Asking twice must return the same view object. Opening the panel changes the headers'
    // titles, which works only if the menu and the table hold the same view.
    EXPECT_EQ(menu->viewForHeaderInSection(table, 1), first);
    auto header = std::dynamic_pointer_cast<app::OVTableSectionView>(first);
    ASSERT_TRUE(header);
    EXPECT_EQ(header->titleLabel().text(), "Observations");
    // The panel is closed, so the title is set but transparent.
    EXPECT_EQ(header->titleLabel().alpha(), 0);
    EXPECT_EQ(menu->heightForHeaderInSection(table, 0), 22);
    menu->setMenuContent(parsedMenu(nestedMenu(2)));
    // The old header is still held by `first`, so its address cannot be reused and the comparison
    // really tells two views apart.
    EXPECT_NE(menu->viewForHeaderInSection(table, 1), first);
}

// ---- With the map screen, in the tab ----

class MapLayerMenuOnTheTabTest : public ::testing::Test {
protected:
    MapTabWorld world;
};

TEST_F(MapLayerMenuOnTheTabTest, TheFeedServersMenuShowsItsGroupsWithIconsFromTheServer) {
    ASSERT_TRUE(world.waitForMenu());
    auto& menu = world.menu();
    auto& table = menu.tableView();
    // The overview and two groups. The assertion guards the rows asked for below.
    ASSERT_EQ(table.numberOfSections(), 3);
    EXPECT_EQ(table.numberOfRowsInSection(1), 4);
    EXPECT_EQ(menu.titleAt({1, 0}), "Radar");
    // Two different rows are shortened: row 3 by its name and row 2 by its description, each
    // matched on its own.
    EXPECT_EQ(menu.titleAt({1, 3}), app::MapTabTexts::localized("Cloud"));
    EXPECT_EQ(menu.descriptionAt({1, 2}), app::MapTabTexts::localized("3 hourly cloud cover for the next 2 days. Available worldwide."));
    // The forecast group lists layers: rows by their names, no icon.
    EXPECT_EQ(menu.titleAt({2, 0}), "Temperature Europe");
    // The screen chose radar over Berlin and told the menu: row 0 of the first group.
    EXPECT_EQ(menu.currentSelection(), (IndexPath{1, 0}));
    // Icons: remote ones at double size (the phone's scale is 2), the cloud group's from the application.
    pf::RunLoop::main().runUntil([&] {
        // Looks through what the server was asked for and ends the wait as soon as the double-size
        // file appears, or after 15 seconds. The radar cell's image is checked separately below.
        for (const auto& target : world.maps.requestTargets()) {
            if (target == "/mapicons/radar@2x.png") return true;
        }
        return false;
    }, 15.0);
    world.device->settle();
    auto radar = std::dynamic_pointer_cast<MapLayerCell>(table.cellForRowAtIndexPath({1, 0}));
    ASSERT_TRUE(radar);
    // The request having been sent does not mean the picture has arrived, so the download's end is
    // awaited before the image is read.
    pf::RunLoop::main().runUntil([&] { return !radar->rightImage().isDownloading(); }, 15.0);
    ASSERT_TRUE(radar->rightImage().image());
    // Size times scale gives pixels, so the check holds whether the image reports 64 points at
    // scale 2 or 128 points at scale 1.
    EXPECT_EQ(radar->rightImage().image()->size().width * radar->rightImage().image()->scale(), 128);
    auto clouds = std::dynamic_pointer_cast<MapLayerCell>(table.cellForRowAtIndexPath({1, 3}));
    ASSERT_TRUE(clouds);
    EXPECT_TRUE(clouds->rightImage().image());
    // Nothing was fetched for this row, so the picture is there without a download running.
    EXPECT_FALSE(clouds->rightImage().isDownloading());
    // Closed: titles transparent, description hidden, info buttons hidden; help through the detail button.
    EXPECT_EQ(radar->titleLabel().alpha(), 0);
    EXPECT_TRUE(radar->descLabel().isHidden());
    EXPECT_TRUE(radar->infoButton().isHidden());
    // The button carries its row's path, which is how infoButtonPressed finds the group whose help
    // to open.
    EXPECT_EQ(radar->infoButton().indexPath(), (IndexPath{1, 0}));
    EXPECT_EQ(radar->accessoryType(), pf::ui::TableViewCell::AccessoryType::DetailButton);
    auto overview = std::dynamic_pointer_cast<MapLayerCell>(table.cellForRowAtIndexPath({0, 0}));
    ASSERT_TRUE(overview);
    EXPECT_EQ(overview->titleLabel().text(), app::MapTabTexts::localized("Weather (current)"));
    // The overview row has no group and so no help page to offer.
    EXPECT_EQ(overview->accessoryType(), pf::ui::TableViewCell::AccessoryType::None);
}

TEST_F(MapLayerMenuOnTheTabTest, SelectionsTellTheScreenAndReloadRowsOnlyWhenOpen) {
    ASSERT_TRUE(world.waitForMenu());
    auto& menu = world.menu();
    auto& table = menu.tableView();
    auto& screen = world.screen();
    // The screen must have a group to begin with, or its absence after the overview row is chosen
    // would prove nothing.
    ASSERT_TRUE(screen.currentGroup());
    // The overview row: no group, at once.
    menu.didSelectRowAtIndexPath(table, {0, 0});
    EXPECT_FALSE(screen.currentGroup());
    EXPECT_EQ(menu.currentSelection(), (IndexPath{0, 0}));
    // A group row: on the next turn.
    menu.didSelectRowAtIndexPath(table, {1, 1});
    // Still no group directly after the call: the change is queued on the main loop, and the run
    // on the next line delivers it.
    EXPECT_FALSE(screen.currentGroup());
    pf::RunLoop::main().runUntilIdle();
    ASSERT_TRUE(screen.currentGroup());
    EXPECT_EQ(screen.currentGroup()->groupID(), "sat-infrared");
    // A layer listed directly in a group selects its row and sends nothing.
    menu.didSelectRowAtIndexPath(table, {2, 1});
    pf::RunLoop::main().runUntilIdle();
    // The loop has run, so a queued change would have arrived by now; the group is still the one
    // chosen before.
    EXPECT_EQ(screen.currentGroup()->groupID(), "sat-infrared");
    EXPECT_EQ(menu.currentSelection(), (IndexPath{2, 1}));

    // Closed, the rows keep their cells; open, the old and the new row are made again.
    world.device->settle();
    // Keeps the cell object so the next selection can be checked by identity: the same object
    // means the row was not reloaded.
    auto before = table.cellForRowAtIndexPath({1, 2});
    menu.didSelectRowAtIndexPath(table, {1, 2});
    EXPECT_EQ(table.cellForRowAtIndexPath({1, 2}), before);
    // Opened with row {1, 2} selected, then given half a second so that the opening is over before
    // cells are read.
    world.container->showLayerView();
    world.advance(0.5);
    auto open = std::dynamic_pointer_cast<MapLayerCell>(table.cellForRowAtIndexPath({1, 2}));
    ASSERT_TRUE(open);
    EXPECT_FALSE(open->descLabel().isHidden());
    EXPECT_EQ(open->titleLabel().alpha(), 1);
    // Held across the reload, so the check further down that the row has another cell compares two
    // live objects.
    auto keptOther = table.cellForRowAtIndexPath({1, 0});
    menu.didSelectRowAtIndexPath(table, {1, 0});
    world.device->settle();
    auto folded = std::dynamic_pointer_cast<MapLayerCell>(table.cellForRowAtIndexPath({1, 2}));
    ASSERT_TRUE(folded);
    // The row that lost the selection is rebuilt too; otherwise its description would stay visible
    // beside the new one.
    EXPECT_TRUE(folded->descLabel().isHidden());
    auto shown = std::dynamic_pointer_cast<MapLayerCell>(table.cellForRowAtIndexPath({1, 0}));
    ASSERT_TRUE(shown);
    EXPECT_NE(shown, keptOther);
    EXPECT_FALSE(shown->descLabel().isHidden());
    // The table's layout and the menu's answer must match, which shows that the table took up the
    // new height and not just a new cell.
    EXPECT_EQ(table.rectForRowAtIndexPath({1, 0}).height, *menu.heightForRowAtIndexPath(table, {1, 0}));
}

TEST_F(MapLayerMenuOnTheTabTest, OpeningFadesTitlesAndHeadersIn) {
    ASSERT_TRUE(world.waitForMenu());
    auto& menu = world.menu();
    // Fetched while still closed. The menu keeps its headers, so opening has to reach this same
    // object.
    auto header = std::dynamic_pointer_cast<app::OVTableSectionView>(menu.viewForHeaderInSection(menu.tableView(), 1));
    ASSERT_TRUE(header);
    menu.setIsOpen(true);
    auto cell = std::dynamic_pointer_cast<MapLayerCell>(menu.tableView().visibleCells().front());
    ASSERT_TRUE(cell);
    // The model values at once; shown over 0.2 s.
    EXPECT_EQ(cell->titleLabel().alpha(), 1);
    EXPECT_EQ(header->titleLabel().alpha(), 1);
    // Reads the opacity being shown during the animation, not the model value. It throws when
    // there is no such value, so it is called only while one is expected or known to exist.
    auto shown = [](const pf::ui::View& view) {
        return std::get<double>(view.layer().presentationValueForKey("opacity").value());
    };
    world.env.clock().advance(0.1);
    pf::RunLoop::main().runUntilIdle();
    // Half of the 0.2 seconds has passed, so about 0.5 is expected. The wide tolerance leaves room
    // for an easing curve.
    EXPECT_NEAR(shown(header->titleLabel()), 0.5, 0.15);
    world.env.clock().advance(0.15);
    pf::RunLoop::main().runUntilIdle();
    // By now 0.25 seconds have passed and the fade is over. Either the shown value is gone or it
    // has reached 1; the presence test comes first because reading a missing value would throw.
    EXPECT_FALSE(header->titleLabel().layer().presentationValueForKey("opacity").has_value() &&
                 shown(header->titleLabel()) < 1);
}

TEST_F(MapLayerMenuOnTheTabTest, APullLongerThanAThirdOfASecondForcesTheLayersFrameList) {
    ASSERT_TRUE(world.waitForMenu());
    auto& menu = world.menu();
    auto& table = menu.tableView();
    auto& header = *menu.refreshHeaderView();
    // Counts the frame-list requests the server has seen so far. Each comparison adds 0 or 1.
    auto frameLists = [&] {
        int count = 0;
        for (const auto& target : world.maps.requestTargets())
            count += target.find("getDtgsForParameter") != std::string::npos;
        return count;
    };
    // The screen's own first frame list has to be in, or it could arrive during a case and be
    // counted as a forced one.
    pf::RunLoop::main().runUntil([&] { return !world.screen().dtgs().empty(); }, 15.0);
    struct Case {
        double drag;
        bool layer;
        bool starts;
    };
    // The limit is strict: 0.3 is too short and 0.31 is enough. The case without a layer comes
    // last because it clears the screen's group and nothing sets it again.
    for (const Case& c : {Case{0.3, true, false}, Case{0.31, true, true}, Case{0.31, false, false}}) {
        if (!c.layer) world.screen().setCurrentGroup(nullptr);
        pf::RunLoop::main().runUntilIdle();
        // Taken after the queue has run dry, so requests caused by the setup are not charged to
        // the pull.
        const int before = frameLists();
        menu.scrollViewWillBeginDragging(table);
        world.env.clock().advance(c.drag);
        EXPECT_EQ(menu.refreshHeaderShouldStartUpdating(header), c.drag > 0.3) << c.drag;
        // Asked once per drag: the note is gone.
        EXPECT_EQ(menu.refreshHeaderShouldStartUpdating(header), false);
        // A short pull was refused, so there is no refresh to trigger and nothing further to
        // compare.
        if (c.drag <= 0.3) continue;
        menu.refreshHeaderDidTriggerRefresh(header);
        // Without a layer the trigger is accepted but no reload begins, so the menu is idle at
        // once.
        EXPECT_EQ(menu.isReloading(), c.starts);
        pf::RunLoop::main().runUntil([&] { return !menu.isReloading(); }, 15.0);
        EXPECT_FALSE(menu.isReloading());
        if (c.starts) {
            EXPECT_EQ(frameLists(), before + 1) << "forced past the frame-list cache";
        } else {
            EXPECT_EQ(frameLists(), before);
        }
    }
}

TEST_F(MapLayerMenuOnTheTabTest, TheDetailButtonOpensTheGroupsHelpAsAFormSheet) {
    ASSERT_TRUE(world.waitForMenu());
    auto& menu = world.menu();
    // The overview row has no help, so nothing may be presented. This also shows that the sheet
    // found below comes from the button.
    menu.accessoryButtonTappedForRowWithIndexPath(menu.tableView(), {0, 0});
    EXPECT_FALSE(world.tabs->presentedViewController());
    // A button that belongs to no cell will do, as its path is all that tells the menu which group
    // is meant.
    app::OVButton button;
    button.setIndexPath(IndexPath{1, 0});
    menu.infoButtonPressed(&button);
    world.device->settle();
    auto* navigation = dynamic_cast<pf::ui::NavigationController*>(world.tabs->presentedViewController());
    ASSERT_TRUE(navigation);
    EXPECT_EQ(navigation->modalPresentationStyle(), pf::ui::ViewController::ModalPresentationStyle::FormSheet);
    auto page = std::dynamic_pointer_cast<app::OVWebViewController>(navigation->viewControllers().front());
    ASSERT_TRUE(page);
    EXPECT_EQ(page->title(), app::MapTabTexts::localized("Help"));
    ASSERT_TRUE(page->currentRequest());
    // The page is asked for at a full address on the test server, not at a relative one.
    EXPECT_EQ(page->currentRequest()->url(), world.maps.baseURL() + "/help/rad");
    // Its close control dismisses the sheet.
    auto close = page->navigationItem().leftBarButtonItem();
    ASSERT_TRUE(close);
    EXPECT_EQ(close->systemItem(), pf::ui::BarButtonItem::SystemItem::Stop);
    // Runs the control's action as a tap would; settling then lets the dismissal finish before the
    // presented controller is checked.
    close->performAction();
    world.device->settle();
    EXPECT_FALSE(world.tabs->presentedViewController());
}

TEST_F(MapLayerMenuOnTheTabTest, AHelpAddressThatIsNoWebPageOpensNothing) {
    world.waitForMenu();
    auto& menu = world.menu();
    const std::string base = " moreInfo=\"";
    // A local file, a script, a relative path and an empty text. The loop closes the attribute's
    // quote, so the third one becomes moreInfo="help/rad".
    for (const std::string address : {"file:///etc/passwd", "javascript:alert(1)", "help/rad", ""}) {
        // The group sits inside a type-3 group so that row {1, 0} exists; otherwise the tap would
        // open nothing merely for want of a row.
        menu.setMenuContent(parsedMenu(menuXML(groupXML("top", "Top", 3, groupXML("g", "G", 1, layer("l"), base + address + "\"")))));
        menu.accessoryButtonTappedForRowWithIndexPath(menu.tableView(), {1, 0});
        world.device->settle();
        EXPECT_FALSE(world.tabs->presentedViewController()) << address;
    }
}

}  // namespace
