// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariantList>

namespace prov {

/// The engine's own text of an error.
QString engineMessage(const QSqlError &error);

/// Runs \p sql with bound values on a forward-only query; raises prov::Error with the engine's message.
QSqlQuery runStatement(const QSqlDatabase &db, const QString &sql, const QVariantList &values = {});

/// Prepares \p query for \p sql once and runs it with \p values; raises prov::Error on failure.
void runPrepared(QSqlQuery &query, const QVariantList &values);

} // namespace prov
