// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "settlement/statementoutput.h"
#include "util/dates.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

class QPagedPaintDevice;

namespace prov {

class DataSet;
class PrintEngine;

/// One line of an order document.
struct OrderDocumentLine
{
    int position = 0;
    double quantity = 0;
    QString text;
    double unitPrice = 0; ///< net, in the document's currency
    double vatPercent = 0;
};

/// What an invoice or credit note shows.
struct OrderDocumentData
{
    int id = 0;
    int number = 0;        ///< ID_ORDER
    DateTime date = 0;
    QString title;         ///< PrintName, else "Rechnung" or "Gutschrift"
    QStringList addressLines;
    QList<OrderDocumentLine> lines;
    double net = 0;
    double vat = 0;
    double gross = 0;
    bool alternateCurrency = false; ///< amounts in the second currency

    /// An amount with the document's currency text.
    QString amountText(double value) const;
};

/// The stand-in of the suite's order module and its document templates: loads an order with its
/// customer address and lines and renders its invoice or credit note.
class OrderDocumentPrinter : public OrderDocumentOutput
{
public:
    /// \p engine provides the printer for 0x0002.
    explicit OrderDocumentPrinter(PrintEngine &engine) : m_engine(engine) {}

    QStringList PrintOrderDocuments(Connection &connection, const QList<int> &orderIds, OutputFlags flags,
                                    const QString &jobName, const QString &pdfFolder) override;

    /// The document of order \p orderId; nothing when it does not exist.
    static std::optional<OrderDocumentData> LoadOrderDocument(Connection &connection, int orderId);
    /// Lays the document out on \p device (portrait pages); raises prov::Error when painting fails.
    static void RenderOrderDocument(QPagedPaintDevice &device, const OrderDocumentData &document);

private:
    PrintEngine &m_engine;
};

} // namespace prov
