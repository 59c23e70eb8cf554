/*
 * Checks the settings of the one current device and the notifications their changes post. The
 * device outlives a single test, so the fixture resets it in TearDown(), and each test can start
 * from the same values. heard() counts the notices a test listens for.
 */
#include "platform/ui/view/Device.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/foundation/NotificationCenter.h"

namespace {

using pf::ui::Device;

// Puts the device back as the test found it.
class DeviceTest : public testing::Test {
protected:
    // Orientation notices are switched on by begin calls and off by end calls; the loop ends
    // whatever a test left begun, also after a failed check.
    void TearDown() override {
        device().setOrientation(Device::Orientation::Portrait);
        device().setVoiceOverRunning(false);
        while (device().isGeneratingDeviceOrientationNotifications()) device().endGeneratingDeviceOrientationNotifications();
        device().setUserInterfaceIdiom(Device::UserInterfaceIdiom::Phone);
        device().setMultitaskingSupported(true);
        device().setSystemVersion("15.0");
    }
    static Device& device() { return Device::currentDevice(); }

    // Listens for one name, from this device only. The handler adds to counts_ through this, so
    // several names would share one count.
    void heard(const char* name) {
        tokens_.push_back(pf::NotificationCenter::defaultCenter().addObserver(name, &device(), [this](const auto&) {
            ++counts_;
        }));
    }

    int counts_ = 0;
    std::vector<pf::NotificationToken> tokens_;
};

TEST_F(DeviceTest, OrientationChangesArePostedOnlyWhileSomeoneGeneratesThem) {
    heard(pf::ui::DeviceOrientationDidChangeNotification);
    // Nobody has begun generating yet: the value is stored but not posted.
    device().setOrientation(Device::Orientation::LandscapeLeft);
    EXPECT_EQ(counts_, 0);
    EXPECT_EQ(device().orientation(), Device::Orientation::LandscapeLeft);

    device().beginGeneratingDeviceOrientationNotifications();
    device().setOrientation(Device::Orientation::LandscapeRight);
    device().setOrientation(Device::Orientation::LandscapeRight);  // no change, no notice
    EXPECT_EQ(counts_, 1);
    device().endGeneratingDeviceOrientationNotifications();
    device().setOrientation(Device::Orientation::Portrait);
    EXPECT_EQ(counts_, 1);
}

TEST_F(DeviceTest, ScreenReaderChangesArePosted) {
    heard(pf::ui::AccessibilityVoiceOverStatusDidChangeNotification);
    device().setVoiceOverRunning(true);
    device().setVoiceOverRunning(true);
    device().setVoiceOverRunning(false);
    // Three calls but two changes: off to on, on to on, on to off. Unlike orientation, this needs
    // no begin call.
    EXPECT_EQ(counts_, 2);
}

TEST_F(DeviceTest, HostsAndTestsSetWhatKindOfDeviceItIs) {
    EXPECT_EQ(device().userInterfaceIdiom(), Device::UserInterfaceIdiom::Phone);
    EXPECT_TRUE(device().isMultitaskingSupported());
    device().setUserInterfaceIdiom(Device::UserInterfaceIdiom::Pad);
    device().setSystemVersion("16.4");
    EXPECT_EQ(device().userInterfaceIdiom(), Device::UserInterfaceIdiom::Pad);
    EXPECT_EQ(device().systemVersion(), "16.4");
}

}  // namespace
