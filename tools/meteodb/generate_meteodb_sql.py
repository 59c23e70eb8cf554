#!/usr/bin/env python3
"""Writes the SQL source of the mapping database, VeltranoBaseFramework/resources/meteoDB.sql.

The build turns that file into meteoDB.sqlite with the sqlite3 tool. Run this script again after
changing a text or a country below and commit both files:

    python3 tools/meteodb/generate_meteodb_sql.py

Weather texts: one row per language base, day or night, cloud cover n (eighths 0-8, 9 for a sky
that cannot be seen, -9999 when unknown) and present-weather code ww (the WMO table, 00-99).
Codes without weather at the station (00-03) read as the cloud cover; light phenomena that leave
the sky visible (haze, mist, distant showers, weather of the past hour) follow the cloud text;
everything else reads as the weather itself.
"""

import pathlib
import sys

VERSION = "12"

# Language code -> day base of id_map (night is base + 1).
LANGUAGES = {
    "de": 2900, "en": 2910, "pl": 2920, "nl": 2930, "fr": 2940,
    "es": 2950, "sv": 2960, "it": 2970, "ru": 2986,
}
ORDER = ["de", "en", "pl", "nl", "fr", "es", "sv", "it", "ru"]

CLOUD_COVERS = list(range(0, 10)) + [-9999]

# Cloud classes: clear, few (1-2), partly (3-5), mostly (6-7), overcast (8), obscured (9), unknown.
CLOUD_DAY = {
    "de": ["Sonnig", "Heiter", "Wolkig", "Stark bewölkt", "Bedeckt", "Himmel nicht erkennbar", "Trocken"],
    "en": ["Sunny", "Mostly sunny", "Partly cloudy", "Mostly cloudy", "Overcast", "Sky obscured", "Dry"],
    "pl": ["Słonecznie", "Przeważnie słonecznie", "Częściowe zachmurzenie", "Duże zachmurzenie", "Pochmurno",
           "Niebo niewidoczne", "Bez opadów"],
    "nl": ["Zonnig", "Overwegend zonnig", "Half bewolkt", "Zwaar bewolkt", "Betrokken", "Hemel onzichtbaar",
           "Droog"],
    "fr": ["Ensoleillé", "Plutôt ensoleillé", "Partiellement nuageux", "Très nuageux", "Couvert",
           "Ciel invisible", "Temps sec"],
    "es": ["Soleado", "Mayormente soleado", "Parcialmente nuboso", "Muy nuboso", "Cubierto", "Cielo no visible",
           "Tiempo seco"],
    "sv": ["Soligt", "Mestadels soligt", "Växlande molnighet", "Mestadels mulet", "Mulet", "Skymd himmel",
           "Uppehåll"],
    "it": ["Soleggiato", "Prevalentemente soleggiato", "Parzialmente nuvoloso", "Molto nuvoloso", "Coperto",
           "Cielo non visibile", "Tempo asciutto"],
    "ru": ["Солнечно", "Преимущественно солнечно", "Переменная облачность", "Преимущественно облачно",
           "Пасмурно", "Небо не видно", "Без осадков"],
}
CLOUD_NIGHT = {
    "de": ["Klar", "Leicht bewölkt"] + CLOUD_DAY["de"][2:],
    "en": ["Clear", "Mostly clear"] + CLOUD_DAY["en"][2:],
    "pl": ["Bezchmurnie", "Przeważnie bezchmurnie"] + CLOUD_DAY["pl"][2:],
    "nl": ["Helder", "Overwegend helder"] + CLOUD_DAY["nl"][2:],
    "fr": ["Ciel dégagé", "Peu nuageux"] + CLOUD_DAY["fr"][2:],
    "es": ["Despejado", "Mayormente despejado"] + CLOUD_DAY["es"][2:],
    "sv": ["Klart", "Mestadels klart"] + CLOUD_DAY["sv"][2:],
    "it": ["Sereno", "Prevalentemente sereno"] + CLOUD_DAY["it"][2:],
    "ru": ["Ясно", "Преимущественно ясно"] + CLOUD_DAY["ru"][2:],
}


def cloud_class(n):
    if n == -9999:
        return 6
    if n == 0:
        return 0
    if n <= 2:
        return 1
    if n <= 5:
        return 2
    if n <= 7:
        return 3
    if n == 8:
        return 4
    return 5


def t(de, en, pl, nl, fr, es, sv, it, ru):
    return {"de": de, "en": en, "pl": pl, "nl": nl, "fr": fr, "es": es, "sv": sv, "it": it, "ru": ru}


SMOKE = t("Rauch", "Smoke", "Dym", "Rook", "Fumée", "Humo", "Rök", "Fumo", "Дым")
HAZE = t("Trockener Dunst", "Haze", "Zmętnienie", "Heiig", "Brume sèche", "Calima", "Dis", "Foschia", "Мгла")
DUST_HAZE = t("Staubtrübung", "Dust haze", "Pył w powietrzu", "Stof in de lucht", "Brume de poussière",
              "Polvo en suspensión", "Damm i luften", "Pulviscolo", "Пыль в воздухе")
BLOWING_DUST = t("Staub- oder Sandtreiben", "Blowing dust", "Pył podnoszony przez wiatr", "Opwaaiend stof",
                 "Chasse-poussière", "Polvo levantado por el viento", "Stoftdrev", "Polvere sollevata dal vento",
                 "Пыль, поднятая ветром")
DUST_WHIRLS = t("Staubwirbel", "Dust whirls", "Wiry pyłowe", "Stofhozen", "Tourbillons de poussière",
                "Remolinos de polvo", "Dammvirvlar", "Mulinelli di polvere", "Пыльные вихри")
DUSTSTORM_NEARBY = t("Sandsturm in der Nähe", "Duststorm nearby", "Burza pyłowa w pobliżu", "Stofstorm in de buurt",
                     "Tempête de poussière à proximité", "Tempestad de polvo cercana", "Sandstorm i närheten",
                     "Tempesta di sabbia nelle vicinanze", "Пыльная буря поблизости")
