#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "Veltrano/station/api/NAAPILogInObserverProtocol.h"
#include "platform/ui/controller/ViewController.h"
#include "platform/foundation/URL.h"
#include "platform/ui/controls/TextField.h"

namespace pf::ui {
class Button;
class Label;
}  // namespace pf::ui

namespace app {

// The screen on which the user links a station account: e-mail and password, checked and sent
// to the station client, which signs in; a success starts a station sync and closes the screen.
// A link to the vendor's shop serves users without a station. Its view comes from the nib
// "NALoginView" (`registerNib`); it listens to the sign-in notices and to its fields only while
// it is on screen. Main thread only.
class NALoginViewController : public pf::ui::ViewController,
                              public pf::ui::TextFieldDelegate,
                              public NAAPILogInObserverProtocol {
public:
    static constexpr const char* kNibName = "NALoginView";
    static constexpr int kLoginButtonTag = 0;
    static constexpr int kShopButtonTag = 1;
    static constexpr double kCornerRadius = 8;
    static constexpr const char* kCategory = "Favourites";
    static constexpr const char* kAction = "Login Netatmo";

    enum State : unsigned { kIdle = 0, kSigningIn = 1 };

    // Registers the nib "NALoginView".
    static void registerNib();
    // The screen built from its nib.
    static std::shared_ptr<NALoginViewController> make();
    // The screen in a navigation controller, presented modally over `presenter`, animated.
    static void presentOver(pf::ui::ViewController& presenter, bool animated = true);

    // Not empty, one match of the address pattern over the whole text, in any case.
    static bool isValidEmail(std::string_view text);
    // The partner link with its query; none (logged) when either address is not https.
    static std::optional<pf::URL> shopLink(const std::string& link, const std::string& productPage);

    unsigned state() const { return state_; }

    void buttonPressed(pf::ui::Control& sender);
    void cancelPressed();
    void launchLogIn();
    void loginFailedWithMsg(const std::string& message);
    static void configureTextField(pf::ui::TextField& field, const std::string& placeholder);

    void apiDidLogInSuccess(const pf::Notification& notification) override;
    void apiDidLogInFailure(const pf::Notification& notification) override;
    void userNeedToLogIn(const pf::Notification& notification) override;
    std::optional<bool> textFieldShouldReturn(pf::ui::TextField& field) override;

    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    unsigned supportedInterfaceOrientations() const override;

    pf::ui::Label* emailHeaderLabel() const { return emailHeaderLabel_.get(); }
    pf::ui::TextField* emailEditItem() const { return emailEditItem_.get(); }
    pf::ui::Label* pwdHeaderLabel() const { return pwdHeaderLabel_.get(); }
    pf::ui::TextField* pwdEditItem() const { return pwdEditItem_.get(); }
    pf::ui::Button* loginButton() const { return loginButton_.get(); }
    pf::ui::Label* infoHeaderLabel() const { return infoHeaderLabel_.get(); }
    pf::ui::Label* infoLabel() const { return infoLabel_.get(); }
    pf::ui::Button* netatmoButton() const { return netatmoButton_.get(); }

    // The nib's outlets.
    void setOutlets(std::shared_ptr<pf::ui::Label> emailHeader, std::shared_ptr<pf::ui::TextField> email,
                    std::shared_ptr<pf::ui::Label> pwdHeader, std::shared_ptr<pf::ui::TextField> pwd,
                    std::shared_ptr<pf::ui::Button> login, std::shared_ptr<pf::ui::Label> infoHeader,
                    std::shared_ptr<pf::ui::Label> info, std::shared_ptr<pf::ui::Button> shop);

private:
    std::shared_ptr<NALoginViewController> self();
    void openShopLink();
    void showAlert(const std::string& message);

    unsigned state_ = kIdle;
    std::shared_ptr<pf::ui::Label> emailHeaderLabel_;
    std::shared_ptr<pf::ui::TextField> emailEditItem_;
    std::shared_ptr<pf::ui::Label> pwdHeaderLabel_;
    std::shared_ptr<pf::ui::TextField> pwdEditItem_;
    std::shared_ptr<pf::ui::Button> loginButton_;
    std::shared_ptr<pf::ui::Label> infoHeaderLabel_;
    std::shared_ptr<pf::ui::Label> infoLabel_;
    std::shared_ptr<pf::ui::Button> netatmoButton_;
};

}  // namespace app
