#pragma once

#include <string>

#include "Veltrano/shell/menu/WeatherNewsScreen.h"
#include "platform/ui/controller/ViewController.h"

namespace app {

// Stands for the news list until the news subsystem registers its own screen: it shows the
// feed's address.
class NewsListPlaceholder : public pf::ui::ViewController, public WeatherNewsScreen {
public:
    // Registers the scene unless a news list is registered there already.
    static void registerScene();

    const std::string& url() const { return url_; }
    void setUrl(const std::string& url) override { url_ = url; }
    void viewDidLoad() override;

private:
    std::string url_;
};

}  // namespace app
