// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "settlement/gutschriftissuer.h"

#include "journal/journal.h"
#include "settlement/gutschriftarchive.h"
#include "settlement/gutschriftpdf.h"
#include "settlement/gutschriftstore.h"
#include "settlement/settlementengine.h"
#include "settlement/settlementperiod.h"
#include "store/connection.h"
#include "store/settings.h"
#include "store/table.h"
#include "util/amounts.h"
#include "util/clock.h"
#include "util/country.h"
#include "util/error.h"

#include <QJsonObject>

namespace prov {

namespace {

// Status value for a cancelled order; lineOf turns such an order's commission negative so that it
// is deducted from the total.
constexpr int StatusCancelled = 6; // the order's STATUS "storniert": its commission counts negative

// The engine's choices, put back when the Gutschrift's own run is done.
class EngineChoices
{
public:
    // Takes a copy of the year, period, payout filter and paid-only flag at construction. These
    // are the four choices PaidOutCommissions changes.
    explicit EngineChoices(SettlementEngine &engine)
        : m_engine(engine), m_year(engine.yearText()), m_period(engine.periodIndex()), m_payout(engine.payoutFilter()),
          m_onlyPaid(engine.onlyPaidInvoices())
    {
    }
    // Restores every choice when the object leaves scope, including when an Error is thrown during
    // a run. The caller's engine is therefore never left set to the Gutschrift's period or filter.
    ~EngineChoices()
    {
        m_engine.setYearText(m_year);
        m_engine.setPeriodIndex(m_period);
        m_engine.setPayoutFilter(m_payout);
        m_engine.setOnlyPaidInvoices(m_onlyPaid);
    }
    // Copying is forbidden so that exactly one destructor writes the saved choices back.
    EngineChoices(const EngineChoices &) = delete;
    EngineChoices &operator=(const EngineChoices &) = delete;

private:
    SettlementEngine &m_engine;
    QString m_year;
    int m_period;
    PayoutFilter m_payout;
    bool m_onlyPaid;
};

// Rejects the "ignore" year item, because a Gutschrift must cover a real span. PaidOutCommissions
// calls this only for the check and discards the bounds.
SettlementPeriod periodOf(const QString &yearText, int periodIndex)
{
    const SettlementPeriod period = SettlementPeriodBounds(yearText, periodIndex);
    if (period.ignored)
        throw Error(QStringLiteral("Eine Gutschrift gilt für einen Zeitraum: bitte ein Jahr wählen."));
    return period;
}

// Maps a country name from the address to a two-letter code. The name is trimmed and lowercased
// before lookup, so " Österreich " finds "AT".
QString countryCodeOf(const QString &country)
{
    static const QHash<QString, QString> codes = {
        {QStringLiteral("deutschland"), QStringLiteral("DE")}, {QStringLiteral("österreich"), QStringLiteral("AT")},
        {QStringLiteral("schweiz"), QStringLiteral("CH")},     {QStringLiteral("frankreich"), QStringLiteral("FR")},
        {QStringLiteral("italien"), QStringLiteral("IT")},     {QStringLiteral("niederlande"), QStringLiteral("NL")},
        {QStringLiteral("belgien"), QStringLiteral("BE")},     {QStringLiteral("luxemburg"), QStringLiteral("LU")},
        {QStringLiteral("polen"), QStringLiteral("PL")},       {QStringLiteral("tschechien"), QStringLiteral("CZ")},
        {QStringLiteral("dänemark"), QStringLiteral("DK")},
    };
    // A blank country counts as "DE". A name not in the table yields an empty code, which
    // representativeParty may fill from the tax data.
    return country.trimmed().isEmpty() ? QStringLiteral("DE") : codes.value(country.trimmed().toLower());
}

// Reads the representative's address row by exact ID and builds the supplier side of the document.
// The tax numbers come from the separately stored tax data. An unknown ID raises Error.
GutschriftParty representativeParty(Connection &connection, int adressId, const RepresentativeTaxData &taxData)
{
    Table addresses(&connection);
    addresses.setTableName(QStringLiteral("Adressen"));
    addresses.open();
    if (!addresses.locate(QStringLiteral("ID"), adressId, DataSet::LocateOption::Exact))
        throw Error(QStringLiteral("Die Adresse %1 gibt es nicht.").arg(adressId));
    const auto text = [&addresses](const char *field) {
        return addresses.fieldByName(QString::fromLatin1(field)).asString().trimmed();
    };
    GutschriftParty party;
    // The first and last name are joined and trimmed, so one missing part leaves no stray space.
    const QString person = (text("VName") + QLatin1Char(' ') + text("NName")).trimmed();
    const QString company = text("Abt");
    // With both a company and a person, the name reads "company, person". With only one, that one
    // is used. With neither, the name is empty.
    party.Name = company.isEmpty() ? person : person.isEmpty() ? company : company + QStringLiteral(", ") + person;
    party.Street = text("Strasse");
    // The suite keeps the full postal code in adr_42_; Plz holds five characters at most.
    party.PostalCode = text("adr_42_").isEmpty() ? text("Plz") : text("adr_42_");
    party.Town = text("Ort");
    const QString country = text("1caption");
    party.CountryCode = countryCodeOf(country);
    // Only for reverse charge does an unknown country fall back to the tax data's VAT country. Any
    // other tax case keeps the empty code.
    if (party.CountryCode.isEmpty() && taxData.Status == TaxStatus::ReverseCharge)
        party.CountryCode = taxData.vatCountry();
    // The country name is printed only for a foreign or unknown code, so a German address shows no
    // country line.
    if (party.CountryCode != QLatin1String("DE"))
        party.Country = country;
    party.TaxNumber = taxData.Steuernummer;
    party.VatId = taxData.UStIdNr;
    return party;
}

// Builds the recipient, who also issues the document, from the company record in the global
// settings. Unlike the representative, it also carries contact and bank details for the footer.
GutschriftParty companyParty()
{
    const TCompanyInfo &company = GlobalSettings().Company;
    GutschriftParty party;
    party.Name = company.Name;
    party.Street = company.Street;
    party.PostalCode = company.PostalCode;
    party.Town = company.Town;
    party.CountryCode = company.CountryCode;
    party.Country = company.Country;
    party.TaxNumber = company.TaxNumber;
    party.VatId = company.VatId;
    party.ContactName = company.ContactName;
    party.ContactPhone = company.ContactPhone;
    party.ContactEmail = company.ContactEmail;
    party.BankName = company.BankName;
    party.Iban = company.Iban;
    party.Bic = company.Bic;
    return party;
}

// Keeps only the text before the first newline and removes carriage returns, so a CRLF line ends
// clean. Empty text gives an empty string.
QString firstLine(const QString &text)
{
    return text.section(QLatin1Char('\n'), 0, 0).remove(QLatin1Char('\r'));
}

// The journal's entry of an issued document: what it is, what it sums to and its files' hashes.
JournalChange journalChange(const Gutschrift &document, const QList<GutschriftFile> &files)
{
    // The action is chosen by the document kind: a Storno is journaled as a cancellation, anything
    // else as an issue.
    JournalChange change{document.isStorno() ? JournalAction::GutschriftCancelled : JournalAction::GutschriftIssued,
                         JournalObject::Gutschrift, document.Number};
    change.adressId = document.SupplierAdressID;
    QJsonObject fileHashes;
    // The file names key the hashes. Two files of the same name would keep only the last hash.
    for (const GutschriftFile &file : files)
        fileHashes.insert(file.FileName, file.Sha256);
    change.after = {{QStringLiteral("Nummer"), document.Number},
                    {QStringLiteral("Zeitraum"), document.PeriodText},
                    {QStringLiteral("Provisionen"), int(document.Lines.size())},
                    {QStringLiteral("Netto"), document.NetTotal},
                    {QStringLiteral("Umsatzsteuer"), document.TaxTotal},
                    {QStringLiteral("Brutto"), document.GrossTotal},
                    {QStringLiteral("Dateien"), fileHashes}};
    // A Storno also records which Gutschrift it cancels.
    if (document.isStorno())
        change.after.insert(QStringLiteral("Original"), document.OriginalNumber);
    return change;
}

// Copies the current row of the run's work table into one document line.
GutschriftLine lineOf(DataSet &work)
{
    GutschriftLine line;
    line.OrderId = work.fieldByName(QStringLiteral("ORGID")).asInteger();
    line.OrderNumber = work.fieldByName(QStringLiteral("ID_ORDER")).asInteger();
    line.OrderDate = toQDate(work.fieldByName(QStringLiteral("DATE")).asDateTime());
    line.Customer = work.fieldByName(QStringLiteral("OrderAdress")).asString();
    line.OrderStatus = work.fieldByName(QStringLiteral("ORGSTATUS")).asInteger();
    const double commission = work.fieldByName(QStringLiteral("Vertreter_Provision")).asFloat();
    // Example: a commission of 12.50 on an order with status 6 becomes -12.50. Any other status
    // keeps 12.50.
    line.Commission = line.OrderStatus == StatusCancelled ? -commission : commission;
    // The rate follows the tax index the run listed; BuildGutschrift sets it by the tax case.
    line.TaxRate = TaxRateByIndex(work.fieldByName(QStringLiteral("STEUERINDEX")).asInteger());
    line.Info = firstLine(work.fieldByName(QStringLiteral("ProvisionsInfo")).asString());
    return line;
}

} // namespace

// Validates the period and address first, then changes the engine's choices under an EngineChoices
// guard. It runs the engine twice and collects each commission marked as paid out.
QList<GutschriftLine> PaidOutCommissions(SettlementEngine &engine, int adressId, const QString &yearText, int periodIndex)
{
    periodOf(yearText, periodIndex);
    if (adressId <= 0)
        throw Error(QStringLiteral("Eine Gutschrift gilt für einen Vertreter: bitte eine Adresse wählen."));
    const EngineChoices restore(engine);
    if (!engine.selectAddress(adressId))
        throw Error(QStringLiteral("Die Adresse %1 ist nicht provisionsberechtigt.").arg(adressId));
    engine.setYearText(yearText);
    engine.setPeriodIndex(periodIndex);
    engine.setPayoutFilter(PayoutFilter::Paid);
    // A run lists either the unpaid or the cancelled invoices beside the paid ones; a commission paid
    // out on any of them belongs to the Gutschrift (a cancelled invoice's as a deduction).
    QList<GutschriftLine> lines;
    QSet<int> listed;
    // The second run sets the paid-only flag to true, the first to false. Both runs share the
    // listed set.
    for (const bool withCancelled : {false, true}) {
        engine.setOnlyPaidInvoices(withCancelled);
        if (!engine.run())
            throw Error(QStringLiteral("Eine Abrechnung läuft noch."));
        Table &work = engine.workTable();
        for (work.first(); !work.eof(); work.next()) {
            const int orderId = work.fieldByName(QStringLiteral("ORGID")).asInteger();
            // Skips rows whose commission is not paid out. It also skips orders already taken from
            // the first run, so an order listed by both runs gives one line, from the first run.
            if (!work.fieldByName(QStringLiteral("Vertreter_Provision_IsClose")).asBoolean() || listed.contains(orderId))
                continue;
            listed.insert(orderId);
            lines.append(lineOf(work));
        }
    }
    // Orders lines by order date, then order number, then order ID. Equal dates therefore keep a
    // stable, repeatable order.
    std::sort(lines.begin(), lines.end(), [](const GutschriftLine &a, const GutschriftLine &b) {
        return std::tie(a.OrderDate, a.OrderNumber, a.OrderId) < std::tie(b.OrderDate, b.OrderNumber, b.OrderId);
    });
    return lines;
}

// Builds an unnumbered draft. It needs tax data that pass gutschriftError, and otherwise raises
// Error before anything is built.
Gutschrift BuildGutschrift(Connection &connection, int adressId, const QString &yearText, int periodIndex,
                           QList<GutschriftLine> lines)
{
    const SettlementPeriod period = periodOf(yearText, periodIndex);
    const std::optional<RepresentativeTaxData> taxData = TaxDataStore(connection).read(adressId);
    if (!taxData)
        throw Error(QStringLiteral("Für die Adresse %1 sind keine Steuerdaten eingetragen (Adressen, Steuerdaten).").arg(adressId));
    if (const QString error = taxData->gutschriftError(); !error.isEmpty())
        throw Error(error);

    Gutschrift document;
    document.ServiceText = QStringLiteral("Handelsvertretung: Provision");
    // The period text is the period item's name plus the year of the lower bound. An index outside
    // the list falls back to the first name.
    document.PeriodText = SettlementPeriodTexts().value(periodIndex, SettlementPeriodTexts().first()) + QLatin1Char(' ')
        + QString::number(YearOfDate(period.lower));
    document.PeriodStart = toQDate(period.lower);
    document.PeriodEnd = toQDate(period.upper);
    document.SupplierAdressID = adressId;
    document.CreditorAccount = taxData->CreditorAccount;
    document.Supplier = representativeParty(connection, adressId, *taxData);
    document.Recipient = companyParty();
    document.TaxCase = taxData->Status;
    // The currency is CHF in Swiss mode and EUR otherwise. The printed currency text comes
    // separately from the country settings.
    document.CurrencyCode = countrySettings().SwissMode ? QStringLiteral("CHF") : QStringLiteral("EUR");
    document.CurrencyText = countrySettings().CurrencyText;
    // Any tax case other than Regular carries no VAT, so every line's rate is zeroed before the
    // totals are computed.
    if (document.TaxCase != TaxStatus::Regular) {
        for (GutschriftLine &line : lines)
            line.TaxRate = 0;
    }
    document.Lines = std::move(lines);
    // Totals are computed after the lines are moved in, so they match exactly the lines the
    // document holds.
    document.computeTotals();
    return document;
}

GutschriftIssuer::GutschriftIssuer(Connection &connection)
    : m_connection(connection), m_archiveFolder(GutschriftArchiveFolder(connection))
{
}

// Refuses Storno drafts, because those come only from cancel. The order of steps matters: the
// tables are created, a transaction opens, the number is taken, held commissions are dropped, then
// the files and rows are written and committed.
IssuedGutschrift GutschriftIssuer::issue(Gutschrift draft)
{
    if (draft.isStorno())
        throw Error(QStringLiteral("Eine Storno-Gutschrift entsteht nur durch Stornieren."));
    GutschriftStore store(m_connection);
    // Created outside the transaction, so the first issue of all finds the tables it then writes
    // to.
    store.createTables();
    Transaction transaction(m_connection);
    // The issue date is set here, so the year of the number always matches the printed issue date.
    draft.IssueDate = Clock::now().date();
    draft.Number = store.takeNextNumber(draft.IssueDate.year());
    // Read after the number: every earlier issuer of the year has committed or rolled back by now.
    const QSet<int> held = store.heldOrderIds(draft.SupplierAdressID);
    // Drops every line whose order a Gutschrift not yet cancelled already holds. A draft built
    // earlier may have become stale.
    draft.Lines.removeIf([&held](const GutschriftLine &line) { return held.contains(line.OrderId); });
    // When nothing is left, the Error leaves the transaction uncommitted, so the number taken
    // above is not kept.
    if (draft.Lines.isEmpty())
        throw Error(QStringLiteral("Keine ausgezahlte Provision des Zeitraums, die nicht schon in einer Gutschrift steht."));
    // Totals are recomputed because lines may have been removed.
    draft.computeTotals();
    GutschriftArchiveWriter archive(m_archiveFolder, draft.Number);
    archiveAndStore(draft, archive);
    // Commit comes before keep: if the commit fails, the archive writer is never told to keep, and
    // the files of an unstored number are not left behind.
    transaction.commit();
    archive.keep();
    return {draft, archive.paths()};
}

// Issues the Storno of an existing Gutschrift in the same transactional pattern as issue. No lines
// are filtered, since the Storno mirrors the original.
IssuedGutschrift GutschriftIssuer::cancel(const QString &number)
{
    GutschriftStore store(m_connection);
    store.createTables();
    Transaction transaction(m_connection);
    const std::optional<Gutschrift> original = store.read(number);
    if (!original)
        throw Error(QStringLiteral("Die Gutschrift %1 gibt es nicht.").arg(number));
    // A Storno cannot be cancelled in turn.
    if (original->isStorno())
        throw Error(QStringLiteral("%1 ist selbst eine Storno-Gutschrift.").arg(number));
    // Looks through the supplier's list for a Storno already referring to this number. The unique
    // index on ORIGINAL also rejects a second Storno that gets past this check.
    for (const GutschriftEntry &entry : store.list(original->SupplierAdressID)) {
        if (entry.Number == number && !entry.CancelledBy.isEmpty())
            throw Error(QStringLiteral("Die Gutschrift %1 ist schon storniert (%2).").arg(number, entry.CancelledBy));
    }
    // The Storno's number and date are its own, taken inside the transaction like a new
    // Gutschrift's.
    Gutschrift storno = original->storno();
    storno.IssueDate = Clock::now().date();
    storno.Number = store.takeNextNumber(storno.IssueDate.year());
    GutschriftArchiveWriter archive(m_archiveFolder, storno.Number);
    archiveAndStore(storno, archive);
    transaction.commit();
    archive.keep();
    return {storno, archive.paths()};
}

// Writes the PDF first, so the archive's file list and the stored file rows start with it. Each
// registered file writer then adds its file from the same document.
void GutschriftIssuer::archiveAndStore(const Gutschrift &document, GutschriftArchiveWriter &archive)
{
    GutschriftStore store(m_connection);
    archive.write(QStringLiteral(".pdf"), GutschriftPdf(document));
    // Further files of the same number (an e-invoice) are written here, from the same document.
    for (const FileWriter &writer : m_fileWriters)
        writer(document, archive);
    // The document row and, through insert, its holds or their release are written only after all
    // files exist. The file hashes can then be stored with it.
    store.insert(document);
    for (const GutschriftFile &file : archive.files())
        store.addFile(document.Number, file);
    // The journal entry is written inside the same transaction, so it is committed or dropped
    // together with the document.
    appendToJournal(m_connection, journalChange(document, archive.files()));
}

} // namespace prov
