/*
 * Streams the XML of a weather answer into records of a managed object context. An import starts
 * with `begin`, which sets place, context and zone and clears what the last import left; stored
 * hours may then be loaded, and the XML parser calls back at each element. Observation, interval,
 * hour and day readers reuse a matching stored record or insert a new one. Expiry times are
 * remembered from enclosing elements and applied to records read after them, so document order
 * matters. The public imports differ in how they save, report errors and undo a failure.
 */
#include "VeltranoBaseFramework/data/weather/WeatherModuleServiceParser.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <mutex>
#include <span>
#include <vector>

#include <locale.h>

#include "VeltranoBaseFramework/data/extensions/FeedAttributes.h"
#include "VeltranoBaseFramework/data/extensions/ISO8601Date.h"
#include "VeltranoBaseFramework/data/weather/ImportExceptionError.h"
#include "VeltranoBaseFramework/data/weather/ImportRollback.h"
#include "VeltranoBaseFramework/data/location/Location.h"
#include "VeltranoBaseFramework/data/location/LocationResult.h"
#include "VeltranoBaseFramework/data/units/MeteoMapping.h"
#include "VeltranoBaseFramework/data/location/OVInvalidLocationException.h"
#include "VeltranoBaseFramework/data/weather/OVTimeRange.h"
#include "VeltranoBaseFramework/data/astro/SunCalculations.h"
#include "VeltranoBaseFramework/data/extensions/TextIntValue.h"
#include "VeltranoBaseFramework/data/extensions/TextSplit.h"
#include "VeltranoBaseFramework/data/records/WSDay.h"
#include "VeltranoBaseFramework/data/records/WSHour.h"
#include "VeltranoBaseFramework/data/records/WSObs.h"
#include "VeltranoBaseFramework/data/records/WSRange.h"
#include "VeltranoBaseFramework/data/records/WeatherKeys.h"
#include "VeltranoBaseFramework/data/records/WeatherRules.h"
#include "VeltranoBaseFramework/data/weather/WeatherStoreModel.h"
#include "platform/foundation/Calendar.h"
#include "platform/foundation/Exception.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/ISO8601DateFormatter.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/TimeZone.h"
#include "platform/foundation/URL.h"
#include "platform/foundation/XMLParser.h"
#include "platform/net/URLRequest.h"
#include "platform/net/URLSession.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/ManagedObjectModel.h"
#include "platform/store/PersistentStoreCoordinator.h"