MIST = t("Feuchter Dunst", "Mist", "Zamglenie", "Nevel", "Brume", "Neblina", "Fuktdis", "Foschia umida", "Дымка")
SHALLOW_FOG_PATCHES = t("Flache Nebelschwaden", "Patches of shallow fog", "Płaty płytkiej mgły",
                        "Plaatselijk grondmist", "Bancs de brouillard mince", "Bancos de niebla baja",
                        "Stråk av markdimma", "Banchi di nebbia bassa", "Клочья приземного тумана")
SHALLOW_FOG = t("Flacher Nebel", "Shallow fog", "Płytka mgła", "Grondmist", "Brouillard mince", "Niebla baja",
                "Markdimma", "Nebbia bassa", "Приземный туман")
LIGHTNING = t("Wetterleuchten", "Distant lightning", "Błyskawice w oddali", "Weerlicht", "Éclairs au loin",
              "Relámpagos a lo lejos", "Kornblixt", "Lampi in lontananza", "Зарницы")
PRECIP_IN_SIGHT = t("Niederschlag in Sicht", "Precipitation in sight", "Opady w zasięgu wzroku", "Neerslag in zicht",
                    "Précipitations en vue", "Precipitación a la vista", "Nederbörd inom synhåll",
                    "Precipitazioni in vista", "Осадки в поле зрения")
PRECIP_DISTANT = t("Niederschlag in der Ferne", "Distant precipitation", "Opady w oddali", "Neerslag in de verte",
                   "Précipitations au loin", "Precipitación a lo lejos", "Nederbörd på avstånd",
                   "Precipitazioni in lontananza", "Осадки вдали")
PRECIP_NEARBY = t("Niederschlag in der Nähe", "Precipitation nearby", "Opady w pobliżu", "Neerslag in de buurt",
                  "Précipitations à proximité", "Precipitación cercana", "Nederbörd i närheten",
                  "Precipitazioni nelle vicinanze", "Осадки поблизости")
DRY_THUNDER = t("Gewitter ohne Niederschlag", "Dry thunderstorm", "Burza bez opadów", "Onweer zonder neerslag",
                "Orage sans précipitations", "Tormenta seca", "Åska utan nederbörd", "Temporale senza pioggia",
                "Гроза без осадков")
SQUALLS = t("Sturmböen", "Squalls", "Szkwały", "Windstoten", "Grains", "Turbonadas", "Byvind", "Groppi", "Шквалы")
FUNNEL = t("Trichterwolke", "Funnel cloud", "Chmura lejkowata", "Slurfwolk", "Nuage en entonnoir", "Nube de embudo",
           "Trattmoln", "Nube a imbuto", "Воронкообразное облако")

RECENT_DRIZZLE = t("Sprühregen in der letzten Stunde", "Recent drizzle", "Mżawka w ostatniej godzinie",
                   "Motregen in het afgelopen uur", "Bruine récente", "Llovizna reciente",
                   "Duggregn senaste timmen", "Pioviggine recente", "Недавняя морось")
RECENT_RAIN = t("Regen in der letzten Stunde", "Recent rain", "Deszcz w ostatniej godzinie",
                "Regen in het afgelopen uur", "Pluie récente", "Lluvia reciente", "Regn senaste timmen",
                "Pioggia recente", "Недавний дождь")
RECENT_SNOW = t("Schnee in der letzten Stunde", "Recent snow", "Śnieg w ostatniej godzinie",
                "Sneeuw in het afgelopen uur", "Neige récente", "Nieve reciente", "Snö senaste timmen",
                "Neve recente", "Недавний снег")
RECENT_SLEET = t("Schneeregen in der letzten Stunde", "Recent rain and snow", "Deszcz ze śniegiem w ostatniej godzinie",
                 "Natte sneeuw in het afgelopen uur", "Pluie et neige mêlées récentes", "Aguanieve reciente",
                 "Snöblandat regn senaste timmen", "Pioggia mista a neve recente", "Недавний мокрый снег")
RECENT_FREEZING = t("Gefrierender Regen in der letzten Stunde", "Recent freezing rain",
                    "Marznący deszcz w ostatniej godzinie", "IJzel in het afgelopen uur", "Pluie verglaçante récente",
                    "Lluvia helada reciente", "Underkylt regn senaste timmen", "Pioggia gelata recente",
                    "Недавний ледяной дождь")
RECENT_RAIN_SHOWERS = t("Regenschauer in der letzten Stunde", "Recent rain showers",
                        "Przelotny deszcz w ostatniej godzinie", "Regenbuien in het afgelopen uur",
                        "Averses de pluie récentes", "Chubascos recientes", "Regnskurar senaste timmen",
                        "Rovesci di pioggia recenti", "Недавний ливень")
RECENT_SNOW_SHOWERS = t("Schneeschauer in der letzten Stunde", "Recent snow showers",
                        "Przelotny śnieg w ostatniej godzinie", "Sneeuwbuien in het afgelopen uur",
                        "Averses de neige récentes", "Chubascos de nieve recientes", "Snöbyar senaste timmen",
                        "Rovesci di neve recenti", "Недавний ливневый снег")
RECENT_HAIL = t("Hagelschauer in der letzten Stunde", "Recent hail showers", "Grad w ostatniej godzinie",
                "Hagelbuien in het afgelopen uur", "Averses de grêle récentes", "Granizadas recientes",
                "Hagelskurar senaste timmen", "Grandinate recenti", "Недавний град")
RECENT_FOG = t("Nebel in der letzten Stunde", "Recent fog", "Mgła w ostatniej godzinie", "Mist in het afgelopen uur",
               "Brouillard récent", "Niebla reciente", "Dimma senaste timmen", "Nebbia recente", "Недавний туман")
RECENT_THUNDER = t("Gewitter in der letzten Stunde", "Recent thunderstorm", "Burza w ostatniej godzinie",
                   "Onweer in het afgelopen uur", "Orage récent", "Tormenta reciente", "Åska senaste timmen",
                   "Temporale recente", "Недавняя гроза")

DUSTSTORM = t("Sandsturm", "Duststorm", "Burza pyłowa", "Stofstorm", "Tempête de poussière", "Tempestad de polvo",
              "Sandstorm", "Tempesta di sabbia", "Пыльная буря")
