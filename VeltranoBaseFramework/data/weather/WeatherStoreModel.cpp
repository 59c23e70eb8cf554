#include "VeltranoBaseFramework/data/weather/WeatherStoreModel.h"

#include <initializer_list>

#include "VeltranoBaseFramework/data/records/WSDay.h"
#include "VeltranoBaseFramework/data/records/WSHour.h"
#include "VeltranoBaseFramework/data/records/WSObs.h"
#include "VeltranoBaseFramework/data/records/WSRange.h"
#include "VeltranoBaseFramework/data/records/WeatherKeys.h"

namespace vbase {
namespace {

using pf::AttributeType;
using pf::Expression;
using pf::FetchRequest;
using pf::Predicate;
namespace K = WeatherKeys;

// Attributes in the order the record table gives them. Measurements are single precision, which
// also holds every whole code up to 9,999,999 and −9999 exactly; the location identifier is an
// integer so that it compares exactly with the identifier a query passes.
void addAttributes(pf::EntityDescription& entity, std::initializer_list<const char*> names) {
    for (const char* name : names) {
        const std::string key = name;
        if (key == K::date || key == K::insertDtg || key == K::expires) {
            entity.addAttribute(key, AttributeType::Date);
        } else if (key == K::uid) {
            entity.addAttribute(key, AttributeType::Integer64);
        } else {
            entity.addAttribute(key, AttributeType::Float);
        }
    }
    // Every template but the clean-up asks for one location's records at or between dates; the
    // rare clean-up of old dates gives its rows in key order, so SQLite walks the table for it anyway.
    entity.addCompoundIndex({K::uid, K::date});
}

Predicate ofLocation() { return Predicate::key(K::uid) == Expression::variable("UID"); }

Predicate atDate() { return Predicate::key(K::date) == Expression::variable("DATE"); }

// Both bounds included: an hour ending exactly at the window's end belongs to it.
Predicate inWindow() {
    return Predicate::key(K::date).between(Expression::variable("DATE_2000"), Expression::variable("DATE_END_2000"));
}

Predicate olderThanDate() { return Predicate::key(K::date) < Expression::variable("DATE"); }

void addTemplates(pf::ManagedObjectModel& model) {
    using M = WeatherStoreModel;
    model.setFetchRequestTemplate(M::kConcreteObsFetchRequest, FetchRequest(M::kObsEntity, ofLocation()));
    model.setFetchRequestTemplate(M::kConcreteDayFetchRequest, FetchRequest(M::kDayEntity, ofLocation() && atDate()));
    model.setFetchRequestTemplate(M::kConcreteRangeFetchRequest,
                                  FetchRequest(M::kRangeEntity, ofLocation() && atDate()));
    model.setFetchRequestTemplate(M::kHoursFetchRequest, FetchRequest(M::kHourEntity, ofLocation() && inWindow()));
    model.setFetchRequestTemplate(M::kDayFetchRequest, FetchRequest(M::kDayEntity, ofLocation() && inWindow()));
    model.setFetchRequestTemplate(M::kRangeFetchRequest, FetchRequest(M::kRangeEntity, ofLocation() && inWindow()));
    model.setFetchRequestTemplate(M::kCleanObsFetchRequest, FetchRequest(M::kObsEntity, olderThanDate()));
    model.setFetchRequestTemplate(M::kCleanDayFetchRequest, FetchRequest(M::kDayEntity, olderThanDate()));
    model.setFetchRequestTemplate(M::kCleanHourFetchRequest, FetchRequest(M::kHourEntity, olderThanDate()));
    model.setFetchRequestTemplate(M::kCleanRangeFetchRequest, FetchRequest(M::kRangeEntity, olderThanDate()));
}

}  // namespace

std::shared_ptr<pf::ManagedObjectModel> WeatherStoreModel::create() {
    auto model = std::make_shared<pf::ManagedObjectModel>();
    addAttributes(model->addEntity(kObsEntity).setClass<WSObs>(),
                  {K::date, K::insertDtg, K::expires, K::dd, K::ff, K::ffg, K::n, K::ppp, K::rrr, K::rrrh, K::symbol,
                   K::td, K::tt, K::uid, K::ww});
    addAttributes(model->addEntity(kHourEntity).setClass<WSHour>(),
                  {K::dd, K::ff, K::ffg, K::n, K::ppp, K::prrr, K::rrr, K::sun, K::symbol, K::td, K::date,
                   K::interval, K::tt, K::ww, K::uid, K::insertDtg});
    addAttributes(model->addEntity(kDayEntity).setClass<WSDay>(),
                  {K::date,  K::insertDtg, K::expires, K::dd,    K::dd_n,   K::ff,     K::ff_n, K::ffg,
                   K::ffg_n, K::n,         K::n_n,     K::prrr,  K::prrr_n, K::rrr,    K::rrr_n, K::sun,
                   K::symbol, K::symbol_n, K::tn,      K::tx,    K::uvi,    K::uvic,   K::ww,   K::ww_n, K::uid});
    addAttributes(model->addEntity(kRangeEntity).setClass<WSRange>(),
                  {K::date, K::dd, K::ff, K::interval, K::n, K::prrr, K::rrr, K::sun, K::symbol, K::tt, K::ww, K::uid,
                   K::insertDtg});
    addTemplates(*model);
    return model;
}

}  // namespace vbase