namespace vbase {

namespace {

namespace K = WeatherKeys;
using Attributes = pf::XMLParserDelegate::Attributes;
using Model = WeatherStoreModel;

// Small answers carry no forecast hours worth matching against the store.
constexpr std::size_t kSmallAnswerBytes = 2000;
constexpr double kPreviousHoursLookBack = 86400;
// 15 days of 86400 s, counted from the look-back point a day ago, so the window ends 14 days from
// now.
constexpr double kPreviousHoursSpan = 1'296'000;
// An expiry closer than this is no use; the records then expire a minute from now.
constexpr double kShortestExpiry = 30;
constexpr double kExpiryGrace = 60;
constexpr double kUndatedObservationAge = 3600;
constexpr std::size_t kObservationFetchLimit = 5;
constexpr std::size_t kIntervalFetchLimit = 15;
constexpr std::int64_t kMostCloudCover = 8;
constexpr double kMissing = kMissingValue;

constexpr const char* kParseErrorName = "ParseError";
constexpr const char* kTimestampExceptionName = "TimestampException";
constexpr const char* kNetworkErrorDomain = "WeatherServiceNetworkError";
constexpr std::int64_t kDocumentUnreadableCode = 1;
constexpr double kDocumentTimeout = 20;

// The number attributes each element carries as they come.
using Keys = std::span<const char* const>;
// `n` is absent because `readObs` caps it before storing, and `symbol` because it is first fitted
// to daylight.
constexpr const char* kObsNumbers[] = {K::tt, K::td, K::ff, K::dd, K::ppp, K::ffg, K::rrr, K::rrrh, K::ww};
constexpr const char* kIntervalNumbers[] = {K::tt, K::dd, K::ff, K::prrr, K::rrr, K::sun, K::ww, K::n, K::interval};
// `ffg`, `interval`, `sun` and `symbol` are absent because `readHour` may replace the value that
// came before it stores them.
constexpr const char* kHourNumbers[] = {K::tt, K::td, K::dd, K::ff, K::prrr, K::rrr, K::ppp, K::ww, K::n};
// Both symbols of a day are stored as they came; the daylight test applied to the other records
// plays no part here.
constexpr const char* kDayNumbers[] = {K::tx,   K::tn,   K::ww,  K::ww_n,  K::n,    K::n_n,    K::symbol,
                                       K::symbol_n, K::dd, K::dd_n, K::ff, K::ff_n, K::ffg, K::ffg_n,
                                       K::sun,  K::rrr,  K::rrr_n, K::prrr, K::prrr_n, K::uvi, K::uvic};

// Null tells an absent attribute from an empty one. The pointer leads into `attributes` and holds
// no longer than that map does.
const std::string* attribute(const Attributes& attributes, std::string_view name) {
    const auto it = attributes.find(name);
    return it == attributes.end() ? nullptr : &it->second;
}

// The cast matters: `std::isspace` is undefined for a negative `char`, which a byte of non-ASCII
// text can be.
bool isBlank(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

std::size_t digitsFrom(std::string_view text, std::size_t at) {
    std::size_t end = at;
    while (end < text.size() && isDigit(text[end])) ++end;
    return end - at;
}

// The leading decimal number after blanks: sign, digits, a decimal point with digits and an
// exponent, as far as they fit. Empty when the text does not start with a number.
std::string_view leadingDecimal(std::string_view text) {
    // For " -12.5e3x" the start is 1, the sign and "12" bring `at` to 4, ".5" to 6 and "e3" to 8,
    // so "-12.5e3" is returned and the "x" is ignored.
    std::size_t start = 0;
    while (start < text.size() && isBlank(text[start])) ++start;
    std::size_t at = start;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
    const std::size_t whole = digitsFrom(text, at);
    at += whole;
    std::size_t fraction = 0;
    if (at < text.size() && text[at] == '.') {
        fraction = digitsFrom(text, at + 1);
        // A point needs a digit on at least one side: "5." and ".5" are taken, a lone "." leaves
        // nothing and ends in the empty result below.
        if (whole + fraction > 0) at += 1 + fraction;
    }
    if (whole + fraction == 0) return {};
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        std::size_t exponent = at + 1;
        if (exponent < text.size() && (text[exponent] == '+' || text[exponent] == '-')) ++exponent;
        const std::size_t digits = digitsFrom(text, exponent);
        // An exponent mark without digits is left behind, so "3e" and "3e+" both read as "3".
        if (digits > 0) at = exponent + digits;
    }
    return text.substr(start, at - start);
}

// The "C" locale, so a decimal point reads as one whatever the process's locale is.
locale_t numericLocale() {
    // Built once, on the first call, and kept for the life of the process, so reading a number
    // does not build a locale each time.
    static const locale_t locale = newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(nullptr));
    return locale;
}

// Single precision as the feed means it: overflow reads as infinity, underflow as 0.
float singlePrecision(std::string_view decimal) {
    // `strtof_l` needs a terminated text, which a view into a longer attribute is not; hence the
    // copy.
    const std::string text(decimal);
    return strtof_l(text.c_str(), nullptr, numericLocale());
}

double numberFromText(std::string_view text) {
    // Three cases are kept apart: an empty text or a lone "-" is a missing value, a text that
    // starts with no number, such as "abc", is 0, and everything else is its leading number, so "7
    // km" is 7.
    if (text.empty() || text == "-") return kMissing;
    const std::string_view decimal = leadingDecimal(text);
    if (decimal.empty()) return 0;
    return singlePrecision(decimal);
}

double numberOf(const Attributes& attributes, std::string_view name) {
    const std::string* text = attribute(attributes, name);
    return text ? numberFromText(*text) : kMissing;
}

// Raises rather than returning none, and callers treat the two differently: for an observation a
// raise means the current time is used, while none means the observation is skipped.
[[noreturn]] void refuseTimestamp(std::string_view text, const char* reason) {
    throw pf::Exception(kTimestampExceptionName, "malformed timestamp \"" + std::string(text) + "\": " + reason,
                        {{"timestamp", std::string(text)}});
}

// "%Y-%m-%dT%H:%M:%S%z", the offset as +0200.
std::optional<pf::Date> dateWithPlainOffset(const std::string& text) { return iso8601Formatter().dateFromString(text); }

// Flattens the error into a dictionary so that it can travel in the user info of an exception.
pf::Value errorValue(const pf::Error& error) {
    return pf::Dictionary{{"domain", error.domain()}, {"code", error.code()}, {"userInfo", error.userInfo()}};
}

pf::Error unreadableDocument(const std::string& address, const std::string& reason) {
    // The address goes to the log only; the error handed back carries just the reason in its
    // description.
    pf::Log::write("cannot read the forecast document " + address + ": " + reason);
    return pf::Error(kNetworkErrorDomain, kDocumentUnreadableCode,
                     {{pf::Error::kLocalizedDescriptionKey, "The forecast document could not be read: " + reason}});
}

std::optional<pf::Data> downloadDocument(const pf::URL& url, pf::Error& error) {
    const pf::URLRequest request(url.absoluteString(), pf::URLRequestCachePolicy::ReloadIgnoringLocalCacheData,
                                 kDocumentTimeout);
    // Blocks the calling thread until the transfer ends or times out, so it must not be called
    // while a context's queue is held.
    pf::URLTransferResult result = pf::URLSession::shared().sendSynchronous(request);
    if (!result.response) {
        error = unreadableDocument(url.absoluteString(), result.error.description());
        return std::nullopt;
    }
    const int status = result.response->statusCode();
    // Only 200 to 299 count as a document. A redirect answer that reaches this point, or a 304, is
    // an error here, and its body is dropped.
    if (status < 200 || status > 299) {
        error = unreadableDocument(url.absoluteString(), "HTTP status " + std::to_string(status));
        return std::nullopt;
    }
    return std::move(result.data);
}

// The document at a file, http or https address; none and `error` set when it cannot be read.
std::optional<pf::Data> readDocument(const pf::URL& url, pf::Error& error) {
    if (url.isFileURL()) {
        pf::Error fileError;
        std::optional<pf::Data> data = pf::FileManager::defaultManager().readFile(url.filePath(), &fileError);
        if (!data) error = unreadableDocument(url.absoluteString(), fileError.description());
        return data;
    }
    // Any scheme other than a file, http or https ends in an error without a transfer being tried.
    if (url.scheme() == "http" || url.scheme() == "https") return downloadDocument(url, error);
    error = unreadableDocument(url.absoluteString(), "no reader for the scheme \"" + url.scheme() + "\"");
    return std::nullopt;
}

// The parent's save on its own queue, whose guard would log and drop the completion (or end the
// process) when the save or an observer of its did-save notice raised: a raise becomes the
// import's error, so the completion still runs exactly once.
pf::Error saveReportingRaises(pf::ManagedObjectContext& parent) {
    try {
        return parent.save();
    } catch (...) {
        const std::string description = importExceptionDescription(std::current_exception());
        pf::Log::write("saving the imported weather raised: " + description);
        return importExceptionError(description);
    }
}

}  // namespace