SEVERE_DUSTSTORM = t("Schwerer Sandsturm", "Severe duststorm", "Silna burza pyłowa", "Zware stofstorm",
                     "Forte tempête de poussière", "Fuerte tempestad de polvo", "Kraftig sandstorm",
                     "Forte tempesta di sabbia", "Сильная пыльная буря")
DRIFTING_SNOW = t("Schneefegen", "Drifting snow", "Zamieć niska", "Stuifsneeuw", "Chasse-neige basse",
                  "Ventisca baja", "Snödrev", "Scaccianeve basso", "Позёмок")
HEAVY_DRIFTING_SNOW = t("Starkes Schneefegen", "Heavy drifting snow", "Silna zamieć niska", "Zware stuifsneeuw",
                        "Forte chasse-neige basse", "Ventisca baja fuerte", "Kraftigt snödrev",
                        "Forte scaccianeve basso", "Сильный позёмок")
BLOWING_SNOW = t("Schneetreiben", "Blowing snow", "Zamieć śnieżna", "Jachtsneeuw", "Chasse-neige élevée",
                 "Ventisca alta", "Snöfok", "Scaccianeve alto", "Метель")
HEAVY_BLOWING_SNOW = t("Starkes Schneetreiben", "Heavy blowing snow", "Silna zamieć śnieżna", "Zware jachtsneeuw",
                       "Forte chasse-neige élevée", "Ventisca alta fuerte", "Kraftigt snöfok",
                       "Forte scaccianeve alto", "Сильная метель")

FOG_DISTANT = t("Nebel in der Ferne", "Fog in the distance", "Mgła w oddali", "Mist in de verte", "Brouillard au loin",
                "Niebla a lo lejos", "Dimma på avstånd", "Nebbia in lontananza", "Туман вдали")
FOG_PATCHES = t("Nebelfelder", "Fog patches", "Płaty mgły", "Mistbanken", "Bancs de brouillard", "Bancos de niebla",
                "Dimbankar", "Banchi di nebbia", "Местами туман")
FOG_THINNING = t("Sich auflösender Nebel", "Fog, thinning", "Zanikająca mgła", "Optrekkende mist",
                 "Brouillard se dissipant", "Niebla en disipación", "Lättande dimma", "Nebbia in dissolvimento",
                 "Рассеивающийся туман")
FOG = t("Nebel", "Fog", "Mgła", "Mist", "Brouillard", "Niebla", "Dimma", "Nebbia", "Туман")
DENSE_FOG = t("Dichter Nebel", "Dense fog", "Gęsta mgła", "Dichte mist", "Brouillard dense", "Niebla densa",
              "Tät dimma", "Nebbia fitta", "Густой туман")
FOG_THICKENING = t("Dichter werdender Nebel", "Fog, thickening", "Gęstniejąca mgła", "Dikker wordende mist",
                   "Brouillard s'épaississant", "Niebla en aumento", "Tätnande dimma", "Nebbia in intensificazione",
                   "Сгущающийся туман")
FREEZING_FOG = t("Nebel mit Reifansatz", "Freezing fog", "Mgła osadzająca szadź", "Aanvriezende mist",
                 "Brouillard givrant", "Niebla engelante", "Underkyld dimma", "Nebbia con galaverna",
                 "Туман с изморозью")

LIGHT_DRIZZLE = t("Leichter Sprühregen", "Light drizzle", "Słaba mżawka", "Lichte motregen", "Bruine faible",
                  "Llovizna débil", "Lätt duggregn", "Pioviggine debole", "Слабая морось")
DRIZZLE = t("Sprühregen", "Drizzle", "Mżawka", "Motregen", "Bruine", "Llovizna", "Duggregn", "Pioviggine", "Морось")
HEAVY_DRIZZLE = t("Starker Sprühregen", "Heavy drizzle", "Silna mżawka", "Zware motregen", "Forte bruine",
                  "Llovizna fuerte", "Kraftigt duggregn", "Pioviggine forte", "Сильная морось")
LIGHT_FREEZING_DRIZZLE = t("Leichter gefrierender Sprühregen", "Light freezing drizzle", "Słaba marznąca mżawka",
                           "Lichte aanvriezende motregen", "Bruine verglaçante faible", "Llovizna helada débil",
                           "Lätt underkylt duggregn", "Pioviggine congelantesi debole", "Слабая ледяная морось")
FREEZING_DRIZZLE = t("Gefrierender Sprühregen", "Freezing drizzle", "Marznąca mżawka", "Aanvriezende motregen",
                     "Bruine verglaçante", "Llovizna helada", "Underkylt duggregn", "Pioviggine congelantesi",
                     "Ледяная морось")
LIGHT_DRIZZLE_RAIN = t("Leichter Sprühregen und Regen", "Light drizzle and rain", "Słaba mżawka z deszczem",
                       "Lichte motregen en regen", "Bruine et pluie faibles", "Llovizna y lluvia débiles",
                       "Lätt duggregn och regn", "Pioviggine e pioggia deboli", "Слабая морось с дождём")
DRIZZLE_RAIN = t("Sprühregen und Regen", "Drizzle and rain", "Mżawka z deszczem", "Motregen en regen",
                 "Bruine et pluie", "Llovizna y lluvia", "Duggregn och regn", "Pioviggine e pioggia",
                 "Морось с дождём")
LIGHT_RAIN = t("Leichter Regen", "Light rain", "Słaby deszcz", "Lichte regen", "Pluie faible", "Lluvia débil",
               "Lätt regn", "Pioggia debole", "Небольшой дождь")
RAIN = t("Regen", "Rain", "Deszcz", "Regen", "Pluie", "Lluvia", "Regn", "Pioggia", "Дождь")
HEAVY_RAIN = t("Starker Regen", "Heavy rain", "Silny deszcz", "Zware regen", "Forte pluie", "Lluvia fuerte",
               "Kraftigt regn", "Pioggia forte", "Сильный дождь")
LIGHT_FREEZING_RAIN = t("Leichter gefrierender Regen", "Light freezing rain", "Słaby marznący deszcz", "Lichte ijzel",
                        "Pluie verglaçante faible", "Lluvia helada débil", "Lätt underkylt regn",
                        "Pioggia gelata debole", "Слабый ледяной дождь")
