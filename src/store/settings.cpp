// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "store/settings.h"

#include "store/blob.h"
#include "store/dataset.h"
#include "store/table.h"
#include "store/textlines.h"
#include "util/amounts.h"
#include "util/country.h"
#include "util/cp1252.h"
#include "util/error.h"

#include <QCollator>
#include <algorithm>
#include <memory>

namespace prov {

namespace {

// Setup rows the module reads.
enum SetupIdent {
    // Each value is the Ident key of one setup row; seekIdent seeks it as its decimal text, e.g.
    // 949 as "949".
    IdentDatabase = 1,
    IdentTaxRate1 = 949,
    IdentTaxRate2 = 950,
    IdentAlternateRate = 20010,
    IdentAlternateName = 200011,
    IdentAlternateEnabled = 20012,
    IdentRoundToFiveCents = 200030,
    IdentSinglePricesUnrounded = 200031,
    IdentAddressKinds = 1506,
    IdentGroupNames = 650,
    IdentGroupKinds = 651,
    IdentGroupExtras = 660,
    IdentGroupLines = 663,
    IdentCapitalizeSearch = 4000,
};

// Becomes the second currency's name when the name row is missing or empty, and whenever the
// second currency is disabled. The leading space is part of the text.
const QString DefaultAlternateName = QStringLiteral(" 2.W.");
// Also replaces any stored rate outside 0.01 to 100.
constexpr double DefaultAlternateRate = 1.5;

// The function-local static is built on the first call. GlobalSettings, GlobalSettingsIfCreated
// and ReleaseGlobalSettings share this one slot.
std::unique_ptr<TSettings> &globalInstance()
{
    static std::unique_ptr<TSettings> instance;
    return instance;
}

// Turns any exception into message text. A prov::Error gives its own message; other exceptions
// give what(), decoded in the local 8-bit encoding.
QString errorText(const std::exception &error)
{
    if (const auto *own = dynamic_cast<const Error *>(&error))
        return own->message();
    return QString::fromLocal8Bit(error.what());
}

// The country settings' decimals mode is 0 while the rows are read and restored afterwards in
// every case, so that number texts read the same whatever mode the user chose.
class DecimalsModeGuard
{
public:
    DecimalsModeGuard() : m_saved(countrySettings().DecimalsMode) { countrySettings().DecimalsMode = 0; }
    ~DecimalsModeGuard() { countrySettings().DecimalsMode = m_saved; }
    // Copying is deleted, so no copy's destructor can restore the saved mode a second time.
    DecimalsModeGuard(const DecimalsModeGuard &) = delete;
    DecimalsModeGuard &operator=(const DecimalsModeGuard &) = delete;

private:
    int m_saved;
};

// Every setting is found by its number on the Ident index; a seek on another index would find
// the row whose ID happens to equal the number.
bool seekIdent(DataSet &setupTable, int ident)
{
    // The index is changed only when another one is active, and it then stays on Ident for the
    // reads that follow.
    if (setupTable.indexName() != QLatin1String("Ident"))
        setupTable.setIndexName(QStringLiteral("Ident"));
    // The result tells whether the row exists; the readers below use it to choose between the row
    // and their default.
    return SeekKey(setupTable, QString::number(ident), true);
}

double readNumber(DataSet &setupTable, int ident, double defaultValue)
{
    QString text;
    // Only a missing row gives defaultValue. An existing row, even an empty one, goes through
    // NormalizeNumberText and TextToAmount.
    if (!ReadSettingString(setupTable, ident, text))
        return defaultValue;
    return TextToAmount(NormalizeNumberText(text));
}

// "not 0 means true"; a text that is not an integer counts as 0.
int readInteger(DataSet &setupTable, int ident, int defaultValue)
{
    QString text;
    if (!ReadSettingString(setupTable, ident, text))
        return defaultValue;
    bool ok = false;
    // Example: " 1 " trims to 1 and "ja" gives 0, not defaultValue; only a missing row gives
    // defaultValue.
    const int value = text.trimmed().toInt(&ok);
    return ok ? value : 0;
}

void readTaxRates(TSettings &settings, DataSet &setupTable)
{
    // Each rate has its own try. A failure while reading rate 1 sets it to 0 and rate 2 is still
    // read.
    try {
        settings.TaxRate1 = readNumber(setupTable, IdentTaxRate1, 0);
    } catch (const std::exception &) {
        settings.TaxRate1 = 0;
    }
    try {
        settings.TaxRate2 = readNumber(setupTable, IdentTaxRate2, 0);
    } catch (const std::exception &) {
        settings.TaxRate2 = 0;
    }
}

void readAlternateCurrency(TAlterCurrencyInfo &currency, DataSet &setupTable)
{
    const double rate = readNumber(setupTable, IdentAlternateRate, DefaultAlternateRate);
    // Example: a stored 0.005 or 150 becomes 1.5; a stored 2 stays 2.
    currency.Rate = rate == 0 || rate < 0.01 || rate > 100 ? DefaultAlternateRate : rate;
    ReadSettingString(setupTable, IdentAlternateName, currency.Name, DefaultAlternateName);
    if (currency.Name.isEmpty())
        currency.Name = DefaultAlternateName;
    // A missing flag row counts as disabled.
    currency.Enabled = readInteger(setupTable, IdentAlternateEnabled, 0) != 0;
    if (currency.Enabled) {
        currency.RoundToFiveCents = readInteger(setupTable, IdentRoundToFiveCents, 0) != 0;
        currency.SinglePricesUnrounded = readInteger(setupTable, IdentSinglePricesUnrounded, 0) != 0;
    } else {
        // A disabled second currency always carries the default name and rate, whatever its rows
        // hold. Its two rounding flags are left as they were.
        currency.Name = DefaultAlternateName;
        currency.Rate = DefaultAlternateRate;
    }
}

QCollator caseInsensitiveCollator()
{
    // Uses German collation with case folded. Numeric mode is off, so digit runs compare character
    // by character, e.g. "10" sorts before "9".
    QCollator collator(QLocale(QLocale::German, QLocale::Germany));
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    collator.setNumericMode(false);
    return collator;
}

void readAddressKinds(QStringList &kinds, DataSet &setupTable)
{
    // A missing row leaves kinds untouched. LoadSettings supplies its two defaults when the list
    // ends up empty.
    if (!ReadSettingLines(setupTable, IdentAddressKinds, kinds, false))
        return;
    if (kinds.size() > 1) {
        const QCollator collator = caseInsensitiveCollator();
        // The sort is stable, so lines the collator treats as equal, such as "Kunden" and
        // "kunden", keep their stored order.
        std::stable_sort(kinds.begin(), kinds.end(),
                         [&collator](const QString &a, const QString &b) { return collator.compare(a, b) < 0; });
    }
}

// A stored group name "#<digits><rest>" sorts by the number (six digits with leading zeros) and
// shows the rest; any other name sorts and shows as it is.
QString groupSortKey(TPartGroup &group)
{
    // Also sets group.Name as a side effect, so the caller must take the group after this call.
    const QString &stored = group.SortText;
    if (!stored.startsWith(QLatin1Char('#'))) {
        group.Name = stored;
        return stored;
    }
    qsizetype end = 1;
    // Only ASCII digits count; the first other character starts the shown rest.
    while (end < stored.size() && stored.at(end).isDigit() && stored.at(end).unicode() < 128)
        ++end;
    // Digits compared as text after leading zeros: the number without an overflow for long runs.
    QString digits = stored.mid(1, end - 1);
    // Stops at one digit, so "#000" gives the digits "0".
    while (digits.size() > 1 && digits.startsWith(QLatin1Char('0')))
        digits.remove(0, 1);
    const QString rest = stored.mid(end);
    // Example: "#007Werkzeug" gives key "000007" and shows "Werkzeug". "#12" with nothing after
    // gives key "000012" and shows its Number as text.
    group.Name = rest.isEmpty() ? QString::number(group.Number) : rest;
    // Padding to six places makes text order follow number order for keys of up to six digits.
    return digits.rightJustified(6, QLatin1Char('0'));
}

void readArticleGroups(TPartsGroup &groups, DataSet &setupTable)
{
    groups.clear();
    QStringList names, kinds, extras, lines;
    // With true, each list is cleared when its row is missing, so an absent row gives an empty
    // list.
    ReadSettingLines(setupTable, IdentGroupNames, names, true);
    ReadSettingLines(setupTable, IdentGroupKinds, kinds, true);
    ReadSettingLines(setupTable, IdentGroupExtras, extras, true);
    ReadSettingLines(setupTable, IdentGroupLines, lines, true);
    // The names decide how many groups there are. For kinds, extras and lines, value(i) gives an
    // empty text where that list is shorter.
    for (int i = 0; i < names.size(); ++i) {
        TPartGroup group;
        // Number is the position in the stored list, set before sorting, so it keeps the stored
        // index after the groups are reordered.
        group.Number = qint16(i);
        group.Name = names.at(i);
        group.SortText = names.at(i);
        group.KindText = kinds.value(i);
        group.ExtraText = extras.value(i);
        // Each tab becomes a line break before splitting, so every tab-separated field becomes one
        // entry of Lines.
        group.Lines = SplitTextLines(QString(lines.value(i)).replace(QLatin1Char('\t'), QLatin1String("\r\n")));
        groups.append(group);
    }
    // With no stored names, a single group "Alle" with KindText "2" and Number 0 takes their
    // place. Being alone, it is never passed through groupSortKey.
    if (groups.isEmpty()) {
        TPartGroup all;
        all.Name = QStringLiteral("Alle");
        all.SortText = all.Name;
        all.KindText = QStringLiteral("2");
        groups.append(all);
    }
    if (groups.size() > 1) {
        QList<std::pair<QString, TPartGroup>> keyed;
        // Taken by reference, so the Name that groupSortKey sets lands in the group before it is
        // copied into keyed.
        for (TPartGroup &group : groups) {
            const QString key = groupSortKey(group);
            keyed.append({key, group});
        }
        const QCollator collator = caseInsensitiveCollator();
        // Stable sort by key: groups whose keys the collator treats as equal keep their stored
        // order.
        std::stable_sort(keyed.begin(), keyed.end(), [&collator](const auto &a, const auto &b) {
            return collator.compare(a.first, b.first) < 0;
        });
        groups.clear();
        for (const auto &entry : keyed)
            groups.append(entry.second);
    }
}

void readCompany(TCompanyInfo &company, DataSet &setupTable)
{
    // Pairs each company field with its setup row. A missing row leaves the field empty through
    // ReadSettingString's default.
    const std::pair<int, QString *> rows[] = {
        {SetupCompanyName, &company.Name},
        {SetupCompanyStreet, &company.Street},
        {SetupCompanyPostalCode, &company.PostalCode},
        {SetupCompanyTown, &company.Town},
        {SetupCompanyCountryCode, &company.CountryCode},
        {SetupCompanyTaxNumber, &company.TaxNumber},
        {SetupCompanyVatId, &company.VatId},
        {SetupCompanyContactName, &company.ContactName},
        {SetupCompanyContactPhone, &company.ContactPhone},
        {SetupCompanyContactEmail, &company.ContactEmail},
        {SetupCompanyBankName, &company.BankName},
        {SetupCompanyIban, &company.Iban},
        {SetupCompanyBic, &company.Bic},
        {SetupCompanyCountry, &company.Country},
    };
    for (const auto &[ident, value] : rows) {
        ReadSettingString(setupTable, ident, *value);
        *value = value->trimmed();
    }
    // Example: a stored "de " is trimmed and becomes "DE"; an empty or missing row also gives
    // "DE".
    company.CountryCode = company.CountryCode.toUpper();
    if (company.CountryCode.isEmpty())
        company.CountryCode = QStringLiteral("DE");
}

void resetSettings(TSettings &settings)
{
    // Resets the base part (tax rates and second currency) by assigning a default MoneySettings
    // through a base reference. The TSettings members are reset on the lines below.
    static_cast<MoneySettings &>(settings) = MoneySettings();
    settings.DatabaseIdentity.clear();
    settings.AddressKinds.clear();
    settings.ArticleGroups.clear();
    settings.CapitalizeSearchText = false;
    settings.PrinterDefaults = TUserPrinterDef();
    settings.Company = TCompanyInfo();
}

} // namespace

TSettings &GlobalSettings()
{
    std::unique_ptr<TSettings> &instance = globalInstance();
    if (!instance) {
        instance = std::make_unique<TSettings>();
        // Registered as the current money settings once, when the object is created.
        setCurrentMoneySettings(instance.get());
    }
    return *instance;
}

TSettings *GlobalSettingsIfCreated()
{
    return globalInstance().get();
}

void ReleaseGlobalSettings()
{
    std::unique_ptr<TSettings> &instance = globalInstance();
    // Unregisters only while this object is still the current one, so any other registration is
    // kept.
    if (instance && currentMoneySettings() == instance.get())
        setCurrentMoneySettings(nullptr);
    // Does nothing without an instance. A later GlobalSettings() creates a fresh one with
    // defaults.
    instance.reset();
}

QString LoadSettings(TSettings &settings, DataSet &setupTable, const QString &programFolder)
{
    // Zeroed before the checks, so the access-error return still leaves both rates at 0.
    settings.TaxRate1 = 0;
    settings.TaxRate2 = 0;
    try {
        if (!setupTable.isActive())
            throw Error(QStringLiteral("Die Tabelle setup.ADT ist nicht geöffnet."));
        // A filter could hide setup rows from the seeks, so it is switched off.
        if (setupTable.filtered())
            setupTable.setFiltered(false);
        if (setupTable.indexName() != QLatin1String("Ident"))
            setupTable.setIndexName(QStringLiteral("Ident"));
    } catch (const std::exception &error) {
        // Returns before any row is read; all settings except the two rates keep their previous
        // values.
        return QStringLiteral("<B>Einstellungen Zugriffsfehler.</B><BR>") + errorText(error);
    }

    // Declared after the access checks, so the mode is 0 only while rows are read and is restored
    // when the function returns.
    const DecimalsModeGuard decimalsMode;
    QString problem;
    try {
        // Every read starts from defaults. A failure midway keeps what was read so far and
        // defaults for the rest.
        resetSettings(settings);
        settings.PrinterDefaults.load(programFolder);
        ReadSettingString(setupTable, IdentDatabase, settings.DatabaseIdentity);
        readTaxRates(settings, setupTable);
        readAlternateCurrency(settings.AlternateCurrency, setupTable);
        readAddressKinds(settings.AddressKinds, setupTable);
        readArticleGroups(settings.ArticleGroups, setupTable);
        // Only exactly 1 turns this on; a stored 2, for example, leaves it off.
        settings.CapitalizeSearchText = readInteger(setupTable, IdentCapitalizeSearch, 0) == 1;
        readCompany(settings.Company, setupTable);
    } catch (const std::exception &error) {
        problem = QStringLiteral("<B>Möglicher Fehler in der Datenbank:<BR></B>") + errorText(error)
            + QStringLiteral("<BR>Führen Sie das Datenbankdienstprogramm aus.");
    }
    // Runs whether reading failed or not, so from here on AddressKinds is never empty.
    if (settings.AddressKinds.isEmpty())
        settings.AddressKinds = {QStringLiteral("Interessenten"), QStringLiteral("Kunden")};
    return problem;
}

bool ReadSettingString(DataSet &setupTable, int ident, QString &value, const QString &defaultValue)
{
    if (!seekIdent(setupTable, ident)) {
        value = defaultValue;
        return false;
    }
    // Takes the field's text as stored, empty or not; only a missing row gives defaultValue.
    value = setupTable.fieldByName(QStringLiteral("StringItem")).asString();
    return true;
}

bool ReadSettingLines(DataSet &setupTable, int ident, QStringList &lines, bool clearWhenMissing)
{
    if (!seekIdent(setupTable, ident)) {
        if (clearWhenMissing)
            lines.clear();
        return false;
    }
    // Raises for a table without the field; ReadCompressedBlob alone would read that as no data.
    setupTable.fieldIndex(QStringLiteral("MemoItem"));
    lines = SplitTextLines(fromCp1252(ReadCompressedBlob(setupTable, QStringLiteral("MemoItem"))));
    return true;
}

QString ReadDatabaseIdentity(DataSet &setupTable)
{
    if (!seekIdent(setupTable, IdentDatabase))
        return {};
    // Uses no default, so a missing row gives an empty text.
    return setupTable.fieldByName(QStringLiteral("stringItem")).asString();
}

QString loadSettingsFromConnection(Connection &connection, TSettings &settings)
{
    Table setup(&connection);
    setup.setTableName(QStringLiteral("setup.ADT"));
    // Nothing here catches a failure of open(), so it reaches the caller before any row is read.
    setup.open();
    const QString problem = LoadSettings(settings, setup);
    // Overwrites DatabaseIdentity with a fresh read, even when LoadSettings returned a problem
    // before reaching that row.
    settings.DatabaseIdentity = ReadDatabaseIdentity(setup);
    setup.close();
    return problem;
}

QString loadSettingsFromConnection(Connection &connection)
{
    return loadSettingsFromConnection(connection, GlobalSettings());
}

} // namespace prov