// The state of one import; the streaming parser's delegate.
struct WeatherModuleServiceParser::Impl : pf::XMLParserDelegate {
    std::shared_ptr<const Location> location;
    std::optional<Number> uid;
    std::shared_ptr<pf::ManagedObjectContext> moc;
    // Stored hours not yet matched by this import. `hourRecord` removes each one it hands out, so
    // no stored hour is used for two elements.
    std::vector<std::shared_ptr<WSHour>> previousHours;
    // Set when an `observation` or `forecast` element starts, and applied to the `obs` or `day`
    // elements that follow it; none until then, in which case a record's own expiry is left alone.
    std::optional<pf::Date> obsExpires;
    std::optional<pf::Date> forecastExpires;
    // Notes the records this import has inserted or reused. `importOrTakeBack` relies on it, so
    // record lookups must go through `insert` or `take`.
    ImportRollback rollback;
    // The place as the daylight test takes it.
    float longitude = 0;
    float latitude = 0;
    pf::TimeZone zone = pf::TimeZone::utc();

    pf::ISO8601DateFormatter isoReader;
    // Kept for the import: each one builds its own date formatter on first use.
    SunCalculations sun;
    // Guards `calendar` and the zone set on it: setting the zone and computing the date have to be
    // one step, or another call could change the zone in between.
    std::mutex calendarLock;
    // Made on first use: only a timestamp the date reader refuses needs it, and ICU's calendar
    // costs more to build than most answers take to read.
    std::optional<pf::Calendar> calendar;

    void begin(std::shared_ptr<const Location> place, std::shared_ptr<pf::ManagedObjectContext> context);
    // The stored hours (for answers above 2000 bytes), then the document.
    pf::Error readAnswer(const pf::Data& data);
    pf::Error loadPreviousHours();
    pf::Error parse(const pf::Data& data);
    pf::Error saveImport() const;
    pf::Error importOrTakeBack(const pf::Data& data);

    std::optional<pf::Date> safeParseFullTimestamp(const std::optional<std::string>& text);
    std::optional<pf::Date> readByFields(std::string_view text);

    void didStartElement(pf::XMLParser& parser, const std::string& elementName, const std::string& namespaceURI,
                         const std::string& qualifiedName, const Attributes& attributes) override;
    void readObservation(const Attributes& attributes);
    void readForecast(const Attributes& attributes);
    void readObs(const Attributes& attributes);
    void readInterval(const Attributes& attributes);
    void readHour(const Attributes& attributes);
    void readDay(const Attributes& attributes);

    std::optional<pf::Date> observationTime(const Attributes& attributes);
    std::shared_ptr<WSObs> observationRecord();
    std::shared_ptr<WSRange> intervalRecord(const std::optional<pf::Date>& date);
    std::shared_ptr<WSHour> hourRecord(pf::Date date);
    std::shared_ptr<WSDay> dayRecord(const std::optional<pf::Date>& date);
    double sunshineMinutes(pf::Date date, double interval, double n) const;
    pf::Value symbolAt(const Attributes& attributes, const std::optional<pf::Date>& date);
    bool isDaylight(pf::Date date);

    pf::FetchRequest templateRequest(const char* name, pf::Dictionary variables) const;
    pf::ManagedObjectList fetchOrNone(const pf::FetchRequest& request) const;
    template <class Record>
    std::shared_ptr<Record> insert(const char* entity) {
        std::shared_ptr<Record> record = moc->insertNewObject<Record>(entity);
        // Noted straight after insertion, before a reader sets any value, so a failure halfway
        // through an element still finds the record on the list.
        rollback.noteInserted(record);
        return record;
    }
    template <class Record>
    std::shared_ptr<Record> take(std::shared_ptr<Record> record) {
        // Noted before the caller overwrites the stored values; every reuse of a stored record has
        // to pass through here first.
        rollback.noteTaken(record);
        return record;
    }
    // A location without a uid gives a null value, which is used alike for the fetch variables and
    // for the stored field.
    pf::Value uidValue() const { return uid ? uid->toValue() : pf::Value(); }
    void stamp(WeatherRecord& record) const;
};

// ---- One import -------------------------------------------------------------------------