FREEZING_RAIN = t("Gefrierender Regen", "Freezing rain", "Marznący deszcz", "IJzel", "Pluie verglaçante",
                  "Lluvia helada", "Underkylt regn", "Pioggia gelata", "Ледяной дождь")
LIGHT_SLEET = t("Leichter Schneeregen", "Light rain and snow", "Słaby deszcz ze śniegiem", "Lichte natte sneeuw",
                "Pluie et neige mêlées faibles", "Aguanieve débil", "Lätt snöblandat regn",
                "Pioggia mista a neve debole", "Небольшой мокрый снег")
SLEET = t("Schneeregen", "Rain and snow", "Deszcz ze śniegiem", "Natte sneeuw", "Pluie et neige mêlées", "Aguanieve",
          "Snöblandat regn", "Pioggia mista a neve", "Мокрый снег")
LIGHT_SNOW = t("Leichter Schneefall", "Light snow", "Słaby śnieg", "Lichte sneeuw", "Neige faible", "Nieve débil",
               "Lätt snöfall", "Neve debole", "Небольшой снег")
SNOW = t("Schneefall", "Snow", "Śnieg", "Sneeuw", "Neige", "Nieve", "Snöfall", "Neve", "Снег")
HEAVY_SNOW = t("Starker Schneefall", "Heavy snow", "Silny śnieg", "Zware sneeuwval", "Neige forte", "Nieve fuerte",
               "Kraftigt snöfall", "Neve forte", "Сильный снег")
ICE_CRYSTALS = t("Eisnadeln", "Ice crystals", "Pył diamentowy", "IJsnaalden", "Cristaux de glace", "Cristales de hielo",
                 "Isnålar", "Cristalli di ghiaccio", "Ледяные иглы")
SNOW_GRAINS = t("Schneegriesel", "Snow grains", "Śnieg ziarnisty", "Motsneeuw", "Neige en grains", "Cinarra",
                "Kornsnö", "Neve granulosa", "Снежные зёрна")
SNOW_CRYSTALS = t("Einzelne Schneekristalle", "Isolated snow crystals", "Pojedyncze kryształki śniegu",
                  "Losse sneeuwkristallen", "Cristaux de neige isolés", "Cristales de nieve aislados",
                  "Enstaka snökristaller", "Cristalli di neve isolati", "Отдельные снежинки")
ICE_PELLETS = t("Eiskörner", "Ice pellets", "Ziarna lodowe", "IJskorrels", "Granules de glace", "Hielo granulado",
                "Iskorn", "Granelli di ghiaccio", "Ледяная крупа")
LIGHT_RAIN_SHOWERS = t("Leichte Regenschauer", "Light rain showers", "Słabe przelotne opady deszczu",
                       "Lichte regenbuien", "Faibles averses de pluie", "Chubascos débiles", "Lätta regnskurar",
                       "Deboli rovesci di pioggia", "Небольшой ливневый дождь")
RAIN_SHOWERS = t("Regenschauer", "Rain showers", "Przelotne opady deszczu", "Regenbuien", "Averses de pluie",
                 "Chubascos", "Regnskurar", "Rovesci di pioggia", "Ливневый дождь")
HEAVY_RAIN_SHOWERS = t("Heftige Regenschauer", "Heavy rain showers", "Ulewne opady deszczu", "Zware regenbuien",
                       "Violentes averses de pluie", "Chubascos torrenciales", "Kraftiga regnskurar",
                       "Violenti rovesci di pioggia", "Сильный ливень")
LIGHT_SLEET_SHOWERS = t("Leichte Schneeregenschauer", "Light rain and snow showers",
                        "Słabe przelotne opady deszczu ze śniegiem", "Lichte buien met natte sneeuw",
                        "Faibles averses de pluie et neige", "Chubascos débiles de aguanieve",
                        "Lätta byar av snöblandat regn", "Deboli rovesci di pioggia e neve",
                        "Небольшой ливневый мокрый снег")
SLEET_SHOWERS = t("Schneeregenschauer", "Rain and snow showers", "Przelotne opady deszczu ze śniegiem",
                  "Buien met natte sneeuw", "Averses de pluie et neige", "Chubascos de aguanieve",
                  "Byar av snöblandat regn", "Rovesci di pioggia e neve", "Ливневый мокрый снег")
LIGHT_SNOW_SHOWERS = t("Leichte Schneeschauer", "Light snow showers", "Słabe przelotne opady śniegu",
                       "Lichte sneeuwbuien", "Faibles averses de neige", "Chubascos débiles de nieve", "Lätta snöbyar",
                       "Deboli rovesci di neve", "Небольшой ливневый снег")
SNOW_SHOWERS = t("Schneeschauer", "Snow showers", "Przelotne opady śniegu", "Sneeuwbuien", "Averses de neige",
                 "Chubascos de nieve", "Snöbyar", "Rovesci di neve", "Ливневый снег")
LIGHT_GRAUPEL = t("Leichte Graupelschauer", "Light showers of small hail", "Słabe opady krupy śnieżnej",
                  "Lichte buien met korrelhagel", "Faibles averses de grésil", "Chubascos débiles de granizo menudo",
                  "Lätta byar av småhagel", "Deboli rovesci di neve tonda", "Небольшая снежная крупа")
GRAUPEL = t("Graupelschauer", "Showers of small hail", "Opady krupy śnieżnej", "Buien met korrelhagel",
            "Averses de grésil", "Chubascos de granizo menudo", "Byar av småhagel", "Rovesci di neve tonda",
            "Снежная крупа")
LIGHT_HAIL = t("Leichte Hagelschauer", "Light hail showers", "Słabe opady gradu", "Lichte hagelbuien",
               "Faibles averses de grêle", "Chubascos débiles de granizo", "Lätta hagelskurar", "Deboli grandinate",
               "Небольшой град")
HAIL = t("Hagelschauer", "Hail showers", "Opady gradu", "Hagelbuien", "Averses de grêle", "Chubascos de granizo",
         "Hagelskurar", "Grandinate", "Град")
LIGHT_RAIN_AFTER_THUNDER = t("Leichter Regen nach Gewitter", "Light rain after thunderstorm", "Słaby deszcz po burzy",
                             "Lichte regen na onweer", "Pluie faible après un orage", "Lluvia débil tras tormenta",
                             "Lätt regn efter åska", "Pioggia debole dopo temporale", "Небольшой дождь после грозы")
