/*
 * Builds the sign-in screen in code and lets one sign-in run at a time, tracked by `state_`.
 * Loading the nib runs buildLoginView, which creates the views, wires the buttons and hands
 * everything over through setOutlets. The login button and the password field's return key both
 * lead to launchLogIn, which checks the input, shows a spinner and calls the station client. The
 * answer arrives as a notice, received between viewDidAppear and viewWillDisappear: success closes
 * the screen, failure restores the button and shows an alert.
 */
#include "Veltrano/station/login/NALoginViewController.h"

#include <unicode/regex.h>
#include <unicode/unistr.h>

#include "Veltrano/shell/analytics/AnalyticsGate.h"
#include "Veltrano/shell/analytics/AnalyticsWrapper.h"
#include "Veltrano/shell/appearance/Colors.h"
#include "Veltrano/station/api/NAAPI.h"
#include "Veltrano/station/api/NAErrorCode.h"
#include "Veltrano/station/api/StationSettings.h"
#include "Veltrano/station/sync/NADeviceManager.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Log.h"
#include "platform/graphics/text/Font.h"
#include "platform/ui/app/Application.h"
#include "platform/ui/bars/BarButtonItem.h"
#include "platform/ui/bars/NavigationItem.h"
#include "platform/ui/controller/InterfaceOrientation.h"
#include "platform/ui/controller/NavigationController.h"
#include "platform/ui/controls/ActivityIndicatorView.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/presentation/AlertAction.h"
#include "platform/ui/presentation/AlertController.h"
#include "platform/ui/storyboard/NibController.h"
#include "platform/ui/view/View.h"