void WeatherModuleServiceParser::Impl::begin(std::shared_ptr<const Location> place,
                                             std::shared_ptr<pf::ManagedObjectContext> context) {
    // Checked before anything is changed, so a refused call leaves the state of the previous
    // import as it was. The exception goes to the caller; no completion is called for it.
    if (!place) throw OVInvalidLocationException("no location to import the forecast for");
    location = std::move(place);
    moc = std::move(context);
    uid = location->uid();
    // A parser object may be used for several imports, so hours, expiry times and rollback notes
    // of the last one must not leak into this one.
    previousHours.clear();
    obsExpires.reset();
    forecastExpires.reset();
    rollback.forget();
    // A coordinate the location lacks is taken as 0.
    longitude = location->longitude() ? location->longitude()->floatValue() : 0.0f;
    latitude = location->latitude() ? location->latitude()->floatValue() : 0.0f;
    std::optional<pf::TimeZone> own;
    // A search result brings a ready zone object, while other locations give a zone name to look
    // up. If neither yields a zone, the default zone is used.
    if (const auto* result = dynamic_cast<const LocationResult*>(location.get())) {
        own = result->objTimeZone();
    } else if (const std::optional<std::string> name = location->timezone()) {
        own = pf::TimeZone::named(*name);
    }
    zone = own.value_or(pf::TimeZone::defaultTimeZone());
}

pf::Error WeatherModuleServiceParser::Impl::readAnswer(const pf::Data& data) {
    // An answer of exactly 2000 bytes or fewer skips the load, so `previousHours` stays empty as
    // `begin` left it and each dated `hour` element gets a new record. For larger answers a failed
    // load stops the import before any element is read.
    if (data.size() > kSmallAnswerBytes) {
        if (pf::Error error = loadPreviousHours()) return error;
    }
    return parse(data);
}

pf::Error WeatherModuleServiceParser::Impl::loadPreviousHours() {
    const pf::Date from = pf::Date::now().dateByAddingTimeInterval(-kPreviousHoursLookBack);
    const pf::FetchRequest request =
        templateRequest(Model::kHoursFetchRequest, {{"UID", uidValue()},
                                                    {"DATE_2000", from},
                                                    {"DATE_END_2000", from.dateByAddingTimeInterval(kPreviousHoursSpan)}});
    pf::Error error;
    const std::optional<pf::ManagedObjectList> found = moc->fetch(request, &error);
    // A failed fetch is an error, whereas finding no stored hours is normal and leaves an empty
    // list.
    if (!found) {
        pf::Log::write("stored hours could not be read: " + error.description());
        return error;
    }
    previousHours.clear();
    previousHours.reserve(found->size());
    for (const auto& object : *found) {
        if (auto hour = std::dynamic_pointer_cast<WSHour>(object)) previousHours.push_back(std::move(hour));
    }
    return {};
}

pf::Error WeatherModuleServiceParser::Impl::parse(const pf::Data& data) {
    pf::XMLParser reader(data);
    // Elements are matched by their plain names in `didStartElement`, so no namespace handling is
    // wanted.
    reader.setShouldProcessNamespaces(false);
    // Records are written while the document is being read. When it turns out malformed, the
    // elements before the bad spot have already changed the context.
    if (reader.parse(*this)) return {};
    pf::Log::write("forecast document is malformed: " + reader.parserError().description());
    return reader.parserError();
}

pf::Error WeatherModuleServiceParser::Impl::saveImport() const {
    try {
        // Saves the whole context, including changes made there by others before this import.
        return moc->save();
    } catch (...) {
        // A raising save is ignored, whatever it throws: only a reported error fails the import.
        pf::Log::write("saving the import raised: " + importExceptionDescription(std::current_exception()));
        return {};
    }
}

// The context is the caller's, which goes on using it: a failed import, told or raised, leaves
// none of its records there for the caller's next save to write.
pf::Error WeatherModuleServiceParser::Impl::importOrTakeBack(const pf::Data& data) {
    try {
        // A parse error skips the save. The notes are forgotten only after parse and save have
        // both reported no error, because from then on the records are meant to stay.
        pf::Error error = parse(data);
        if (!error) error = saveImport();
        if (error) {
            rollback.takeBack(*moc);
        } else {
            rollback.forget();
        }
        return error;
    } catch (...) {
        // A raise is undone like a reported error and then passed on. `readInterval` and
        // `readHour` do not catch a refused timestamp, so one bad time there can lead here.
        rollback.takeBack(*moc);
        throw;
    }
}

// ---- Timestamps ---------------------------------------------------------------------------

std::optional<pf::Date> WeatherModuleServiceParser::Impl::safeParseFullTimestamp(
    const std::optional<std::string>& text) {
    if (!text) return std::nullopt;
    // The readers are tried from strict to lenient: first the ISO reader, then either the
    // plain-offset formatter or the field reader, depending on where a colon stands.
    if (std::optional<pf::Date> date = isoReader.dateFromString(*text)) return date;
    if (text->size() < 3) refuseTimestamp(*text, "fewer than three characters");
    // A colon third from the end belongs to an offset such as "+02:00". Without one there the text
    // is read field by field. The size check above keeps this index from wrapping around.
    if ((*text)[text->size() - 3] != ':') return readByFields(*text);
    std::string withoutColon = *text;
    // "2016-05-01T14:30:45+02:00" becomes "2016-05-01T14:30:45+0200", the only offset form the
    // formatter takes.
    withoutColon.erase(withoutColon.size() - 3, 1);
    return dateWithPlainOffset(withoutColon);
}

