/*
 * Works out when to ask for the next timeline; atEnd passes on the last entry's date, so without
 * one it gives none.
 */
#include "platform/widgetui/TimelineReloadPolicy.h"

namespace pf {

std::optional<Date> TimelineReloadPolicy::reloadDate(std::optional<Date> lastEntryDate) const {
    switch (kind_) {
        case Kind::atEnd:
            return lastEntryDate;
        case Kind::after:
            return date_;
        case Kind::never:
            return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace pf
