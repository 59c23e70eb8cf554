/*
 * Guards against a record whose setter for one field writes another. Each of the three record
 * types supplies a table of setter and accessor pairs written out by hand, and one shared template
 * fills a record through the setters and reads it back through the accessors. The tables do not
 * use the record's own list of fields, so a mistake there cannot hide itself.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "VeltranoBaseFramework/data/records/DayWrapper.h"
#include "VeltranoBaseFramework/data/records/HourWrapper.h"
#include "VeltranoBaseFramework/data/records/ObsWrapper.h"

namespace {

using vbase::Number;

// A record's setters and accessors, one pair a field, as a table independent of its field list.
template <class Record>
struct FieldTable {
    // The setter comes first and the accessor second, and both have to name the same field.
    // Numbers and dates need separate lists because their member pointers have different types.
    std::vector<std::pair<void (Record::*)(std::optional<Number>), std::optional<Number> (Record::*)() const>> numbers;
    std::vector<std::pair<void (Record::*)(std::optional<pf::Date>), std::optional<pf::Date> (Record::*)() const>>
        dates;
};

// Every field is set to a value of its own through its setter and read back through its
// accessor: a field list that pairs a key with another field's setter shows as two swapped values.
template <class Record>
void expectEachSetterSetsItsOwnField(const FieldTable<Record>& table) {
    // Ties the table to the record: a key added to the record without a pair here fails at this
    // line. The hour has 14 numbers and 2 dates, the observation 12 and 2, the day 22 and 3.
    EXPECT_EQ(table.numbers.size() + table.dates.size(), Record::kKeys.size());
    Record record{pf::Dictionary{}};
    // All fields are set before the first one is read, otherwise a later setter overwriting an
    // earlier field would go unseen. The values differ by position: if the setters of fields 0 and
    // 1 were swapped, field 0 would read 101 instead of 100 and field 1 the reverse.
    for (std::size_t i = 0; i < table.numbers.size(); ++i) (record.*table.numbers[i].first)(Number(100 + i));
    for (std::size_t i = 0; i < table.dates.size(); ++i)
        (record.*table.dates[i].first)(pf::Date::fromTimeIntervalSince1970(1000.0 + i));
    for (std::size_t i = 0; i < table.numbers.size(); ++i) {
        const std::optional<Number> read = (record.*table.numbers[i].second)();
        // An empty field reads as -1, which cannot equal an expected value, as those start at 100
        // for numbers and at 1000 for dates. The index in the message is the position in the
        // table.
        EXPECT_EQ(read ? read->integerValue() : -1, static_cast<std::int64_t>(100 + i)) << "number field " << i;
    }
    for (std::size_t i = 0; i < table.dates.size(); ++i) {
        const std::optional<pf::Date> read = (record.*table.dates[i].second)();
        EXPECT_EQ(read ? read->timeIntervalSince1970() : -1, 1000.0 + i) << "date field " << i;
    }
}

TEST(RecordFields, EachSetterOfAnHourSetsItsOwnField) {
    using R = vbase::HourWrapper;
    expectEachSetterSetsItsOwnField<R>(
        {{{&R::setDd, &R::dd}, {&R::setFf, &R::ff}, {&R::setFfg, &R::ffg}, {&R::setN, &R::n}, {&R::setPpp, &R::ppp},
          {&R::setPrrr, &R::prrr}, {&R::setRrr, &R::rrr}, {&R::setSun, &R::sun}, {&R::setSymbol, &R::symbol},
          {&R::setTd, &R::td}, {&R::setInterval, &R::interval}, {&R::setTt, &R::tt}, {&R::setWw, &R::ww},
          {&R::setUid, &R::uid}},
         {{&R::setDate, &R::date}, {&R::setInsertDtg, &R::insertDtg}}});
}

TEST(RecordFields, EachSetterOfAnObservationSetsItsOwnField) {
    using R = vbase::ObsWrapper;
    expectEachSetterSetsItsOwnField<R>(
        {{{&R::setDd, &R::dd}, {&R::setFf, &R::ff}, {&R::setFfg, &R::ffg}, {&R::setN, &R::n}, {&R::setWw, &R::ww},
          {&R::setRrr, &R::rrr}, {&R::setSymbol, &R::symbol}, {&R::setTt, &R::tt}, {&R::setTd, &R::td},
          {&R::setPpp, &R::ppp}, {&R::setRrrh, &R::rrrh}, {&R::setUid, &R::uid}},
         {{&R::setDate, &R::date}, {&R::setInsertDtg, &R::insertDtg}}});
}

TEST(RecordFields, EachSetterOfADaySetsItsOwnField) {
    using R = vbase::DayWrapper;
    expectEachSetterSetsItsOwnField<R>(
        {{{&R::setDd, &R::dd}, {&R::setDd_n, &R::dd_n}, {&R::setFf, &R::ff}, {&R::setFf_n, &R::ff_n},
          {&R::setFfg, &R::ffg}, {&R::setFfg_n, &R::ffg_n}, {&R::setN, &R::n}, {&R::setN_n, &R::n_n},
          {&R::setPrrr, &R::prrr}, {&R::setPrrr_n, &R::prrr_n}, {&R::setRrr, &R::rrr}, {&R::setRrr_n, &R::rrr_n},
          {&R::setSun, &R::sun}, {&R::setSymbol, &R::symbol}, {&R::setSymbol_n, &R::symbol_n}, {&R::setTn, &R::tn},
          {&R::setTx, &R::tx}, {&R::setUvi, &R::uvi}, {&R::setUvic, &R::uvic}, {&R::setWw, &R::ww},
          {&R::setWw_n, &R::ww_n}, {&R::setUid, &R::uid}},
         {{&R::setDate, &R::date}, {&R::setInsertDtg, &R::insertDtg}, {&R::setExpires, &R::expires}}});
}

}  // namespace
