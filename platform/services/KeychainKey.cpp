#include "platform/services/KeychainKey.h"

#include <sodium.h>

#include <cerrno>
#include <fcntl.h>
#include <string>
#include <string_view>
#include <system_error>
#include <unistd.h>

#include "platform/foundation/Error.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/DamagedFile.h"

namespace pf {

namespace fs = std::filesystem;

namespace {

static_assert(crypto_secretbox_KEYBYTES == 32, "the key's bytes are sized for secretbox");
constexpr std::size_t kOverhead = crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES;

// libsodium picks its implementations and seeds its generator once; a function-local static does
// that once whichever thread comes first.
bool sodiumReady() {
    static const bool ready = ::sodium_init() >= 0;
    return ready;
}

void wipe(Data& bytes) { ::sodium_memzero(bytes.data(), bytes.size()); }

// So the key's new name survives a crash as the keychain file sealed under it does.
void syncFolder(const fs::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// Named as the atomic writer's temporaries are, so one a kill leaves behind reads as stale.
fs::path candidateFor(const fs::path& file) {
    constexpr std::string_view letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::string suffix(6, 'A');
    for (char& c : suffix) c = letters[::randombytes_uniform(static_cast<std::uint32_t>(letters.size()))];
    return file.parent_path() / ("." + file.filename().string() + "." + suffix);
}

}  // namespace

fs::path KeychainKey::fileFor(const fs::path& keychainFile) {
    return keychainFile.parent_path().parent_path() / "KeychainKey" / "keychain.key";
}

KeychainKey::Obtained KeychainKey::obtain(const fs::path& file) {
    if (!sodiumReady()) {
        Log::write("The keychain key is not available: libsodium could not be set up");
        return {.key = std::nullopt, .unavailable = true};
    }
    Error error;
    if (auto stored = FileManager::defaultManager().readFile(file, &error)) {
        if (auto key = fromFile(*stored)) return {.key = std::move(key)};
        DamagedFile::keepAside(file, "The keychain key file");
    } else if (error.code() != ENOENT) {
        // Only a key that is gone or damaged is replaced; one that does not read now may read
        // next time, and every item sealed under it with it.
        Log::write("Keychain key file " + file.string() + " could not be read: " + error.localizedDescription());
        return {.key = std::nullopt, .unavailable = true};
    }
    return {.key = make(file)};
}

KeychainKey::~KeychainKey() {
    if (bytes_) ::sodium_memzero(bytes_->data(), bytes_->size());
}

Data KeychainKey::seal(std::span<const std::uint8_t> plaintext) const {
    Data sealed(kOverhead + plaintext.size());
    ::randombytes_buf(sealed.data(), crypto_secretbox_NONCEBYTES);
    ::crypto_secretbox_easy(sealed.data() + crypto_secretbox_NONCEBYTES, plaintext.data(), plaintext.size(),
                            sealed.data(), bytes_->data());
    return sealed;
}

std::optional<Data> KeychainKey::open(std::span<const std::uint8_t> sealed) const {
    // Nothing we seal is empty, so a box without content is no box of ours.
    if (sealed.size() <= kOverhead) return std::nullopt;
    Data plaintext(sealed.size() - kOverhead);
    if (::crypto_secretbox_open_easy(plaintext.data(), sealed.data() + crypto_secretbox_NONCEBYTES,
                                     sealed.size() - crypto_secretbox_NONCEBYTES, sealed.data(), bytes_->data()) != 0) {
        return std::nullopt;
    }
    return plaintext;
}

std::optional<KeychainKey> KeychainKey::fromFile(Data& stored) {
    if (stored.size() != std::tuple_size_v<Bytes>) {
        wipe(stored);
        return std::nullopt;
    }
    auto bytes = std::make_unique<Bytes>();
    std::copy(stored.begin(), stored.end(), bytes->begin());
    wipe(stored);
    return KeychainKey(std::move(bytes));
}

std::optional<KeychainKey> KeychainKey::make(const fs::path& file) {
    FileManager& files = FileManager::defaultManager();
    const fs::path folder = file.parent_path();
    Error error = files.createDirectory(folder);
    std::error_code ignored;
    fs::permissions(folder, fs::perms::owner_all, ignored);

    KeychainKey made(std::make_unique<Bytes>());
    ::crypto_secretbox_keygen(made.bytes_->data());
    const fs::path candidate = candidateFor(file);
    if (!error) {
        Data written(made.bytes_->begin(), made.bytes_->end());
        error = files.writeAtomically(candidate, written, fs::perms::owner_read | fs::perms::owner_write);
        wipe(written);
    }
    if (error) {
        Log::write("Keychain key file " + file.string() + " could not be made: " + error.localizedDescription());
        return std::nullopt;
    }
    // A link, unlike a rename, never replaces a key that another keychain made meanwhile.
    const int linked = ::link(candidate.c_str(), file.c_str()) == 0 ? 0 : errno;
    ::unlink(candidate.c_str());
    syncFolder(folder);
    if (linked == 0) return made;
    if (linked != EEXIST) {
        Log::write("Keychain key file " + file.string() + " could not be made: " + std::generic_category().message(linked));
        return std::nullopt;
    }
    auto theirs = files.readFile(file, &error);
    auto key = theirs ? fromFile(*theirs) : std::nullopt;
    if (!key) Log::write("Keychain key file " + file.string() + " was made by another keychain and cannot be read");
    return key;
}

}  // namespace pf
