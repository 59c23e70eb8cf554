/*
 * Tests the small action popover and the texts that go to the share sheet. For the popover, the
 * fixture builds a screen with a button, instantiates the popover from its storyboard and presents
 * it pointing at that button. For the texts, it creates a store and imports an observation for the
 * current city, waiting for the merge notification before a test reads anything. A text provider
 * is bound either to one location or, without one, to whichever is current when it is asked.
 */
#include <gtest/gtest.h>

#include "tests/Veltrano/shell/neighbours/ShellFakes.h"
#include "Veltrano/shell/appearance/Colors.h"
#include "Veltrano/shell/store/DataStore.h"
#include "Veltrano/shell/store/DataStoreNotifications.h"
#include "Veltrano/shell/interface/OVActivityViewController.h"
#include "Veltrano/shell/interface/OVShareTextProvider.h"
#include "VeltranoBaseFramework/data/units/MeteoMapping.h"
#include "VeltranoBaseFramework/data/weather/WeatherService.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/controller/InterfaceOrientation.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/presentation/PopoverPresentationController.h"
#include "platform/ui/sharing/ActivityType.h"
#include "platform/ui/sharing/ActivityViewController.h"
#include "platform/ui/storyboard/Storyboard.h"
#include "platform/ui/testing/Gallery.h"
#include "platform/ui/view/Device.h"
#include "platform/ui/view/Window.h"
#include "tests/support/TestEnvironment.h"

using app::OVActivityViewController;
using app::OVShareTextProvider;
using pf::ui::ActivityType;

namespace {

class ActionPopoverTest : public ::testing::Test {
protected:
    // The statements belong to the class and not to an object, so they are finalized on both sides
    // of a test and none is carried into another test's environment.
    void SetUp() override { vbase::MeteoMapping::finalizeStatements(); }
    void TearDown() override { vbase::MeteoMapping::finalizeStatements(); }

    std::shared_ptr<app::DataStore> makeStore() {
        auto context = fakes_.context();
        // Set before the context is moved into the store; this address is the link expected at the
        // end of the share texts.
        context.settings.webSite = "https://veltrano.example/";
        return app::DataStore::create(std::move(context));
    }
    static void importObservation(app::DataStore& store) {
        const auto data = pf::FileManager::defaultManager().readFile(testsupport::TestEnvironment::fixture("feeds/observation.xml"));
        // A failed ASSERT leaves only this function, not the test that called it.
        ASSERT_TRUE(data);
        bool merged = false;
        // The observer is in place before the import starts, so a merge that finishes at once is
        // noticed too.
        auto token = pf::NotificationCenter::defaultCenter().addObserver(app::OVMeteoContextDidMergeNotification, nullptr,
                                                                         [&](const pf::Notification&) { merged = true; });
        store.weatherService()->parseAndImportWeatherData(*data, store.cityObject(), nullptr);
        // Without this wait a test could ask for a text before the observation is in the store.
        ASSERT_TRUE(pf::RunLoop::main().runUntil([&] { return merged; }));
    }
    // A screen with the button the popover points at.
    static std::shared_ptr<pf::ui::ViewController> mapLikeScreen(std::shared_ptr<pf::ui::Button>& button) {
        auto screen = std::make_shared<pf::ui::ViewController>();
        screen->view().setBackgroundColor(app::Colors::daytime());
        // Handed back through the parameter, because presentPopover() needs the button as its
        // source view.
        button = std::make_shared<pf::ui::Button>(pf::Rect{295, 80, 60, 44}, pf::ui::Button::Type::System);
        button->setTitle("Globe");
        button->setTitleColor(pf::Color::whiteColor());
        screen->view().addSubview(button);
        return screen;
    }
    static std::shared_ptr<OVActivityViewController> presentPopover(pf::ui::ViewController& screen,
                                                                    const std::shared_ptr<pf::ui::Button>& button) {
        // The scene has to be registered before the storyboard is asked to instantiate it.
        OVActivityViewController::registerScene("MapStoryboard");
        auto storyboard = pf::ui::Storyboard::named("MapStoryboard");
        auto popover = std::dynamic_pointer_cast<OVActivityViewController>(
            storyboard ? storyboard->instantiateViewControllerWithIdentifier(OVActivityViewController::kSceneIdentifier) : nullptr);
        // Covers a missing storyboard as well as a scene of another type; callers check for null.
        if (!popover) return nullptr;
        popover->setModalPresentationStyle(pf::ui::ViewController::ModalPresentationStyle::Popover);
        auto* presentation = popover->popoverPresentationController();
        presentation->setBackgroundColor(pf::Color::blackColor());
        presentation->setSourceView(button);
        // bounds() is in the button's own coordinates, matching the source view set above; the
        // frame would start at 295, 80.
        presentation->setSourceRect(button->bounds());
        // The popover is its own presentation delegate, which gives it a say in how it is shown on
        // a narrow screen.
        presentation->setDelegate(popover);
        screen.presentViewController(popover, false);
        return popover;
    }

    testsupport::TestEnvironment env_;
    shelltest::Fakes fakes_;
};

}  // namespace

