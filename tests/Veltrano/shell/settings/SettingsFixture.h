/*
 * Puts a settings screen into a live window for a test and takes it down again. SetUp registers
 * the settings and creates a store on the fakes' context; a test then makes a screen, hands it to
 * show() and works it through the driver that show() returns. show() and TearDown both go through
 * closeWindow(), so a test can show several screens in turn, but a driver reference from an
 * earlier show() is dead after the next one. What the screens logged is read back from the shared
 * analytics sink.
 */
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Veltrano/app/AppComposition.h"
#include "Veltrano/shell/interface/OVBadge.h"
#include "Veltrano/shell/settings/SettingsRootViewController.h"
#include "Veltrano/shell/store/DataStore.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/AnalyticsSink.h"
#include "platform/ui/controller/NavigationController.h"
#include "platform/ui/controls/Switch.h"
#include "platform/ui/storyboard/Storyboard.h"
#include "platform/ui/testing/Driver.h"
#include "platform/ui/view/Device.h"
#include "platform/ui/view/Window.h"
#include "tests/Veltrano/shell/neighbours/ShellFakes.h"
#include "tests/support/TestEnvironment.h"

namespace settingstest {

// The settings storyboard's root screen in a navigation controller of a window, over a store of
// its own.
class SettingsFixture : public ::testing::Test {
protected:
    void SetUp() override {
        app::AppComposition::registerSettings();
        store = app::DataStore::create(fakes.context());
    }
    void TearDown() override {
        closeWindow();
        // The idiom sits on the shared device object, so a test that chose Pad would otherwise
        // pass it on to the next test.
        pf::ui::Device::currentDevice().setUserInterfaceIdiom(pf::ui::Device::UserInterfaceIdiom::Phone);
    }

    // Needs the store from SetUp, and hands it over before the root is shown. The caller still has
    // to pass the result to show().
    std::shared_ptr<app::SettingsRootViewController> makeRoot() {
        auto root = pf::ui::Storyboard::named("settings")->instantiate<app::SettingsRootViewController>("SettingsViewController");
        root->setStore(store);
        return root;
    }
    // The window lets go of its screens before it goes: views must not outlive their window.
    void closeWindow() {
        // The driver was built on a reference to the window, so it goes first. The run loop then
        // turns while the window still exists, so that work queued by removing the screens can
        // finish.
        driver.reset();
        if (window) window->setRootViewController(nullptr);
        pf::RunLoop::main().runUntilIdle();
        window.reset();
        navigation.reset();
    }
    // Shows `screen` in a navigation controller of a new window.
    pf::ui::testing::Driver& show(std::shared_ptr<pf::ui::ViewController> screen) {
        closeWindow();
        navigation = std::make_shared<pf::ui::NavigationController>(std::move(screen));
        window = std::make_shared<pf::ui::Window>();
        window->setRootViewController(navigation);
        window->makeKeyAndVisible();
        window->layoutIfNeeded();
        pf::RunLoop::main().runUntilIdle();
        driver = std::make_unique<pf::ui::testing::Driver>(*window);
        return *driver;
    }
    pf::UserDefaults& defaults() { return pf::UserDefaults::standardUserDefaults(); }
    static std::vector<pf::AnalyticsEvent> events() { return pf::AnalyticsSink::shared().events(); }
    // Turns each select_content event into category/name/label. Without a label the last part is
    // empty but its slash stays, as in "Menu/Open settings/".
    static std::vector<std::string> actions() {
        std::vector<std::string> found;
        for (const auto& event : events())
            if (event.name == "select_content")
                found.push_back(event.parameters.at("item_category").description() + "/" +
                                event.parameters.at("item_name").description() + "/" +
                                (event.parameters.count("label") ? event.parameters.at("label").description() : ""));
        return found;
    }

    // Declared first, so it is built before the fakes and the store and destroyed after them.
    testsupport::TestEnvironment env;
    shelltest::Fakes fakes;
    std::shared_ptr<app::DataStore> store;
    std::shared_ptr<pf::ui::NavigationController> navigation;
    std::shared_ptr<pf::ui::Window> window;
    std::unique_ptr<pf::ui::testing::Driver> driver;
};

}  // namespace settingstest
