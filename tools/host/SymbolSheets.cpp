/*
 * Draws two contact sheets: symbol codes in labelled cells, and one picture under several image
 * effects. sections builds the list of codes as plain data, and writeSymbols lays it out from top
 * to bottom, using sectionHeight both for the total height and for each step down, so the two
 * cannot drift apart. writeEffects collects the results that exist as panels and titled arranges
 * them in a grid. print decides the order and which picture the effects get; the finished sheets
 * go to the shared picture writer.
 */
#include "tools/host/SymbolSheets.h"

#include <algorithm>
#include <cstdint>
#include <iostream>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "VeltranoUIFramework/image/ImageEffects.h"
#include "VeltranoUIFramework/image/Resize.h"
#include "VeltranoUIFramework/image/RoundedCorner.h"
#include "VeltranoUIFramework/symbols/OVCompoundSymbol.h"
#include "platform/foundation/Format.h"
#include "platform/graphics/ImageRenderer.h"
#include "platform/graphics/text/AttributedString.h"
#include "platform/ui/view/Screen.h"
#include "tools/feed-server/PresentWeather.h"
#include "tools/host/HostTexts.h"
#include "tools/host/PictureWriter.h"

namespace host {
namespace {

// Sizes in points. A 56-point symbol in an 84-point cell leaves 14 on either side and 28 below it
// for the label; 12 columns make the symbol sheet 1008 wide.
constexpr double kCell = 84;
constexpr double kSymbol = 56;
constexpr int kColumns = 12;
constexpr double kHeading = 28;
// Pixels per point: the 1008-point sheet becomes 2016 pixels wide.
constexpr double kSheetScale = 2;

struct Entry {
    std::int64_t code;
    std::string label;
    // Set for the moon entries only; the other entries are drawn without a date.
    std::optional<pf::Date> date;
};

struct Section {
    std::string title;
    pf::Color background;
    std::vector<Entry> entries;
};

// The present-weather codes the feed server reports, each with the cloud covers it pairs them with.
std::vector<Entry> feedCodes(bool daylight) {
    const int weather[] = {0, 1, 2, 3, 10, 51, 53, 55, 61, 63, 65, 68, 69, 71, 73, 75, 80, 81, 82, 83, 84, 85, 86, 95, 97};
    std::set<std::uint32_t> seen;
    std::vector<Entry> entries;
    for (const int ww : weather) {
        for (int n = 0; n <= 8; ++n) {
            // The raw cover n may not suit the weather ww, so it is first turned into one that
            // does. Different n can then end in the same code.
            const int cover = tools::PresentWeather::consistentCover(n, ww);
            const std::uint32_t code = tools::PresentWeather::symbol(cover, ww, daylight);
            // The 25 weather codes times 9 covers make 225 pairs; a code already seen is passed
            // over, so each has one cell, in the order of its first appearance.
            if (!seen.insert(code).second) continue;
            entries.push_back({code, pf::format("%u", code), std::nullopt});
        }
    }
    return entries;
}

std::vector<Section> sections() {
    std::vector<Section> all;
    all.push_back({"Feed codes by day", {0.32, 0.56, 0.86}, feedCodes(true)});
    all.push_back({"Feed codes by night", {0.1, 0.14, 0.3}, feedCodes(false)});
    Section phases{"Moon phases (2000000 on the days of one lunation)", {0.1, 0.14, 0.3}, {}};
    // 2026-01-18 is close to a new moon; the lunation lasts 29.53 days.
    const double newMoon = 1768740000;
    // Every second day from 0 to 28 gives 15 entries and stops short of the next new moon at
    // 29.53.
    for (int day = 0; day < 30; day += 2) {
        const pf::Date date(newMoon + day * 86400.0);
        vui::OVCompoundSymbol probe;
        // The key itself is not used. The call is made so that the probe has the date's phase when
        // moonphase is read for the label, so it has to come first.
        probe.cacheKeyForCode(2000000, date, {kSymbol, kSymbol}, 2);
        phases.entries.push_back({2000000, pf::format("day %d: moon%d", day, probe.moonphase()), date});
    }
    all.push_back(phases);
    Section marks{"Warnings and special codes", {0.32, 0.56, 0.86}, {}};
    for (int level = 1; level <= 9; ++level) {
        marks.entries.push_back({1300000 + level, pf::format("%d warn%d", 1300000 + level, level), std::nullopt});
    }
    marks.entries.push_back({9999992, "9999992 storm", std::nullopt});
    marks.entries.push_back({1999999, "1999999", std::nullopt});
    marks.entries.push_back({2999999, "2999999", std::nullopt});
    marks.entries.push_back({1099910, "1099910 bolt", std::nullopt});
    marks.entries.push_back({1599910, "1599910", std::nullopt});
    marks.entries.push_back({1912000, "1912000", std::nullopt});
    marks.entries.push_back({3500000, "3500000", std::nullopt});
    marks.entries.push_back({-9999, "-9999 missing", std::nullopt});
    all.push_back(marks);
    return all;
}

double sectionHeight(const Section& section) {
    // Rounds up to whole rows: 12 entries give 23 / 12 = 1 row, 13 give 24 / 12 = 2. The 15 moon
    // entries take two rows, so their section is 28 + 2 * 84 = 196 high.
    const auto rows = (section.entries.size() + kColumns - 1) / kColumns;
    return kHeading + static_cast<double>(rows) * kCell;
}

void label(pf::GraphicsContext& context, const std::string& text, const pf::Rect& box, double size,
           const pf::Color& color, pf::TextAlignment alignment = pf::TextAlignment::Center) {
    pf::TextAttributes attributes;
    attributes.font = pf::Font::systemFontOfSize(size);
    attributes.foregroundColor = color;
    pf::TextLayout::Options options;
    options.alignment = alignment;
    // One line, cut at its end when too long, so a label cannot run into the row below.
    options.numberOfLines = 1;
    options.lineBreakMode = pf::LineBreakMode::TruncateTail;
    context.drawText(pf::AttributedString(text, attributes), box, options);
}

std::optional<pf::Image> titled(const std::vector<std::pair<std::string, pf::Image>>& panels, double panelSide) {
    // With panels of 220 this gives 4 * 236 + 16 = 960, and from that four columns. Seven panels
    // then need two rows and a height of 2 * 260 + 16 = 536.
    const double width = kColumns / 3.0 * (panelSide + 16) + 16;
    const double columns = std::max(1.0, std::floor((width - 16) / (panelSide + 16)));
    const double rows = std::ceil(panels.size() / columns);
    return pf::ImageRenderer({width, rows * (panelSide + 40) + 16}, kSheetScale, true).image([&](pf::GraphicsContext& context) {
        context.setFillColor({0.93, 0.94, 0.96});
        context.fillRect({0, 0, width, rows * (panelSide + 40) + 16});
        for (std::size_t i = 0; i < panels.size(); ++i) {
            const double x = 16 + std::fmod(double(i), columns) * (panelSide + 16);
            // Panel 5 lands in column 1 of row 1, at x = 252 and y = 276. The step of 40 beyond
            // the panel's side holds the gap of 6 and the label of 20 and leaves 14 before the
            // next row.
            const double y = 16 + std::floor(i / columns) * (panelSide + 40);
            const pf::Image& image = panels[i].second;
            const pf::Size size = image.size();
            // Shrunk to the panel, never enlarged, so the thumbnail shows at its own size.
            const double fit = std::min({1.0, panelSide / size.width, panelSide / size.height});
            const pf::Rect frame{x + (panelSide - size.width * fit) / 2, y,
                                 size.width * fit, size.height * fit};
            context.drawImageInRect(image, frame);
            label(context, panels[i].first, {x, frame.maxY() + 6, panelSide, 20}, 13, {0.1, 0.1, 0.12});
        }
    });
}

}  // namespace

SymbolSheets::SymbolSheets(std::filesystem::path folder, std::filesystem::path picture, PictureWriter& pictures)
    : folder_(std::move(folder)), picture_(std::move(picture)), pictures_(pictures) {}

std::optional<pf::Image> SymbolSheets::writeSymbols(const std::filesystem::path& file) const {
    const std::vector<Section> all = sections();
    double height = 0;
    for (const Section& section : all) height += sectionHeight(section);
    const double width = kColumns * kCell;
    // symbolForCode is given no scale, so the shared screen is set to the sheet's scale before the
    // first symbol is drawn. The setting stays after this method returns.
    pf::ui::Screen::mainScreen().setScale(kSheetScale);
    vui::OVCompoundSymbol symbol;
    const std::optional<pf::Image> sheet =
        pf::ImageRenderer({width, height}, kSheetScale, true).image([&](pf::GraphicsContext& context) {
            double top = 0;
            for (const Section& section : all) {
                context.setFillColor(section.background);
                context.fillRect({0, top, width, sectionHeight(section)});
                label(context, HostTexts::text(section.title), {8, top + 6, width - 16, 20}, 15, {1, 1, 1},
                      pf::TextAlignment::Left);
                for (std::size_t i = 0; i < section.entries.size(); ++i) {
                    const Entry& entry = section.entries[i];
                    const double x = static_cast<double>(i % kColumns) * kCell;
                    // Entry 13 sits in column 1 of row 1: x = 84 and y = top + 28 + 84.
                    const double y = top + kHeading + static_cast<double>(i / kColumns) * kCell;
                    // A code without a picture leaves its cell empty but keeps the label, so the
                    // gap on the sheet can be traced to its code.
                    if (const std::optional<pf::Image> image = symbol.symbolForCode(entry.code, {kSymbol, kSymbol}, entry.date)) {
                        context.drawImageInRect(*image, {x + (kCell - kSymbol) / 2, y, kSymbol, kSymbol});
                    }
                    label(context, entry.label, {x + 2, y + kSymbol + 4, kCell - 4, 16}, 10, {1, 1, 1});
                }
                top += sectionHeight(section);
            }
        });
    if (sheet) pictures_.write(*sheet, file);
    return sheet;
}

bool SymbolSheets::writeEffects(const std::filesystem::path& file, pf::Image picture) const {
    // The picture as a screen shows it: its pixels at the screen's scale.
    picture.setScale(kSheetScale);
    std::vector<std::pair<std::string, pf::Image>> panels{{HostTexts::text("Original"), picture}};
    const auto add = [&](const std::string& name, const std::optional<pf::Image>& image) {
        // An effect that gives no picture is left out and the others move up; the sheet is still
        // written and counts as a success.
        if (image) panels.emplace_back(HostTexts::text(name), *image);
    };
    add("Light effect", vui::ImageEffects::applyLightEffect(picture));
    add("Extra light effect", vui::ImageEffects::applyExtraLightEffect(picture));
    add("Dark effect", vui::ImageEffects::applyDarkEffect(picture));
    add("Tint effect", vui::ImageEffects::applyTintEffectWithColor(picture, {0.9, 0.3, 0.1}));
    add("Thumbnail", vui::Resize::thumbnailImage(picture, 120, 0, 0, vui::Resize::Quality::High));
    add("Rounded", vui::RoundedCorner::roundedCornerImage(picture, 48, 8));
    const std::optional<pf::Image> sheet = titled(panels, 220);
    if (!sheet) return false;
    pictures_.write(*sheet, file);
    return true;
}

bool SymbolSheets::print(std::ostream& out) const {
    const std::filesystem::path symbols = std::filesystem::absolute(folder_ / "symbols.png");
    const std::filesystem::path effects = std::filesystem::absolute(folder_ / "effects.png");
    // The effects on the radar picture come first and let it go before the symbol sheet is drawn:
    // the two are the largest pictures of the demo, and neither needs the other.
    std::optional<pf::Image> picture = pf::Image::readFile(picture_);
    // Noted now, because the next line empties picture and the choice further down still has to
    // know whether there was one.
    const bool onRadar = picture.has_value();
    // The exchange moves the image out and leaves picture empty, so the pixels are not held here
    // while the symbol sheet is drawn. Without a picture, the && skips the call.
    bool wroteEffects = picture && writeEffects(effects, *std::exchange(picture, std::nullopt));
    const std::optional<pf::Image> sheet = writeSymbols(symbols);
    // Without the radar picture, the symbol sheet stands in.
    if (!onRadar && sheet) wroteEffects = writeEffects(effects, *sheet);
    if (!onRadar && !sheet) std::cerr << "host: no picture to show the image effects on\n";
    if (sheet) out << "\n" << HostTexts::format("Symbols: %@", symbols.string()) << "\n";
    if (wroteEffects) out << HostTexts::format("Image effects: %@", effects.string()) << "\n";
    // Both sheets are required; one alone is still reported above, but the result is false.
    return sheet && wroteEffects;
}

}  // namespace host