// "2016-05-01T14:30:45+0200": the clock to the minute, the offset in hours and minutes. Unlike
// the warning feeds' rule, a missing month or day is 0, which the calendar counts back.
std::optional<pf::Date> WeatherModuleServiceParser::Impl::readByFields(std::string_view text) {
    const std::vector<std::string_view> halves = split(text, 'T');
    // A text without "T" gives none, while the shortfalls found further down raise.
    if (halves.size() < 2) return std::nullopt;

    int sign = 1;
    std::vector<std::string_view> clockAndOffset = split(halves[1], '+');
    // Only the half after "T" is split, so the hyphens of the date cannot be mistaken for a minus
    // sign. A single piece means there was no "+", and "-" is tried instead.
    if (clockAndOffset.size() == 1) {
        clockAndOffset = split(halves[1], '-');
        sign = -1;
    }
    if (clockAndOffset.size() < 2) refuseTimestamp(text, "no offset after the time");
    const std::string_view offset = clockAndOffset[1];
    if (offset.size() < 2) refuseTimestamp(text, "an offset shorter than two characters");
    // The first two characters are hours and the rest minutes: "+0530" gives 5 * 3600 + 30 * 60 =
    // 19800, and "-0330" gives -12600. The sum is done in `long long` so that odd digits do not
    // overflow before the clamp.
    const long long offsetSeconds =
        sign * (textIntValue(offset.substr(0, 2)) * 3600LL + textIntValue(offset.substr(2)) * 60LL);

    const std::vector<std::string_view> clock = split(clockAndOffset[0], ':');
    if (clock.size() < 2) refuseTimestamp(text, "no minutes in the time");
    const std::vector<std::string_view> day = split(halves[0], '-');
    // For "2016-05-01T14:30:45+0200" the fields are 2016, 5, 1, 14 and 30 with 7200 s of offset,
    // which is 12:30:00 UTC; the 45 seconds are dropped.
    pf::Calendar::Components fields;
    fields.year = textIntValue(day[0]);
    fields.month = day.size() > 1 ? textIntValue(day[1]) : 0;
    fields.day = day.size() > 2 ? textIntValue(day[2]) : 0;
    fields.hour = textIntValue(clock[0]);
    fields.minute = textIntValue(clock[1]);
    fields.second = 0;

    // An offset beyond a day names no zone; the zone holds it at its limit.
    const int zoneSeconds = static_cast<int>(std::clamp(offsetSeconds, -86400LL, 86400LL));
    std::lock_guard lock(calendarLock);
    // The zone has to be set on every call, since the calendar still holds the one from the
    // timestamp before.
    if (!calendar) calendar.emplace();
    calendar->setTimeZone(pf::TimeZone::forSecondsFromGMT(zoneSeconds));
    return calendar->date(fields);
}

// ---- Elements -----------------------------------------------------------------------------

void WeatherModuleServiceParser::Impl::didStartElement(pf::XMLParser& /*parser*/, const std::string& elementName,
                                                       const std::string& /*namespaceURI*/,
                                                       const std::string& /*qualifiedName*/,
                                                       const Attributes& attributes) {
    // Everything is read from attributes at the start of an element; text content, closing tags
    // and elements with other names are ignored.
    if (elementName == "observation") return readObservation(attributes);
    if (elementName == "forecast") return readForecast(attributes);
    if (elementName == "obs") return readObs(attributes);
    if (elementName == "interval") return readInterval(attributes);
    if (elementName == "hour") return readHour(attributes);
    if (elementName == "day") return readDay(attributes);
}

namespace {

pf::Date expiryFrom(const Attributes& attributes) {
    const pf::Date now = pf::Date::now();
    const pf::Date announced(numberOf(attributes, K::expires));
    // The minute of grace is added in both cases: an expiry 20 s ahead becomes now + 60 s, and one
    // 600 s ahead becomes now + 660 s.
    if (announced.timeIntervalSinceDate(now) < kShortestExpiry) return now.dateByAddingTimeInterval(kExpiryGrace);
    return announced.dateByAddingTimeInterval(kExpiryGrace);
}

void setNumbers(pf::ManagedObject& record, const Attributes& attributes, Keys keys) {
    // An absent attribute is written as the missing value rather than skipped, so a reused record
    // keeps no figure from an earlier answer.
    for (const char* key : keys) record.setValue(key, numberOf(attributes, key));
}

}  // namespace

void WeatherModuleServiceParser::Impl::readObservation(const Attributes& attributes) {
    obsExpires = expiryFrom(attributes);
}

void WeatherModuleServiceParser::Impl::readForecast(const Attributes& attributes) {
    forecastExpires = expiryFrom(attributes);
}

void WeatherModuleServiceParser::Impl::stamp(WeatherRecord& record) const {
    record.setValue(K::uid, uidValue());
    // The insert time is renewed on reused records as well. The observation and day lookups sort
    // by it, newest first, so it decides which stored record is found next time.
    record.setValue(K::insertDtg, pf::Date::now());
}

