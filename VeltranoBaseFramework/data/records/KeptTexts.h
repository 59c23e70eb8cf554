#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "platform/foundation/NotificationToken.h"

namespace vbase {

// The display texts a plain weather record keeps, one per slot, until the user changes a
// setting (OVUserDefaultsDidChangeNotification empties them, and clears the kept flag beside
// them). The notice arrives on the main thread while the record may be read on another, so the
// texts live behind a lock in a state the observer holds only weakly.
class KeptTexts {
public:
    explicit KeptTexts(std::size_t slots);
    KeptTexts(const KeptTexts&) = delete;
    KeptTexts& operator=(const KeptTexts&) = delete;

    // The kept text of `slot`, first made by `compute` when it is empty.
    std::string text(std::size_t slot, const std::function<std::string()>& compute) const;
    void setText(std::size_t slot, std::string text);
    // Empties every text and clears the flag.
    void reset();

    // A decision kept with the texts and dropped with them (an observation's daylight decision).
    bool flag() const;
    void setFlag(bool set);

private:
    struct State;
    std::shared_ptr<State> state_;
    pf::NotificationToken settingsToken_;
};

}  // namespace vbase
