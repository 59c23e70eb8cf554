/*
 * Shows one row per known warning type and level, and keeps the user's tick for each in a property
 * list. loadDescriptorConfig joins the service's descriptions with the stored list into
 * descriptorConfig_ and derives the sections. The table callbacks then take the row texts from
 * descriptors_ and the ticks from descriptorConfig_, so both must stay in the same order. Row taps
 * and the tick button change the entries in memory and then save the whole list. The master switch
 * is separate: it writes a user default, and an overlay covers the rows while warnings are off.
 */
#include "Veltrano/forecast/warnings/SettingsDVAlertsViewController.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "Veltrano/shell/appearance/Colors.h"
#include "Veltrano/shell/interface/ForecastImages.h"
#include "Veltrano/shell/interface/ForecastTexts.h"
#include "Veltrano/shell/interface/OVTableSectionView.h"
#include "Veltrano/shell/store/DataStore.h"
#include "Veltrano/shell/store/DataStoreNotifications.h"
#include "Veltrano/shell/store/SettingsKeys.h"
#include "VeltranoBaseFramework/data/warnings/OVAlertInfoProxy.h"
#include "VeltranoBaseFramework/data/warnings/OVAlertService.h"
#include "VeltranoBaseFramework/data/warnings/OVWarnInfoDescriptor.h"
#include "platform/foundation/DamagedFile.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/graphics/Image.h"
#include "platform/ui/bars/BarButtonItem.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/controls/Switch.h"
#include "platform/ui/table/TableView.h"
#include "platform/ui/view/Screen.h"

