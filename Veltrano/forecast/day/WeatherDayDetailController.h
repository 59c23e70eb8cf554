#pragma once

#include <memory>
#include <vector>

#include "platform/ui/controller/ViewController.h"

namespace vbase {
class WSDay;
class WSHour;
}  // namespace vbase
namespace pf::ui {
class ImageView;
class Label;
}  // namespace pf::ui

namespace app {

class OVWindArrow;

// The panel the day screen slides in under its summary for the tapped part (last night, the day,
// next night): high or low, felt temperature, wind and gusts, precipitation probability and
// amount, the weather text and a wind arrow, with a pointer under the tapped part. Portrait only.
class WeatherDayDetailController : public pf::ui::ViewController {
public:
    static constexpr double kWidth = 375;
    static constexpr double kHeight = 150;

    WeatherDayDetailController();

    // `night` YES: the day record's night fields (the night before its daytime); NO: its daytime
    // fields. The steps give the felt temperature its dew point; no record shows dashes.
    void setData(std::shared_ptr<vbase::WSDay> day, std::vector<std::shared_ptr<vbase::WSHour>> hours, bool night);
    // The constant of the pointer's horizontal position, in points.
    double positionIndicatorCenter() const { return positionIndicatorCenter_; }
    void setPositionIndicatorCenter(double center);

    const std::shared_ptr<vbase::WSDay>& day() const { return day_; }
    const std::vector<std::shared_ptr<vbase::WSHour>>& hours() const { return hours_; }
    bool night() const { return night_; }

    // ---- Outlets ----
    pf::ui::Label* ttLabel = nullptr;
    pf::ui::Label* tt = nullptr;
    pf::ui::Label* wcLabel = nullptr;
    pf::ui::Label* wc = nullptr;
    pf::ui::Label* windLabel = nullptr;
    pf::ui::Label* ff = nullptr;
    pf::ui::Label* gustsLabel = nullptr;
    pf::ui::Label* ffg = nullptr;
    pf::ui::Label* prrrLabel = nullptr;
    pf::ui::Label* prrr = nullptr;
    pf::ui::Label* rrrLabel = nullptr;
    pf::ui::Label* rrr = nullptr;
    pf::ui::Label* conditions = nullptr;
    OVWindArrow* windArrow = nullptr;
    pf::ui::ImageView* positonIndicator = nullptr;

    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;
    unsigned supportedInterfaceOrientations() const override;

protected:
    // The screen reader's labels of the values just filled: all five here.
    virtual void describeValues();
    // Whether the weather text starts with a capital (the wind look shows the mapping's own text).
    virtual bool capitalizesConditions() const { return true; }

private:
    void build();
    void fill();
    void fillNight(const vbase::WSDay& day, int temperature, int wind, int rain, const std::string& language);
    void fillDay(const vbase::WSDay& day, int temperature, int wind, int rain, const std::string& language);
    void fillEmpty();

    std::shared_ptr<vbase::WSDay> day_;
    std::vector<std::shared_ptr<vbase::WSHour>> hours_;
    bool night_ = false;
    bool filled_ = false;
    double positionIndicatorCenter_ = 0;
};

}  // namespace app
