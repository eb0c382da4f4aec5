// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "store/fielddefs.h"

#include <QStringList>
#include <QVariant>

namespace prov {

/// A text typed for \p field: numbers with ',' or '.', dates "DD.MM.YYYY[ hh:mm[:ss]]", Booleans
/// True/False, T/F, 1/0; an empty text is NULL. Raises prov::Error naming the field for a bad text.
QVariant valueFromText(const FieldDefinition &field, const QString &text);

/// A value of \p field (as DataSet::value gives it) read as Field::asInteger, asFloat, asBoolean
/// and asBytes read it; they raise prov::Error for a text that is no such value.
int integerOfValue(const FieldDefinition &field, const QVariant &value);
double floatOfValue(const FieldDefinition &field, const QVariant &value);
bool booleanOfValue(const FieldDefinition &field, const QVariant &value);
QByteArray bytesOfValue(const FieldDefinition &field, const QVariant &value);

/// Memo lines: CR LF, LF or CR end a line; a final line break adds no empty line.
QStringList linesOfText(const QString &text);
/// Lines as a memo text, each ended by CR LF.
QString textOfLines(const QStringList &lines);

} // namespace prov
