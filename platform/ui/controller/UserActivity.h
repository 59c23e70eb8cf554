#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/URL.h"
#include "platform/foundation/Value.h"

namespace pf::ui {

// What the user is doing, handed to the system so it can be continued elsewhere: a type, a
// title, user info and a web address. One activity is current at a time; marking it as needing
// a save asks its update callback (the controller owning it) for fresh user info on the main
// loop, while it is current and valid. An invalidated activity is never current again.
class UserActivity : public std::enable_shared_from_this<UserActivity> {
public:
    using UpdateHandler = std::function<void(UserActivity&)>;

    explicit UserActivity(std::string activityType) : activityType_(std::move(activityType)) {}

    const std::string& activityType() const { return activityType_; }
    const std::string& title() const { return title_; }
    void setTitle(std::string title) { title_ = std::move(title); }
    const Dictionary& userInfo() const { return userInfo_; }
    void setUserInfo(Dictionary info) { userInfo_ = std::move(info); }
    void addUserInfoEntries(const Dictionary& entries);
    const std::optional<URL>& webpageURL() const { return webpageURL_; }
    void setWebpageURL(std::optional<URL> url) { webpageURL_ = std::move(url); }
    bool isEligibleForHandoff() const { return handoff_; }
    void setEligibleForHandoff(bool eligible) { handoff_ = eligible; }
    bool isEligibleForSearch() const { return search_; }
    void setEligibleForSearch(bool eligible) { search_ = eligible; }

    void becomeCurrent();
    void resignCurrent();
    bool isCurrent() const;
    void invalidate();
    bool isValid() const { return valid_; }

    bool needsSave() const { return needsSave_; }
    void setNeedsSave(bool needsSave);
    void setUpdateHandler(UpdateHandler handler) { update_ = std::move(handler); }
    // Runs the update now when a save is due (the system does so before it hands the activity on).
    void updateIfNeeded();

    // The current activity, if any.
    static std::shared_ptr<UserActivity> current();

private:
    void scheduleUpdate();

    std::string activityType_;
    std::string title_;
    Dictionary userInfo_;
    std::optional<URL> webpageURL_;
    bool handoff_ = true;
    bool search_ = false;
    bool valid_ = true;
    bool needsSave_ = false;
    UpdateHandler update_;
};

}  // namespace pf::ui
