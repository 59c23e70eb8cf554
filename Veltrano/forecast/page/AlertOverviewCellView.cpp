/*
 * Builds, fills and lays out one table row that sums up a list of warnings. The constructor
 * creates the subviews once and gives them their fixed fonts and colours. setData then rewrites
 * the band, icon, title, times and accessibility label from the list it is given, so a reused row
 * keeps nothing of its earlier content. layoutSubviews works only from the content view's bounds
 * and does not depend on the data.
 */
#include "Veltrano/forecast/page/AlertOverviewCellView.h"

#include <algorithm>

#include "Veltrano/forecast/common/ForecastTexts.h"
#include "Veltrano/forecast/page/PageImages.h"
#include "Veltrano/shell/appearance/Colors.h"
#include "VeltranoBaseFramework/data/location/LocationResult.h"
#include "VeltranoBaseFramework/data/warnings/OVAlertDescriptor.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/TimeZone.h"
#include "platform/graphics/text/Font.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"

namespace app {
namespace {

// Every level other than 1 or 2 takes the level 3 colour, including the 0 that setData passes when
// no warning has a severity.
const pf::Color& levelColour(std::int64_t level) {
    if (level == 1) return Colors::alertLevel1();
    if (level == 2) return Colors::alertLevel2();
    return Colors::alertLevel3();
}

}  // namespace

AlertOverviewCellView::AlertOverviewCellView(const std::string& reuseIdentifier)
    : TableViewCell(Style::Default, reuseIdentifier),
      levelView_(std::make_shared<pf::ui::View>()),
      icon_(std::make_shared<pf::ui::ImageView>()),
      titleLabel_(std::make_shared<pf::ui::Label>()),
      timeLabel_(std::make_shared<pf::ui::Label>()) {
    setBackgroundColor(Colors::background());
    titleLabel_->setFont(pf::Font::boldSystemFontOfSize(16));
    titleLabel_->setTextColor(pf::Color::whiteColor());
    timeLabel_->setFont(pf::Font::systemFontOfSize(13));
    timeLabel_->setTextColor(pf::Color::whiteColor());
    // setData writes one line per warning, so a fourth period is not shown here, though the
    // accessibility label still holds it.
    timeLabel_->setNumberOfLines(3);
    for (const std::shared_ptr<pf::ui::View>& view :
         std::initializer_list<std::shared_ptr<pf::ui::View>>{levelView_, icon_, titleLabel_, timeLabel_}) {
        contentView().addSubview(view);
    }
    setAccessoryType(AccessoryType::DisclosureIndicator);
}

void AlertOverviewCellView::layoutSubviews() {
    TableViewCell::layoutSubviews();
    const pf::Rect bounds = contentView().bounds();
    levelView_->setFrame({0, 0, 6, bounds.height});
    icon_->setFrame({16, 14, 22, 20});
    titleLabel_->setFrame({46, 12, bounds.width - 56, 22});
    // In a content view 100 high the label gets 54, running from 38 to 92 and leaving 8 free
    // below.
    timeLabel_->setFrame({46, 38, bounds.width - 56, bounds.height - 46});
}

void AlertOverviewCellView::setData(const std::vector<std::shared_ptr<vbase::OVAlertDescriptor>>& alerts,
                                    const std::shared_ptr<vbase::LocationResult>& location) {
    // Severities 1, 3 and 2 give level 3; a warning without a severity is passed over.
    std::int64_t level = 0;
    for (const auto& alert : alerts) {
        if (alert->severity()) level = std::max(level, alert->severity()->integerValue());
    }
    levelView_->setBackgroundColor(levelColour(level));
    icon_->setImage(PageImages::named(pf::format("ic_warn-lev%@", level)));
    // The first warning names the row; the localized text stands in only when that warning has no
    // title.
    titleLabel_->setText(alerts.empty() ? std::string() : alerts.front()->title().value_or(ForecastTexts::localized("Warning")));

    pf::DateFormatter formatter;
    formatter.setDateFormat("EEE HH:mm");
    const auto zone = location ? ForecastTexts::zoneOf(*location) : std::nullopt;
    // Without a location, or when it yields no zone, the times are given in UTC.
    formatter.setTimeZone(zone.value_or(pf::TimeZone::utc()));
    std::string times;
    for (const auto& alert : alerts) {
        // A warning lacking its start or its end adds no line, and since the break is written only
        // before later entries, no blank line appears.
        if (!alert->startDTG() || !alert->endDTG()) continue;
        if (!times.empty()) times += "\n";
        times += pf::format("%@ – %@", formatter.stringFromDate(*alert->startDTG()), formatter.stringFromDate(*alert->endDTG()));
    }
    timeLabel_->setText(times);
    setAccessibilityLabel(titleLabel_->text() + ", " + times);
}

}  // namespace app
