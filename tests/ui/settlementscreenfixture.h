// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "settlement/settlementfixture.h"
#include "ui/settlement/tfprov4.h"
#include "ui/settlement/settlementperiodpage.h"
#include "ui/widgets/datagrid.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QSignalSpy>
#include <QtTest>
#include <memory>

namespace prov::test {

using ui::TFProv4;

/// A settlement screen on a small data directory. Orders of 2020 (unless said otherwise):
///   101 Anna 10,00 unpaid invoice        102 Anna 20,00 paid invoice
///   103 Anna  5,00 paid invoice, paid out 104 Bert  4,00 cancelled invoice
///   105 Bert  8,00 paid invoice          106 Carl  3,00 unpaid (Carl has no commission entry)
///   107 Anna  1,00 unpaid, 2021          201..212 Bert 1,00 unpaid, 2019
/// Anna pays out with 19 % tax, Bert without.
class SettlementScreenFixture : public SettlementFixture
{
public:
    SettlementScreenFixture()
    {
        if (!connection)
            return;
        anna = addAddress(QStringLiteral("Anna"), QStringLiteral("Alpha"));
        bert = addAddress(QStringLiteral("Bert"), QStringLiteral("Beta"));
        carl = addAddress(QStringLiteral("Carl"), QStringLiteral("Gamma"));
        addEntitled(anna, QStringLiteral("Anna Alpha"), st_high);
        addEntitled(bert, QStringLiteral("Bert Beta"), st_none);
        using O = Order;
        const QString customer = QStringLiteral("Kunde GmbH");
        order101 = addOrder(O{101, QDate(2020, 1, 10), PotInvoice, StatusUnpaid, 0, customer, anna, QStringLiteral("Anna Alpha"),
                              10.0, 0, false, false, {QStringLiteral("Umsatz: 5 %"), QStringLiteral("Zeile 2")}});
        order102 = addOrder(O{102, QDate(2020, 2, 10), PotInvoice, StatusPaid, 0, customer, anna, QStringLiteral("Anna Alpha"),
                              20.0, 0, false, false, {}});
        order103 = addOrder(O{103, QDate(2020, 3, 10), PotInvoice, StatusPaid, 0, customer, anna, QStringLiteral("Anna Alpha"),
                              5.0, 0, true, false, {}});
        order104 = addOrder(O{104, QDate(2020, 4, 10), PotInvoice, StatusCancelled, 0, customer, bert,
                              QStringLiteral("Bert Beta"), 4.0, 0, false, false, {}});
        order105 = addOrder(O{105, QDate(2020, 5, 10), PotInvoice, StatusPaid, 0, customer, bert, QStringLiteral("Bert Beta"),
                              8.0, 0, false, false, {}});
        order106 = addOrder(O{106, QDate(2020, 6, 10), PotInvoice, StatusUnpaid, 0, customer, carl,
                              QStringLiteral("Carl Gamma"), 3.0, 0, false, false, {}});
        addOrder(O{107, QDate(2021, 1, 10), PotInvoice, StatusUnpaid, 0, customer, anna, QStringLiteral("Anna Alpha"), 1.0, 0,
                   false, false, {}});
        for (int i = 1; i <= 12; ++i)
            addOrder(O{200 + i, QDate(2019, 1, i), PotInvoice, StatusUnpaid, 0, customer, bert, QStringLiteral("Bert Beta"),
                       1.0, 0, false, false, {}});
    }

    /// Creates and shows the screen on the fixture's connection.
    TFProv4 &openScreen(const QString &presetAdressID = {})
    {
        screen = std::make_unique<TFProv4>();
        screen->setConnection(connection.get());
        screen->setPresetAdressID(presetAdressID);
        screen->resize(1000, 600);
        screen->show();
        runs = std::make_unique<QSignalSpy>(screen.get(), &TFProv4::runFinished);
        return *screen;
    }

    template <typename Widget = QWidget>
    Widget *child(const QString &name) const
    {
        return screen->findChild<Widget *>(name);
    }

    void chooseYear(const QString &year, int period = 0)
    {
        auto *page = screen->findChild<ui::SettlementPeriodPage *>();
        page->yearList()->setCurrentText(year);
        page->periodList()->setCurrentIndex(period);
    }

    /// Clicks \p button and waits until the screen has run \p expectedRuns times in all.
    bool clickAndWaitForRun(const QString &button, int expectedRuns)
    {
        QTest::mouseClick(child<QAbstractButton>(button), Qt::LeftButton);
        return QTest::qWaitFor([&] { return runs->count() >= expectedRuns; }) && runs->count() == expectedRuns;
    }

    /// "Weiter" on page "0" with \p year: the first run.
    bool listYear(const QString &year, int period = 0)
    {
        chooseYear(year, period);
        return clickAndWaitForRun(QStringLiteral("ButtonNext"), runs->count() + 1);
    }

    /// The numbers of the listed orders as the grid shows them, top to bottom.
    QStringList listedNumbers() const
    {
        QStringList numbers;
        const DataSetModel *model = screen->commissionGrid()->dataSetModel();
        for (int row = 0; row < model->rowCount(); ++row)
            numbers.append(model->data(model->index(row, 0)).toString());
        return numbers;
    }

    QStringList sumLines() const { return child<QLabel>(QStringLiteral("Summen"))->text().split(QLatin1Char('\n')); }

    /// Makes the grid row of order \p number current, as a click on it does.
    bool selectOrder(const QString &number)
    {
        const QStringList numbers = listedNumbers();
        const int row = int(numbers.indexOf(number));
        if (row < 0)
            return false;
        ui::DataGrid *grid = screen->commissionGrid();
        grid->setCurrentIndex(grid->model()->index(row, 0));
        return true;
    }

    int anna = 0, bert = 0, carl = 0;
    int order101 = 0, order102 = 0, order103 = 0, order104 = 0, order105 = 0, order106 = 0;
    std::unique_ptr<TFProv4> screen;
    std::unique_ptr<QSignalSpy> runs;
};

} // namespace prov::test
