// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calc/adressexinfo.h"
#include "common/failingwrites.h"
#include "common/recordingmessages.h"
#include "common/testdatabase.h"
#include "rules/provisionsadressinfo.h"
#include "rules/provisionsget.h"
#include "rules/provitems.h"
#include "store/connection.h"
#include "store/settings.h"
#include "store/table.h"
#include "suite/suiteschema.h"
#include "ui/common/screenslots.h"
#include "util/country.h"
#include "util/dates.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QtTest>
#include <memory>

namespace prov::test {

/// A small suite data directory for the rule screens: addresses, articles, two article groups,
/// tax rates 19 and 7, and a scripted user answering the screens' messages.
class RulesFixture
{
public:
    // The connection stays null when no test database is available; PREPARE_RULES then stops the
    // test through PROV_REQUIRE_DATABASE, and no suite tables are created.
    RulesFixture() : connection(database.isAvailable() ? database.connect() : nullptr)
    {
        countrySettings() = CountrySettings();
        // The global settings are released here and again in the destructor, so each fixture sets
        // its tax rates and groups on settings released by the one before.
        ReleaseGlobalSettings();
        TSettings &settings = GlobalSettings();
        settings.TaxRate1 = 19;
        settings.TaxRate2 = 7;
        settings.ArticleGroups = {group(0, QStringLiteral("Alle")), group(2, QStringLiteral("Werkzeug")),
                                  group(5, QStringLiteral("Farben"))};
        // Clears the last address, article and group the screens remember, so each screen opens
        // with no earlier selection.
        ui::LastAdressID().clear();
        ui::LastArticleID().clear();
        ui::LastGroupNo().clear();
        registerRuleClasses();
        if (connection)
            createSuiteTables(*connection);
    }
    ~RulesFixture() { ReleaseGlobalSettings(); }

    // Each call opens a new Table that the caller owns.
    std::unique_ptr<Table> table(const QString &name) const
    {
        auto result = std::make_unique<Table>(connection.get());
        result->setTableName(name);
        result->open();
        return result;
    }

    // Returns the ID the table gave the new address when it was posted; the argument order is
    // company, first name, last name.
    int addAddress(const QString &abt, const QString &vname, const QString &nname) const
    {
        auto addresses = table(QStringLiteral("Adressen"));
        addresses->append();
        addresses->fieldByName(QStringLiteral("Abt")).setString(abt);
        addresses->fieldByName(QStringLiteral("VName")).setString(vname);
        addresses->fieldByName(QStringLiteral("NName")).setString(nname);
        addresses->post();
        return addresses->fieldByName(QStringLiteral("ID")).asInteger();
    }

    // The purchase price goes into EKEU and defaults to 0.
    int addArticle(const QString &bzk, const QString &artn, int group, double purchasePrice = 0) const
    {
        auto articles = table(QStringLiteral("ArtikelMain"));
        articles->append();
        articles->fieldByName(QStringLiteral("BZK")).setString(bzk);
        articles->fieldByName(QStringLiteral("ARTN")).setString(artn);
        articles->fieldByName(QStringLiteral("GRUP")).setInteger(group);
        articles->fieldByName(QStringLiteral("EKEU")).setFloat(purchasePrice);
        articles->post();
        return articles->fieldByName(QStringLiteral("ID")).asInteger();
    }

    /// An entitled address as the address screen stores it; \p adressID 0 leaves ADRESS_ID empty.
    void addEntitled(int adressID, const QString &info, TProvisionsMethode method, double value,
                     TSteuerIndex tax = st_none) const
    {
        // Makes sure PROVITEMS exists before it is opened, since createSuiteTables is not shown to
        // create it.
        CreateProvItemsTable(*connection);
        auto rows = table(QStringLiteral("PROVITEMS"));
        rows->append();
        // Leaving ADRESS_ID unset for 0 is how a row without an address is stored.
        if (adressID != 0)
            rows->fieldByName(QStringLiteral("ADRESS_ID")).setInteger(adressID);
        rows->fieldByName(QStringLiteral("INFO")).setString(info);
        TProvisionsAdressInfo settings;
        settings.ProvisionsMethode = method;
        settings.Provision = value;
        settings.VorsteuerIndex = tax;
        // The address ID is also written through the settings record, so WriteProvItemsRow stores
        // it with the method, value and tax index.
        settings.Adress_ID = adressID;
        WriteProvItemsRow(*rows, settings);
        rows->post();
    }

