#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>

#include "platform/foundation/Value.h"

namespace pf {

// The install's key that seals keychain values at rest (libsodium's secretbox: XSalsa20 with a
// Poly1305 tag). It lives in a file of its own, readable by its owner only, in a folder beside the
// keychains' folder, so a copy of a keychain file alone opens nothing. It is made at random on
// first use and never replaced while it is readable: a damaged key file is moved aside first. The
// key bytes are wiped when the object goes. Thread-safe; processes that make it at once agree on
// one key.
class KeychainKey {
public:
    // <keychain's folder>/../KeychainKey/keychain.key: every keychain of a sandbox shares it.
    static std::filesystem::path fileFor(const std::filesystem::path& keychainFile);
    struct Obtained;
    // The key in `file`, made when there is none, or when the file holds no key (it is kept
    // aside first).
    static Obtained obtain(const std::filesystem::path& file);

    KeychainKey(KeychainKey&&) noexcept = default;
    KeychainKey& operator=(KeychainKey&&) noexcept = default;
    ~KeychainKey();

    // A fresh random nonce followed by the box of `plaintext`.
    Data seal(std::span<const std::uint8_t> plaintext) const;
    // nullopt when `sealed` was not sealed under this key or has changed since.
    std::optional<Data> open(std::span<const std::uint8_t> sealed) const;

private:
    using Bytes = std::array<std::uint8_t, 32>;
    explicit KeychainKey(std::unique_ptr<Bytes> bytes) : bytes_(std::move(bytes)) {}
    static std::optional<KeychainKey> fromFile(Data& stored);
    static std::optional<KeychainKey> make(const std::filesystem::path& file);

    std::unique_ptr<Bytes> bytes_;
};

struct KeychainKey::Obtained {
    // None, with a log line, when the key can be neither read nor made.
    std::optional<KeychainKey> key;
    // The key is there but cannot be had now: its file did not read (an I/O error, no descriptor
    // left, a folder in its place or in its folder's) or libsodium could not be set up. Nothing
    // was made or moved aside, and a later call may find the key again.
    bool unavailable = false;
};

}  // namespace pf
