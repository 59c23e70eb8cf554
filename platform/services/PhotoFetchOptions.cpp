/*
 * Checks and stores the filter and order of a photo fetch. Both setters test their input against a
 * fixed list of keys before assigning, so a rejected call throws and leaves the earlier setting in
 * force. The fetches read the accepted values later, when they filter and sort.
 */
#include "platform/services/PhotoFetchOptions.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "platform/foundation/Exception.h"

namespace pf {

namespace {

constexpr std::array<std::string_view, 4> kPredicateKeys = {"title", "localizedTitle", "localIdentifier", "mediaType"};
constexpr std::array<std::string_view, 4> kSortKeys = {"localizedTitle", "title", "creationDate", "localIdentifier"};

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    return text;
}

template <std::size_t N>
bool known(const std::array<std::string_view, N>& keys, std::string_view key) {
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}

}  // namespace

void PhotoFetchOptions::setPredicate(const std::string& format, Value argument) {
    const std::string_view text = format;
    // The format is split at its first '='. For "localIdentifier == %@" the key is
    // "localIdentifier" and the rest "= %@"; the second '=' is then dropped and trimming leaves
    // "%@".
    const auto equals = text.find('=');
    std::string_view key = equals == std::string_view::npos ? text : trimmed(text.substr(0, equals));
    std::string_view rest = equals == std::string_view::npos ? "" : text.substr(equals + 1);
    if (!rest.empty() && rest.front() == '=') rest.remove_prefix(1);
    if (equals == std::string_view::npos || trimmed(rest) != "%@" || !known(kPredicateKeys, key))
        throw Exception("InvalidArgumentException", "unsupported photo fetch predicate \"" + format + "\"");
    predicate_ = Predicate{std::string(key), std::move(argument)};
}

void PhotoFetchOptions::setSortDescriptors(std::vector<SortDescriptor> descriptors) {
    // The keys are checked before the move, so one unknown key rejects the whole list.
    for (const SortDescriptor& descriptor : descriptors) {
        if (!known(kSortKeys, descriptor.key))
            throw Exception("InvalidArgumentException", "unsupported photo sort key \"" + descriptor.key + "\"");
    }
    sortDescriptors_ = std::move(descriptors);
}

}  // namespace pf
