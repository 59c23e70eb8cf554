#pragma once

#include <filesystem>
#include <memory>
#include <mutex>
#include <string>

#include "platform/foundation/Clock.h"

namespace pf {

// What the process learns from its surroundings: the clock, the locale and language, the
// default time zone, the main bundle's identifier, the sandbox and where resources lie.
// The demo sets it once at start; a test sets what it needs and restores it afterwards.
class Environment {
public:
    static Environment& current();

    // Valid while this clock stays set; code that may run while a test swaps clocks uses clockPtr.
    Clock& clock() const;
    std::shared_ptr<Clock> clockPtr() const;
    void setClock(std::shared_ptr<Clock> clock);

    std::string localeIdentifier() const;          // e.g. "de_DE"
    void setLocaleIdentifier(std::string id);
    std::string preferredLocalization() const;     // e.g. "de"
    void setPreferredLocalization(std::string lang);
    std::string defaultTimeZoneName() const;       // an IANA name, e.g. "Europe/Berlin"
    void setDefaultTimeZoneName(std::string name);
    std::string mainBundleIdentifier() const;
    void setMainBundleIdentifier(std::string id);

    // Root of the per-process sandbox: Documents, Library/Caches and the application-group
    // containers lie below it.
    std::filesystem::path sandboxRoot() const;
    void setSandboxRoot(std::filesystem::path root);
    // Folder holding one sub-folder of resources per deliverable.
    std::filesystem::path resourceRoot() const;
    void setResourceRoot(std::filesystem::path root);

private:
    Environment();

    template <class T>
    T read(const T& member) const {
        std::lock_guard lock(mutex_);
        return member;
    }
    template <class T>
    void write(T& member, T value) {
        std::lock_guard lock(mutex_);
        member = std::move(value);
    }

    mutable std::mutex mutex_;
    std::shared_ptr<Clock> clock_;
    std::string localeIdentifier_;
    std::string preferredLocalization_;
    std::string defaultTimeZoneName_;
    std::string mainBundleIdentifier_;
    std::filesystem::path sandboxRoot_;
    std::filesystem::path resourceRoot_;
};

}  // namespace pf