TEST_F(ActionPopoverTest, ThePopoverIsSmallPortraitOnAPhoneAndStaysAPopoverOnACompactWidth) {
    // The idiom is set on the one shared device object, so the test puts it back to Phone at its
    // end.
    pf::ui::Device::currentDevice().setUserInterfaceIdiom(pf::ui::Device::UserInterfaceIdiom::Phone);
    std::shared_ptr<pf::ui::Button> button;
    auto screen = mapLikeScreen(button);
    pf::ui::Window window(std::make_shared<pf::ui::Screen>(pf::Rect{0, 0, 375, 667}, 2));
    window.setRootViewController(screen);
    window.makeKeyAndVisible();
    window.layoutIfNeeded();
    auto popover = presentPopover(*screen, button);
    ASSERT_TRUE(popover);
    pf::RunLoop::main().runUntilIdle();
    EXPECT_EQ(popover->preferredContentSize(), (pf::Size{227, 57}));
    EXPECT_EQ(popover->cancelButton()->titleForState(pf::ui::Control::Normal), std::optional<std::string>("Cancel"));
    EXPECT_TRUE(popover->background()->image());
    EXPECT_EQ(popover->icon()->layer().cornerRadius(), 10);
    EXPECT_TRUE(popover->icon()->layer().masksToBounds());
    EXPECT_EQ(popover->supportedInterfaceOrientations(), pf::ui::InterfaceOrientationMaskPortrait);
    // This is the style really in use on the 375 wide screen, not just the one requested in
    // presentPopover().
    EXPECT_EQ(popover->presentationController().effectivePresentationStyle(),
              pf::ui::ViewController::ModalPresentationStyle::Popover);
    EXPECT_EQ(popover->view().bounds().size(), (pf::Size{227, 57}));
    // Cancel closes it.
    popover->cancelButton()->sendActionsForControlEvents(pf::ui::Control::TouchUpInside);
    // Moves the loop's clock on so that the dismissal is over before the check.
    pf::RunLoop::main().advance(1);
    EXPECT_EQ(screen->presentedViewController(), nullptr);
    window.setRootViewController(nullptr);

    // The same popover now answers differently, so the orientations follow the device's idiom at
    // the time of the call and are not fixed on creation.
    pf::ui::Device::currentDevice().setUserInterfaceIdiom(pf::ui::Device::UserInterfaceIdiom::Pad);
    EXPECT_EQ(popover->supportedInterfaceOrientations(), pf::ui::InterfaceOrientationMaskAll);
    pf::ui::Device::currentDevice().setUserInterfaceIdiom(pf::ui::Device::UserInterfaceIdiom::Phone);
}

TEST_F(ActionPopoverTest, ThePopoverIsWrittenToTheGallery) {
    std::shared_ptr<pf::ui::Button> button;
    auto screen = mapLikeScreen(button);
    pf::ui::testing::Gallery gallery(VELTRANO_GALLERY);
    // The popover is presented in the callback, where there is a window, and not beforehand, when
    // the screen has none. A false result from write() counts as success.
    EXPECT_FALSE(gallery.write(screen, "action-popover", pf::ui::testing::Gallery::Device::Phone,
                               [&](pf::ui::Window&) { EXPECT_TRUE(presentPopover(*screen, button)); }));
}

TEST_F(ActionPopoverTest, TheShareTextIsTheTextAloneForThePostAndTextAndLinkForTheRest) {
    auto store = makeStore();
    importObservation(*store);
    auto provider = OVShareTextProvider::shareTextProviderForLocation(store->cityObject(), store);
    // The share sheet asks the provider for the picked activity's item.
    pf::ui::ActivityViewController sheet({provider});
    EXPECT_EQ(std::get<std::string>(provider->activityViewControllerPlaceholderItem(sheet)), "");
    // Asking the sheet for the items of one activity goes through the provider, so the item must
    // equal the text the provider gives directly.
    const auto items = sheet.itemsForActivityType(ActivityType::kMail);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(std::get<std::string>(items[0]), provider->textForActivityType(ActivityType::kMail));
    const std::string post = provider->textForActivityType(ActivityType::kPostToTwitter);
    EXPECT_TRUE(post.ends_with("- Shared from Veltrano")) << post;
    // No line break means no link either, as the link follows on a line of its own in the other
    // texts.
    EXPECT_EQ(post.find('\n'), std::string::npos);
    for (const char* other : {ActivityType::kMail, ActivityType::kMessage, ActivityType::kCopyToPasteboard}) {
        EXPECT_EQ(provider->textForActivityType(other), post + "\nhttps://veltrano.example/") << other;
    }
}

TEST_F(ActionPopoverTest, WithoutALocationTheProviderFollowsTheCurrentOneWhenAsked) {
    auto store = makeStore();
    importObservation(*store);
    // Kept so that the city with the imported observation can be made current again below.
    const auto observed = store->cityObject();
    store->setCityObject(shelltest::place(77, "Kiel", 54.3, 10.1));
    auto follower = OVShareTextProvider::shareTextProviderForLocation(nullptr, store);
    EXPECT_EQ(follower->textForActivityType(ActivityType::kMail), "") << "no observation stored for Kiel";
    // The provider is not created anew: it looks up the current location on each request, so its
    // text changes from empty to the observed city's.
    store->setCityObject(observed);
    // The fallback is "?" because an empty string is found in any text and would let a missing
    // name pass.
    EXPECT_NE(follower->textForActivityType(ActivityType::kPostToTwitter).find(observed->name().value_or("?")),
              std::string::npos);
    // Without a store there is nothing to look up, and the text is empty.
    EXPECT_EQ(OVShareTextProvider::shareTextProviderForLocation(nullptr, nullptr)->textForActivityType(ActivityType::kMail), "");
}