RAIN_AFTER_THUNDER = t("Regen nach Gewitter", "Rain after thunderstorm", "Deszcz po burzy", "Regen na onweer",
                       "Pluie après un orage", "Lluvia tras tormenta", "Regn efter åska", "Pioggia dopo temporale",
                       "Дождь после грозы")
LIGHT_SNOW_AFTER_THUNDER = t("Leichter Schnee oder Hagel nach Gewitter", "Light snow or hail after thunderstorm",
                             "Słaby śnieg lub grad po burzy", "Lichte sneeuw of hagel na onweer",
                             "Neige ou grêle faible après un orage", "Nieve o granizo débil tras tormenta",
                             "Lätt snö eller hagel efter åska", "Neve o grandine debole dopo temporale",
                             "Небольшой снег или град после грозы")
SNOW_AFTER_THUNDER = t("Schnee oder Hagel nach Gewitter", "Snow or hail after thunderstorm", "Śnieg lub grad po burzy",
                       "Sneeuw of hagel na onweer", "Neige ou grêle après un orage", "Nieve o granizo tras tormenta",
                       "Snö eller hagel efter åska", "Neve o grandine dopo temporale", "Снег или град после грозы")
THUNDERSTORM = t("Gewitter", "Thunderstorm", "Burza", "Onweer", "Orage", "Tormenta", "Åskväder", "Temporale", "Гроза")
THUNDERSTORM_HAIL = t("Gewitter mit Hagel", "Thunderstorm with hail", "Burza z gradem", "Onweer met hagel",
                      "Orage avec grêle", "Tormenta con granizo", "Åskväder med hagel", "Temporale con grandine",
                      "Гроза с градом")
HEAVY_THUNDERSTORM = t("Schweres Gewitter", "Heavy thunderstorm", "Silna burza", "Zwaar onweer", "Violent orage",
                       "Tormenta fuerte", "Kraftigt åskväder", "Forte temporale", "Сильная гроза")
THUNDERSTORM_DUST = t("Gewitter mit Sandsturm", "Thunderstorm with duststorm", "Burza z zamiecią pyłową",
                      "Onweer met stofstorm", "Orage avec tempête de poussière", "Tormenta con tempestad de polvo",
                      "Åskväder med sandstorm", "Temporale con tempesta di sabbia", "Гроза с пыльной бурей")
HEAVY_THUNDERSTORM_HAIL = t("Schweres Gewitter mit Hagel", "Heavy thunderstorm with hail", "Silna burza z gradem",
                            "Zwaar onweer met hagel", "Violent orage avec grêle", "Tormenta fuerte con granizo",
                            "Kraftigt åskväder med hagel", "Forte temporale con grandine", "Сильная гроза с градом")

# ww -> (phenomenon, whether the cloud text leads it). None: no weather at the station.
WEATHER = {
    0: None, 1: None, 2: None, 3: None,
    4: (SMOKE, True), 5: (HAZE, True), 6: (DUST_HAZE, True), 7: (BLOWING_DUST, True), 8: (DUST_WHIRLS, True),
    9: (DUSTSTORM_NEARBY, True), 10: (MIST, True), 11: (SHALLOW_FOG_PATCHES, True), 12: (SHALLOW_FOG, True),
    13: (LIGHTNING, True), 14: (PRECIP_IN_SIGHT, True), 15: (PRECIP_DISTANT, True), 16: (PRECIP_NEARBY, True),
    17: (DRY_THUNDER, False), 18: (SQUALLS, True), 19: (FUNNEL, False),
    20: (RECENT_DRIZZLE, True), 21: (RECENT_RAIN, True), 22: (RECENT_SNOW, True), 23: (RECENT_SLEET, True),
    24: (RECENT_FREEZING, True), 25: (RECENT_RAIN_SHOWERS, True), 26: (RECENT_SNOW_SHOWERS, True),
    27: (RECENT_HAIL, True), 28: (RECENT_FOG, True), 29: (RECENT_THUNDER, True),
    30: (DUSTSTORM, False), 31: (DUSTSTORM, False), 32: (DUSTSTORM, False),
    33: (SEVERE_DUSTSTORM, False), 34: (SEVERE_DUSTSTORM, False), 35: (SEVERE_DUSTSTORM, False),
    36: (DRIFTING_SNOW, False), 37: (HEAVY_DRIFTING_SNOW, False), 38: (BLOWING_SNOW, False),
    39: (HEAVY_BLOWING_SNOW, False),
    40: (FOG_DISTANT, False), 41: (FOG_PATCHES, False), 42: (FOG_THINNING, False), 43: (FOG_THINNING, False),
    44: (FOG, False), 45: (DENSE_FOG, False), 46: (FOG_THICKENING, False), 47: (FOG_THICKENING, False),
    48: (FREEZING_FOG, False), 49: (FREEZING_FOG, False),
    50: (LIGHT_DRIZZLE, False), 51: (LIGHT_DRIZZLE, False), 52: (DRIZZLE, False), 53: (DRIZZLE, False),
    54: (HEAVY_DRIZZLE, False), 55: (HEAVY_DRIZZLE, False), 56: (LIGHT_FREEZING_DRIZZLE, False),
    57: (FREEZING_DRIZZLE, False), 58: (LIGHT_DRIZZLE_RAIN, False), 59: (DRIZZLE_RAIN, False),
    60: (LIGHT_RAIN, False), 61: (LIGHT_RAIN, False), 62: (RAIN, False), 63: (RAIN, False),
    64: (HEAVY_RAIN, False), 65: (HEAVY_RAIN, False), 66: (LIGHT_FREEZING_RAIN, False), 67: (FREEZING_RAIN, False),
    68: (LIGHT_SLEET, False), 69: (SLEET, False),
    70: (LIGHT_SNOW, False), 71: (LIGHT_SNOW, False), 72: (SNOW, False), 73: (SNOW, False),
    74: (HEAVY_SNOW, False), 75: (HEAVY_SNOW, False), 76: (ICE_CRYSTALS, False), 77: (SNOW_GRAINS, False),
    78: (SNOW_CRYSTALS, False), 79: (ICE_PELLETS, False),
    80: (LIGHT_RAIN_SHOWERS, False), 81: (RAIN_SHOWERS, False), 82: (HEAVY_RAIN_SHOWERS, False),
    83: (LIGHT_SLEET_SHOWERS, False), 84: (SLEET_SHOWERS, False), 85: (LIGHT_SNOW_SHOWERS, False),
    86: (SNOW_SHOWERS, False), 87: (LIGHT_GRAUPEL, False), 88: (GRAUPEL, False), 89: (LIGHT_HAIL, False),
    90: (HAIL, False), 91: (LIGHT_RAIN_AFTER_THUNDER, False), 92: (RAIN_AFTER_THUNDER, False),
    93: (LIGHT_SNOW_AFTER_THUNDER, False), 94: (SNOW_AFTER_THUNDER, False), 95: (THUNDERSTORM, False),
    96: (THUNDERSTORM_HAIL, False), 97: (HEAVY_THUNDERSTORM, False), 98: (THUNDERSTORM_DUST, False),
    99: (HEAVY_THUNDERSTORM_HAIL, False),
}

