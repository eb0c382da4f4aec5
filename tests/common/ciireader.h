// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QMultiMap>
#include <QString>
#include <QStringList>

namespace prov::test {

/// The texts of a CII document by element path without the root ("rsm:ExchangedDocument/ram:TypeCode";
/// an attribute as "…/ram:ID@schemeID"), in document order; error() is set when the XML is not well formed.
class CiiReader
{
public:
    explicit CiiReader(const QByteArray &xml);

    QString error() const { return m_error; }
    QStringList all(const QString &path) const;
    /// The only text at \p path; empty when there is none or more than one.
    QString one(const QString &path) const;

    /// Paths under the header settlement and the line items, as tests name them.
    static QString settlement(const QString &tail);
    static QString line(const QString &tail);

private:
    QMultiMap<QString, QString> m_texts;
    QString m_error;
};

} // namespace prov::test