namespace app {

using namespace pf::ui;

namespace {

const pf::Color kFieldGrey = pf::Color(0.8353, 0.8549, 0.8706, 1);
constexpr double kMargin = 20;
constexpr double kFieldHeight = 40;
constexpr double kHeaderHeight = 24;
constexpr double kGap = 8;

// The English texts in this file are the lookup keys, so rewording one also changes which
// translation is looked up.
std::string localized(const std::string& key) { return pf::Bundle::forDeliverable("Veltrano").localizedString(key); }

std::shared_ptr<Label> makeHeader(NibBuilder& builder, const std::string& text, double size, bool bold) {
    auto label = builder.make<Label>();
    label->setText(localized(text));
    label->setTextColor(pf::Color::whiteColor());
    label->setFont(bold ? pf::Font::boldSystemFontOfSize(size) : pf::Font::systemFontOfSize(size));
    return label;
}

std::shared_ptr<Button> makeButton(NibBuilder& builder, const std::string& title, int tag) {
    // The frame starts empty; viewDidLayoutSubviews sets it.
    auto button = builder.make<Button>(pf::Rect{}, Button::Type::Custom);
    button->setTitle(localized(title));
    button->setTitleColor(Colors::header());
    button->setBackgroundColor(kFieldGrey);
    button->layer().setCornerRadius(NALoginViewController::kCornerRadius);
    // buttonPressed tells the two buttons apart by this tag alone.
    button->setTag(tag);
    return button;
}

// Builds nothing unless the nib's owner is this screen and already has a view. The outlets then
// stay null, which the layout and sign-in methods check for.
void buildLoginView(NibBuilder& builder) {
    auto* owner = builder.owner<NALoginViewController>();
    View* root = builder.ownerView();
    if (!owner || !root) return;
    auto email = builder.make<TextField>();
    NALoginViewController::configureTextField(*email, localized("Email"));
    // The Next and Done keys match textFieldShouldReturn: the first moves on to the password, the
    // second starts the sign-in.
    email->setReturnKeyType(TextField::ReturnKeyType::Next);
    auto pwd = builder.make<TextField>();
    NALoginViewController::configureTextField(*pwd, localized("Password"));
    pwd->setSecureTextEntry(true);
    pwd->setReturnKeyType(TextField::ReturnKeyType::Done);
    auto info = makeHeader(builder, "Monitor the weather, air quality, humidity and more direct to your iPhone with "
                                    "your own weather station.", 14, false);
    // The line limit goes with the layout, which reserves three header heights (72) for this text
    // and two (48) for its header.
    info->setNumberOfLines(3);
    info->setAdjustsFontSizeToFitWidth(true);
    auto emailHeader = makeHeader(builder, "Netatmo credentials:", 15, true);
    auto pwdHeader = makeHeader(builder, "Password:", 15, true);
    auto infoHeader = makeHeader(builder, "Don\u2019t own a Netatmo Weather Station yet?", 15, true);
    infoHeader->setNumberOfLines(2);
    auto login = makeButton(builder, "Login", NALoginViewController::kLoginButtonTag);
    auto shop = makeButton(builder, "Discover Netatmo", NALoginViewController::kShopButtonTag);
    // The list type is spelled out because labels, fields and buttons share no type that the
    // compiler could deduce from the braces.
    for (const std::shared_ptr<View>& view : std::initializer_list<std::shared_ptr<View>>{
             emailHeader, email, pwdHeader, pwd, login, infoHeader, info, shop})
        root->addSubview(view);
    // The screen owns the buttons and the buttons own these closures, so a strong pointer would
    // form a cycle and keep the screen alive. The pointer is of the base type, hence the cast on
    // each press.
    std::weak_ptr<ViewController> weak = owner->weak_from_this();
    for (const std::shared_ptr<Button>& button : {login, shop}) {
        button->addTarget(Control::TouchUpInside, [weak](Control& sender, const Event*) {
            if (auto screen = std::dynamic_pointer_cast<NALoginViewController>(weak.lock())) screen->buttonPressed(sender);
        });
    }
    owner->setOutlets(emailHeader, email, pwdHeader, pwd, login, infoHeader, info, shop);
}

// The pattern lists only capitals; the case-insensitive flag admits small letters. Null when ICU
// cannot compile it, and isValidEmail then refuses every text.
std::unique_ptr<icu::RegexPattern> compileEmailPattern() {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexPattern> pattern(icu::RegexPattern::compile(
        icu::UnicodeString::fromUTF8("^[A-Z0-9._%+-]+@[A-Z0-9.-]+\\.[A-Z]+$"), UREGEX_CASE_INSENSITIVE, status));
    return U_SUCCESS(status) ? std::move(pattern) : nullptr;
}

}  // namespace

void NALoginViewController::registerNib() { Nib::registerNib(kNibName, buildLoginView); }

std::shared_ptr<NALoginViewController> NALoginViewController::make() {
    return controllerWithNibName<NALoginViewController>(kNibName);
}

void NALoginViewController::presentOver(ViewController& presenter, bool animated) {
    presenter.presentViewController(std::make_shared<NavigationController>(make()), animated);
}

bool NALoginViewController::isValidEmail(std::string_view text) {
    if (text.empty()) return false;
    // Compiled on the first call that has text, then reused, so a failed compile is not retried
    // either.
    static const std::unique_ptr<icu::RegexPattern> pattern = compileEmailPattern();
    if (!pattern) return false;
    // The matcher refers to this string without copying it, so it must be a named local that
    // outlives the matcher. Its length counts UTF-16 units, as the match positions do, whereas
    // text.size() counts bytes.
    const icu::UnicodeString input = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> matcher(pattern->matcher(input, status));
    if (U_FAILURE(status)) return false;
    // "$" also matches before a final line break: only a match of the whole text counts.
    int matches = 0;
    while (matcher->find(status) && U_SUCCESS(status)) {
        // An eight-character address followed by a line break has length 9, but its match ends at
        // 8, so it is refused.
        if (matcher->start(status) != 0 || matcher->end(status) != input.length()) return false;
        ++matches;
    }
    // The loop also ends when find fails with an error, so the status is tested again. A text
    // without a match leaves the count at 0 and is refused.
    return U_SUCCESS(status) && matches == 1;
}

std::optional<pf::URL> NALoginViewController::shopLink(const std::string& link, const std::string& productPage) {
    const std::optional<pf::URL> shop = pf::URL::parse(link);
    const std::optional<pf::URL> page = pf::URL::parse(productPage);
    if (!shop || shop->scheme() != "https" || !page || page->scheme() != "https") {
        pf::Log::write("station login: the shop link is not an https address; nothing opened");
        return std::nullopt;
    }
    // The utm items are added before the page is embedded as the "url" value below, so they belong
    // to the product page and not to the partner link around it.
    const pf::URL target = page->withQueryItems({{"utm_source", "Veltrano"}, {"utm_medium", "app"}});
    return shop->withQueryItems({{"tcs", "2338"},
                                 {"chn", "partners"},
                                 {"src", "Veltrano"},
                                 {"cty", ""},
                                 {"cmp", ""},
                                 {"url", target.absoluteString()}});
}

// All eight views are needed: viewDidLayoutSubviews tests only the e-mail field before placing the
// rest, and launchLogIn uses the login button after testing just the two fields.
void NALoginViewController::setOutlets(std::shared_ptr<Label> emailHeader, std::shared_ptr<TextField> email,
                                       std::shared_ptr<Label> pwdHeader, std::shared_ptr<TextField> pwd,
                                       std::shared_ptr<Button> login, std::shared_ptr<Label> infoHeader,
                                       std::shared_ptr<Label> info, std::shared_ptr<Button> shop) {
    emailHeaderLabel_ = std::move(emailHeader);
    emailEditItem_ = std::move(email);
    pwdHeaderLabel_ = std::move(pwdHeader);
    pwdEditItem_ = std::move(pwd);
    loginButton_ = std::move(login);
    infoHeaderLabel_ = std::move(infoHeader);
    infoLabel_ = std::move(info);
    netatmoButton_ = std::move(shop);
}

// shared_from_this yields the base controller type; the cast gives the type that serves as log-in
// observer and field delegate. The screen must already be owned by a shared_ptr.
std::shared_ptr<NALoginViewController> NALoginViewController::self() {
    return std::dynamic_pointer_cast<NALoginViewController>(shared_from_this());
}

void NALoginViewController::configureTextField(TextField& field, const std::string& placeholder) {
    field.setBackgroundColor(kFieldGrey);
    field.layer().setCornerRadius(kCornerRadius);
    // An empty view 5 wide keeps the text off the rounded left edge.
    field.setLeftView(std::make_shared<View>(pf::Rect{0, 0, 5, 20}));
    field.setLeftViewMode(TextField::ViewMode::Always);
    field.setPlaceholder(placeholder);
}

void NALoginViewController::viewDidLoad() {
    view().setBackgroundColor(Colors::background());
    setTitle(localized("Netatmo"));
    std::weak_ptr<ViewController> weak = weak_from_this();
    // The screen holds this item through its navigation item, so the closure again takes only a
    // weak pointer.
    navigationItem().setLeftBarButtonItem(BarButtonItem::withSystemItem(BarButtonItem::SystemItem::Stop, [weak](BarButtonItem&) {
        if (auto screen = std::dynamic_pointer_cast<NALoginViewController>(weak.lock())) screen->cancelPressed();
    }));
    if (AnalyticsGate::isOpen()) AnalyticsWrapper::sendEventWithCategory(kCategory, kAction, "", 0);
}

// Stacks the views from top to bottom at full width less the margins. With a top inset of 44 the
// e-mail header lies at y 64, its field at 64 + 24 + 8 = 96 and the password header at 96 + 40 +
// 20 = 156.
void NALoginViewController::viewDidLayoutSubviews() {
    if (!emailEditItem_) return;
    const pf::Rect bounds = view().bounds();
    const double width = bounds.width - 2 * kMargin;
    double y = view().safeAreaInsets().top + kMargin;
    auto place = [&](View& item, double height, double after) {
        item.setFrame({kMargin, y, width, height});
        y += height + after;
    };
    place(*emailHeaderLabel_, kHeaderHeight, kGap);
    place(*emailEditItem_, kFieldHeight, kMargin);
    place(*pwdHeaderLabel_, kHeaderHeight, kGap);
    place(*pwdEditItem_, kFieldHeight, kMargin);
    place(*loginButton_, kFieldHeight, 2 * kMargin);
    place(*infoHeaderLabel_, 2 * kHeaderHeight, kGap);
    place(*infoLabel_, 3 * kHeaderHeight, kMargin);
    place(*netatmoButton_, kFieldHeight, 0);
}

// Registers for the sign-in notices and field events that viewWillDisappear gives up again. The
// two methods have to stay matched: whatever is added here needs its counterpart there.
void NALoginViewController::viewDidAppear(bool animated) {
    ViewController::viewDidAppear(animated);
    NAAPI::gUserAPI().registerLogInNotifications(self());
    if (emailEditItem_) emailEditItem_->setDelegate(self());
    if (pwdEditItem_) pwdEditItem_->setDelegate(self());
}

void NALoginViewController::viewWillDisappear(bool animated) {
    ViewController::viewWillDisappear(animated);
    if (emailEditItem_) emailEditItem_->setDelegate({});
    if (pwdEditItem_) pwdEditItem_->setDelegate({});
    NAAPI::gUserAPI().unregisterLogInNotifications(*this);
}

unsigned NALoginViewController::supportedInterfaceOrientations() const { return InterfaceOrientationMaskPortrait; }

void NALoginViewController::buttonPressed(Control& sender) {
    if (sender.tag() == kLoginButtonTag) launchLogIn();
    if (sender.tag() == kShopButtonTag) openShopLink();
}

void NALoginViewController::cancelPressed() { dismissViewController(true); }

void NALoginViewController::launchLogIn() {
    // The login button is hidden during a sign-in, but the keyboard's Done key still leads here;
    // the state check stops it from starting a second one.
    if (state_ == kSigningIn || !emailEditItem_ || !pwdEditItem_) return;
    const std::string email = emailEditItem_->text();
    const std::string password = pwdEditItem_->text();
    // An empty field ends the attempt silently, while a malformed address gets an alert.
    if (email.empty() || password.empty()) return;
    if (!isValidEmail(email)) {
        showAlert(localized("Login failed! Please check your login data."));
        return;
    }
    auto indicator = std::make_shared<ActivityIndicatorView>(ActivityIndicatorView::Style::White);
    indicator->startAnimating();
    navigationItem().setRightBarButtonItem(BarButtonItem::withCustomView(indicator));
    loginButton_->setHidden(true);
    // Set before the call, so that a result delivered while loginWithId is still running is not
    // overwritten by kSigningIn, which would block further attempts.
    state_ = kSigningIn;
    NAAPI::gUserAPI().loginWithId(email, password);
}

// The spinner and the hidden button are left as they are, because the screen is dismissed here.
void NALoginViewController::apiDidLogInSuccess(const pf::Notification&) {
    state_ = kIdle;
    NADeviceManager::sharedManager().sync();
    // Like every category event, only with the user's consent.
    if (AnalyticsGate::isOpen()) AnalyticsWrapper::sendEventWithCategory(kCategory, kAction, "success", 0);
    dismissViewController(true);
}

void NALoginViewController::apiDidLogInFailure(const pf::Notification& notification) {
    int code = 0;
    if (auto found = notification.userInfo.find("error"); found != notification.userInfo.end()) {
        const std::optional<double> number = found->second.numberValue();
        // The range keeps the cast to int defined, and NaN fails both comparisons. With a missing,
        // non-numeric or out-of-range "error" the code stays 0.
        if (number && *number >= -1e9 && *number <= 1e9) code = static_cast<int>(*number);
    }
    loginFailedWithMsg(localized(code == NtmoAPIErrorCodeNoDataConnection ? "No data connection. Please try again later."
                                                                          : "Login failed! Please check your login data."));
    state_ = kIdle;
}

// Undoes the two visible changes made by launchLogIn, the spinner and the hidden button. It does
// not touch `state_`; apiDidLogInFailure resets that itself.
void NALoginViewController::loginFailedWithMsg(const std::string& message) {
    navigationItem().setRightBarButtonItem(nullptr);
    if (loginButton_) loginButton_->setHidden(false);
    showAlert(message);
}

// Nothing to do: the screen listens only while it is showing, so the user already has the log-in
// form in front of them.
void NALoginViewController::userNeedToLogIn(const pf::Notification&) {}

std::optional<bool> NALoginViewController::textFieldShouldReturn(TextField& field) {
    if (&field == emailEditItem_.get() && pwdEditItem_) {
        pwdEditItem_->becomeFirstResponder();
    } else if (&field == pwdEditItem_.get()) {
        // Gives up the keyboard focus before the sign-in starts, also when launchLogIn then turns
        // the input down.
        field.resignFirstResponder();
        launchLogIn();
    }
    return true;
}

void NALoginViewController::showAlert(const std::string& message) {
    auto alert = std::make_shared<AlertController>("", message);
    alert->addAction(std::make_shared<AlertAction>(localized("OK"), AlertAction::Style::Cancel));
    presentViewController(alert, true);
}

// The settings are read on each press, so the addresses current at that moment are used. Nothing
// opens when shopLink refuses them.
void NALoginViewController::openShopLink() {
    const AppSettings settings = StationSettings::applicationSettings();
    if (auto link = shopLink(settings.stationShopLink, settings.stationProductPage)) Application::shared().openURL(*link);
}

}  // namespace app