# German nouns keep their capital inside a sentence; these leading adjectives do not.
GERMAN_ADJECTIVES = {"Trockener", "Feuchter", "Flache", "Flacher", "Gefrierender"}


def inside_sentence(language, text):
    first = text.split(" ", 1)[0]
    if language == "de" and first not in GERMAN_ADJECTIVES:
        return text
    if language == "nl" and text.startswith("IJ"):
        return "ij" + text[2:]
    return text[0].lower() + text[1:]


def weather_text(language, night, n, ww):
    clouds = (CLOUD_NIGHT if night else CLOUD_DAY)[language][cloud_class(n)]
    entry = WEATHER[ww]
    if entry is None:
        return clouds
    phenomenon, cloud_leads = entry
    text = phenomenon[language]
    # Behind an unknown or hidden sky the phenomenon stands alone.
    if not cloud_leads or n == -9999 or n == 9:
        return text
    return clouds + ", " + inside_sentence(language, text)


# Satellite regions in the order the picture lists search them: name, west, south, width, height.
REGIONS = [
    ("au", 70, -50, 110, 60), ("eu", -30, 36, 70, 45), ("na", -170, 15, 130, 55),
    ("sa", -100, -60, 70, 75), ("af", -30, -40, 100, 76), ("as", 20, 0, 160, 70),
]