namespace app {
namespace {

using Pair = std::pair<std::int64_t, std::int64_t>;

// Values outside the range give none, because casting them could overflow. The limit lies below
// 2^53, about 9.007e15, up to which a double holds each whole number exactly.
std::optional<std::int64_t> integerIn(const pf::Value& value) {
    // The configuration was checked for whole numbers when it was read.
    if (const auto number = value.numberValue(); number && std::isfinite(*number) && std::fabs(*number) < 9.0e15) return static_cast<std::int64_t>(*number);
    return std::nullopt;
}

// "active" written as an integer by a row tap or as a boolean by the tick button.
bool isActive(const pf::Value& entry) {
    // The boolean form is tried first, then the number, where anything but 0 means ticked. A value
    // that is neither counts as unticked.
    const pf::Value& active = entry["active"];
    if (const auto flag = active.boolValue()) return *flag;
    const auto number = active.numberValue();
    return number && *number != 0;
}

// The key by which a stored entry is matched to a description. An entry lacking either number
// gives none, which equals no description's pair, so a damaged entry is simply not matched.
std::optional<Pair> pairOf(const pf::Value& entry) {
    const auto type = integerIn(entry["type"]);
    const auto severity = integerIn(entry["severity"]);
    if (!type || !severity) return std::nullopt;
    return Pair{*type, *severity};
}

// Needs a descriptor that has both type and severity; descriptors() lets no other into the held
// list.
Pair pairOf(const vbase::OVWarnInfoDescriptor& descriptor) {
    return {descriptor.type()->integerValue(), descriptor.severity()->integerValue()};
}

// None without a documents folder; loading then goes on as if nothing were stored, and save()
// writes nothing.
std::optional<std::filesystem::path> configFile() {
    const auto root = SettingsDVAlertsViewController::getRootDirectory();
    if (!root) return std::nullopt;
    return *root / SettingsDVAlertsViewController::kFileName;
}

// The choices the file holds; none without a file, and none for a file that holds no list of
// choices, which is kept aside first: the user's next tap would write a fresh list over it.
std::optional<pf::Array> storedConfig(const std::filesystem::path& file) {
    // A missing file is the normal first state and must not be treated as a damaged one.
    if (!pf::FileManager::defaultManager().fileExists(file)) return std::nullopt;
    pf::Error error;
    const auto root = pf::PropertyList::readFile(file, &error);
    auto config = root ? vbase::OVAlertService::usableConfig(*root) : std::nullopt;
    if (!config) {
        // There are two ways to get here: the file could not be read, and the error tells why, or
        // it was read but its content was rejected, and then the fixed text is the reason.
        pf::DamagedFile::keepAside(file, "The warning settings file",
                                   root ? std::string("not a list of warning choices") : error.localizedDescription());
    }
    return config;
}

// Returns a view even when the image is missing, because didSelectRowAtIndexPath takes the
// presence of an accessory view as the sign of a ticked row.
std::shared_ptr<pf::ui::ImageView> tickView() {
    const auto image = ForecastImages::named("ic-tick");
    auto view = std::make_shared<pf::ui::ImageView>(
        image ? std::make_shared<const pf::Image>(image->imageWithRenderingMode(pf::Image::RenderingMode::AlwaysTemplate)) : nullptr);
    view->setFrame({0, 0, 22, 22});
    view->setTintColor(Colors::background());
    return view;
}

// The screen's table tells the screen of each layout pass, after it placed its rows, so that the
// overlay lies over the rows it has just added.
class OverlaidTable : public pf::ui::TableView {
public:
    OverlaidTable(const pf::Rect& frame, Style style, std::function<void()> laidOut)
        : TableView(frame, style), laidOut_(std::move(laidOut)) {}
    void layoutSubviews() override {
        TableView::layoutSubviews();
        if (laidOut_) laidOut_();
    }

private:
    std::function<void()> laidOut_;
};

// The overlay keeps the touches on it from the rows below: they go no further up than it.
class Cover : public pf::ui::View {
public:
    void touchesBegan(const pf::ui::Touches&, const pf::ui::Event*) override {}
    void touchesMoved(const pf::ui::Touches&, const pf::ui::Event*) override {}
    void touchesEnded(const pf::ui::Touches&, const pf::ui::Event*) override {}
    void touchesCancelled(const pf::ui::Touches&, const pf::ui::Event*) override {}
};

}  // namespace

// Builds the table here because the screen needs the layout callback of OverlaidTable. The
// callback holds the screen weakly: the screen owns the table, so a strong pointer would keep both
// alive for good.
void SettingsDVAlertsViewController::loadView() {
    std::weak_ptr<pf::ui::ViewController> weak = weak_from_this();
    auto table = std::make_shared<OverlaidTable>(pf::ui::Screen::mainScreen().bounds(), pf::ui::TableView::Style::Plain, [weak] {
        if (auto self = std::dynamic_pointer_cast<SettingsDVAlertsViewController>(weak.lock())) self->viewWillLayoutSubviews();
    });
    table->setAutoresizingMask(pf::ui::View::FlexibleWidth | pf::ui::View::FlexibleHeight);
    table->setDataSource(this);
    table->setDelegate(this);
    setView(std::move(table));
}

SettingsDVAlertsViewController::SettingsDVAlertsViewController() : TableViewController(pf::ui::TableView::Style::Plain) {}

SettingsDVAlertsViewController::~SettingsDVAlertsViewController() = default;

std::optional<std::filesystem::path> SettingsDVAlertsViewController::getRootDirectory() {
    const auto& files = pf::FileManager::defaultManager();
    const auto documents = files.documentsDirectory();
    // The folder is only looked up, not created, so a path that is no directory counts as having
    // none.
    if (documents.empty() || !files.isDirectory(documents)) return std::nullopt;
    return documents;
}

// headerView must be set before the view loads; otherwise the screen has no master switch and the
// rows begin at the top.
void SettingsDVAlertsViewController::viewDidLoad() {
    TableViewController::viewDidLoad();
    navigationItem().setTitle(ForecastTexts::localized("Alert Settings"));
    pf::ui::TableView& table = tableView();
    table.setBackgroundView(std::make_shared<pf::ui::View>());
    table.setBackgroundColor(Colors::background());
    std::weak_ptr<pf::ui::ViewController> weak = weak_from_this();
    navigationItem().setRightBarButtonItem(pf::ui::BarButtonItem::withImage(
        ForecastImages::named("ic-tick"), pf::ui::BarButtonItem::Style::Plain, [weak](pf::ui::BarButtonItem&) {
            if (auto self = std::dynamic_pointer_cast<SettingsDVAlertsViewController>(weak.lock())) self->tickPressed();
        }));
    // The default stores the opposite of what the switch shows: true means warnings are off.
    const bool disabled = pf::UserDefaults::standardUserDefaults().boolForKey(keys::kAlertsDisabled);
    if (headerView) {
        // Label and switch are recognised by their class among the header's direct subviews;
        // controls nested deeper would not be found.
        for (const auto& view : headerView->subviews()) {
            if (auto* label = dynamic_cast<pf::ui::Label*>(view.get())) {
                label->setTextColor(pf::Color::whiteColor());
                label->setText(ForecastTexts::localized("Activate"));
            }
            if (auto* control = dynamic_cast<pf::ui::Switch*>(view.get())) {
                control->setOnTintColor(Colors::rain());
                control->setOn(!disabled);
                // The screen holds the header and so the switch, hence the weak pointer here as
                // well.
                control->addTarget(pf::ui::Control::ValueChanged, [weak](pf::ui::Control& sender, const pf::ui::Event*) {
                    auto self = std::dynamic_pointer_cast<SettingsDVAlertsViewController>(weak.lock());
                    if (auto* changed = dynamic_cast<pf::ui::Switch*>(&sender); self && changed) self->switchValueChanged(*changed);
                });
            }
        }
        headerView->setBackgroundColor(Colors::background());
        table.setTableHeaderView(headerView);
    }
    if (disabled) {
        // The call flips the overlay rather than setting it. On a freshly loaded screen there is
        // none yet, so this lays it down, without a fade because the screen is only just being
        // built.
        toggleOverlayAnimated(false);
        if (auto item = navigationItem().rightBarButtonItem()) item->setEnabled(false);
    }
    loadDescriptorConfig();
}

// Loads again only while no descriptions are held. Once there are some, coming back to the screen
// keeps the choices in memory and does not read the file again.
void SettingsDVAlertsViewController::viewDidAppear(bool animated) {
    TableViewController::viewDidAppear(animated);
    // The descriptions may have arrived since the screen was made.
    if (!descriptors_.empty()) return;
    loadDescriptorConfig();
    tableView().reloadData();
}

// Fills the list once and then keeps it for the life of the screen. While the service has nothing
// to give, the list stays empty and the next call asks again.
const SettingsDVAlertsViewController::Descriptors& SettingsDVAlertsViewController::descriptors() {
    if (!descriptors_.empty()) return descriptors_;
    const auto proxy = vbase::OVAlertService::sharedManager().infoProxy();
    const auto current = proxy ? proxy->currentDescriptors() : std::nullopt;
    if (!current) return descriptors_;
    // A description without type or level has no choice to make.
    for (const auto& descriptor : *current) {
        // Null pointers are dropped too, so the other methods can read type and severity of a held
        // descriptor without checking.
        if (descriptor && descriptor->type() && descriptor->severity()) descriptors_.push_back(descriptor);
    }
    return descriptors_;
}

// Rebuilds descriptorConfig_ and the sections from the held descriptions and the file. Callers
// that run after the table has loaded its rows must call reloadData afterwards, as the section
// count may have changed.
void SettingsDVAlertsViewController::loadDescriptorConfig() {
    auto& service = vbase::OVAlertService::sharedManager();
    if (!service.serviceDelegate()) service.setServiceDelegate(DataStore::sharedManager().weak_from_this());
    const Descriptors& held = descriptors();

    const auto file = configFile();
    const std::optional<pf::Array> stored = file ? storedConfig(*file) : std::nullopt;
    // The stored list is taken as it is only when it holds the descriptions' types and levels in
    // their order; otherwise each description keeps the choice stored for its type and level, and
    // a new one starts ticked. Nothing is written until the user changes a choice.
    bool aligned = stored && stored->size() == held.size();
    // The size comparison before the loop keeps the index within the stored list. For example,
    // stored pairs (1,2), (1,3) against descriptions (1,3), (1,2) fail at the first step, and the
    // list is rebuilt in the order of the descriptions.
    for (std::size_t i = 0; aligned && i < held.size(); ++i) aligned = pairOf((*stored)[i]) == pairOf(*held[i]);
    if (aligned) {
        // Other stored fields stay as they were, even if a description's text has changed since;
        // the rows take their texts from the descriptions, so the screen still shows the current
        // ones.
        descriptorConfig_ = *stored;
    } else {
        descriptorConfig_.clear();
        for (const auto& descriptor : held) {
            pf::Dictionary entry = descriptor->asDict();
            entry["active"] = pf::Value(std::int64_t{1});
            if (stored) {
                // The first stored entry with the same pair wins. Stored entries that match no
                // description are not carried over, so their choices leave the file at the next
                // save.
                const auto kept = std::find_if(stored->begin(), stored->end(),
                                               [&](const pf::Value& old) { return pairOf(old) == pairOf(*descriptor); });
                if (kept != stored->end()) entry["active"] = (*kept)["active"];
            }
            descriptorConfig_.emplace_back(std::move(entry));
        }
    }
    // Ids and titles are each listed once, in order of first appearance, but independently of each
    // other. Types 1 and 2 sharing one title give two ids and a single title, so sectionTitles_
    // must not be indexed by section; titleForHeaderInSection reads the title from the section's
    // first row instead.
    sectionIds_.clear();
    sectionTitles_.clear();
    for (const auto& descriptor : held) {
        const std::int64_t type = descriptor->type()->integerValue();
        if (std::find(sectionIds_.begin(), sectionIds_.end(), type) == sectionIds_.end()) sectionIds_.push_back(type);
        const std::string title = descriptor->title().value_or("");
        if (std::find(sectionTitles_.begin(), sectionTitles_.end(), title) == sectionTitles_.end()) sectionTitles_.push_back(title);
    }
}

// Keeps the order of the descriptions, which entryIndexFor relies on when it counts rows.
SettingsDVAlertsViewController::Descriptors SettingsDVAlertsViewController::rowsOf(std::int64_t type) {
    Descriptors rows;
    for (const auto& descriptor : descriptors_) {
        if (descriptor->type()->integerValue() == type) rows.push_back(descriptor);
    }
    return rows;
}

std::optional<int> SettingsDVAlertsViewController::numberOfSectionsInTableView(pf::ui::TableView&) {
    return static_cast<int>(sectionIds_.size());
}

int SettingsDVAlertsViewController::numberOfRowsInSection(pf::ui::TableView&, int section) {
    // The check comes before the cast, since a negative section would turn into a huge index.
    if (section < 0 || section >= static_cast<int>(sectionIds_.size())) return 0;
    return static_cast<int>(rowsOf(sectionIds_[static_cast<std::size_t>(section)]).size());
}

std::optional<std::string> SettingsDVAlertsViewController::titleForHeaderInSection(pf::ui::TableView&, int section) {
    if (section < 0 || section >= static_cast<int>(sectionIds_.size())) return std::nullopt;
    const auto rows = rowsOf(sectionIds_[static_cast<std::size_t>(section)]);
    if (rows.empty()) return std::nullopt;
    return rows.front()->title().value_or("");
}

std::shared_ptr<pf::ui::View> SettingsDVAlertsViewController::viewForHeaderInSection(pf::ui::TableView& table, int section) {
    return OVTableSectionView::tableSectionViewWithTitle(titleForHeaderInSection(table, section).value_or(""), table);
}

std::optional<double> SettingsDVAlertsViewController::heightForHeaderInSection(pf::ui::TableView& table, int) {
    return OVTableSectionView::heightForTableViewStyle(table.style());
}

// Finds the entry by counting those of the section's type up to the wanted row. With types 1, 1,
// 2, 2, section 1 and row 1 mean the second entry of type 2, which is index 3. This agrees with
// rowsOf only because loadDescriptorConfig leaves descriptorConfig_ in the order of the
// descriptions.
std::optional<std::size_t> SettingsDVAlertsViewController::entryIndexFor(const pf::ui::IndexPath& indexPath) {
    if (indexPath.section < 0 || indexPath.section >= static_cast<int>(sectionIds_.size()) || indexPath.row < 0) {
        return std::nullopt;
    }
    const std::int64_t type = sectionIds_[static_cast<std::size_t>(indexPath.section)];
    int seen = 0;
    for (std::size_t i = 0; i < descriptorConfig_.size(); ++i) {
        // An entry without a usable type gives none, which differs from every id, so it is skipped
        // and not counted.
        if (integerIn(descriptorConfig_[i]["type"]) != type) continue;
        if (seen++ == indexPath.row) return i;
    }
    return std::nullopt;
}

void SettingsDVAlertsViewController::showTick(pf::ui::TableViewCell& cell, bool ticked) const {
    // Clearing the view matters as much as setting it, because a reused cell may still carry the
    // tick of another row.
    cell.setAccessoryView(ticked ? tickView() : nullptr);
}

std::shared_ptr<pf::ui::TableViewCell> SettingsDVAlertsViewController::cellForRowAtIndexPath(pf::ui::TableView& table,
                                                                                            const pf::ui::IndexPath& indexPath) {
    auto cell = table.dequeueReusableCellWithIdentifier(kCellIdentifier);
    if (!cell) {
        cell = std::make_shared<pf::ui::TableViewCell>(pf::ui::TableViewCell::Style::Default, kCellIdentifier);
        cell->setTintColor(Colors::background());
    }
    const auto rows = indexPath.section < static_cast<int>(sectionIds_.size())
                          ? rowsOf(sectionIds_[static_cast<std::size_t>(indexPath.section)])
                          : Descriptors{};
    if (indexPath.row < 0 || indexPath.row >= static_cast<int>(rows.size())) return cell;
    const auto entry = entryIndexFor(indexPath);
    if (!entry) return cell;
    cell->textLabel().setText(rows[static_cast<std::size_t>(indexPath.row)]->extendedTitle().value_or(""));
    showTick(*cell, isActive(descriptorConfig_[*entry]));
    return cell;
}

void SettingsDVAlertsViewController::didSelectRowAtIndexPath(pf::ui::TableView& table, const pf::ui::IndexPath& indexPath) {
    table.deselectRowAtIndexPath(indexPath, false);
    if (const auto entry = entryIndexFor(indexPath)) {
        // Works on a copy, so that the unchanged value can still be searched for in the list
        // before the new one replaces it.
        pf::Value copy = descriptorConfig_[*entry];
        // The first equal entry takes the change; an entry equal to none (a stored value that is
        // not a number never equals itself) is changed where it is.
        const auto first = std::find(descriptorConfig_.begin(), descriptorConfig_.end(), copy);
        const auto position = first == descriptorConfig_.end() ? *entry : static_cast<std::size_t>(first - descriptorConfig_.begin());
        auto cell = table.cellForRowAtIndexPath(indexPath);
        // A cell on screen decides the old state by its tick, so the tap reverses what the user
        // sees; without a cell the entry decides.
        const bool ticked = cell ? cell->accessoryView() != nullptr : isActive(copy);
        if (cell) showTick(*cell, !ticked);
        // Writes an integer, 0 for a row that was ticked and 1 for one that was not, whereas
        // tickPressed writes booleans; isActive reads both.
        if (pf::Dictionary* fields = copy.dictionary()) (*fields)["active"] = pf::Value(std::int64_t{ticked ? 0 : 1});
        descriptorConfig_[position] = std::move(copy);
    }
    save();
}

void SettingsDVAlertsViewController::tickPressed() {
    // Without descriptions there is nothing to choose, and an empty list must not replace the file.
    if (descriptorConfig_.empty()) return;
    const auto ticked = static_cast<std::size_t>(std::count_if(descriptorConfig_.begin(), descriptorConfig_.end(), isActive));
    // Ticks all when fewer than half are ticked, and otherwise unticks all. With 10 entries, 4
    // ticked leads to all ticked and 5 ticked to none.
    const bool all = ticked < descriptorConfig_.size() / 2;
    for (pf::Value& entry : descriptorConfig_) {
        if (pf::Dictionary* fields = entry.dictionary()) (*fields)["active"] = pf::Value(all);
    }
    save();
    // The visible ticks must be redrawn from the entries, because the next row tap reads its old
    // state from the cell.
    tableView().reloadData();
}

void SettingsDVAlertsViewController::save() const {
    // An empty list would make the warning service drop nothing it knows of; it is never stored.
    if (descriptorConfig_.empty()) return;
    const auto file = configFile();
    if (!file) return;
    pf::Error error;
    // A failed write is only logged. The choices stay in memory, and the next change tries to
    // write the whole list again.
    if (!pf::PropertyList::writeFile(*file, pf::Value(descriptorConfig_), pf::PropertyList::Format::XML, &error)) {
        pf::Log::write("SettingsDVAlertsViewController: the warning choices were not saved: " + error.description());
    }
}

// Stores the default before posting the notification, so that observers reading it find the new
// value.
void SettingsDVAlertsViewController::switchValueChanged(pf::ui::Switch& control) {
    const bool on = control.isOn();
    pf::UserDefaults::standardUserDefaults().setBool(!on, keys::kAlertsDisabled);
    // Flips the overlay without looking at the switch. This stays in step because viewDidLoad
    // starts with an overlay exactly when warnings are off and each change of the switch flips it
    // once.
    toggleOverlayAnimated(true);
    if (auto item = navigationItem().rightBarButtonItem()) item->setEnabled(on);
    if (descriptors_.empty()) {
        loadDescriptorConfig();
        tableView().reloadData();
    }
    pf::NotificationCenter::defaultCenter().post(OVUserDefaultsDidChangeNotification, this);
}

// Whether darkOverlay_ is set is the whole state: without an overlay one is laid down, otherwise
// it is taken away.
void SettingsDVAlertsViewController::toggleOverlayAnimated(bool animated) {
    if (!darkOverlay_) {
        darkOverlay_ = std::make_shared<Cover>();
        darkOverlay_->setBackgroundColor(Colors::background().colorWithAlphaComponent(0.5));
        tableView().addSubview(darkOverlay_);
        // The new overlay has no frame yet, so it is placed now instead of waiting for the table's
        // next layout.
        viewWillLayoutSubviews();
        if (!animated) return;
        darkOverlay_->setAlpha(0);
        auto overlay = darkOverlay_;
        pf::ui::View::animateWithDuration(kOverlayDuration, [overlay] { overlay->setAlpha(1); });
        return;
    }
    // The member is emptied before the fade starts, so layout passes leave the departing view
    // alone and another flip during the fade creates a new overlay.
    auto overlay = std::move(darkOverlay_);
    darkOverlay_.reset();
    if (!animated) {
        overlay->removeFromSuperview();
        return;
    }
    // The completion needs no hold of its own on the view, since the table keeps it as a subview
    // until it is removed here.
    std::weak_ptr<pf::ui::View> leaving = overlay;
    pf::ui::View::animateWithDuration(
        kOverlayDuration, 0, {}, [overlay] { overlay->setAlpha(0); },
        [leaving](bool) {
            if (auto view = leaving.lock()) view->removeFromSuperview();
        });
}

void SettingsDVAlertsViewController::viewWillLayoutSubviews() {
    TableViewController::viewWillLayoutSubviews();
    if (!darkOverlay_) return;
    pf::ui::TableView& table = tableView();
    // The overlay is a subview of the table and so lies in content coordinates. With a header of
    // 56, a table 600 high and content of 900, it is 844 high unscrolled, and 944 high when
    // scrolled by 400, where the screen ends at 1000.
    const double top = headerView ? headerView->frame().height : 0;
    // Over every row, and over the empty part of the screen below them.
    const double height = std::max(table.contentSize().height, table.bounds().height + table.contentOffset().y) - top;
    // The height is kept from going negative when the header is taller than the content and the
    // visible part.
    darkOverlay_->setFrame({0, top, table.bounds().width, std::max(0.0, height)});
    table.bringSubviewToFront(darkOverlay_.get());
}

}  // namespace app
