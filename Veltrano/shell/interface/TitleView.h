#pragma once

#include <memory>
#include <optional>
#include <string>

#include "Veltrano/shell/interface/DateTimeView.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/ui/view/View.h"

namespace pf::ui {
class Label;
}

namespace app {

class DataStore;

// A two-line title for a navigation bar: a location's name in bold white (optionally followed by
// a dimmed second name), and under it the date and time of the moment shown, formatted in the
// location's time zone. It has no timer; it redraws when its values change. The formatters take
// the zone; the process-wide default zone is never touched.
class TitleView : public pf::ui::View {
public:
    static constexpr double kFontSize = 17;
    static constexpr double kInset = 10;

    // The zone starts as the current location's of `store`.
    explicit TitleView(const pf::Rect& frame, const DataStore& store);
    explicit TitleView(const pf::Rect& frame = {});
    ~TitleView() override;

    bool preFormatted() const { return preFormatted_; }
    void setPreFormatted(bool preFormatted) { preFormatted_ = preFormatted; }

    const std::string& cityName() const { return cityName_; }
    void setCityName(const std::string& name);
    const std::string& city2Name() const { return city2Name_; }
    void setCity2Name(const std::string& name);
    // An IANA name; none means the device's zone.
    const std::optional<std::string>& timezone() const { return timezone_; }
    void setTimezone(const std::optional<std::string>& zone);
    const std::optional<pf::Date>& dateUTC() const { return dateUTC_; }
    void setDateUTC(const std::optional<pf::Date>& date);
    const std::string& dateName() const { return dateName_; }
    void setDateName(const std::string& text);
    const std::string& timeName() const { return timeName_; }
    void setTimeName(const std::string& text);

    // Formats the moment into the second line; nothing without a moment.
    void showDateTime();

    pf::ui::Label& cityLabel() const { return *cityLabel_; }
    DateTimeView& dtv() const { return *dtv_; }

    // The size of the bold system font the city name is drawn in: 17 down to 12.
    static double fontForText(const std::string& text, const pf::Rect& rect);
    void drawRect(const pf::Rect& rect) override;

private:
    void doInit(std::optional<std::string> zone);
    pf::TimeZone zoneToFormatIn() const;

    bool preFormatted_ = false;
    std::shared_ptr<pf::ui::Label> cityLabel_;
    std::shared_ptr<DateTimeView> dtv_;
    std::optional<std::string> timezone_;
    pf::DateFormatter timeFormatter_;
    pf::DateFormatter dateFormatter_;
    std::string cityName_;
    std::string dateName_;
    std::string timeName_;
    std::optional<pf::Date> dateUTC_;
    std::string city2Name_;
};

}  // namespace app