# Country number (international dialling code), name, the region of its continent, capital
# longitude and latitude. Code 1 covers the United States, Canada and the Caribbean numbering plan.
COUNTRIES = [
    (1, "United States and Canada", "na", -77.04, 38.91), (7, "Russia", "eu", 37.62, 55.75),
    (20, "Egypt", "af", 31.24, 30.04), (27, "South Africa", "af", 28.19, -25.75),
    (30, "Greece", "eu", 23.73, 37.98), (31, "Netherlands", "eu", 4.90, 52.37), (32, "Belgium", "eu", 4.35, 50.85),
    (33, "France", "eu", 2.35, 48.86), (34, "Spain", "eu", -3.70, 40.42), (36, "Hungary", "eu", 19.04, 47.50),
    (39, "Italy", "eu", 12.50, 41.90), (40, "Romania", "eu", 26.10, 44.43), (41, "Switzerland", "eu", 7.45, 46.95),
    (43, "Austria", "eu", 16.37, 48.21), (44, "United Kingdom", "eu", -0.13, 51.51),
    (45, "Denmark", "eu", 12.57, 55.68), (46, "Sweden", "eu", 18.07, 59.33), (47, "Norway", "eu", 10.75, 59.91),
    (48, "Poland", "eu", 21.01, 52.23), (49, "Germany", "eu", 13.40, 52.52),
    (51, "Peru", "sa", -77.04, -12.05), (52, "Mexico", "na", -99.13, 19.43), (53, "Cuba", "na", -82.38, 23.13),
    (54, "Argentina", "sa", -58.38, -34.60), (55, "Brazil", "sa", -47.88, -15.79), (56, "Chile", "sa", -70.65, -33.45),
    (57, "Colombia", "sa", -74.07, 4.71), (58, "Venezuela", "sa", -66.90, 10.49),
    (60, "Malaysia", "as", 101.69, 3.14), (61, "Australia", "au", 149.13, -35.28),
    (62, "Indonesia", "au", 106.85, -6.21), (63, "Philippines", "as", 120.98, 14.60),
    (64, "New Zealand", "au", 174.78, -41.29), (65, "Singapore", "as", 103.82, 1.35),
    (66, "Thailand", "as", 100.50, 13.75), (81, "Japan", "as", 139.69, 35.69), (82, "South Korea", "as", 126.98, 37.57),
    (84, "Vietnam", "as", 105.85, 21.03), (86, "China", "as", 116.40, 39.90), (90, "Turkey", "eu", 32.85, 39.93),
    (91, "India", "as", 77.21, 28.61), (92, "Pakistan", "as", 73.05, 33.68), (93, "Afghanistan", "as", 69.17, 34.53),
    (94, "Sri Lanka", "as", 79.86, 6.93), (95, "Myanmar", "as", 96.13, 19.76), (98, "Iran", "as", 51.39, 35.69),
    (211, "South Sudan", "af", 31.58, 4.85), (212, "Morocco", "af", -6.84, 34.02), (213, "Algeria", "af", 3.06, 36.75),
    (216, "Tunisia", "af", 10.18, 36.81), (218, "Libya", "af", 13.19, 32.89), (220, "Gambia", "af", -16.58, 13.45),
    (221, "Senegal", "af", -17.44, 14.69), (222, "Mauritania", "af", -15.98, 18.08), (223, "Mali", "af", -8.00, 12.64),
    (224, "Guinea", "af", -13.70, 9.51), (225, "Côte d'Ivoire", "af", -5.28, 6.82),
    (226, "Burkina Faso", "af", -1.52, 12.37), (227, "Niger", "af", 2.11, 13.51), (228, "Togo", "af", 1.22, 6.13),
    (229, "Benin", "af", 2.63, 6.50), (230, "Mauritius", "af", 57.50, -20.16), (231, "Liberia", "af", -10.80, 6.30),
    (232, "Sierra Leone", "af", -13.23, 8.48), (233, "Ghana", "af", -0.19, 5.60), (234, "Nigeria", "af", 7.49, 9.06),
    (235, "Chad", "af", 15.04, 12.13), (236, "Central African Republic", "af", 18.56, 4.36),
    (237, "Cameroon", "af", 11.50, 3.87), (238, "Cape Verde", "af", -23.51, 14.93),
    (239, "São Tomé and Príncipe", "af", 6.73, 0.34), (240, "Equatorial Guinea", "af", 8.78, 3.75),
    (241, "Gabon", "af", 9.45, 0.39), (242, "Republic of the Congo", "af", 15.28, -4.27),
    (243, "DR Congo", "af", 15.31, -4.32), (244, "Angola", "af", 13.23, -8.84),
    (245, "Guinea-Bissau", "af", -15.60, 11.86), (248, "Seychelles", "af", 55.45, -4.62),
    (249, "Sudan", "af", 32.53, 15.50), (250, "Rwanda", "af", 30.06, -1.94), (251, "Ethiopia", "af", 38.75, 9.03),
    (252, "Somalia", "af", 45.34, 2.04), (253, "Djibouti", "af", 43.15, 11.59), (254, "Kenya", "af", 36.82, -1.29),
    (255, "Tanzania", "af", 35.74, -6.16), (256, "Uganda", "af", 32.58, 0.35), (257, "Burundi", "af", 29.92, -3.43),
    (258, "Mozambique", "af", 32.57, -25.97), (260, "Zambia", "af", 28.28, -15.42),
    (261, "Madagascar", "af", 47.52, -18.88), (262, "Réunion", "af", 55.45, -20.88),
    (263, "Zimbabwe", "af", 31.05, -17.83), (264, "Namibia", "af", 17.08, -22.56), (265, "Malawi", "af", 33.79, -13.96),
    (266, "Lesotho", "af", 27.48, -29.31), (267, "Botswana", "af", 25.91, -24.65), (268, "Eswatini", "af", 31.13, -26.30),
    (269, "Comoros", "af", 43.26, -11.70), (290, "Saint Helena", "af", -5.72, -15.92),
    (291, "Eritrea", "af", 38.93, 15.32), (297, "Aruba", "na", -70.03, 12.52), (298, "Faroe Islands", "eu", -6.77, 62.01),
    (299, "Greenland", "na", -51.72, 64.18), (350, "Gibraltar", "eu", -5.35, 36.14), (351, "Portugal", "eu", -9.14, 38.72),
    (352, "Luxembourg", "eu", 6.13, 49.61), (353, "Ireland", "eu", -6.26, 53.35), (354, "Iceland", "eu", -21.94, 64.15),
    (355, "Albania", "eu", 19.82, 41.33), (356, "Malta", "eu", 14.51, 35.90), (357, "Cyprus", "eu", 33.38, 35.19),
    (358, "Finland", "eu", 24.94, 60.17), (359, "Bulgaria", "eu", 23.32, 42.70), (370, "Lithuania", "eu", 25.28, 54.69),
    (371, "Latvia", "eu", 24.11, 56.95), (372, "Estonia", "eu", 24.75, 59.44), (373, "Moldova", "eu", 28.86, 47.01),
    (374, "Armenia", "as", 44.51, 40.18), (375, "Belarus", "eu", 27.56, 53.90), (376, "Andorra", "eu", 1.52, 42.51),
    (377, "Monaco", "eu", 7.42, 43.73), (378, "San Marino", "eu", 12.45, 43.94), (380, "Ukraine", "eu", 30.52, 50.45),
    (381, "Serbia", "eu", 20.46, 44.79), (382, "Montenegro", "eu", 19.26, 42.44), (383, "Kosovo", "eu", 21.17, 42.67),
    (385, "Croatia", "eu", 15.98, 45.81), (386, "Slovenia", "eu", 14.51, 46.06),
    (387, "Bosnia and Herzegovina", "eu", 18.41, 43.86), (389, "North Macedonia", "eu", 21.43, 42.00),
    (420, "Czechia", "eu", 14.42, 50.08), (421, "Slovakia", "eu", 17.11, 48.15), (423, "Liechtenstein", "eu", 9.52, 47.14),
    (500, "Falkland Islands", "sa", -57.85, -51.70), (501, "Belize", "na", -88.77, 17.25),
    (502, "Guatemala", "na", -90.51, 14.63), (503, "El Salvador", "na", -89.22, 13.69),
    (504, "Honduras", "na", -87.21, 14.07), (505, "Nicaragua", "na", -86.25, 12.13),
    (506, "Costa Rica", "na", -84.09, 9.93), (507, "Panama", "na", -79.52, 8.98),
    (508, "Saint Pierre and Miquelon", "na", -56.17, 46.78), (509, "Haiti", "na", -72.34, 18.54),
    (590, "Guadeloupe", "na", -61.73, 16.00), (591, "Bolivia", "sa", -68.15, -16.50), (592, "Guyana", "sa", -58.16, 6.80),
    (593, "Ecuador", "sa", -78.47, -0.18), (594, "French Guiana", "sa", -52.33, 4.93), (595, "Paraguay", "sa", -57.58, -25.26),
    (596, "Martinique", "na", -61.07, 14.60), (597, "Suriname", "sa", -55.20, 5.85), (598, "Uruguay", "sa", -56.16, -34.90),
    (599, "Curaçao", "na", -68.93, 12.11), (670, "Timor-Leste", "au", 125.57, -8.56), (673, "Brunei", "as", 114.94, 4.89),
    (674, "Nauru", "au", 166.92, -0.55), (675, "Papua New Guinea", "au", 147.18, -9.44),
    (676, "Tonga", "au", -175.20, -21.14), (677, "Solomon Islands", "au", 159.97, -9.43),
    (678, "Vanuatu", "au", 168.32, -17.73), (679, "Fiji", "au", 178.44, -18.14), (680, "Palau", "au", 134.62, 7.50),
    (685, "Samoa", "au", -171.77, -13.83), (686, "Kiribati", "au", 173.03, 1.33), (687, "New Caledonia", "au", 166.46, -22.26),
    (688, "Tuvalu", "au", 179.20, -8.52), (689, "French Polynesia", "au", -149.57, -17.54),
    (691, "Micronesia", "au", 158.16, 6.92), (692, "Marshall Islands", "au", 171.38, 7.09),
    (850, "North Korea", "as", 125.75, 39.03), (852, "Hong Kong", "as", 114.17, 22.32), (853, "Macau", "as", 113.54, 22.20),
    (855, "Cambodia", "as", 104.92, 11.56), (856, "Laos", "as", 102.60, 17.97), (880, "Bangladesh", "as", 90.41, 23.81),
    (886, "Taiwan", "as", 121.56, 25.03), (960, "Maldives", "as", 73.51, 4.18), (961, "Lebanon", "as", 35.50, 33.89),
    (962, "Jordan", "as", 35.93, 31.95), (963, "Syria", "as", 36.29, 33.51), (964, "Iraq", "as", 44.36, 33.31),
    (965, "Kuwait", "as", 47.98, 29.37), (966, "Saudi Arabia", "as", 46.72, 24.71), (967, "Yemen", "as", 44.21, 15.35),
    (968, "Oman", "as", 58.41, 23.59), (970, "Palestine", "as", 35.20, 31.90),
    (971, "United Arab Emirates", "as", 54.37, 24.45), (972, "Israel", "as", 35.21, 31.77), (973, "Bahrain", "as", 50.59, 26.23),
    (974, "Qatar", "as", 51.53, 25.29), (975, "Bhutan", "as", 89.64, 27.47), (976, "Mongolia", "as", 106.92, 47.89),
    (977, "Nepal", "as", 85.32, 27.72), (992, "Tajikistan", "as", 68.79, 38.56), (993, "Turkmenistan", "as", 58.38, 37.96),
    (994, "Azerbaijan", "as", 49.87, 40.41), (995, "Georgia", "as", 44.79, 41.72), (996, "Kyrgyzstan", "as", 74.59, 42.87),
    (998, "Uzbekistan", "as", 69.24, 41.30),
]


