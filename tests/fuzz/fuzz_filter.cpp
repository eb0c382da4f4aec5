// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

// libFuzzer target: any filter text parses or is refused with prov::Error; a parsed filter turns
// into SQL with one bound value per '?' and evaluates on a record.

#include "store/dialect.h"
#include "store/filter.h"
#include "util/error.h"

#include <QDate>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const prov::FieldList fields = {
        {QStringLiteral("ID"), prov::FieldType::AutoInc, 0},
        {QStringLiteral("POT"), prov::FieldType::Integer, 0},
        {QStringLiteral("DATE"), prov::FieldType::DateTime, 0},
        {QStringLiteral("Adressname"), prov::FieldType::String, 60},
        {QStringLiteral("BRUTTO"), prov::FieldType::Float, 0},
        {QStringLiteral("DataGrid_DM"), prov::FieldType::Boolean, 0},
        {QStringLiteral("Memo"), prov::FieldType::Memo, 1},
    };
    static const std::unique_ptr<prov::Dialect> dialect = prov::createSqliteDialect(QString());
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    try {
        const prov::Filter filter = prov::Filter::parse(text, fields);
        QStringList columns;
        for (const prov::FieldDefinition &field : fields)
            columns.append(QLatin1Char('"') + field.name + QLatin1Char('"'));
        const prov::Filter::Sql sql = filter.toSql(*dialect, fields, columns);
        if (sql.condition.count(QLatin1Char('?')) != sql.values.size())
            std::abort();
        const QVariantList record = {7, 1, 40000.0, QStringLiteral("Kunde GmbH"), 12.5, true, QVariant()};
        filter.matches(fields, [&record](int field) { return record.value(field); });
    } catch (const prov::Error &) {
        // refused with a message: fine
    }
    return 0;
}
