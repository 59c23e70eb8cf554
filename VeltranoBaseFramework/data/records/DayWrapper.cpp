#include "VeltranoBaseFramework/data/records/DayWrapper.h"

#include <array>

namespace vbase {
namespace {

namespace K = WeatherKeys;

constexpr std::array<const char*, 25> kKeys = {
    K::date, K::insertDtg, K::expires, K::dd,     K::dd_n,     K::ff,  K::ff_n, K::ffg, K::ffg_n,
    K::n,    K::n_n,       K::prrr,    K::prrr_n, K::rrr,      K::rrr_n, K::sun, K::symbol, K::symbol_n,
    K::tn,   K::tx,        K::uvi,     K::uvic,   K::ww,       K::ww_n, K::uid};

}  // namespace

DayWrapper::DayWrapper(const pf::Dictionary& dict) : DayFields(dict, kKeys) {}

}  // namespace vbase