def distance_to_region(region, lon, lat):
    _, west, south, width, height = region
    dx = max(west - lon, 0, lon - (west + width))
    dy = max(south - lat, 0, lat - (south + height))
    return max(dx, dy)


def region_of(continent, lon, lat):
    """The continent's region when its satellite picture shows the capital (within a degree of its
    rectangle), else the first region that holds the capital, else none: a country whose satellite
    list would not show it gets no row."""
    own = next(r for r in REGIONS if r[0] == continent)
    if distance_to_region(own, lon, lat) <= 1.0:
        return continent
    return next((r[0] for r in REGIONS if distance_to_region(r, lon, lat) == 0), None)


def quote(text):
    return "'" + text.replace("'", "''") + "'"


def insert_rows(table, rows, per_statement=500):
    for start in range(0, len(rows), per_statement):
        chunk = rows[start:start + per_statement]
        yield "INSERT INTO %s VALUES\n%s;" % (table, ",\n".join("(" + ",".join(row) + ")" for row in chunk))


def mapping_rows():
    rows = []
    for language in ORDER:
        for night in (False, True):
            id_map = LANGUAGES[language] + (1 if night else 0)
            for n in CLOUD_COVERS:
                for ww in range(100):
                    text = weather_text(language, night, n, ww)
                    assert text, (language, night, n, ww)
                    rows.append((str(id_map), str(n), str(ww), quote(text)))
    return rows


def region_rows():
    rows = []
    codes = set()
    for code, name, continent, lon, lat in COUNTRIES:
        assert code not in codes, code
        codes.add(code)
        region = region_of(continent, lon, lat)
        if region is None:
            print("no satellite region shows %s (%d); left out" % (name, code), file=sys.stderr)
            continue
        if region != continent:
            print("%s (%d): %s instead of %s" % (name, code, region, continent), file=sys.stderr)
        rows.append((str(code), quote(region)))
    return rows


SCHEMA = """\
CREATE TABLE t_version (version TEXT NOT NULL);

-- id_map: language base, plus 1 at night; n: cloud cover; ww: present-weather code.
CREATE TABLE t_list_mapping (
  id_map INTEGER NOT NULL,
  n INTEGER NOT NULL,
  ww INTEGER NOT NULL,
  weathertext TEXT,
  PRIMARY KEY (id_map, n, ww)
);

CREATE TABLE t_list_country_to_region (
  id_country INTEGER NOT NULL,
  regionname TEXT NOT NULL
);
CREATE INDEX i_country_to_region ON t_list_country_to_region (id_country);

-- The cached legacy picture lists. Pictures of the satellite regions carry country 0, so one
-- picture shown for several countries is kept once. A feed may leave out a picture's base
-- address, area or name, and the lists read a missing text back as the empty one, so only the
-- country and the insert time, which the writer always has, must be present.
CREATE TABLE t_data_pics (
  dtg REAL,
  area TEXT,
  type TEXT,
  baseurl TEXT,
  name TEXT,
  loadedWithCountry INTEGER NOT NULL,
  insertdtg REAL NOT NULL,
  PRIMARY KEY (loadedWithCountry, type, area, name, dtg)
);
CREATE INDEX i_pics_area ON t_data_pics (area, type, dtg);
CREATE INDEX i_pics_dtg ON t_data_pics (dtg);
"""


def main():
    root = pathlib.Path(__file__).resolve().parents[2]
    target = root / "VeltranoBaseFramework" / "resources" / "meteoDB.sql"
    parts = [
        "-- The mapping database. Generated by tools/meteodb/generate_meteodb_sql.py: edit that script, not this file.",
        "BEGIN TRANSACTION;",
        SCHEMA,
        "INSERT INTO t_version VALUES (%s);" % quote(VERSION),
    ]
    parts.extend(insert_rows("t_list_country_to_region", region_rows()))
    parts.extend(insert_rows("t_list_mapping", mapping_rows()))
    parts.append("COMMIT;")
    target.write_text("\n".join(parts) + "\n", encoding="utf-8")
    print("wrote %s" % target.relative_to(root))


if __name__ == "__main__":
    main()
