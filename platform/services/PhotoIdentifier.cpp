/*
 * Builds random identifiers from 128 bits of one shared generator, with a suffix that tells assets
 * from collections.
 */
#include "platform/services/PhotoIdentifier.h"

#include <cstdio>
#include <mutex>
#include <random>

namespace pf {

namespace {

std::string uuid() {
    static std::mutex mutex;
    static std::mt19937_64 generator{std::random_device{}()};
    std::uint64_t high, low;
    {
        // The generator is shared by all threads, and drawing a number changes its state.
        std::lock_guard lock(mutex);
        high = generator();
        low = generator();
    }
    // Version 4, variant 1.
    high = (high & ~0xF000ull) | 0x4000ull;
    // The top two bits become 10, so the fourth group starts with 8, 9, A or B.
    low = (low & ~(0xC000ull << 48)) | (0x8000ull << 48);
    char text[40];
    std::snprintf(text, sizeof text, "%08llX-%04llX-%04llX-%04llX-%012llX", static_cast<unsigned long long>(high >> 32),
                  static_cast<unsigned long long>((high >> 16) & 0xFFFF), static_cast<unsigned long long>(high & 0xFFFF),
                  static_cast<unsigned long long>(low >> 48), static_cast<unsigned long long>(low & 0xFFFFFFFFFFFFull));
    return text;
}

}  // namespace

std::string PhotoIdentifier::makeAssetIdentifier() { return uuid() + "/L0/001"; }

std::string PhotoIdentifier::makeCollectionIdentifier() { return uuid() + "/L0/040"; }

}  // namespace pf
