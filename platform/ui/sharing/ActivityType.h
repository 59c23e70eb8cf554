/*
 * Names share-sheet activities by the texts that ActivityViewController takes and reports, so
 * exclusions, item sources and completions can all use the same spelling.
 */
#pragma once

namespace pf::ui {

// The platform's share-sheet activities, by the type text the sheet reports.
struct ActivityType {
    // An exclusion matches by the whole text, case included, so changing one of these values also
    // changes what a list of excluded types kept elsewhere will match. Convert one to std::string
    // before comparing: == between two const char pointers compares addresses, not text.
    static constexpr const char* kPostToFacebook = "ui.activity.PostToFacebook";
    static constexpr const char* kPostToTwitter = "ui.activity.PostToTwitter";
    static constexpr const char* kPostToWeibo = "ui.activity.PostToWeibo";
    static constexpr const char* kPostToTencentWeibo = "ui.activity.PostToTencentWeibo";
    static constexpr const char* kPostToFlickr = "ui.activity.PostToFlickr";
    static constexpr const char* kPostToVimeo = "ui.activity.PostToVimeo";
    static constexpr const char* kMessage = "ui.activity.Message";
    static constexpr const char* kMail = "ui.activity.Mail";
    static constexpr const char* kPrint = "ui.activity.Print";
    static constexpr const char* kCopyToPasteboard = "ui.activity.CopyToPasteboard";
    static constexpr const char* kAssignToContact = "ui.activity.AssignToContact";
    static constexpr const char* kSaveToCameraRoll = "ui.activity.SaveToCameraRoll";
    static constexpr const char* kAddToReadingList = "ui.activity.AddToReadingList";
    static constexpr const char* kAirDrop = "ui.activity.AirDrop";
    static constexpr const char* kOpenInIBooks = "ui.activity.OpenInIBooks";
};

}  // namespace pf::ui
