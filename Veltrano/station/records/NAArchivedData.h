#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "platform/foundation/Value.h"

namespace app {

// A station record kept as a keyed archive under its own user-defaults key. The content is
// read once, on first use, and held in memory after that; every write replaces it, archives it
// and stores it. An archive is read with no object classes allowed: one that holds anything
// but plain values, or no dictionary, reads as no content (with a log line). Reads and writes
// are serialised by the record's lock.
class NAArchivedData {
public:
    explicit NAArchivedData(std::string storerKey);
    virtual ~NAArchivedData() = default;
    NAArchivedData(const NAArchivedData&) = delete;
    NAArchivedData& operator=(const NAArchivedData&) = delete;

    const std::string& storerKey() const { return storerKey_; }

    // None when nothing (or an empty record) was stored.
    std::optional<pf::Dictionary> data();
    // None stores an empty record.
    void setData(std::optional<pf::Dictionary> content);
    // The content as `data` reads it, shared rather than copied; null for none.
    std::shared_ptr<const pf::Dictionary> snapshot();

    // The archive bytes of a content, and the content of archive bytes (none, logged, for
    // bytes that are no archive of a dictionary).
    static pf::Data archive(const std::optional<pf::Dictionary>& content);
    static std::optional<pf::Dictionary> unarchive(const pf::Value& stored, const std::string& key);

protected:
    // Called with the content (null for none) after every read and on every write; a subclass
    // may watch.
    virtual void logRead(const pf::Dictionary* /*content*/) {}
    virtual void logWrite(const pf::Dictionary* /*content*/) {}

private:
    std::string storerKey_;
    std::recursive_mutex mutex_;
    bool read_ = false;
    std::shared_ptr<const pf::Dictionary> dataUnarchived_;
};

}  // namespace app
