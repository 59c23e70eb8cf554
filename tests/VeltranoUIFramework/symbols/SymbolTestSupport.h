#pragma once

#include <filesystem>
#include <map>
#include <string>

#include "VeltranoUIFramework/symbols/OVWeatherSymbols.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/graphics/Image.h"
#include "platform/ui/view/Screen.h"
#include "tests/support/Pixels.h"
#include "tests/support/TestEnvironment.h"

namespace symboltest {

// A sandbox whose resource root is a folder of its own, so that the symbol classes look for
// their set afresh: either the build's real resources linked in, or a set of solid square
// layers made by the test. The symbol cache starts and ends empty; the main screen's scale and
// the "symbolSet" default are put back.
class SymbolSandbox {
public:
    explicit SymbolSandbox(double screenScale = 2) : savedScale_(pf::ui::Screen::mainScreen().scale()) {
        pf::ui::Screen::mainScreen().setScale(screenScale);
        root_ = environment_.sandbox() / "resources";
        std::filesystem::create_directories(root_);
        pf::Environment::current().setResourceRoot(root_);
        pf::UserDefaults::standardUserDefaults().removeObjectForKey("symbolSet");
        vui::OVWeatherSymbols::clearCache();
    }
    ~SymbolSandbox() {
        vui::OVWeatherSymbols::clearCache();
        pf::UserDefaults::standardUserDefaults().removeObjectForKey("symbolSet");
        pf::ui::Screen::mainScreen().setScale(savedScale_);
    }
    SymbolSandbox(const SymbolSandbox&) = delete;
    SymbolSandbox& operator=(const SymbolSandbox&) = delete;

    // The build's drawn sets: symbols_0 of the application, symbols_1.bundle of the framework.
    void linkBuiltResources() {
        for (const char* deliverable : {"Veltrano", "VeltranoUIFramework"}) {
            std::filesystem::create_directory_symlink(std::filesystem::path(VELTRANO_RESOURCE_ROOT) / deliverable,
                                                      root_ / deliverable);
        }
    }

    // Layers of one colour covering their whole 192 px canvas, in set `number`'s bundle.
    void writeSolidSet(int number, const std::map<std::string, testsupport::Pixel>& layers) {
        const std::filesystem::path folder = root_ / "VeltranoUIFramework" / ("symbols_" + std::to_string(number) + ".bundle");
        std::filesystem::create_directories(folder);
        for (const auto& [name, colour] : layers) {
            pf::Data bytes;
            for (int i = 0; i < 192 * 192; ++i) {
                bytes.insert(bytes.end(), {std::uint8_t(colour[0]), std::uint8_t(colour[1]), std::uint8_t(colour[2]),
                                           std::uint8_t(colour[3])});
            }
            pf::Image::fromPixels(192, 192, pf::Image::PixelLayout::RGBA8, 4 * 192, bytes)->writePNG(folder / (name + ".png"));
        }
        pf::UserDefaults::standardUserDefaults().setInteger(number, "symbolSet");
    }

    const std::filesystem::path& root() const { return root_; }
    const std::filesystem::path& sandbox() const { return environment_.sandbox(); }

private:
    testsupport::TestEnvironment environment_;
    double savedScale_;
    std::filesystem::path root_;
};

}  // namespace symboltest
