/*
 * Holds a fixed table of towns and research stations across the world, gives each a numeric
 * identifier and finds the one closest to a point. Gazetteer::places builds the list once, on
 * first use: makePlaces walks kRows in order, uidOf picks the identifier and countryName turns the
 * country code into a readable name. Gazetteer::nearest scans that same list, so the pointer it
 * returns refers to an entry of places(). Table order matters in three ways: it is the order of
 * the list, it settles clashes between identifiers, and it breaks ties in distance.
 */
#include "tools/feed-server/Gazetteer.h"

#include <array>
#include <cstdint>
#include <set>
#include <string_view>

#include "tools/feed-server/GreatCircle.h"

namespace tools {

namespace {

// The identifier the application falls back to for Berlin; the feeds must agree with it.
constexpr std::int64_t kBerlinUid = 18228265;
// Every other place gets an identifier from its name and country, so identifiers stay the same
// when places are added or reordered. The range keeps them apart from Berlin's and writable in
// a grid cell: a leading "2", then seven digits of which the first is not 0.
constexpr std::int64_t kFirstHashedUid = 21000000;
// Exclusive bound: the largest identifier handed out is 28999999, so the digit after the leading 2
// runs from 1 to 8. Both bounds feed the modulus in hashedUid, so moving either one renumbers
// places throughout the table, and an identifier stored earlier would no longer lead to its town.
constexpr std::int64_t kHashedUidEnd = 29000000;

// One entry of the lookup table behind countryName. Both views point at string literals, which
// live as long as the program, so an entry can be passed around without owning any text.
struct Country {
    // The key: two capital letters, compared byte for byte, so "de" would not find Germany. The
    // rows carry this code, and it goes into the identifier hash, which is why giving a row
    // another code also gives its place another identifier.
    std::string_view code;
    // The English name, unlike the place names in kRows, which follow local spelling. Its wording
    // can change without moving an identifier, since the hash sees the code and not this text.
    std::string_view name;
};

// Each code used in kRows has an entry here; a row for a new country needs one too, or countryName
// hands back the bare code. The entries stand in order of their codes, which makes a gap or a
// duplicate easy to spot, but nothing relies on it: the lookup walks from the front and the first
// match wins. std::to_array takes the length from the initializer, so adding an entry needs no
// count to be adjusted.
constexpr std::array kCountries = std::to_array<Country>({
    {"AD", "Andorra"}, {"AE", "United Arab Emirates"}, {"AL", "Albania"}, {"AM", "Armenia"},
    {"AQ", "Antarctica"}, {"AR", "Argentina"}, {"AT", "Austria"}, {"AU", "Australia"},
    {"AZ", "Azerbaijan"}, {"BA", "Bosnia and Herzegovina"}, {"BD", "Bangladesh"}, {"BE", "Belgium"},
    {"BG", "Bulgaria"}, {"BR", "Brazil"}, {"BY", "Belarus"}, {"CA", "Canada"},
    {"CD", "DR Congo"}, {"CH", "Switzerland"}, {"CL", "Chile"}, {"CN", "China"},
    {"CO", "Colombia"}, {"CU", "Cuba"}, {"CY", "Cyprus"}, {"CZ", "Czechia"},
    {"DE", "Germany"}, {"DK", "Denmark"}, {"DZ", "Algeria"}, {"EC", "Ecuador"},
    {"EE", "Estonia"}, {"EG", "Egypt"}, {"ES", "Spain"}, {"ET", "Ethiopia"},
    {"FI", "Finland"}, {"FJ", "Fiji"}, {"FR", "France"}, {"GB", "United Kingdom"},
    {"GE", "Georgia"}, {"GH", "Ghana"}, {"GL", "Greenland"}, {"GR", "Greece"},
    {"HK", "Hong Kong"}, {"HR", "Croatia"}, {"HU", "Hungary"}, {"ID", "Indonesia"},
    {"IE", "Ireland"}, {"IL", "Israel"}, {"IN", "India"}, {"IR", "Iran"},
    {"IS", "Iceland"}, {"IT", "Italy"}, {"JO", "Jordan"}, {"JP", "Japan"},
    {"KE", "Kenya"}, {"KR", "South Korea"}, {"KZ", "Kazakhstan"}, {"LB", "Lebanon"},
    {"LI", "Liechtenstein"}, {"LK", "Sri Lanka"}, {"LT", "Lithuania"}, {"LU", "Luxembourg"},
    {"LV", "Latvia"}, {"MA", "Morocco"}, {"MC", "Monaco"}, {"MD", "Moldova"},
    {"ME", "Montenegro"}, {"MG", "Madagascar"}, {"MK", "North Macedonia"}, {"MN", "Mongolia"},
    {"MT", "Malta"}, {"MV", "Maldives"}, {"MX", "Mexico"}, {"MY", "Malaysia"},
    {"NA", "Namibia"}, {"NC", "New Caledonia"}, {"NG", "Nigeria"}, {"NL", "Netherlands"},
    {"NO", "Norway"}, {"NP", "Nepal"}, {"NZ", "New Zealand"}, {"PE", "Peru"},
    {"PF", "French Polynesia"}, {"PH", "Philippines"}, {"PK", "Pakistan"}, {"PL", "Poland"},
    {"PT", "Portugal"}, {"QA", "Qatar"}, {"RO", "Romania"}, {"RS", "Serbia"},
    {"RU", "Russia"}, {"SA", "Saudi Arabia"}, {"SE", "Sweden"}, {"SG", "Singapore"},
    {"SI", "Slovenia"}, {"SK", "Slovakia"}, {"SN", "Senegal"}, {"TH", "Thailand"},
    {"TN", "Tunisia"}, {"TO", "Tonga"}, {"TR", "Turkey"}, {"TW", "Taiwan"},
    {"TZ", "Tanzania"}, {"UA", "Ukraine"}, {"US", "United States"}, {"UZ", "Uzbekistan"},
    {"VE", "Venezuela"}, {"VN", "Vietnam"}, {"WS", "Samoa"}, {"ZA", "South Africa"},
});

// One place as written in the table; makePlaces turns it into a GazetteerPlace by adding the
// identifier and the country's name. Rows are initialized by position, so the order of these
// fields is the order of the columns in kRows. Swapping two columns of the same type, such as
// latitude and longitude, still compiles and quietly moves the town.
struct Row {
    // Hashed byte by byte, so a respelling changes the identifier, even one that only encodes an
    // accented letter differently. Name and country together should be unique: two rows sharing
    // both would hash alike and be told apart only by their order in the table.
    std::string_view name;
    // A code from kCountries, not a name. Together with the name it forms the text that is hashed.
    std::string_view country;
    // State, region or similar division. It may be empty, as it is for the South Pole station. It
    // is no part of the hash, so two towns of one name in different provinces of a country would
    // still start from the same identifier.
    std::string_view province;
    // Degrees, north positive. The table goes down to -90.0 at the South Pole, where each
    // longitude names the same point and 0.0 is as good as another.
    double latitude;
    // Degrees, east positive, between -180 and 180: Adak at -176.6581 is the westernmost value and
    // Suva at 178.4501 the easternmost. Values far apart as numbers may therefore be neighbours
    // across the date line.
    double longitude;
    // An IANA time zone name and not an offset from UTC, so summer time is left to whoever
    // resolves the name. It is chosen per place and not per country: Madrid and Las Palmas de Gran
    // Canaria are both "ES" but have different zones.
    std::string_view timeZone;
    // Metres above sea level, signed because some places lie below it: Baku has -28 and Amsterdam
    // -2. The highest value is Quito's 2850.
    int altitude;
    // Inhabitants, from 60 at Alert to 24280000 at Shanghai, well inside a 32-bit int.
    // Gazetteer::nearest gives it no weight, so a village that is closer wins over a large city.
    int population;
};

// Time zones shared by many rows, so that each name is spelled once. The suffix looks like a
// country code, but the value is a zone: kDE belongs in the timeZone column, while the country
// column has "DE" written out. Both columns are string views, so a mix-up would compile.
constexpr std::string_view kDE = "Europe/Berlin";
constexpr std::string_view kAT = "Europe/Vienna";
constexpr std::string_view kCH = "Europe/Zurich";
constexpr std::string_view kFR = "Europe/Paris";
constexpr std::string_view kIT = "Europe/Rome";
// Fits the Spanish mainland and the Balearic Islands. The rows in the Canary Islands spell out
// "Atlantic/Canary", which is an hour behind.
constexpr std::string_view kES = "Europe/Madrid";
// Serves the rows of the United Kingdom, Belfast included; the Irish rows name "Europe/Dublin"
// instead.
constexpr std::string_view kGB = "Europe/London";
// Used for the rows in the eastern United States apart from Detroit, which has a zone of its own,
// as eastern Canada has with "America/Toronto". When adding a city, go by the zone the database
// assigns to it and not by its present clock time, since zones that agree today can differ on
// other dates.
constexpr std::string_view kNY = "America/New_York";
// Covers Las Vegas as well as the cities on the coast, but not Phoenix, which keeps
// "America/Phoenix" because Arizona's clocks there stay on standard time in summer.
constexpr std::string_view kLA = "America/Los_Angeles";
// Easily confused with kCH, the zone of Zurich: the names differ by one letter and both fit the
// same column, so a slip would compile and put a town several hours off.
constexpr std::string_view kCHI = "America/Chicago";

// German states that occur in several rows, for the province column. Berlin, Hamburg, Bremen and
// Saarland have no constant and are written out in their rows, so a new row there has to repeat
// that spelling exactly, as Bremerhaven does with "Bremen", for the two to compare equal.
constexpr std::string_view kNRW = "Nordrhein-Westfalen";
// Names with letters outside ASCII have to be UTF-8 in the running program wherever they are
// written through FeedXMLWriter, because it announces that encoding and copies bytes from 0x80
// upwards unchanged.
constexpr std::string_view kBW = "Baden-Württemberg";
// Bayern, whereas the code "BY" in kCountries stands for Belarus. Other constants here resemble a
// foreign country code in the same way: kSN is not Senegal, kMV not the Maldives and kTH not
// Thailand. They belong in the province column only.
constexpr std::string_view kBY = "Bayern";
constexpr std::string_view kNI = "Niedersachsen";
constexpr std::string_view kHE = "Hessen";
constexpr std::string_view kSN = "Sachsen";
constexpr std::string_view kRP = "Rheinland-Pfalz";
constexpr std::string_view kSH = "Schleswig-Holstein";
constexpr std::string_view kMV = "Mecklenburg-Vorpommern";
constexpr std::string_view kTH = "Thüringen";
// A different state from Sachsen (kSN) and Niedersachsen (kNI), although the three names share a
// word. Halle (Saale) and Magdeburg belong here, Leipzig and Dresden to kSN, Hannover to kNI.
constexpr std::string_view kST = "Sachsen-Anhalt";
constexpr std::string_view kBB = "Brandenburg";

// Names as the places write them; coordinates of the centre, altitude in metres, population rounded.
constexpr std::array kRows = std::to_array<Row>({
    // Germany
    {"Berlin", "DE", "Berlin", 52.5200, 13.4050, kDE, 34, 3645000},
    {"Hamburg", "DE", "Hamburg", 53.5511, 9.9937, kDE, 6, 1841000},
    {"München", "DE", kBY, 48.1374, 11.5755, kDE, 519, 1472000},
    {"Köln", "DE", kNRW, 50.9375, 6.9603, kDE, 53, 1086000},
    {"Frankfurt am Main", "DE", kHE, 50.1109, 8.6821, kDE, 112, 753000},
    {"Stuttgart", "DE", kBW, 48.7758, 9.1829, kDE, 245, 635000},
    {"Düsseldorf", "DE", kNRW, 51.2277, 6.7735, kDE, 38, 619000},
    {"Leipzig", "DE", kSN, 51.3397, 12.3731, kDE, 113, 587000},
    {"Dortmund", "DE", kNRW, 51.5136, 7.4653, kDE, 86, 588000},
    {"Essen", "DE", kNRW, 51.4556, 7.0116, kDE, 116, 583000},
    {"Bremen", "DE", "Bremen", 53.0793, 8.8017, kDE, 12, 567000},
    {"Dresden", "DE", kSN, 51.0504, 13.7373, kDE, 113, 556000},
    {"Hannover", "DE", kNI, 52.3759, 9.7320, kDE, 55, 536000},
    {"Nürnberg", "DE", kBY, 49.4521, 11.0767, kDE, 309, 518000},
    {"Duisburg", "DE", kNRW, 51.4344, 6.7623, kDE, 31, 498000},
    {"Bochum", "DE", kNRW, 51.4818, 7.2162, kDE, 100, 365000},
    {"Wuppertal", "DE", kNRW, 51.2562, 7.1508, kDE, 160, 355000},
    {"Bielefeld", "DE", kNRW, 52.0302, 8.5325, kDE, 118, 334000},
    {"Bonn", "DE", kNRW, 50.7374, 7.0982, kDE, 60, 327000},
    {"Münster", "DE", kNRW, 51.9607, 7.6261, kDE, 60, 315000},
    {"Mannheim", "DE", kBW, 49.4875, 8.4660, kDE, 97, 310000},
    {"Karlsruhe", "DE", kBW, 49.0069, 8.4037, kDE, 115, 308000},
    {"Augsburg", "DE", kBY, 48.3705, 10.8978, kDE, 494, 296000},
    {"Wiesbaden", "DE", kHE, 50.0782, 8.2398, kDE, 117, 278000},
    {"Mönchengladbach", "DE", kNRW, 51.1805, 6.4428, kDE, 70, 261000},
    {"Gelsenkirchen", "DE", kNRW, 51.5177, 7.0857, kDE, 60, 260000},
    {"Aachen", "DE", kNRW, 50.7753, 6.0839, kDE, 173, 249000},
    {"Braunschweig", "DE", kNI, 52.2689, 10.5268, kDE, 75, 249000},
    {"Kiel", "DE", kSH, 54.3233, 10.1228, kDE, 5, 247000},
    {"Chemnitz", "DE", kSN, 50.8278, 12.9214, kDE, 296, 243000},
    {"Halle (Saale)", "DE", kST, 51.4825, 11.9697, kDE, 87, 238000},
    {"Magdeburg", "DE", kST, 52.1205, 11.6276, kDE, 43, 236000},
    {"Freiburg im Breisgau", "DE", kBW, 47.9990, 7.8421, kDE, 278, 231000},
    {"Krefeld", "DE", kNRW, 51.3388, 6.5853, kDE, 39, 227000},
    {"Mainz", "DE", kRP, 49.9929, 8.2473, kDE, 89, 218000},
    {"Lübeck", "DE", kSH, 53.8655, 10.6866, kDE, 13, 216000},
    {"Erfurt", "DE", kTH, 50.9848, 11.0299, kDE, 195, 213000},
    {"Oberhausen", "DE", kNRW, 51.4963, 6.8638, kDE, 45, 209000},
    {"Rostock", "DE", kMV, 54.0924, 12.0991, kDE, 13, 209000},
    {"Kassel", "DE", kHE, 51.3127, 9.4797, kDE, 167, 201000},
    {"Hagen", "DE", kNRW, 51.3671, 7.4633, kDE, 106, 188000},
    {"Potsdam", "DE", kBB, 52.3906, 13.0645, kDE, 35, 183000},
    {"Saarbrücken", "DE", "Saarland", 49.2402, 6.9969, kDE, 230, 180000},
    {"Hamm", "DE", kNRW, 51.6739, 7.8150, kDE, 63, 179000},
    {"Ludwigshafen am Rhein", "DE", kRP, 49.4774, 8.4452, kDE, 96, 172000},
    {"Oldenburg", "DE", kNI, 53.1435, 8.2146, kDE, 4, 170000},
    {"Mülheim an der Ruhr", "DE", kNRW, 51.4275, 6.8825, kDE, 40, 170000},
    {"Osnabrück", "DE", kNI, 52.2799, 8.0472, kDE, 63, 165000},
    {"Leverkusen", "DE", kNRW, 51.0459, 7.0192, kDE, 45, 163000},
    {"Heidelberg", "DE", kBW, 49.3988, 8.6724, kDE, 114, 159000},
    {"Darmstadt", "DE", kHE, 49.8728, 8.6512, kDE, 144, 159000},
    {"Solingen", "DE", kNRW, 51.1652, 7.0671, kDE, 220, 159000},
    {"Regensburg", "DE", kBY, 49.0134, 12.1016, kDE, 343, 153000},
    {"Herne", "DE", kNRW, 51.5369, 7.2009, kDE, 65, 156000},
    {"Paderborn", "DE", kNRW, 51.7189, 8.7575, kDE, 119, 151000},
    {"Neuss", "DE", kNRW, 51.2042, 6.6879, kDE, 40, 152000},
    {"Ingolstadt", "DE", kBY, 48.7665, 11.4258, kDE, 374, 137000},
    {"Offenbach am Main", "DE", kHE, 50.0956, 8.7761, kDE, 98, 130000},
    {"Fürth", "DE", kBY, 49.4771, 10.9887, kDE, 297, 129000},
    {"Würzburg", "DE", kBY, 49.7913, 9.9534, kDE, 177, 127000},
    {"Ulm", "DE", kBW, 48.4011, 9.9876, kDE, 478, 126000},
    {"Heilbronn", "DE", kBW, 49.1427, 9.2109, kDE, 157, 126000},
    {"Pforzheim", "DE", kBW, 48.8922, 8.6946, kDE, 273, 125000},
    {"Wolfsburg", "DE", kNI, 52.4227, 10.7865, kDE, 63, 124000},
    {"Göttingen", "DE", kNI, 51.5413, 9.9158, kDE, 150, 118000},
    {"Bottrop", "DE", kNRW, 51.5247, 6.9227, kDE, 55, 117000},
    {"Reutlingen", "DE", kBW, 48.4914, 9.2043, kDE, 382, 116000},
    {"Koblenz", "DE", kRP, 50.3569, 7.5890, kDE, 65, 114000},
    {"Bremerhaven", "DE", "Bremen", 53.5396, 8.5809, kDE, 2, 113000},
    {"Recklinghausen", "DE", kNRW, 51.6141, 7.1979, kDE, 76, 111000},
    {"Bergisch Gladbach", "DE", kNRW, 50.9856, 7.1329, kDE, 86, 111000},
    {"Erlangen", "DE", kBY, 49.5897, 11.0078, kDE, 279, 112000},
    {"Jena", "DE", kTH, 50.9271, 11.5892, kDE, 155, 111000},
    {"Remscheid", "DE", kNRW, 51.1787, 7.1897, kDE, 365, 111000},
    {"Trier", "DE", kRP, 49.7499, 6.6371, kDE, 137, 110000},
    {"Salzgitter", "DE", kNI, 52.1503, 10.3593, kDE, 80, 104000},
    {"Moers", "DE", kNRW, 51.4516, 6.6408, kDE, 29, 103000},
    {"Siegen", "DE", kNRW, 50.8748, 8.0243, kDE, 290, 101000},
    {"Hildesheim", "DE", kNI, 52.1548, 9.9580, kDE, 89, 101000},
    {"Cottbus", "DE", kBB, 51.7563, 14.3329, kDE, 70, 99000},
    {"Kaiserslautern", "DE", kRP, 49.4401, 7.7491, kDE, 250, 100000},
    {"Gütersloh", "DE", kNRW, 51.9032, 8.3858, kDE, 94, 100000},
    {"Schwerin", "DE", kMV, 53.6355, 11.4012, kDE, 38, 96000},
    {"Witten", "DE", kNRW, 51.4437, 7.3528, kDE, 100, 96000},
    {"Gera", "DE", kTH, 50.8857, 12.0807, kDE, 205, 93000},
    {"Iserlohn", "DE", kNRW, 51.3759, 7.6948, kDE, 247, 92000},
    {"Zwickau", "DE", kSN, 50.7189, 12.4964, kDE, 267, 87000},
    {"Düren", "DE", kNRW, 50.8044, 6.4923, kDE, 130, 91000},
    {"Esslingen am Neckar", "DE", kBW, 48.7406, 9.3108, kDE, 240, 94000},
    {"Flensburg", "DE", kSH, 54.7937, 9.4469, kDE, 12, 90000},
    {"Ratingen", "DE", kNRW, 51.2973, 6.8493, kDE, 70, 87000},
    {"Konstanz", "DE", kBW, 47.6603, 9.1758, kDE, 405, 85000},
    {"Passau", "DE", kBY, 48.5665, 13.4312, kDE, 312, 53000},
    {"Bamberg", "DE", kBY, 49.8988, 10.9028, kDE, 262, 77000},
    {"Bayreuth", "DE", kBY, 49.9456, 11.5713, kDE, 340, 74000},
    {"Garmisch-Partenkirchen", "DE", kBY, 47.4917, 11.0955, kDE, 708, 27000},
    {"Berchtesgaden", "DE", kBY, 47.6310, 13.0018, kDE, 572, 7700},
    {"Oberstdorf", "DE", kBY, 47.4099, 10.2797, kDE, 815, 9900},
    {"Westerland", "DE", kSH, 54.9079, 8.3033, kDE, 4, 9000},
    {"Stralsund", "DE", kMV, 54.3091, 13.0818, kDE, 13, 59000},
    {"Greifswald", "DE", kMV, 54.0865, 13.3923, kDE, 5, 59000},
    {"Neubrandenburg", "DE", kMV, 53.5568, 13.2610, kDE, 19, 63000},
    {"Weimar", "DE", kTH, 50.9795, 11.3235, kDE, 208, 65000},
    {"Eisenach", "DE", kTH, 50.9807, 10.3152, kDE, 215, 42000},
    {"Görlitz", "DE", kSN, 51.1528, 14.9874, kDE, 199, 56000},
    {"Plauen", "DE", kSN, 50.4971, 12.1366, kDE, 412, 64000},
    {"Frankfurt (Oder)", "DE", kBB, 52.3471, 14.5506, kDE, 28, 57000},
    {"Dessau-Roßlau", "DE", kST, 51.8311, 12.2422, kDE, 61, 79000},
    {"Lutherstadt Wittenberg", "DE", kST, 51.8666, 12.6484, kDE, 75, 45000},
    {"Landshut", "DE", kBY, 48.5372, 12.1522, kDE, 393, 73000},
    {"Rosenheim", "DE", kBY, 47.8571, 12.1181, kDE, 447, 64000},
    {"Kempten (Allgäu)", "DE", kBY, 47.7267, 10.3139, kDE, 674, 70000},
    {"Friedrichshafen", "DE", kBW, 47.6500, 9.4800, kDE, 400, 61000},
    {"Baden-Baden", "DE", kBW, 48.7606, 8.2398, kDE, 161, 55000},
    {"Tübingen", "DE", kBW, 48.5216, 9.0576, kDE, 341, 91000},
    {"Lüneburg", "DE", kNI, 53.2464, 10.4115, kDE, 17, 76000},
    {"Celle", "DE", kNI, 52.6226, 10.0805, kDE, 40, 70000},
    {"Emden", "DE", kNI, 53.3670, 7.2060, kDE, 1, 50000},
    {"Wilhelmshaven", "DE", kNI, 53.5300, 8.1125, kDE, 2, 76000},
    {"Cuxhaven", "DE", kNI, 53.8611, 8.6944, kDE, 3, 48000},
    {"Husum", "DE", kSH, 54.4858, 9.0524, kDE, 5, 23000},
    {"Fulda", "DE", kHE, 50.5558, 9.6808, kDE, 261, 68000},
    {"Gießen", "DE", kHE, 50.5841, 8.6784, kDE, 159, 90000},
    {"Marburg", "DE", kHE, 50.8021, 8.7667, kDE, 186, 77000},
    {"Worms", "DE", kRP, 49.6341, 8.3507, kDE, 100, 83000},
    {"Speyer", "DE", kRP, 49.3173, 8.4412, kDE, 103, 50000},
    // Austria
    {"Wien", "AT", "Wien", 48.2082, 16.3738, kAT, 190, 1931000},
    {"Graz", "AT", "Steiermark", 47.0707, 15.4395, kAT, 353, 291000},
    {"Linz", "AT", "Oberösterreich", 48.3069, 14.2858, kAT, 266, 207000},
    {"Salzburg", "AT", "Salzburg", 47.8095, 13.0550, kAT, 424, 155000},
    {"Innsbruck", "AT", "Tirol", 47.2692, 11.4041, kAT, 574, 131000},
    {"Klagenfurt am Wörthersee", "AT", "Kärnten", 46.6247, 14.3053, kAT, 446, 101000},
    {"Villach", "AT", "Kärnten", 46.6111, 13.8558, kAT, 501, 63000},
    {"Wels", "AT", "Oberösterreich", 48.1575, 14.0289, kAT, 317, 62000},
    {"Sankt Pölten", "AT", "Niederösterreich", 48.2047, 15.6256, kAT, 267, 55000},
    {"Dornbirn", "AT", "Vorarlberg", 47.4125, 9.7417, kAT, 437, 50000},
    {"Bregenz", "AT", "Vorarlberg", 47.5031, 9.7471, kAT, 427, 29000},
    {"Steyr", "AT", "Oberösterreich", 48.0427, 14.4213, kAT, 310, 38000},
    {"Wiener Neustadt", "AT", "Niederösterreich", 47.8151, 16.2465, kAT, 265, 46000},
    {"Leoben", "AT", "Steiermark", 47.3765, 15.0914, kAT, 541, 25000},
    {"Eisenstadt", "AT", "Burgenland", 47.8456, 16.5233, kAT, 182, 15000},
    {"Kitzbühel", "AT", "Tirol", 47.4464, 12.3922, kAT, 762, 8200},
    {"Bad Ischl", "AT", "Oberösterreich", 47.7111, 13.6197, kAT, 468, 14000},
    {"Zell am See", "AT", "Salzburg", 47.3256, 12.7944, kAT, 757, 10000},
    {"Lienz", "AT", "Tirol", 46.8289, 12.7693, kAT, 673, 12000},
    {"Sölden", "AT", "Tirol", 46.9655, 11.0076, kAT, 1368, 3100},
    // Switzerland
    {"Zürich", "CH", "Zürich", 47.3769, 8.5417, kCH, 408, 421000},
    {"Genève", "CH", "Genève", 46.2044, 6.1432, kCH, 375, 203000},
    {"Basel", "CH", "Basel-Stadt", 47.5596, 7.5886, kCH, 260, 173000},
    {"Lausanne", "CH", "Vaud", 46.5197, 6.6323, kCH, 495, 140000},
    {"Bern", "CH", "Bern", 46.9480, 7.4474, kCH, 540, 134000},
    {"Winterthur", "CH", "Zürich", 47.4988, 8.7237, kCH, 439, 114000},
    {"Luzern", "CH", "Luzern", 47.0502, 8.3093, kCH, 436, 82000},
    {"St. Gallen", "CH", "St. Gallen", 47.4245, 9.3767, kCH, 669, 76000},
    {"Lugano", "CH", "Ticino", 46.0037, 8.9511, kCH, 273, 63000},
    {"Biel/Bienne", "CH", "Bern", 47.1368, 7.2468, kCH, 434, 55000},
    {"Thun", "CH", "Bern", 46.7580, 7.6280, kCH, 560, 44000},
    {"Chur", "CH", "Graubünden", 46.8508, 9.5320, kCH, 593, 37000},
    {"Sion", "CH", "Valais", 46.2331, 7.3606, kCH, 491, 35000},
    {"Davos", "CH", "Graubünden", 46.8027, 9.8360, kCH, 1560, 11000},
    {"St. Moritz", "CH", "Graubünden", 46.4908, 9.8355, kCH, 1822, 5000},
    {"Zermatt", "CH", "Valais", 46.0207, 7.7491, kCH, 1608, 5800},
    {"Interlaken", "CH", "Bern", 46.6863, 7.8632, kCH, 568, 5700},
    {"Locarno", "CH", "Ticino", 46.1670, 8.7943, kCH, 205, 16000},
    {"Schaffhausen", "CH", "Schaffhausen", 47.6970, 8.6348, kCH, 403, 37000},
    {"Neuchâtel", "CH", "Neuchâtel", 46.9900, 6.9293, kCH, 430, 44000},
    // France
    {"Paris", "FR", "Île-de-France", 48.8566, 2.3522, kFR, 35, 2161000},
    {"Marseille", "FR", "Provence-Alpes-Côte d'Azur", 43.2965, 5.3698, kFR, 12, 870000},
    {"Lyon", "FR", "Auvergne-Rhône-Alpes", 45.7640, 4.8357, kFR, 173, 516000},
    {"Toulouse", "FR", "Occitanie", 43.6047, 1.4442, kFR, 146, 479000},
    {"Nice", "FR", "Provence-Alpes-Côte d'Azur", 43.7102, 7.2620, kFR, 10, 342000},
    {"Nantes", "FR", "Pays de la Loire", 47.2184, -1.5536, kFR, 20, 309000},
    {"Strasbourg", "FR", "Grand Est", 48.5734, 7.7521, kFR, 142, 284000},
    {"Montpellier", "FR", "Occitanie", 43.6108, 3.8767, kFR, 27, 285000},
    {"Bordeaux", "FR", "Nouvelle-Aquitaine", 44.8378, -0.5792, kFR, 6, 257000},
    {"Lille", "FR", "Hauts-de-France", 50.6292, 3.0573, kFR, 20, 233000},
    {"Rennes", "FR", "Bretagne", 48.1173, -1.6778, kFR, 30, 217000},
    {"Reims", "FR", "Grand Est", 49.2583, 4.0317, kFR, 83, 182000},
    {"Le Havre", "FR", "Normandie", 49.4944, 0.1079, kFR, 5, 170000},
    {"Grenoble", "FR", "Auvergne-Rhône-Alpes", 45.1885, 5.7245, kFR, 212, 158000},
    {"Dijon", "FR", "Bourgogne-Franche-Comté", 47.3220, 5.0415, kFR, 245, 156000},
    {"Brest", "FR", "Bretagne", 48.3904, -4.4861, kFR, 50, 139000},
    {"Clermont-Ferrand", "FR", "Auvergne-Rhône-Alpes", 45.7772, 3.0870, kFR, 358, 147000},
    {"Metz", "FR", "Grand Est", 49.1193, 6.1757, kFR, 175, 117000},
    {"Mulhouse", "FR", "Grand Est", 47.7508, 7.3359, kFR, 240, 108000},
    {"Rouen", "FR", "Normandie", 49.4432, 1.0999, kFR, 10, 111000},
    {"Perpignan", "FR", "Occitanie", 42.6887, 2.8948, kFR, 30, 121000},
    {"Ajaccio", "FR", "Corse", 41.9192, 8.7386, kFR, 20, 70000},
    {"Chamonix-Mont-Blanc", "FR", "Auvergne-Rhône-Alpes", 45.9237, 6.8694, kFR, 1035, 8600},
    // Italy
    {"Roma", "IT", "Lazio", 41.9028, 12.4964, kIT, 21, 2873000},
    {"Milano", "IT", "Lombardia", 45.4642, 9.1900, kIT, 120, 1352000},
    {"Napoli", "IT", "Campania", 40.8518, 14.2681, kIT, 17, 959000},
    {"Torino", "IT", "Piemonte", 45.0703, 7.6869, kIT, 239, 870000},
    {"Palermo", "IT", "Sicilia", 38.1157, 13.3615, kIT, 14, 668000},
    {"Genova", "IT", "Liguria", 44.4056, 8.9463, kIT, 20, 580000},
    {"Bologna", "IT", "Emilia-Romagna", 44.4949, 11.3426, kIT, 54, 390000},
    {"Firenze", "IT", "Toscana", 43.7696, 11.2558, kIT, 50, 382000},
    {"Bari", "IT", "Puglia", 41.1171, 16.8719, kIT, 5, 320000},
    {"Catania", "IT", "Sicilia", 37.5079, 15.0830, kIT, 7, 311000},
    {"Venezia", "IT", "Veneto", 45.4408, 12.3155, kIT, 1, 261000},
    {"Verona", "IT", "Veneto", 45.4384, 10.9916, kIT, 59, 258000},
    {"Trieste", "IT", "Friuli-Venezia Giulia", 45.6495, 13.7768, kIT, 2, 204000},
    {"Bolzano", "IT", "Trentino-Alto Adige", 46.4983, 11.3548, kIT, 262, 107000},
    {"Trento", "IT", "Trentino-Alto Adige", 46.0748, 11.1217, kIT, 194, 118000},
    {"Merano", "IT", "Trentino-Alto Adige", 46.6713, 11.1525, kIT, 325, 41000},
    {"Cagliari", "IT", "Sardegna", 39.2238, 9.1217, kIT, 4, 154000},
    {"Pisa", "IT", "Toscana", 43.7228, 10.4017, kIT, 4, 90000},
    {"Como", "IT", "Lombardia", 45.8081, 9.0852, kIT, 201, 84000},
    {"Cortina d'Ampezzo", "IT", "Veneto", 46.5405, 12.1357, kIT, 1224, 5800},
    {"Riva del Garda", "IT", "Trentino-Alto Adige", 45.8858, 10.8411, kIT, 73, 17000},
    // Spain and Portugal
    {"Madrid", "ES", "Comunidad de Madrid", 40.4168, -3.7038, kES, 657, 3223000},
    {"Barcelona", "ES", "Cataluña", 41.3851, 2.1734, kES, 12, 1620000},
    {"Valencia", "ES", "Comunidad Valenciana", 39.4699, -0.3763, kES, 15, 791000},
    {"Sevilla", "ES", "Andalucía", 37.3891, -5.9845, kES, 7, 688000},
    {"Zaragoza", "ES", "Aragón", 41.6488, -0.8891, kES, 208, 666000},
    {"Málaga", "ES", "Andalucía", 36.7213, -4.4214, kES, 11, 571000},
    {"Palma", "ES", "Illes Balears", 39.5696, 2.6502, kES, 13, 416000},
    {"Bilbao", "ES", "País Vasco", 43.2630, -2.9350, kES, 19, 345000},
    {"Alicante", "ES", "Comunidad Valenciana", 38.3452, -0.4810, kES, 5, 334000},
    {"Granada", "ES", "Andalucía", 37.1773, -3.5986, kES, 738, 232000},
    {"San Sebastián", "ES", "País Vasco", 43.3183, -1.9812, kES, 6, 187000},
    {"Santiago de Compostela", "ES", "Galicia", 42.8782, -8.5448, kES, 260, 97000},
    {"Ibiza", "ES", "Illes Balears", 38.9067, 1.4206, kES, 10, 50000},
    {"Las Palmas de Gran Canaria", "ES", "Canarias", 28.1235, -15.4363, "Atlantic/Canary", 8, 379000},
    {"Santa Cruz de Tenerife", "ES", "Canarias", 28.4636, -16.2518, "Atlantic/Canary", 4, 207000},
    {"Lisboa", "PT", "Lisboa", 38.7223, -9.1393, "Europe/Lisbon", 50, 545000},
    {"Porto", "PT", "Porto", 41.1579, -8.6291, "Europe/Lisbon", 100, 232000},
    {"Coimbra", "PT", "Coimbra", 40.2033, -8.4103, "Europe/Lisbon", 75, 106000},
    {"Faro", "PT", "Faro", 37.0194, -7.9322, "Europe/Lisbon", 10, 64000},
    {"Funchal", "PT", "Madeira", 32.6669, -16.9241, "Atlantic/Madeira", 50, 105000},
    {"Ponta Delgada", "PT", "Açores", 37.7412, -25.6756, "Atlantic/Azores", 20, 68000},
    // British Isles
    {"London", "GB", "England", 51.5074, -0.1278, kGB, 11, 8982000},
    {"Birmingham", "GB", "England", 52.4862, -1.8904, kGB, 140, 1142000},
    {"Manchester", "GB", "England", 53.4808, -2.2426, kGB, 38, 553000},
    {"Leeds", "GB", "England", 53.8008, -1.5491, kGB, 63, 793000},
    {"Glasgow", "GB", "Scotland", 55.8642, -4.2518, kGB, 40, 635000},
    {"Liverpool", "GB", "England", 53.4084, -2.9916, kGB, 70, 496000},
    {"Edinburgh", "GB", "Scotland", 55.9533, -3.1883, kGB, 47, 525000},
    {"Bristol", "GB", "England", 51.4545, -2.5879, kGB, 11, 467000},
    {"Cardiff", "GB", "Wales", 51.4816, -3.1791, kGB, 9, 362000},
    {"Belfast", "GB", "Northern Ireland", 54.5973, -5.9301, kGB, 3, 343000},
    {"Newcastle upon Tyne", "GB", "England", 54.9783, -1.6178, kGB, 30, 300000},
    {"Plymouth", "GB", "England", 50.3755, -4.1427, kGB, 10, 264000},
    {"Aberdeen", "GB", "Scotland", 57.1497, -2.0943, kGB, 25, 198000},
    {"Oxford", "GB", "England", 51.7520, -1.2577, kGB, 72, 152000},
    {"Cambridge", "GB", "England", 52.2053, 0.1218, kGB, 6, 145000},
    {"Inverness", "GB", "Scotland", 57.4778, -4.2247, kGB, 10, 47000},
    {"Dublin", "IE", "Leinster", 53.3498, -6.2603, "Europe/Dublin", 8, 554000},
    {"Cork", "IE", "Munster", 51.8985, -8.4756, "Europe/Dublin", 15, 210000},
    {"Limerick", "IE", "Munster", 52.6638, -8.6267, "Europe/Dublin", 10, 94000},
    {"Galway", "IE", "Connacht", 53.2707, -9.0568, "Europe/Dublin", 10, 80000},
    // Benelux
    {"Amsterdam", "NL", "Noord-Holland", 52.3676, 4.9041, "Europe/Amsterdam", -2, 873000},
    {"Rotterdam", "NL", "Zuid-Holland", 51.9244, 4.4777, "Europe/Amsterdam", 0, 651000},
    {"Den Haag", "NL", "Zuid-Holland", 52.0705, 4.3007, "Europe/Amsterdam", 1, 545000},
    {"Utrecht", "NL", "Utrecht", 52.0907, 5.1214, "Europe/Amsterdam", 5, 357000},
    {"Eindhoven", "NL", "Noord-Brabant", 51.4416, 5.4697, "Europe/Amsterdam", 17, 235000},
    {"Groningen", "NL", "Groningen", 53.2194, 6.5665, "Europe/Amsterdam", 7, 233000},
    {"Maastricht", "NL", "Limburg", 50.8514, 5.6910, "Europe/Amsterdam", 50, 121000},
    {"Bruxelles", "BE", "Bruxelles-Capitale", 50.8503, 4.3517, "Europe/Brussels", 13, 185000},
    {"Antwerpen", "BE", "Vlaanderen", 51.2194, 4.4025, "Europe/Brussels", 10, 530000},
    {"Gent", "BE", "Vlaanderen", 51.0543, 3.7174, "Europe/Brussels", 10, 263000},
    {"Liège", "BE", "Wallonie", 50.6326, 5.5797, "Europe/Brussels", 65, 197000},
    {"Brugge", "BE", "Vlaanderen", 51.2093, 3.2247, "Europe/Brussels", 8, 118000},
    {"Luxembourg", "LU", "Luxembourg", 49.6116, 6.1319, "Europe/Luxembourg", 300, 128000},
    // Nordic countries
    {"København", "DK", "Hovedstaden", 55.6761, 12.5683, "Europe/Copenhagen", 14, 644000},
    {"Aarhus", "DK", "Midtjylland", 56.1629, 10.2039, "Europe/Copenhagen", 50, 285000},
    {"Odense", "DK", "Syddanmark", 55.4038, 10.4024, "Europe/Copenhagen", 13, 180000},
    {"Aalborg", "DK", "Nordjylland", 57.0488, 9.9217, "Europe/Copenhagen", 5, 119000},
    {"Stockholm", "SE", "Stockholm", 59.3293, 18.0686, "Europe/Stockholm", 28, 975000},
    {"Göteborg", "SE", "Västra Götaland", 57.7089, 11.9746, "Europe/Stockholm", 12, 583000},
    {"Malmö", "SE", "Skåne", 55.6050, 13.0038, "Europe/Stockholm", 12, 347000},
    {"Uppsala", "SE", "Uppsala", 59.8586, 17.6389, "Europe/Stockholm", 20, 177000},
    {"Kiruna", "SE", "Norrbotten", 67.8558, 20.2253, "Europe/Stockholm", 530, 17000},
    {"Oslo", "NO", "Oslo", 59.9139, 10.7522, "Europe/Oslo", 23, 697000},
    {"Bergen", "NO", "Vestland", 60.3913, 5.3221, "Europe/Oslo", 12, 285000},
    {"Trondheim", "NO", "Trøndelag", 63.4305, 10.3951, "Europe/Oslo", 10, 205000},
    {"Stavanger", "NO", "Rogaland", 58.9700, 5.7331, "Europe/Oslo", 10, 144000},
    {"Tromsø", "NO", "Troms", 69.6492, 18.9553, "Europe/Oslo", 10, 77000},
    {"Longyearbyen", "NO", "Svalbard", 78.2232, 15.6267, "Arctic/Longyearbyen", 10, 2400},
    {"Helsinki", "FI", "Uusimaa", 60.1699, 24.9384, "Europe/Helsinki", 17, 656000},
    {"Tampere", "FI", "Pirkanmaa", 61.4978, 23.7610, "Europe/Helsinki", 110, 244000},
    {"Turku", "FI", "Varsinais-Suomi", 60.4518, 22.2666, "Europe/Helsinki", 10, 195000},
    {"Oulu", "FI", "Pohjois-Pohjanmaa", 65.0121, 25.4651, "Europe/Helsinki", 15, 208000},
    {"Rovaniemi", "FI", "Lappi", 66.5039, 25.7294, "Europe/Helsinki", 75, 63000},
    {"Reykjavík", "IS", "Höfuðborgarsvæðið", 64.1466, -21.9426, "Atlantic/Reykjavik", 15, 131000},
    {"Akureyri", "IS", "Norðurland eystra", 65.6835, -18.0878, "Atlantic/Reykjavik", 10, 19000},
    {"Nuuk", "GL", "Sermersooq", 64.1814, -51.6941, "America/Nuuk", 20, 18800},
    // Central and eastern Europe
    {"Warszawa", "PL", "Mazowieckie", 52.2297, 21.0122, "Europe/Warsaw", 100, 1790000},
    {"Kraków", "PL", "Małopolskie", 50.0647, 19.9450, "Europe/Warsaw", 219, 780000},
    {"Łódź", "PL", "Łódzkie", 51.7592, 19.4560, "Europe/Warsaw", 200, 672000},
    {"Wrocław", "PL", "Dolnośląskie", 51.1079, 17.0385, "Europe/Warsaw", 120, 641000},
    {"Poznań", "PL", "Wielkopolskie", 52.4064, 16.9252, "Europe/Warsaw", 60, 532000},
    {"Gdańsk", "PL", "Pomorskie", 54.3520, 18.6466, "Europe/Warsaw", 10, 471000},
    {"Szczecin", "PL", "Zachodniopomorskie", 53.4285, 14.5528, "Europe/Warsaw", 25, 400000},
    {"Zakopane", "PL", "Małopolskie", 49.2992, 19.9496, "Europe/Warsaw", 850, 27000},
    {"Praha", "CZ", "Praha", 50.0755, 14.4378, "Europe/Prague", 235, 1309000},
    {"Brno", "CZ", "Jihomoravský kraj", 49.1951, 16.6068, "Europe/Prague", 237, 381000},
    {"Ostrava", "CZ", "Moravskoslezský kraj", 49.8209, 18.2625, "Europe/Prague", 210, 285000},
    {"Plzeň", "CZ", "Plzeňský kraj", 49.7384, 13.3736, "Europe/Prague", 310, 171000},
    {"Karlovy Vary", "CZ", "Karlovarský kraj", 50.2319, 12.8720, "Europe/Prague", 447, 48000},
    {"Bratislava", "SK", "Bratislavský kraj", 48.1486, 17.1077, "Europe/Bratislava", 140, 475000},
    {"Košice", "SK", "Košický kraj", 48.7164, 21.2611, "Europe/Bratislava", 208, 229000},
    {"Budapest", "HU", "Budapest", 47.4979, 19.0402, "Europe/Budapest", 102, 1752000},
    {"Debrecen", "HU", "Hajdú-Bihar", 47.5316, 21.6273, "Europe/Budapest", 121, 201000},
    {"Szeged", "HU", "Csongrád-Csanád", 46.2530, 20.1414, "Europe/Budapest", 75, 161000},
    {"Ljubljana", "SI", "Osrednjeslovenska", 46.0569, 14.5058, "Europe/Ljubljana", 295, 295000},
    {"Maribor", "SI", "Podravska", 46.5547, 15.6459, "Europe/Ljubljana", 275, 96000},
    {"Zagreb", "HR", "Grad Zagreb", 45.8150, 15.9819, "Europe/Zagreb", 158, 767000},
    {"Split", "HR", "Splitsko-dalmatinska", 43.5081, 16.4402, "Europe/Zagreb", 0, 161000},
    {"Rijeka", "HR", "Primorsko-goranska", 45.3271, 14.4422, "Europe/Zagreb", 5, 108000},
    {"Dubrovnik", "HR", "Dubrovačko-neretvanska", 42.6507, 18.0944, "Europe/Zagreb", 3, 41000},
    {"Sarajevo", "BA", "Kanton Sarajevo", 43.8563, 18.4131, "Europe/Sarajevo", 518, 275000},
    {"Beograd", "RS", "Beograd", 44.7866, 20.4489, "Europe/Belgrade", 117, 1166000},
    {"Novi Sad", "RS", "Vojvodina", 45.2671, 19.8335, "Europe/Belgrade", 80, 250000},
    {"Podgorica", "ME", "Podgorica", 42.4304, 19.2594, "Europe/Podgorica", 44, 190000},
    {"Skopje", "MK", "Skopje", 41.9973, 21.4280, "Europe/Skopje", 240, 526000},
    {"Tirana", "AL", "Tirana", 41.3275, 19.8187, "Europe/Tirane", 110, 418000},
    {"București", "RO", "București", 44.4268, 26.1025, "Europe/Bucharest", 70, 1716000},
    {"Cluj-Napoca", "RO", "Cluj", 46.7712, 23.6236, "Europe/Bucharest", 360, 286000},
    {"Timișoara", "RO", "Timiș", 45.7489, 21.2087, "Europe/Bucharest", 90, 250000},
    {"Constanța", "RO", "Constanța", 44.1598, 28.6348, "Europe/Bucharest", 25, 263000},
    {"Sofia", "BG", "Sofia-grad", 42.6977, 23.3219, "Europe/Sofia", 550, 1236000},
    {"Plovdiv", "BG", "Plovdiv", 42.1354, 24.7453, "Europe/Sofia", 160, 346000},
    {"Varna", "BG", "Varna", 43.2141, 27.9147, "Europe/Sofia", 80, 336000},
    {"Chișinău", "MD", "Chișinău", 47.0105, 28.8638, "Europe/Chisinau", 85, 532000},
    {"Minsk", "BY", "Minsk", 53.9006, 27.5590, "Europe/Minsk", 220, 2009000},
    {"Kyiv", "UA", "Kyiv", 50.4501, 30.5234, "Europe/Kiev", 179, 2962000},
    {"Lviv", "UA", "Lvivska", 49.8397, 24.0297, "Europe/Kiev", 296, 721000},
    {"Odesa", "UA", "Odeska", 46.4825, 30.7233, "Europe/Kiev", 40, 1015000},
    {"Tallinn", "EE", "Harjumaa", 59.4370, 24.7536, "Europe/Tallinn", 10, 437000},
    {"Rīga", "LV", "Rīga", 56.9496, 24.1052, "Europe/Riga", 6, 605000},
    {"Vilnius", "LT", "Vilniaus apskritis", 54.6872, 25.2797, "Europe/Vilnius", 112, 588000},
    // Mediterranean and the small states
    {"Athína", "GR", "Attiki", 37.9838, 23.7275, "Europe/Athens", 70, 664000},
    {"Thessaloníki", "GR", "Kentriki Makedonia", 40.6401, 22.9444, "Europe/Athens", 20, 325000},
    {"Irákleio", "GR", "Kriti", 35.3387, 25.1442, "Europe/Athens", 33, 177000},
    {"Pátra", "GR", "Dytiki Ellada", 38.2466, 21.7346, "Europe/Athens", 10, 168000},
    {"Ródos", "GR", "Notio Aigaio", 36.4341, 28.2176, "Europe/Athens", 20, 50000},
    {"İstanbul", "TR", "İstanbul", 41.0082, 28.9784, "Europe/Istanbul", 40, 15460000},
    {"Ankara", "TR", "Ankara", 39.9334, 32.8597, "Europe/Istanbul", 938, 5663000},
    {"İzmir", "TR", "İzmir", 38.4237, 27.1428, "Europe/Istanbul", 2, 2938000},
    {"Antalya", "TR", "Antalya", 36.8969, 30.7133, "Europe/Istanbul", 30, 1344000},
    {"Monaco", "MC", "Monaco", 43.7384, 7.4246, "Europe/Monaco", 50, 39000},
    {"Andorra la Vella", "AD", "Andorra la Vella", 42.5063, 1.5218, "Europe/Andorra", 1023, 22000},
    {"Vaduz", "LI", "Vaduz", 47.1410, 9.5209, "Europe/Vaduz", 455, 5700},
    {"Valletta", "MT", "Valletta", 35.8989, 14.5146, "Europe/Malta", 56, 5800},
    {"Nicosia", "CY", "Nicosia", 35.1856, 33.3823, "Asia/Nicosia", 220, 200000},
    // Russia and central Asia
    {"Moskva", "RU", "Moskva", 55.7558, 37.6173, "Europe/Moscow", 156, 12506000},
    {"Sankt-Peterburg", "RU", "Sankt-Peterburg", 59.9343, 30.3351, "Europe/Moscow", 3, 5384000},
    {"Kaliningrad", "RU", "Kaliningradskaya oblast", 54.7104, 20.4522, "Europe/Kaliningrad", 5, 489000},
    {"Murmansk", "RU", "Murmanskaya oblast", 68.9585, 33.0827, "Europe/Moscow", 50, 287000},
    {"Yekaterinburg", "RU", "Sverdlovskaya oblast", 56.8389, 60.6057, "Asia/Yekaterinburg", 237, 1493000},
    {"Novosibirsk", "RU", "Novosibirskaya oblast", 55.0084, 82.9357, "Asia/Novosibirsk", 150, 1625000},
    {"Vladivostok", "RU", "Primorsky kray", 43.1198, 131.8869, "Asia/Vladivostok", 8, 606000},
    {"Petropavlovsk-Kamchatsky", "RU", "Kamchatsky kray", 53.0241, 158.6433, "Asia/Kamchatka", 100, 180000},
    {"Anadyr", "RU", "Chukotka", 64.7337, 177.4968, "Asia/Anadyr", 62, 15000},
    {"Almaty", "KZ", "Almaty", 43.2389, 76.8897, "Asia/Almaty", 800, 1977000},
    {"Tashkent", "UZ", "Tashkent", 41.2995, 69.2401, "Asia/Tashkent", 455, 2571000},
    {"Baku", "AZ", "Baku", 40.4093, 49.8671, "Asia/Baku", -28, 2300000},
    {"Tbilisi", "GE", "Tbilisi", 41.7151, 44.8271, "Asia/Tbilisi", 490, 1118000},
    {"Yerevan", "AM", "Yerevan", 40.1792, 44.4991, "Asia/Yerevan", 990, 1093000},
    {"Ulaanbaatar", "MN", "Ulaanbaatar", 47.8864, 106.9057, "Asia/Ulaanbaatar", 1350, 1466000},
    // Middle East and south Asia
    {"Jerusalem", "IL", "Jerusalem", 31.7683, 35.2137, "Asia/Jerusalem", 754, 936000},
    {"Tel Aviv", "IL", "Tel Aviv", 32.0853, 34.7818, "Asia/Jerusalem", 5, 460000},
    {"Beirut", "LB", "Beirut", 33.8938, 35.5018, "Asia/Beirut", 40, 361000},
    {"Amman", "JO", "Amman", 31.9539, 35.9106, "Asia/Amman", 780, 4007000},
    {"Riyadh", "SA", "Riyadh", 24.7136, 46.6753, "Asia/Riyadh", 612, 7676000},
    {"Doha", "QA", "Doha", 25.2854, 51.5310, "Asia/Qatar", 10, 2382000},
    {"Dubai", "AE", "Dubai", 25.2048, 55.2708, "Asia/Dubai", 5, 3331000},
    {"Abu Dhabi", "AE", "Abu Dhabi", 24.4539, 54.3773, "Asia/Dubai", 27, 1483000},
    {"Tehran", "IR", "Tehran", 35.6892, 51.3890, "Asia/Tehran", 1190, 8694000},
    {"Karachi", "PK", "Sindh", 24.8607, 67.0011, "Asia/Karachi", 8, 14910000},
    {"Delhi", "IN", "Delhi", 28.7041, 77.1025, "Asia/Kolkata", 216, 16788000},
    {"Mumbai", "IN", "Maharashtra", 19.0760, 72.8777, "Asia/Kolkata", 14, 12442000},
    {"Bengaluru", "IN", "Karnataka", 12.9716, 77.5946, "Asia/Kolkata", 920, 8443000},
    {"Kolkata", "IN", "West Bengal", 22.5726, 88.3639, "Asia/Kolkata", 9, 4497000},
    {"Kathmandu", "NP", "Bagmati", 27.7172, 85.3240, "Asia/Kathmandu", 1400, 1442000},
    {"Dhaka", "BD", "Dhaka", 23.8103, 90.4125, "Asia/Dhaka", 4, 8906000},
    {"Colombo", "LK", "Western", 6.9271, 79.8612, "Asia/Colombo", 1, 753000},
    {"Malé", "MV", "Malé", 4.1755, 73.5093, "Indian/Maldives", 1, 252000},
    // East and south-east Asia
    {"Tokyo", "JP", "Tokyo", 35.6895, 139.6917, "Asia/Tokyo", 40, 13960000},
    {"Osaka", "JP", "Osaka", 34.6937, 135.5023, "Asia/Tokyo", 12, 2691000},
    {"Sapporo", "JP", "Hokkaido", 43.0618, 141.3545, "Asia/Tokyo", 29, 1973000},
    {"Beijing", "CN", "Beijing", 39.9042, 116.4074, "Asia/Shanghai", 44, 21540000},
    {"Shanghai", "CN", "Shanghai", 31.2304, 121.4737, "Asia/Shanghai", 4, 24280000},
    {"Hong Kong", "HK", "Hong Kong", 22.3193, 114.1694, "Asia/Hong_Kong", 10, 7482000},
    {"Seoul", "KR", "Seoul", 37.5665, 126.9780, "Asia/Seoul", 38, 9776000},
    {"Taipei", "TW", "Taipei", 25.0330, 121.5654, "Asia/Taipei", 9, 2646000},
    {"Manila", "PH", "Metro Manila", 14.5995, 120.9842, "Asia/Manila", 5, 1780000},
    {"Hà Nội", "VN", "Hà Nội", 21.0278, 105.8342, "Asia/Ho_Chi_Minh", 15, 8054000},
    {"Bangkok", "TH", "Bangkok", 13.7563, 100.5018, "Asia/Bangkok", 2, 10539000},
    {"Kuala Lumpur", "MY", "Kuala Lumpur", 3.1390, 101.6869, "Asia/Kuala_Lumpur", 60, 1808000},
    {"Singapore", "SG", "Singapore", 1.3521, 103.8198, "Asia/Singapore", 15, 5686000},
    {"Jakarta", "ID", "DKI Jakarta", -6.2088, 106.8456, "Asia/Jakarta", 8, 10560000},
    {"Denpasar", "ID", "Bali", -8.6500, 115.2167, "Asia/Makassar", 4, 726000},
    // Africa
    {"Cairo", "EG", "Cairo", 30.0444, 31.2357, "Africa/Cairo", 23, 9540000},
    {"Casablanca", "MA", "Casablanca-Settat", 33.5731, -7.5898, "Africa/Casablanca", 27, 3359000},
    {"Marrakech", "MA", "Marrakech-Safi", 31.6295, -7.9811, "Africa/Casablanca", 466, 929000},
    {"Tunis", "TN", "Tunis", 36.8065, 10.1815, "Africa/Tunis", 4, 638000},
    {"Alger", "DZ", "Alger", 36.7538, 3.0588, "Africa/Algiers", 12, 2364000},
    {"Dakar", "SN", "Dakar", 14.7167, -17.4677, "Africa/Dakar", 22, 1146000},
    {"Accra", "GH", "Greater Accra", 5.6037, -0.1870, "Africa/Accra", 61, 2291000},
    {"Lagos", "NG", "Lagos", 6.5244, 3.3792, "Africa/Lagos", 41, 15388000},
    {"Kinshasa", "CD", "Kinshasa", -4.4419, 15.2663, "Africa/Kinshasa", 240, 14970000},
    {"Addis Ababa", "ET", "Addis Ababa", 9.0300, 38.7400, "Africa/Addis_Ababa", 2355, 3041000},
    {"Nairobi", "KE", "Nairobi", -1.2921, 36.8219, "Africa/Nairobi", 1795, 4397000},
    {"Dar es Salaam", "TZ", "Dar es Salaam", -6.7924, 39.2083, "Africa/Dar_es_Salaam", 14, 4365000},
    {"Antananarivo", "MG", "Analamanga", -18.8792, 47.5079, "Indian/Antananarivo", 1280, 1275000},
    {"Windhoek", "NA", "Khomas", -22.5609, 17.0658, "Africa/Windhoek", 1655, 431000},
    {"Johannesburg", "ZA", "Gauteng", -26.2041, 28.0473, "Africa/Johannesburg", 1753, 5635000},
    {"Cape Town", "ZA", "Western Cape", -33.9249, 18.4241, "Africa/Johannesburg", 25, 4618000},
    // North America
    {"New York", "US", "New York", 40.7128, -74.0060, kNY, 10, 8336000},
    {"Newark", "US", "New Jersey", 40.7357, -74.1724, kNY, 9, 282000},
    {"Los Angeles", "US", "California", 34.0522, -118.2437, kLA, 89, 3979000},
    {"Chicago", "US", "Illinois", 41.8781, -87.6298, kCHI, 181, 2693000},
    {"Houston", "US", "Texas", 29.7604, -95.3698, kCHI, 15, 2320000},
    {"Phoenix", "US", "Arizona", 33.4484, -112.0740, "America/Phoenix", 331, 1680000},
    {"Philadelphia", "US", "Pennsylvania", 39.9526, -75.1652, kNY, 12, 1584000},
    {"Dallas", "US", "Texas", 32.7767, -96.7970, kCHI, 131, 1343000},
    {"San Francisco", "US", "California", 37.7749, -122.4194, kLA, 16, 874000},
    {"Seattle", "US", "Washington", 47.6062, -122.3321, kLA, 53, 753000},
    {"Denver", "US", "Colorado", 39.7392, -104.9903, "America/Denver", 1609, 727000},
    {"Washington", "US", "District of Columbia", 38.9072, -77.0369, kNY, 22, 705000},
    {"Boston", "US", "Massachusetts", 42.3601, -71.0589, kNY, 43, 692000},
    {"Detroit", "US", "Michigan", 42.3314, -83.0458, "America/Detroit", 183, 670000},
    {"Las Vegas", "US", "Nevada", 36.1699, -115.1398, kLA, 610, 651000},
    {"Atlanta", "US", "Georgia", 33.7490, -84.3880, kNY, 320, 498000},
    {"Miami", "US", "Florida", 25.7617, -80.1918, kNY, 2, 467000},
    {"Minneapolis", "US", "Minnesota", 44.9778, -93.2650, kCHI, 264, 429000},
    {"New Orleans", "US", "Louisiana", 29.9511, -90.0715, kCHI, 1, 390000},
    {"Salt Lake City", "US", "Utah", 40.7608, -111.8910, "America/Denver", 1288, 200000},
    {"Anchorage", "US", "Alaska", 61.2181, -149.9003, "America/Anchorage", 31, 291000},
    {"Adak", "US", "Alaska", 51.8800, -176.6581, "America/Adak", 5, 170},
    {"Honolulu", "US", "Hawaii", 21.3069, -157.8583, "Pacific/Honolulu", 6, 350000},
    {"Toronto", "CA", "Ontario", 43.6532, -79.3832, "America/Toronto", 76, 2731000},
    {"Montréal", "CA", "Québec", 45.5017, -73.5673, "America/Toronto", 36, 1780000},
    {"Calgary", "CA", "Alberta", 51.0447, -114.0719, "America/Edmonton", 1045, 1239000},
    {"Ottawa", "CA", "Ontario", 45.4215, -75.6972, "America/Toronto", 70, 934000},
    {"Winnipeg", "CA", "Manitoba", 49.8951, -97.1384, "America/Winnipeg", 239, 705000},
    {"Vancouver", "CA", "British Columbia", 49.2827, -123.1207, "America/Vancouver", 70, 631000},
    {"Québec", "CA", "Québec", 46.8139, -71.2080, "America/Toronto", 98, 531000},
    {"Halifax", "CA", "Nova Scotia", 44.6488, -63.5752, "America/Halifax", 36, 403000},
    {"St. John's", "CA", "Newfoundland and Labrador", 47.5615, -52.7126, "America/St_Johns", 80, 108000},
    {"Iqaluit", "CA", "Nunavut", 63.7467, -68.5170, "America/Iqaluit", 30, 7700},
    {"Alert", "CA", "Nunavut", 82.5018, -62.3481, "America/Iqaluit", 30, 60},
    {"Ciudad de México", "MX", "Ciudad de México", 19.4326, -99.1332, "America/Mexico_City", 2240, 9209000},
    {"Guadalajara", "MX", "Jalisco", 20.6597, -103.3496, "America/Mexico_City", 1566, 1385000},
    {"Monterrey", "MX", "Nuevo León", 25.6866, -100.3161, "America/Monterrey", 540, 1142000},
    {"Cancún", "MX", "Quintana Roo", 21.1619, -86.8515, "America/Cancun", 10, 888000},
    {"La Habana", "CU", "La Habana", 23.1136, -82.3666, "America/Havana", 59, 2130000},
    // South America
    {"São Paulo", "BR", "São Paulo", -23.5505, -46.6333, "America/Sao_Paulo", 760, 12325000},
    {"Rio de Janeiro", "BR", "Rio de Janeiro", -22.9068, -43.1729, "America/Sao_Paulo", 5, 6748000},
    {"Brasília", "BR", "Distrito Federal", -15.7939, -47.8828, "America/Sao_Paulo", 1172, 3055000},
    {"Salvador", "BR", "Bahia", -12.9777, -38.5016, "America/Bahia", 8, 2887000},
    {"Manaus", "BR", "Amazonas", -3.1190, -60.0217, "America/Manaus", 92, 2219000},
    {"Recife", "BR", "Pernambuco", -8.0476, -34.8770, "America/Recife", 4, 1653000},
    {"Buenos Aires", "AR", "Buenos Aires", -34.6037, -58.3816, "America/Argentina/Buenos_Aires", 25, 3075000},
    {"Córdoba", "AR", "Córdoba", -31.4201, -64.1888, "America/Argentina/Cordoba", 390, 1391000},
    {"Ushuaia", "AR", "Tierra del Fuego", -54.8019, -68.3030, "America/Argentina/Ushuaia", 20, 82000},
    {"Santiago", "CL", "Región Metropolitana", -33.4489, -70.6693, "America/Santiago", 570, 6160000},
    {"Punta Arenas", "CL", "Magallanes", -53.1638, -70.9171, "America/Punta_Arenas", 34, 131000},
    {"Lima", "PE", "Lima", -12.0464, -77.0428, "America/Lima", 154, 9750000},
    {"Bogotá", "CO", "Bogotá", 4.7110, -74.0721, "America/Bogota", 2640, 7413000},
    {"Quito", "EC", "Pichincha", -0.1807, -78.4678, "America/Guayaquil", 2850, 2011000},
    {"Caracas", "VE", "Distrito Capital", 10.4806, -66.9036, "America/Caracas", 900, 1943000},
    // Oceania and the Pacific
    {"Sydney", "AU", "New South Wales", -33.8688, 151.2093, "Australia/Sydney", 58, 5312000},
    {"Melbourne", "AU", "Victoria", -37.8136, 144.9631, "Australia/Melbourne", 31, 5078000},
    {"Brisbane", "AU", "Queensland", -27.4698, 153.0251, "Australia/Brisbane", 27, 2560000},
    {"Perth", "AU", "Western Australia", -31.9505, 115.8605, "Australia/Perth", 31, 2085000},
    {"Adelaide", "AU", "South Australia", -34.9285, 138.6007, "Australia/Adelaide", 50, 1376000},
    {"Hobart", "AU", "Tasmania", -42.8821, 147.3272, "Australia/Hobart", 51, 247000},
    {"Darwin", "AU", "Northern Territory", -12.4634, 130.8456, "Australia/Darwin", 31, 147000},
    {"Alice Springs", "AU", "Northern Territory", -23.6980, 133.8807, "Australia/Darwin", 545, 25000},
    {"Auckland", "NZ", "Auckland", -36.8485, 174.7633, "Pacific/Auckland", 26, 1657000},
    {"Wellington", "NZ", "Wellington", -41.2865, 174.7762, "Pacific/Auckland", 19, 215000},
    {"Christchurch", "NZ", "Canterbury", -43.5321, 172.6362, "Pacific/Auckland", 6, 381000},
    {"Queenstown", "NZ", "Otago", -45.0312, 168.6626, "Pacific/Auckland", 310, 16000},
    {"Suva", "FJ", "Central", -18.1248, 178.4501, "Pacific/Fiji", 6, 94000},
    {"Nuku'alofa", "TO", "Tongatapu", -21.1394, -175.2049, "Pacific/Tongatapu", 3, 23000},
    {"Apia", "WS", "Tuamasaga", -13.8333, -171.7667, "Pacific/Apia", 2, 37000},
    {"Papeete", "PF", "Îles du Vent", -17.5350, -149.5696, "Pacific/Tahiti", 2, 26000},
    {"Nouméa", "NC", "Province Sud", -22.2758, 166.4580, "Pacific/Noumea", 20, 94000},
    // Antarctica
    {"McMurdo Station", "AQ", "Ross Dependency", -77.8460, 166.6760, "Antarctica/McMurdo", 24, 1000},
    {"Amundsen-Scott South Pole Station", "AQ", "", -90.0, 0.0, "Antarctica/South_Pole", 2835, 150},
});

// Finds the readable name by walking kCountries until the code matches. It runs once for each row
// while the list is built, so a plain scan costs little. The result is a view and owns nothing:
// after a match it points into the static table, otherwise at the caller's own text, and then it
// is valid only as long as that text is.
std::string_view countryName(std::string_view code) {
    for (const Country& country : kCountries) {
        // Length and bytes must both agree. "CD", for instance, passes the entries before it and
        // returns "DR Congo", while "C" alone matches nothing.
        if (country.code == code) return country.name;
    }
    // An unknown code stands in for its own name, so "XX" gives "XX" and the build of the list
    // goes on instead of failing. An empty code comes back empty.
    return code;
}

// FNV-1a over name and country: cheap, and the same on every build.
std::uint32_t hashed(std::string_view name, std::string_view country) {
    // This start value and the multiplier below are the offset basis and prime of 32-bit FNV. They
    // help fix the identifiers, as do the order of the bytes and the separator, so changing any of
    // them renumbers the hashed places. As a check, feeding just the letter "a" into this state
    // gives 0xe40c292c.
    std::uint32_t hash = 2166136261u;
    // Captures the hash by reference, so the three calls below continue one running value as if
    // the pieces were a single text: "Wien" with "AT" hashes exactly like "Wien|AT".
    auto feed = [&hash](std::string_view text) {
        for (const char c : text) {
            // The XOR comes before the multiplication; that order makes it the 1a variant. The
            // cast matters for names outside ASCII. Plain char may be signed, and the byte 0xC3
            // that begins "ü" in UTF-8 would then widen to 0xFFFFFFC3 and flip the upper 24 bits
            // too, so München could get different identifiers on different platforms.
            hash ^= static_cast<unsigned char>(c);
            // Wraps modulo 2^32, which the algorithm counts on. Unsigned arithmetic defines that
            // result; in a signed type the overflow would be undefined.
            hash *= 16777619u;
        }
    };
    feed(name);
    // Marks where the name ends and the country begins. Without it, pairs such as "AB" with "C"
    // and "A" with "BC" would hash alike. The two-letter codes of the table rule that out already,
    // but the separator is part of the hashed text, so dropping it now would change the
    // identifiers.
    feed("|");
    feed(country);
    return hash;
}

// Maps the hash into the range from kFirstHashedUid up to, but not including, kHashedUidEnd. It
// looks only at the row's own name and country, which keeps the number steady while other rows
// come and go. Whether the number is still free is not checked here; uidOf does that.
std::int64_t hashedUid(const Row& row) {
    // The remainder is taken on unsigned 32-bit values, so it lies between 0 and 7999999 and
    // cannot be negative. The highest hash, 4294967295, leaves 6967295 and yields 27967295. As
    // 2^32 is no multiple of 8000000, remainders below 6967296 come from 537 hash values each and
    // the others from 536, a bias too small to make clashes noticeably likelier.
    return kFirstHashedUid + static_cast<std::int64_t>(hashed(row.name, row.country) %
                                                       static_cast<std::uint32_t>(kHashedUidEnd - kFirstHashedUid));
}

// A rare clash of two hashes moves the later place on to the next free identifier.
std::int64_t uidOf(const Row& row, const std::set<std::int64_t>& taken) {
    // Berlin skips both the hash and the check against taken. This works because its number lies
    // below kFirstHashedUid, where no hashed identifier can fall, and because the table has just
    // one row with this name and country; a second would receive the same number. Both tests are
    // needed: a Berlin in another country has to be hashed like the rest.
    if (row.name == "Berlin" && row.country == "DE") return kBerlinUid;
    // The preferred identifier, kept as it is unless an earlier row already holds it.
    std::int64_t uid = hashedUid(row);
    // Since taken holds the identifiers of the rows before this one, the earlier row keeps its
    // number and the later one gives way. Rows appended to the end of kRows therefore leave
    // existing identifiers alone even when they clash. The loop ends because the range has far
    // more numbers than the table has rows. With 500 rows there would be 124750 pairs over 8000000
    // numbers, so a chance of about 1.6 percent that the table contains a clash at all.
    while (taken.contains(uid)) {
        // Steps to the next number and starts again at the bottom when the range is used up: after
        // 28999999 comes 21000000, because 29000000 fails the test. Without the wrap, a clash at
        // the very top would produce an identifier beyond the range.
        uid = uid + 1 < kHashedUidEnd ? uid + 1 : kFirstHashedUid;
    }
    return uid;
}

// Builds the list in a single pass, row for row, so an index into the result is also an index into
// kRows, and Berlin comes first. Gazetteer::places calls it and keeps what it returns. Calling it
// again would repeat the work and give separate objects, whose addresses could not be compared
// with those from Gazetteer::nearest.
std::vector<GazetteerPlace> makePlaces() {
    std::vector<GazetteerPlace> places;
    // Sets aside the final size at once, so the entries are not moved again and again while the
    // vector grows.
    places.reserve(kRows.size());
    // Needed only during this pass, since identifiers are compared only while they are being
    // handed out. A set answers uidOf's question in logarithmic time, where searching the finished
    // places would mean another scan for each row.
    std::set<std::int64_t> taken;
    for (const Row& row : kRows) {
        // A new object for each row, because the previous one was moved into the list at the end
        // of its round and its contents can no longer be relied on.
        GazetteerPlace place;
        place.uid = uidOf(row, taken);
        // Has to happen before the next row asks uidOf; otherwise two rows with equal hashes would
        // both be given the same identifier. Berlin's number goes in as well, although no hashed
        // one can meet it.
        taken.insert(place.uid);
        place.name = row.name;
        place.countryCode = row.country;
        // Resolved here, once, because kCountries sits in the unnamed namespace and cannot be
        // reached from other source files. Users of the list find the code and the name side by
        // side.
        place.countryName = countryName(row.country);
        place.province = row.province;
        // Taken over in degrees and without any normalizing; Gazetteer::nearest passes these two
        // values straight to GreatCircle::angle.
        place.latitude = row.latitude;
        place.longitude = row.longitude;
        place.timeZone = row.timeZone;
        place.altitude = row.altitude;
        place.population = row.population;
        places.push_back(std::move(place));
    }
    return places;
}

}  // namespace

// Gives access to the one shared list. Callers may keep the reference, or pointers to its entries,
// while the program runs: the vector is const once built, so nothing is added or removed and no
// entry changes its address.
const std::vector<GazetteerPlace>& Gazetteer::places() {
    // Built on the first call and only then, so it does not depend on the order in which globals
    // of other source files are initialized. Threads that arrive together are handled by the
    // language: one runs makePlaces and the others wait for it. If makePlaces throws, for want of
    // memory for instance, the static counts as not yet initialized and the next call tries again.
    static const std::vector<GazetteerPlace> places = makePlaces();
    return places;
}

// Goes through the whole list and keeps the place with the smallest angle to the given point,
// whose coordinates are in degrees like the table's. There is no limit on distance, so a point in
// mid-ocean is still given a place, however remote. The pointer refers to the shared list and must
// not be deleted. It would be null only for an empty list, which the rows in kRows rule out.
const GazetteerPlace* Gazetteer::nearest(double latitude, double longitude) {
    const GazetteerPlace* best = nullptr;
    // Not compared at this value, since the test for a missing best below accepts the first place
    // whatever its angle. Without that test the starting 0 would beat each place, as no angle
    // between two points is less than zero.
    double bestAngle = 0;
    for (const GazetteerPlace& place : places()) {
        // The angle is enough to rank places, because on a sphere the distance is the angle times
        // a fixed radius. Comparing the coordinates directly would mislead: the longitudes of
        // Suva, 178.4501, and Nuku'alofa, -175.2049, differ by 353.655 as numbers but by only
        // 6.345 degrees around the globe. Towards the poles, too, a degree of longitude covers
        // less and less ground.
        const double angle = GreatCircle::angle(latitude, longitude, place.latitude, place.longitude);
        // Strictly less, so of two places equally far away the one earlier in kRows stays: angles
        // of 5, 3, 3 and 7 select the second place. Should the angle be NaN for each place, no
        // comparison would succeed and the first row, Berlin, would be the answer.
        if (!best || angle < bestAngle) {
            // The loop variable is a reference, so this is the address of the entry in the list.
            // If the loop copied each place instead, the pointer would dangle as soon as that
            // round ended.
            best = &place;
            bestAngle = angle;
        }
    }
    return best;
}

}  // namespace tools
