/*
 * Shows the imprint page with a footer that carries the application's version text.
 * registerInterface puts a page builder and a screen factory under fixed names; make creates the
 * controller from that nib and then gives it the address. viewDidLoad turns the address into the
 * base class's request, lets the base class start the load and fills the footer label from the
 * bundle. The address is read only there, so it has to be set before the view loads. After each
 * layout the page's scroll view is inset to keep its content clear of the footer.
 */
#include "Veltrano/shell/web/InfoViewController.h"

#include <filesystem>

#include "Veltrano/shell/appearance/Colors.h"
#include "Veltrano/shell/settings/ScreenClass.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/URL.h"
#include "platform/graphics/text/Font.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/scroll/ScrollView.h"
#include "platform/ui/storyboard/Nib.h"
#include "platform/ui/storyboard/NibController.h"
#include "platform/ui/view/View.h"
#include "platform/ui/web/WebView.h"

namespace app {

using namespace pf::ui;

namespace {

const pf::Bundle& bundle() { return pf::Bundle::forDeliverable("Veltrano"); }

std::optional<pf::Dictionary> infoDictionary() {
    const auto path = bundle().pathForResource("Info", "plist");
    if (!path) return std::nullopt;
    const std::optional<pf::Data> bytes = pf::FileManager::defaultManager().readFile(*path);
    if (!bytes) return std::nullopt;
    std::optional<pf::Value> value = pf::PropertyList::read(std::span<const std::uint8_t>(bytes->data(), bytes->size()));
    if (!value || !value->dictionary()) return std::nullopt;
    return *value->dictionary();
}

// The store receipt's file name, as the platform keeps it under "StoreKit".
std::optional<std::string> receiptName() {
    // The test receipt is looked for first, so it wins when both files exist and the version text
    // gets its BETA mark.
    for (const char* name : {InfoViewController::kTestReceiptName, "receipt"}) {
        if (pf::FileManager::defaultManager().fileExists(bundle().resourcePath() / "StoreKit" / name)) return name;
    }
    return std::nullopt;
}

void buildInfoPage(NibBuilder& builder) {
    auto* owner = builder.owner<InfoViewController>();
    View* root = builder.ownerView();
    if (!owner || !root) return;
    // The modal nib is built into the same root for the same owner, which connects the web,
    // loading and offline views to this controller. It comes first so that the footer, added
    // later, lies above them.
    if (auto modal = Nib::nibWithNibName(OVWebViewController::kModalNibName)) modal->instantiateWithOwner(owner, root);
    const pf::Rect bounds = root->bounds();
    // In a root 600 high the footer starts at 600 - 44 = 556; the flexible top margin keeps it at
    // the bottom edge when the root is resized.
    auto footer = builder.make<View>(pf::Rect{0, bounds.height - InfoViewController::kFooterHeight, bounds.width,
                                              InfoViewController::kFooterHeight});
    footer->setAutoresizingMask(View::FlexibleWidth | View::FlexibleTopMargin);
    footer->setBackgroundColor(Colors::header());
    auto version = builder.make<Label>(footer->bounds().insetBy(15, 0));
    version->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    version->setTextAlignment(pf::TextAlignment::Center);
    version->setTextColor(pf::Color::whiteColor());
    version->setFont(pf::Font::systemFontOfSize(13));
    footer->addSubview(version);
    root->addSubview(footer);
    owner->setFooter(footer);
    owner->setVersion(version);
}

std::string part(const pf::Dictionary& info, const char* key) {
    auto found = info.find(key);
    // A value of another type counts as missing: a build number stored as an integer gives "-".
    if (found == info.end() || !found->second.string()) return "-";
    return *found->second.string();
}

}  // namespace

std::shared_ptr<InfoViewController> InfoViewController::make(const std::string& imprint) {
    auto screen = controllerWithNibName<InfoViewController>(kNibName);
    screen->setImprintAddress(imprint);
    return screen;
}

void InfoViewController::registerInterface(const std::string& imprint) {
    Nib::registerNib(kNibName, buildInfoPage);
    // The factory holds its own copy of the address, so it does not depend on the caller's string
    // staying alive.
    ScreenClass::registerClass(kClassName, [imprint] { return std::static_pointer_cast<ViewController>(make(imprint)); });
}

std::string InfoViewController::versionText(const std::optional<pf::Dictionary>& info,
                                            const std::optional<std::string>& receipt) {
    if (!info) return "??";
    std::string text = part(*info, "CFBundleShortVersionString") + " (" + part(*info, "CFBundleVersion") + ")";
    // An empty optional compares unequal to the name, so without a receipt no mark is added.
    if (receipt == kTestReceiptName) text += " BETA";
    return text;
}

void InfoViewController::viewDidLoad() {
    // This must precede the base class's viewDidLoad, which loads the stored request. An address
    // that does not parse or has no scheme sets no request; if none was set before, the base class
    // then shows the offline view.
    if (auto url = pf::URL::parse(imprintAddress_); url && !url->scheme().empty())
        setCurrentRequest(*url);
    else
        pf::Log::write("imprint: no valid address \"" + imprintAddress_ + "\"");
    OVWebViewController::viewDidLoad();
    view().setBackgroundColor(Colors::background());
    setTitle(bundle().localizedString("Imprint"));
    if (version_) version_->setText(versionText(infoDictionary(), receiptName()));
}

void InfoViewController::viewDidLayoutSubviews() {
    const auto web = webView();
    if (!footer_ || !web) return;
    const double top = view().safeAreaInsets().top;
    const double bottom = footer_->frame().height;
    // Top and bottom are assigned, not added to, so repeated layout passes do not pile up; left
    // and right keep their values. With a safe area of 20 and the footer of 44, the insets are 20
    // and 44 after every pass.
    pf::EdgeInsets inset = web->scrollView().contentInset();
    inset.top = top;
    inset.bottom = bottom;
    web->scrollView().setContentInset(inset);
    pf::EdgeInsets indicators = web->scrollView().scrollIndicatorInsets();
    indicators.top = top;
    indicators.bottom = bottom;
    web->scrollView().setScrollIndicatorInsets(indicators);
}

}  // namespace app
