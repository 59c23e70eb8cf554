/*
 * Turns a property list into a settings value. The bundle form finds the file, the file form reads
 * it, and the dictionary form copies known keys over a default-constructed value, so a step that
 * fails leaves the defaults standing. The overloads of read are picked by the type of the field,
 * text or list of texts.
 */
#include "Veltrano/shell/store/AppSettings.h"

#include <utility>

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/PropertyList.h"

namespace app {

namespace {

void read(const pf::Dictionary& dict, const char* key, std::string& into) {
    const auto found = dict.find(key);
    // A missing key is normal and passes silently; only a value of the wrong type is logged. The
    // log line names the key and not the value, because some keys hold secrets.
    if (found == dict.end()) return;
    if (const auto* text = found->second.string()) {
        into = *text;
        return;
    }
    pf::Log::write(std::string("AppSettings: \"") + key + "\" is no text; the default stays");
}

void read(const pf::Dictionary& dict, const char* key, std::vector<std::string>& into) {
    const auto found = dict.find(key);
    if (found == dict.end()) return;
    const auto* list = found->second.array();
    if (!list) {
        pf::Log::write(std::string("AppSettings: \"") + key + "\" is no list; the default stays");
        return;
    }
    // The list is built aside and then replaces the default as a whole. Entries that are no text
    // are dropped, so "1", 2, "3" gives "1" and "3", and a list without any text gives an empty
    // list, not the default.
    std::vector<std::string> texts;
    for (const auto& entry : *list) {
        if (const auto* text = entry.string()) texts.push_back(*text);
    }
    into = std::move(texts);
}

}  // namespace

AppSettings AppSettings::fromBundle() {
    const auto file = pf::Bundle::forDeliverable("Veltrano").pathForResource(kResourceName, "plist");
    // An application without the file runs on the defaults, and no log line is written.
    if (!file) return {};
    return fromFile(*file);
}

AppSettings AppSettings::fromFile(const std::filesystem::path& file) {
    pf::Error error;
    const auto value = pf::PropertyList::readFile(file, &error);
    // An unreadable file and a file whose top level is no dictionary both end as a null pointer
    // here, and so share one fallback.
    const auto* dict = value ? value->dictionary() : nullptr;
    if (!dict) {
        pf::Log::write("AppSettings: " + file.string() + " is no dictionary; the defaults stay");
        return {};
    }
    return fromDictionary(*dict);
}

AppSettings AppSettings::fromDictionary(const pf::Dictionary& dict) {
    AppSettings settings;
    read(dict, "ContentHost", settings.contentHost);
    read(dict, "WarningHost", settings.warningHost);
    read(dict, "WeatherHost", settings.weatherHost);
    read(dict, "LocationIDHost", settings.locationIDHost);
    read(dict, "MapHost", settings.mapHost);
    read(dict, "PictureFeedHost", settings.pictureFeedHost);
    read(dict, "HelpCentre", settings.helpCentre);
    read(dict, "SupportForm", settings.supportForm);
    read(dict, "Terms", settings.terms);
    read(dict, "PrivacyPolicy", settings.privacyPolicy);
    read(dict, "Imprint", settings.imprint);
    read(dict, "WatchHelp", settings.watchHelp);
    read(dict, "WebSite", settings.webSite);
    read(dict, "StationAPIHost", settings.stationAPIHost);
    read(dict, "StationClientID", settings.stationClientID);
    read(dict, "StationClientSecret", settings.stationClientSecret);
    read(dict, "StationShopLink", settings.stationShopLink);
    read(dict, "StationProductPage", settings.stationProductPage);
    read(dict, "WebcamAPIHost", settings.webcamAPIHost);
    read(dict, "WebcamImageHost", settings.webcamImageHost);
    read(dict, "WebcamPageHost", settings.webcamPageHost);
    read(dict, "WebcamAPIKey", settings.webcamAPIKey);
    read(dict, "WebcamServiceName", settings.webcamServiceName);
    read(dict, "AppStoreID", settings.appStoreID);
    read(dict, "GloboraStoreID", settings.globoraStoreID);
    read(dict, "SisterAppStoreIDs", settings.sisterAppStoreIDs);
    read(dict, "AffiliateToken", settings.affiliateToken);
    return settings;
}

}  // namespace app