    /// An invoice to \p customer sold by \p representative (named \p name in its commission record):
    /// 3 units of \p article at 20,00 net, 12,00 purchase price, 19 % tax; without \p date undated.
    void addInvoice(int number, int customer, int representative, const QString &name, int article,
                    int status = StatusUnpaid, const QDate &date = {}) const
    {
        auto orders = table(QStringLiteral("Auftraege"));
        orders->append();
        orders->fieldByName(QStringLiteral("ID_ORDER")).setInteger(number);
        if (date.isValid())
            orders->fieldByName(QStringLiteral("DATE")).setDateTime(toDateTime(date));
        orders->fieldByName(QStringLiteral("POT")).setInteger(PotInvoice);
        orders->fieldByName(QStringLiteral("STATUS")).setInteger(status);
        orders->fieldByName(QStringLiteral("AdressID")).setInteger(customer);
        TAdressExInfo record;
        record.VertreterID = representative;
        record.Vertreter = name;
        WriteOrderExInfo(*orders, record);
        orders->post();
        // The ID given to the order on posting links the position line through AUFTRAG_ID.
        const int orderID = orders->fieldByName(QStringLiteral("ID")).asInteger();

        auto lines = table(QStringLiteral("AuftragsPositionen"));
        lines->append();
        lines->fieldByName(QStringLiteral("AUFTRAG_ID")).setInteger(orderID);
        lines->fieldByName(QStringLiteral("POS")).setInteger(1);
        lines->fieldByName(QStringLiteral("ART_ID")).setInteger(article);
        // With 3 units at 20 net and 12 purchase price, the line comes to 60 net against 36
        // purchase, a margin of 24.
        lines->fieldByName(QStringLiteral("MENGE")).setFloat(3);
        lines->fieldByName(QStringLiteral("PREIS")).setFloat(20);
        lines->fieldByName(QStringLiteral("EK")).setFloat(12);
        lines->fieldByName(QStringLiteral("MWST")).setFloat(19);
        lines->post();
    }

    /// The settings stored for \p adressID; ItemID 0 when it has no row.
    TProvisionsAdressInfo storedSettings(int adressID) const
    {
        // A default-built record is returned when no row matches, which is why its ItemID is 0.
        TProvisionsAdressInfo settings;
        auto rows = table(QStringLiteral("PROVITEMS"));
        rows->setIndexName(QStringLiteral("ADRESS_ID"));
        // Looks the row up by the ADRESS_ID index; only the row that SeekKey finds is read.
        if (SeekKey(*rows, QString::number(adressID), true))
            ReadProvItemsRow(*rows, settings);
        return settings;
    }

    int rowCount(const QString &name) const { return table(name)->recordCount(); }

    /// A screen on this directory, shown at the main window's smallest size.
    template <typename Screen>
    std::unique_ptr<Screen> open() const
    {
        // The screen is shown at once, so tests can find, click and type into its widgets.
        auto screen = std::make_unique<Screen>();
        screen->setConnection(connection.get());
        screen->resize(805, 437);
        screen->show();
        return screen;
    }

    /// Makes every write to \p tableName fail with the engine's error "Schreibfehler".
    void failWritesTo(const QString &tableName) const { FailWritesTo(database, *connection, tableName); }

    /// Clicks the enabled button \p name of \p screen; false when there is none or it is disabled.
    static bool click(QWidget *screen, const char *name)
    {
        // Looks the button up by object name among all children of the screen.
        auto *button = screen->findChild<QAbstractButton *>(QLatin1String(name));
        if (!button || !button->isEnabled())
            return false;
        QTest::mouseClick(button, Qt::LeftButton);
        return true;
    }

    /// Replaces the text of \p edit by typing \p text.
    static void typeInto(QLineEdit *edit, const QString &text)
    {
        // Selecting everything first makes the typed text replace the old text instead of being
        // added to it.
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }

    static bool enabled(const QWidget *parent, const char *name)
    {
        // A widget that does not exist counts as disabled.
        const auto *widget = parent->findChild<QWidget *>(QLatin1String(name));
        return widget && widget->isEnabled();
    }

    TestDatabase database;
    // Declared after database, so it is built from the database and destroyed before it.
    std::unique_ptr<Connection> connection;
    RecordingMessageHandler messages;

private:
    // Name and SortText get the same text, so groups sort by their names.
    static TPartGroup group(int number, const QString &name)
    {
        TPartGroup result;
        result.Number = qint16(number);
        result.Name = result.SortText = name;
        return result;
    }
};

} // namespace prov::test

// Declares the fixture and stops the test at once when no test database is available.
#define PREPARE_RULES(fixture)                                                                      \
    prov::test::RulesFixture fixture;                                                               \
    PROV_REQUIRE_DATABASE(fixture.database)
