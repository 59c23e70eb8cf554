/*
 * Styles a subtitle row once on creation and refills its two labels each time it is used for
 * another place.
 */
#include "Veltrano/favourites/search/SearchResultsCell.h"

#include <memory>

#include "Veltrano/shell/appearance/Colors.h"
#include "VeltranoBaseFramework/data/location/LocationResult.h"
#include "platform/ui/controls/Label.h"

namespace app {

SearchResultsCell::SearchResultsCell(const std::string& reuseIdentifier)
    : pf::ui::TableViewCell(Style::Subtitle, reuseIdentifier) {
    setBackgroundColor(Colors::background());
    auto selected = std::make_shared<pf::ui::View>();
    selected->setBackgroundColor(Colors::select());
    setSelectedBackgroundView(std::move(selected));
    textLabel().setTextColor(pf::Color::whiteColor());
    // detailTextLabel() may give null, hence the test here and in setData.
    if (pf::ui::Label* detail = detailTextLabel()) detail->setTextColor(pf::Color::whiteColor());
    // The detail button in white as well: the palette's tint does not show on its background.
    setTintColor(pf::Color::whiteColor());
}

void SearchResultsCell::setData(const vbase::LocationResult& location) {
    textLabel().setText(location.name().value_or(""));
    pf::ui::Label* detail = detailTextLabel();
    if (!detail) return;
    const auto country = location.countryName();
    const auto province = location.provinceName();
    // Each branch sets the detail text, because a reused row would otherwise keep the former
    // place's. "Bavaria" and "Germany" give "Bavaria, Germany"; a missing or empty province gives
    // "Germany", and no country gives an empty line.
    if (!country) {
        detail->setText("");
    } else if (province && !province->empty()) {
        detail->setText(*province + ", " + *country);
    } else {
        detail->setText(*country);
    }
    setNeedsLayout();
}

}  // namespace app