void WeatherModuleServiceParser::Impl::readObs(const Attributes& attributes) {
    // The time is settled before the store is touched, so a skipped observation leaves the stored
    // record as it was.
    const std::optional<pf::Date> time = observationTime(attributes);
    // None arises only for a `dtg` that is present but unreadable, because an absent one gets a
    // default time; the dereference in the log text relies on that.
    if (!time) {
        // Overwriting the stored observation with an undated one would lose it for nothing.
        pf::Log::write("observation time \"" + *attribute(attributes, "dtg") + "\" is unreadable, observation skipped");
        return;
    }
    const std::shared_ptr<WSObs> obs = observationRecord();
    stamp(*obs);
    obs->setDate(*time);
    setNumbers(*obs, attributes, kObsNumbers);
    const double cover = numberOf(attributes, K::n);
    // Cover above 8 is stored as 8: 9 becomes 8, while 5 stays 5.
    obs->setValue(K::n, std::min(Number(cover).integerValue(), kMostCloudCover));
    obs->setValue(K::symbol, symbolAt(attributes, time));
    if (obsExpires) obs->setExpires(*obsExpires);
    obs->resetCache();
}

std::optional<pf::Date> WeatherModuleServiceParser::Impl::observationTime(const Attributes& attributes) {
    const std::string* dtg = attribute(attributes, "dtg");
    // No `dtg` at all gives an hour ago; a malformed one, refused with an exception, gives the
    // current time in the catch below.
    if (!dtg) return pf::Date::now().dateByAddingTimeInterval(-kUndatedObservationAge);
    try {
        return safeParseFullTimestamp(*dtg);
    } catch (const pf::Exception& refused) {
        pf::Log::write(std::string("observation time taken as now: ") + refused.what());
        return pf::Date::now();
    }
}

std::shared_ptr<WSObs> WeatherModuleServiceParser::Impl::observationRecord() {
    pf::FetchRequest request = templateRequest(Model::kConcreteObsFetchRequest, {{"UID", uidValue()}});
    // Newest first, because only the front record is considered. Overwriting it means a location's
    // latest observation is updated in place instead of piling up.
    request.setSortDescriptors({{K::insertDtg, false}});
    request.setFetchLimit(kObservationFetchLimit);
    request.setShouldRefreshRefetchedObjects(true);
    const pf::ManagedObjectList found = fetchOrNone(request);
    // A record already marked deleted must not be filled again, as the deletion would take the new
    // values with it; a new one is inserted instead.
    if (!found.empty() && !found.front()->isDeleted()) {
        if (auto obs = std::dynamic_pointer_cast<WSObs>(found.front())) return take(std::move(obs));
    }
    return insert<WSObs>(Model::kObsEntity);
}

void WeatherModuleServiceParser::Impl::readInterval(const Attributes& attributes) {
    const std::optional<pf::Date> date = safeParseFullTimestamp(textAttribute(attributes, "dtg"));
    // An interval without a readable time is kept, unlike an hour: it is looked up with a null
    // date and stored without one. A timestamp refused with an exception ends the element before
    // any record is taken.
    const std::shared_ptr<WSRange> range = intervalRecord(date);
    stamp(*range);
    range->setDate(date);
    setNumbers(*range, attributes, kIntervalNumbers);
    const double interval = numberOf(attributes, K::interval);
    // Day or night is judged in the middle of the step rather than at `dtg`; without a date the
    // symbol takes its night form.
    range->setValue(K::symbol, symbolAt(attributes, date ? std::optional(stepMiddle(*date, interval)) : std::nullopt));
}

std::shared_ptr<WSRange> WeatherModuleServiceParser::Impl::intervalRecord(const std::optional<pf::Date>& date) {
    pf::FetchRequest request = templateRequest(
        Model::kConcreteRangeFetchRequest, {{"UID", uidValue()}, {"DATE", date ? pf::Value(*date) : pf::Value()}});
    request.setFetchLimit(kIntervalFetchLimit);
    const pf::ManagedObjectList found = fetchOrNone(request);
    if (!found.empty()) {
        // Only the first match is reused. With no match, or after a failed fetch, a new record is
        // inserted.
        if (auto range = std::dynamic_pointer_cast<WSRange>(found.front())) return take(std::move(range));
    }
    return insert<WSRange>(Model::kRangeEntity);
}

void WeatherModuleServiceParser::Impl::readHour(const Attributes& attributes) {
    const std::optional<pf::Date> date = safeParseFullTimestamp(textAttribute(attributes, "dtg"));
    if (!date) {
        // An undated hour is never found again, neither by the next import nor by the clean-up.
        pf::Log::write("forecast hour without a readable time skipped");
        return;
    }
    const std::shared_ptr<WSHour> hour = hourRecord(*date);
    hour->setDate(*date);
    setNumbers(*hour, attributes, kHourNumbers);
    // The gust comes from `ffg` when that attribute is present, even if empty, and otherwise from
    // "ffmax"; if both are absent the missing value is stored.
    hour->setValue(K::ffg, numberOf(attributes, attribute(attributes, K::ffg) ? K::ffg : "ffmax"));
    const double interval = numberOf(attributes, K::interval);
    // A negative interval, as a missing or faulty one may be, is stored as 1 so that no later use
    // counts time backwards. The sunshine estimate below uses this value too.
    const double stored = Number(interval).integerValue() < 0 ? 1.0 : interval;
    hour->setValue(K::interval, stored);
    hour->setValue(K::symbol, symbolAt(attributes, stepMiddle(*date, interval)));
    double sun = numberOf(attributes, K::sun);
    // Sunshine is estimated from the cloud cover only when the feed sends none; a sent 0 is kept
    // as a real figure.
    if (Number(sun).integerValue() == kMissingValue) sun = sunshineMinutes(*date, stored, numberOf(attributes, K::n));
    hour->setValue(K::sun, sun);
    stamp(*hour);
}

