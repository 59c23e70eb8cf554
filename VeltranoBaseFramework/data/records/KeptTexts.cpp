/*
 * Caches formatted texts by slot in a shared State that a settings notice or the owner can empty.
 * text() looks under the lock, formats without it and locks again to store.
 */
#include "VeltranoBaseFramework/data/records/KeptTexts.h"

#include <mutex>
#include <vector>

#include "VeltranoBaseFramework/data/records/WeatherRecord.h"
#include "platform/foundation/NotificationCenter.h"

namespace vbase {

// The mutex guards both members below it; reset empties the strings but keeps their number, so
// slots stay valid.
struct KeptTexts::State {
    explicit State(std::size_t slots) : texts(slots) {}

    void reset() {
        std::lock_guard lock(mutex);
        for (std::string& text : texts) text.clear();
        flag = false;
    }

    std::mutex mutex;
    std::vector<std::string> texts;
    bool flag = false;
};

KeptTexts::KeptTexts(std::size_t slots) : state_(std::make_shared<State>(slots)) {
    settingsToken_ = pf::NotificationCenter::defaultCenter().addObserver(
        OVUserDefaultsDidChangeNotification, nullptr,
        [weak = std::weak_ptr<State>(state_)](const pf::Notification&) {
            if (auto state = weak.lock()) state->reset();
        });
}

std::string KeptTexts::text(std::size_t slot, const std::function<std::string()>& compute) const {
    {
        std::lock_guard lock(state_->mutex);
        // An empty string means "not made yet", so a text that formats to nothing is computed
        // again on each reading. at() throws for an unknown slot.
        if (!state_->texts.at(slot).empty()) return state_->texts[slot];
    }
    // Formatted outside the lock: formatting reads the settings and the shared formatters.
    std::string made = compute();
    // Two readers may both have found the slot empty; the later store stays, and each returns the
    // text it made.
    std::lock_guard lock(state_->mutex);
    state_->texts[slot] = made;
    return made;
}

void KeptTexts::setText(std::size_t slot, std::string text) {
    std::lock_guard lock(state_->mutex);
    state_->texts.at(slot) = std::move(text);
}

void KeptTexts::reset() { state_->reset(); }

bool KeptTexts::flag() const {
    std::lock_guard lock(state_->mutex);
    return state_->flag;
}

void KeptTexts::setFlag(bool set) {
    std::lock_guard lock(state_->mutex);
    state_->flag = set;
}

}  // namespace vbase
