// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "suite/demovocabulary.h"

namespace prov::demo {

// Supplies the fixed word lists that the demo data is built from: surnames, male and female first
// names, streets, trades, legal forms, office workers, towns, the article groups with their
// products, and the article variants. Each accessor builds a function-local static list on its
// first call and returns a reference to it. C++ makes that first initialisation thread-safe, and
// the list lives until the program ends, so a caller may keep the reference. The order of the
// entries never changes, so an index drawn from a list always names the same entry.
const QStringList &lastNames()
{
    // Fifty surnames in five rows of ten; the order is part of the data, because an index drawn by
    // a seeded DemoRandom selects an entry by its position.
    static const QStringList names = {
        "Müller", "Schmidt", "Schneider", "Fischer", "Weber", "Meyer", "Wagner", "Becker", "Schulz", "Hoffmann",
        "Schäfer", "Koch", "Bauer", "Richter", "Klein", "Wolf", "Schröder", "Neumann", "Schwarz", "Zimmermann",
        "Braun", "Krüger", "Hofmann", "Hartmann", "Lange", "Schmitt", "Werner", "Schmitz", "Krause", "Meier",
        "Lehmann", "Schmid", "Schulze", "Maier", "Köhler", "Herrmann", "König", "Walter", "Mayer", "Huber",
        "Kaiser", "Fuchs", "Peters", "Lang", "Scholz", "Möller", "Weiß", "Jung", "Hahn", "Vogel",
    };
    return names;
}

const QStringList &maleFirstNames()
{
    // Twenty entries, the same count as the female list, so picking the gender first and then a
    // name gives each list an equal share.
    static const QStringList names = {
        "Thomas", "Michael", "Andreas", "Stefan", "Frank", "Jürgen", "Klaus", "Peter", "Wolfgang", "Uwe",
        "Matthias", "Markus", "Christian", "Jörg", "Bernd", "Ralf", "Dieter", "Günter", "Tobias", "Florian",
    };
    return names;
}

const QStringList &femaleFirstNames()
{
    // Twenty entries, matching the male list in size.
    static const QStringList names = {
        "Sabine", "Andrea", "Petra", "Susanne", "Claudia", "Monika", "Birgit", "Karin", "Stefanie", "Nicole",
        "Martina", "Ute", "Anja", "Katrin", "Julia", "Heike", "Renate", "Gabriele", "Jutta", "Brigitte",
    };
    return names;
}

const QStringList &streets()
{
    // Twenty-five plain street names without house numbers; "Am Markt" has no suffix, so nothing
    // may assume every entry ends in "straße" or "weg".
    static const QStringList names = {
        "Hauptstraße", "Bahnhofstraße", "Gartenstraße", "Schulstraße", "Dorfstraße", "Bergstraße",
        "Lindenstraße", "Kirchstraße", "Waldstraße", "Ringstraße", "Mühlenweg", "Am Markt", "Goethestraße",
        "Schillerstraße", "Friedrichstraße", "Industriestraße", "Rosenweg", "Birkenweg", "Feldstraße",
        "Poststraße", "Wiesenweg", "Talstraße", "Kastanienallee", "Lessingstraße", "Mozartstraße",
    };
    return names;
}

const QStringList &trades()
{
    // Twenty trades, each a single word, meant to follow a surname in a company name.
    static const QStringList names = {
        "Haustechnik", "Elektrotechnik", "Bau", "Druckerei", "Steuerberatung", "Autohaus", "Gartenbau",
        "Metallbau", "Bäckerei", "Schreinerei", "Ingenieurbüro", "Immobilien", "Reisebüro", "Versicherungen",
        "Sanitär", "Malerbetrieb", "Dachdeckerei", "Zahntechnik", "Logistik", "Werbeagentur",
    };
    return names;
}

const QStringList &legalForms()
{
    // Six forms; "GmbH & Co. KG" holds spaces and an ampersand, so a generated company name can
    // run to several words and contain an ampersand.
    static const QStringList names = {"GmbH", "GmbH & Co. KG", "KG", "e.K.", "AG", "OHG"};
    return names;
}

const QStringList &officeWorkers()
{
    // Four names that already carry their salutation ("Frau", "Herr"), so they are used as they
    // stand.
    static const QStringList names = {"Frau Berger", "Herr Roth", "Frau Ludwig", "Herr Seidel"};
    return names;
}

const QList<Town> &towns()
{
    // Thirty German towns with five-digit postal codes, then five Swiss towns with four-digit
    // codes whose third member sets swiss to true; the others keep the default false. The codes
    // are strings so that the leading zero of "04109" and "01067" survives.
    static const QList<Town> list = {
        {"10115", "Berlin"}, {"20095", "Hamburg"}, {"80331", "München"}, {"50667", "Köln"},
        {"60311", "Frankfurt am Main"}, {"70173", "Stuttgart"}, {"40213", "Düsseldorf"}, {"44135", "Dortmund"},
        {"45127", "Essen"}, {"04109", "Leipzig"}, {"28195", "Bremen"}, {"01067", "Dresden"}, {"30159", "Hannover"},
        {"90402", "Nürnberg"}, {"47051", "Duisburg"}, {"44787", "Bochum"}, {"42103", "Wuppertal"},
        {"33602", "Bielefeld"}, {"53111", "Bonn"}, {"48143", "Münster"}, {"76133", "Karlsruhe"},
        {"68159", "Mannheim"}, {"86150", "Augsburg"}, {"65183", "Wiesbaden"}, {"93047", "Regensburg"},
        {"97070", "Würzburg"}, {"79098", "Freiburg im Breisgau"}, {"24103", "Kiel"}, {"18055", "Rostock"},
        {"99084", "Erfurt"}, {"8001", "Zürich", true}, {"3011", "Bern", true}, {"4051", "Basel", true},
        {"6003", "Luzern", true}, {"9000", "St. Gallen", true},
    };
    return list;
}

const QList<ProductGroup> &productGroups()
{
    // Twelve groups whose stored name is "#", the group's number and its name, as in
    // "#7Büromöbel". The tax rate is 19 except for "Kaffee und Küche" at 7. Every product with a
    // purchase price sells above it, for example 1.20 bought and 2.49 sold, so a line at the
    // listed price has a positive margin. The four services in "#12Dienstleistungen" carry
    // purchase price 0, which Product documents as not known.
    static const QList<ProductGroup> groups = {
        {"#1Büromaterial", "Büromaterial", 19,
         {{"Heftklammern 24/6", "Pck", 1.20, 2.49}, {"Büroklammern", "Pck", 0.90, 1.79}, {"Locher", "Stk", 6.50, 11.90},
          {"Heftgerät", "Stk", 8.90, 15.90}, {"Klebefilm", "Rolle", 1.50, 2.99}, {"Haftnotizen", "Pck", 1.10, 2.29},
          {"Schere", "Stk", 3.20, 5.99}}},
        {"#2Papier und Folien", "Papier und Folien", 19,
         {{"Kopierpapier A4", "Pck", 3.40, 5.49}, {"Kopierpapier A3", "Pck", 6.90, 10.90},
          {"Briefumschläge DL", "Pck", 4.20, 7.49}, {"Laminierfolien A4", "Pck", 7.50, 12.90},
          {"Etiketten 70x37", "Pck", 9.80, 16.90}, {"Collegeblock A4", "Stk", 1.30, 2.49}}},
        {"#3Schreibgeräte", "Schreibgeräte", 19,
         {{"Kugelschreiber", "Stk", 0.45, 1.19}, {"Gelschreiber", "Stk", 0.90, 1.99}, {"Bleistift HB", "Stk", 0.25, 0.69},
          {"Füllhalter", "Stk", 9.50, 19.90}, {"Textmarker", "Stk", 0.60, 1.39}, {"Permanentmarker", "Stk", 0.80, 1.69}}},
        {"#4Ordner und Archiv", "Ordner und Archiv", 19,
         {{"Ordner A4 breit", "Stk", 1.40, 2.79}, {"Ordner A4 schmal", "Stk", 1.35, 2.69},
          {"Hängemappen", "Pck", 8.20, 14.90}, {"Archivbox", "Stk", 1.90, 3.49}, {"Sichthüllen", "Pck", 3.10, 5.99},
          {"Register A-Z", "Stk", 1.60, 3.19}}},
        {"#5Druckerzubehör", "Druckerzubehör", 19,
         {{"Tonerkartusche schwarz", "Stk", 45.00, 79.00}, {"Tintenpatrone farbig", "Stk", 18.00, 32.90},
          {"Trommeleinheit", "Stk", 85.00, 139.00}, {"Tonerkartusche cyan", "Stk", 55.00, 94.00}}},
        {"#6Computerzubehör", "Computerzubehör", 19,
         {{"Maus kabellos", "Stk", 12.00, 24.90}, {"Tastatur", "Stk", 18.00, 34.90}, {"USB-Stick 64 GB", "Stk", 7.00, 14.90},
          {"Monitor 24 Zoll", "Stk", 120.00, 189.00}, {"Headset", "Stk", 25.00, 49.90},
          {"Dockingstation", "Stk", 95.00, 159.00}, {"Netzwerkkabel 5 m", "Stk", 2.50, 6.90}}},
        {"#7Büromöbel", "Büromöbel", 19,
         {{"Bürodrehstuhl", "Stk", 140.00, 249.00}, {"Schreibtisch 160x80", "Stk", 210.00, 369.00},
          {"Rollcontainer", "Stk", 95.00, 169.00}, {"Aktenschrank", "Stk", 260.00, 449.00},
          {"Besucherstuhl", "Stk", 55.00, 99.00}, {"Schreibtischlampe", "Stk", 22.00, 44.90}}},
        {"#8Kommunikation", "Kommunikation", 19,
         {{"Telefon schnurlos", "Stk", 38.00, 64.90}, {"Konferenztelefon", "Stk", 180.00, 299.00},
          {"Diktiergerät", "Stk", 75.00, 129.00}}},
        {"#9Versand und Verpackung", "Versand und Verpackung", 19,
         {{"Versandkarton", "Stk", 0.90, 1.89}, {"Luftpolsterfolie", "Rolle", 12.00, 21.90},
          {"Packband", "Rolle", 1.80, 3.49}, {"Versandtaschen", "Pck", 5.50, 9.90}, {"Paketwaage", "Stk", 28.00, 49.90}}},
        {"#10Reinigung", "Reinigung", 19,
         {{"Allzweckreiniger", "Fl", 2.20, 4.49}, {"Papierhandtücher", "Karton", 14.00, 24.90},
          {"Bildschirmreiniger", "Fl", 3.10, 6.49}, {"Müllbeutel", "Rolle", 4.50, 8.49}}},
        {"#11Kaffee und Küche", "Kaffee und Küche", 7,
         {{"Kaffeebohnen 1 kg", "Pck", 11.00, 18.90}, {"Tee-Sortiment", "Pck", 4.50, 7.99},
          {"Kaffeesahne", "Pck", 2.80, 4.79}, {"Mineralwasser", "Kiste", 4.90, 8.49}}},
        {"#12Dienstleistungen", "Dienstleistungen", 19,
         {{"Installation vor Ort", "Std", 0, 79.00}, {"Expresslieferung", "Pauschale", 0, 19.90},
          {"Wartung Drucker", "Std", 0, 69.00}, {"Schulung", "Std", 0, 89.00}}},
    };
    return groups;
}

const QList<Variant> &variants()
{
    // Five variants; "Standard" is the only one with a factor of exactly 1.0, and "Vorteilspack"
    // at 4.2 is far above the rest.
    static const QList<Variant> list = {
        {"Standard", 1.0}, {"Premium", 1.45}, {"Öko", 1.1}, {"Vorteilspack", 4.2}, {"sortiert", 1.15},
    };
    return list;
}

} // namespace prov::demo