std::shared_ptr<WSHour> WeatherModuleServiceParser::Impl::hourRecord(pf::Date date) {
    for (auto it = previousHours.begin(); it != previousHours.end(); ++it) {
        // Only an exactly equal date matches, so an hour shifted by a second counts as new.
        if ((*it)->isDeleted() || (*it)->date() != date) continue;
        // The pointer is copied before `erase` destroys the list's own. The iterator is invalid
        // afterwards, which does no harm because the method returns at once.
        std::shared_ptr<WSHour> hour = *it;
        previousHours.erase(it);
        return take(std::move(hour));
    }
    return insert<WSHour>(Model::kHourEntity);
}

double WeatherModuleServiceParser::Impl::sunshineMinutes(pf::Date date, double interval, double n) const {
    // The date marks the end of the step: 14:00 with an interval of 3600 s covers 13:00 to 14:00.
    // The division turns seconds into minutes, 1800 into 30.
    const OVTimeRange range(date.dateByAddingTimeInterval(-interval), date);
    return MeteoMapping::sunTimeForRange(range, n, *location) / 60.0;
}

void WeatherModuleServiceParser::Impl::readDay(const Attributes& attributes) {
    std::optional<pf::Date> date;
    // A refused timestamp is caught here, so one bad day does not end the whole import; the day
    // goes on without a date.
    try {
        date = safeParseFullTimestamp(textAttribute(attributes, "dtg"));
    } catch (const pf::Exception& refused) {
        pf::Log::write(std::string("forecast day left undated: ") + refused.what());
    }
    const std::shared_ptr<WSDay> day = dayRecord(date);
    stamp(*day);
    // Without a date the field is left untouched, so a reused record keeps the one it has.
    if (date) day->setDate(*date);
    setNumbers(*day, attributes, kDayNumbers);
    if (forecastExpires) day->setExpires(*forecastExpires);
}

std::shared_ptr<WSDay> WeatherModuleServiceParser::Impl::dayRecord(const std::optional<pf::Date>& date) {
    pf::FetchRequest request = templateRequest(
        Model::kConcreteDayFetchRequest, {{"UID", uidValue()}, {"DATE", date ? pf::Value(*date) : pf::Value()}});
    // If several records exist for one day, the most recently written is the one updated.
    request.setSortDescriptors({{K::insertDtg, false}});
    const pf::ManagedObjectList found = fetchOrNone(request);
    if (found.empty()) return insert<WSDay>(Model::kDayEntity);
    auto day = std::dynamic_pointer_cast<WSDay>(found.front());
    // Three kinds of record are replaced by a new one: one of another class, one already deleted,
    // and one that is still a fault and yields no date. `isFault` is asked before `date()`, since
    // reading a property may load the record and change that answer.
    if (!day || day->isDeleted() || (day->isFault() && !day->date())) return insert<WSDay>(Model::kDayEntity);
    return take(std::move(day));
}

// The feed's symbol code made to agree with daylight at `date` (none counts as night); codes
// without day and night forms, and codes that are no whole code, stay as they came.
pf::Value WeatherModuleServiceParser::Impl::symbolAt(const Attributes& attributes,
                                                     const std::optional<pf::Date>& date) {
    const double symbol = numberOf(attributes, K::symbol);
    // The finite test comes first because converting NaN or infinity to an integer is undefined.
    // Values between -1 and 0 pass and are cut to 0.
    if (!std::isfinite(symbol) || symbol <= -1 || symbol >= kSymbolWithoutVariants) return symbol;
    const bool daylight = date && isDaylight(*date);
    return symbolForDaylight(static_cast<std::int64_t>(symbol), daylight);
}

bool WeatherModuleServiceParser::Impl::isDaylight(pf::Date date) {
    // A date that is no finite number is taken as night without asking the sun calculation.
    if (!std::isfinite(date.timeIntervalSince1970())) return false;
    try {
        return sun.isDayLightAtDate(date, longitude, latitude, zone);
    } catch (const std::exception& failure) {
        pf::Log::write(std::string("daylight test failed, taken as night: ") + failure.what());
        return false;
    }
}

// ---- Store access -------------------------------------------------------------------------

pf::FetchRequest WeatherModuleServiceParser::Impl::templateRequest(const char* name, pf::Dictionary variables) const {
    const std::shared_ptr<pf::PersistentStoreCoordinator>& coordinator = moc->persistentStoreCoordinator();
    // A context without a store or a store without the template is a setup error and raises,
    // whereas a failing fetch is only reported.
    if (!coordinator) throw pf::Exception("WeatherImportException", "the import context has no store");
    std::optional<pf::FetchRequest> request =
        coordinator->managedObjectModel()->fetchRequestFromTemplate(name, variables);
    if (!request) throw pf::Exception("WeatherImportException", std::string("the store has no template ") + name);
    // Returned by value, so the callers can add their own sort order and limit without touching
    // the template.
    return *request;
}

