#pragma once

#include <memory>
#include <optional>
#include <string>

#include "Veltrano/shell/web/OVWebViewController.h"
#include "platform/foundation/Value.h"

namespace pf::ui {
class Label;
}

namespace app {

// The imprint page: the web page of the imprint address with a footer that shows the
// application's version and build kind.
class InfoViewController : public OVWebViewController {
public:
    static constexpr const char* kNibName = "InfoView";
    static constexpr const char* kClassName = "InfoViewController";
    static constexpr const char* kTestReceiptName = "sandboxReceipt";
    static constexpr double kFooterHeight = 44;

    // What a plain construction gives: the screen with the nib "InfoView" for the imprint page
    // at `imprint`.
    static std::shared_ptr<InfoViewController> make(const std::string& imprint);
    // Registers the nib and the class, whose screens show the imprint page at `imprint`.
    static void registerInterface(const std::string& imprint);

    const std::string& imprintAddress() const { return imprintAddress_; }
    void setImprintAddress(std::string address) { imprintAddress_ = std::move(address); }

    // "3.2.1 (457)", "-" for a missing part, " BETA" for a test build's receipt, "??" without
    // an information dictionary.
    static std::string versionText(const std::optional<pf::Dictionary>& info, const std::optional<std::string>& receiptName);

    std::shared_ptr<pf::ui::View> footer() const { return footer_; }
    void setFooter(std::shared_ptr<pf::ui::View> footer) { footer_ = std::move(footer); }
    std::shared_ptr<pf::ui::Label> version() const { return version_; }
    void setVersion(std::shared_ptr<pf::ui::Label> label) { version_ = std::move(label); }

    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

private:
    std::string imprintAddress_;
    std::shared_ptr<pf::ui::View> footer_;
    std::shared_ptr<pf::ui::Label> version_;
};

}  // namespace app