pf::ManagedObjectList WeatherModuleServiceParser::Impl::fetchOrNone(const pf::FetchRequest& request) const {
    pf::Error error;
    std::optional<pf::ManagedObjectList> found = moc->fetch(request, &error);
    if (found) return std::move(*found);
    // The failure is logged and looks like "nothing stored" to the caller, which then inserts a
    // new record. One unreadable lookup thus does not stop the import.
    pf::Log::write("stored " + request.entityName() + " could not be read: " + error.description());
    return {};
}

// ---- The operations -----------------------------------------------------------------------

WeatherModuleServiceParser::WeatherModuleServiceParser() : impl_(std::make_unique<Impl>()) {}

// Defaulted here rather than in the class, because `unique_ptr` can destroy `Impl` only where its
// definition is known.
WeatherModuleServiceParser::~WeatherModuleServiceParser() = default;

void WeatherModuleServiceParser::getWeatherForSearchResult(std::shared_ptr<const Location> location,
                                                           const pf::Data& data,
                                                           std::shared_ptr<pf::ManagedObjectContext> context,
                                                           Completion completion) {
    // `context` is copied, not moved, since it is still needed below. The lambda may capture by
    // reference because `performAndWait` returns only after it has run.
    impl_->begin(std::move(location), context);
    pf::Error error;
    context->performAndWait([&] {
        error = impl_->readAnswer(data);
        if (!error) error = impl_->saveImport();
    });
    if (error) {
        // A failure is reported directly on the calling thread, as is success for a root context;
        // only with a parent does the completion run later, on the parent's queue.
        if (completion) completion(false, error);
        return;
    }
    const std::shared_ptr<pf::ManagedObjectContext> parent = context->parentContext();
    if (!parent) {
        // A root import context has written to the file already.
        if (completion) completion(true, {});
        return;
    }
    // A child's save only hands its changes to the parent, so the parent must save as well before
    // success can be reported. The lambda holds the parent and the completion but nothing of this
    // parser, which may be gone by then.
    parent->perform([parent, completion = std::move(completion)] {
        const pf::Error saveError = saveReportingRaises(*parent);
        if (completion) completion(!saveError, saveError);
    });
}

bool WeatherModuleServiceParser::getWeatherForSearchResult(std::shared_ptr<const Location> location,
                                                           const pf::Data& data,
                                                           std::shared_ptr<pf::ManagedObjectContext> context,
                                                           bool autosave) {
    impl_->begin(std::move(location), context);
    pf::Error error;
    context->performAndWait([&] {
        error = impl_->readAnswer(data);
        // With `autosave` off the imported records stay unsaved in the context, and saving them is
        // up to the caller.
        if (!error && autosave && context->hasChanges()) impl_->saveImport();
    });
    // This form tells failure by an exception that carries the flattened error; any normal return
    // is true.
    if (error) throw pf::Exception(kParseErrorName, kParseErrorName, {{"error", errorValue(error)}});
    if (const std::shared_ptr<pf::ManagedObjectContext> parent = context->parentContext()) {
        // Queued whatever `autosave` says, though the parent saves only if it has changes. The
        // method does not wait for the outcome.
        parent->perform([parent] {
            if (parent->hasChanges()) parent->save();
        });
    }
    return true;
}

bool WeatherModuleServiceParser::getWeatherForLocation(std::shared_ptr<const Location> location, const pf::URL& url,
                                                       std::shared_ptr<pf::ManagedObjectContext> context,
                                                       pf::Error* error) {
    impl_->begin(std::move(location), context);
    pf::Error outcome;
    // Read before taking the context's queue, which a download would hold for its whole length.
    const std::optional<pf::Data> data = readDocument(url, outcome);
    if (data) {
        context->performAndWait([&] {
            try {
                // Unlike in `readAnswer`, stored hours are loaded for any size of document, and
                // failing to load them does not stop the import. The error is kept, and is
                // replaced only if the import then fails with one of its own.
                if (pf::Error fetchError = impl_->loadPreviousHours()) outcome = fetchError;
            } catch (...) {
                pf::Log::write("stored hours left out: " + importExceptionDescription(std::current_exception()));
                // A raise may leave the list partly filled; emptied, it makes every dated hour a
                // new record.
                impl_->previousHours.clear();
            }
            if (pf::Error failure = impl_->importOrTakeBack(*data)) outcome = failure;
        });
    }
    // The caller's error is written only when there is something to tell, so it should be empty
    // beforehand. It may be set although the records were imported, when only the stored hours
    // failed to load. The return value says nothing about the outcome.
    if (error && outcome) *error = outcome;
    return true;
}

double WeatherModuleServiceParser::weatherNumberFromString(const pf::Value& value) {
    // A value that holds no text counts as missing; text follows the same rules as a feed
    // attribute.
    const std::string* text = value.string();
    return text ? numberFromText(*text) : kMissing;
}

std::optional<pf::Date> WeatherModuleServiceParser::safeParseFullTimestamp(const std::optional<std::string>& text) {
    // Needs no `begin`, as it uses only the date readers and the calendar. It can raise on a
    // malformed text as well as return none.
    return impl_->safeParseFullTimestamp(text);
}

std::optional<pf::Date> WeatherModuleServiceParser::dateFromISOString(const std::string& text) {
    return dateWithPlainOffset(text);
}

}  // namespace vbase
