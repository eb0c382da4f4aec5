// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "store/dataset.h"

#include "store/datevalues.h"
#include "store/fieldvalues.h"
#include "store/filterterm.h"
#include "util/cp1252.h"
#include "util/error.h"

#include <QDateTime>
#include <cmath>

namespace prov {

DataSet::DataSet(QObject *parent) : QObject(parent) {}

DataSet::~DataSet() = default;

int DataSet::findField(const QString &name) const
{
    // The cache is keyed by the name exactly as asked, so differently cased lookups get separate
    // entries. A missing name is not cached and is searched again on each call.
    const auto cached = m_fieldIndexCache.constFind(name);
    if (cached != m_fieldIndexCache.constEnd())
        return cached.value();
    // Names are compared without regard to case, and the first match wins.
    const FieldList fields = fieldDefinitions();
    for (int i = 0; i < fields.size(); ++i) {
        if (fields.at(i).name.compare(name, Qt::CaseInsensitive) == 0) {
            m_fieldIndexCache.insert(name, i);
            return i;
        }
    }
    return -1;
}

int DataSet::fieldIndex(const QString &name) const
{
    const int index = findField(name);
    if (index < 0)
        throw Error(QStringLiteral("Feld '%1' nicht gefunden.").arg(name));
    return index;
}

bool DataSet::hasField(const QString &name) const
{
    return findField(name) >= 0;
}

// Needed when fieldDefinitions() changes, since cached positions would otherwise point at the old
// fields.
void DataSet::resetFieldIndexCache()
{
    m_fieldIndexCache.clear();
}

void DataSet::setIndexName(const QString &tag)
{
    m_indexName = tag;
}

void DataSet::setFilter(const QString &expression)
{
    // The text form keeps the original expression in m_filter; the term form below stores an empty
    // one.
    applyFilter(FilterTerm::parsed(expression), expression);
}

void DataSet::setFilter(const FilterTerm &term)
{
    applyFilter(term, QString());
}

const FilterTerm &DataSet::filterTerm() const
{
    // An empty term stands in when no filter was set, so callers always get a reference.
    static const FilterTerm none;
    return m_filterTerm ? *m_filterTerm : none;
}

void DataSet::applyFilter(const FilterTerm &term, const QString &text)
{
    m_filterTerm = std::make_shared<const FilterTerm>(term);
    m_filter = text;
}

void DataSet::setFiltered(bool filtered)
{
    m_filtered = filtered;
}

void DataSet::scanContaining(const QStringList &readFields, const QStringList &searchedFields, const QStringList &,
                             const std::function<bool(const QVariantList &values)> &visit)
{
    // Read fields come first, then searched fields. Each is resolved by fieldIndex, so an unknown
    // name raises before any record is read.
    QList<int> indexes;
    for (const QString &name : readFields + searchedFields)
        indexes.append(fieldIndex(name));
    // One list is reused for every record. visit gets the values in the order of the combined
    // names, and returning false stops the scan at the current record.
    QVariantList values(indexes.size());
    for (first(); !eof(); next()) {
        for (int i = 0; i < indexes.size(); ++i)
            values[i] = value(indexes.at(i));
        if (!visit(values))
            return;
    }
}

void DataSet::checkBrowseMode()
{
    // Outside Edit or Insert there is nothing to end. Otherwise a modified record is posted and an
    // unmodified one cancelled.
    if (m_state != State::Edit && m_state != State::Insert)
        return;
    if (m_modified)
        post();
    else
        cancel();
}

void DataSet::requireEditState() const
{
    if (m_state != State::Edit && m_state != State::Insert)
        throw Error(QStringLiteral("Der Datensatz ist nicht im Bearbeitungs- oder Einfügemodus."));
}

void DataSet::disableControls()
{
    ++m_disableCount;
}

void DataSet::enableControls()
{
    // Extra enableControls() calls beyond the disables are ignored, so the count never goes below
    // zero.
    if (m_disableCount == 0)
        return;
    if (--m_disableCount > 0)
        return;
    // Only the call that brings the count back to zero emits signals. A change held back meanwhile
    // comes first, as one dataSetChanged.
    if (m_changePending) {
        m_changePending = false;
        Q_EMIT dataSetChanged();
    }
    Q_EMIT controlsEnabled();
}

void DataSet::notifyScrolled()
{
    Q_EMIT afterScroll();
}

void DataSet::notifyChanged()
{
    // While controls are disabled, any number of changes collapse into one pending signal.
    if (m_disableCount > 0) {
        m_changePending = true;
        return;
    }
    Q_EMIT dataSetChanged();
}

QVariant DataSet::normalizedValue(const FieldDefinition &field, const QVariant &value)
{
    // Both invalid and null values become an invalid QVariant, which stands for an empty field.
    if (!value.isValid() || value.isNull())
        return QVariant();
    const int type = value.typeId();
    // Text for a field of any type other than Memo or Blob is parsed by valueFromText; those two
    // keep their text unchanged below.
    if (type == QMetaType::QString && field.type != FieldType::Memo && field.type != FieldType::Blob)
        return valueFromText(field, value.toString());
    switch (field.type) {
    case FieldType::AutoInc:
    case FieldType::Integer:
    case FieldType::Smallint:
        // Doubles are rounded half away from zero: 2.5 becomes 3 and -2.5 becomes -3. Other values
        // convert with toInt().
        if (type == QMetaType::Double)
            return int(std::lround(value.toDouble()));
        return value.toInt();
    case FieldType::Float:
    case FieldType::Currency:
        return value.toDouble();
    case FieldType::Boolean:
        return value.toBool();
    case FieldType::DateTime: {
        // A date value is turned into a day number, and a day number of 0 is stored as empty.
        const double day = (type == QMetaType::QDate || type == QMetaType::QDateTime) ? dayNumberFromStored(value) : value.toDouble();
        return day == 0 ? QVariant() : QVariant(day);
    }
    case FieldType::String: {
        // Bytes are read as Windows-1252 text. The result is cut to the field size when one is
        // set, so 12 characters in a field of size 10 keep the first 10.
        QString text = type == QMetaType::QByteArray ? fromCp1252(value.toByteArray()) : value.toString();
        if (field.size > 0 && text.size() > field.size)
            text.truncate(field.size);
        return text;
    }
    case FieldType::Memo:
        return type == QMetaType::QByteArray ? fromCp1252(value.toByteArray()) : value.toString();
    case FieldType::Blob:
        // Blobs hold bytes, so text is converted to Windows-1252 bytes.
        return type == QMetaType::QString ? toCp1252(value.toString()) : value.toByteArray();
    }
    // Reached only for a field type not handled above; the value passes unchanged.
    return value;
}

// Field --------------------------------------------------------------------------------------------

namespace {

// Looked up on each call, so a Field holds only a data set and a position and follows the
// definitions current at that position.
FieldDefinition definitionOf(const DataSet *dataSet, int index)
{
    return dataSet->fieldDefinitions().at(index);
}

} // namespace

QString Field::name() const
{
    return definitionOf(m_dataSet, m_index).name;
}

FieldType Field::type() const
{
    return definitionOf(m_dataSet, m_index).type;
}

bool Field::isNull() const
{
    // Null covers both an invalid and a null QVariant, as in normalizedValue.
    const QVariant v = value();
    return !v.isValid() || v.isNull();
}

QVariant Field::value() const
{
    return m_dataSet->value(m_index);
}

QString Field::asString() const
{
    return fieldValueText(definitionOf(m_dataSet, m_index), value());
}

int Field::asInteger() const
{
    return integerOfValue(definitionOf(m_dataSet, m_index), value());
}

double Field::asFloat() const
{
    return floatOfValue(definitionOf(m_dataSet, m_index), value());
}

DateTime Field::asDateTime() const
{
    // Text fields are parsed as a DateTime; other types are read as the stored day number.
    if (type() == FieldType::String || type() == FieldType::Memo)
        return valueFromText(FieldDefinition{name(), FieldType::DateTime, 0}, asString()).toDouble();
    return value().toDouble();
}

bool Field::asBoolean() const
{
    return booleanOfValue(definitionOf(m_dataSet, m_index), value());
}

QStringList Field::asLines() const
{
    return linesOfText(asString());
}

QByteArray Field::asBytes() const
{
    return bytesOfValue(definitionOf(m_dataSet, m_index), value());
}

void Field::setValue(const QVariant &value)
{
    m_dataSet->setValue(m_index, value);
}

void Field::setString(const QString &value)
{
    m_dataSet->setValue(m_index, value);
}

void Field::setInteger(int value)
{
    // Text fields receive the number as text; setFloat, setDateTime and setBoolean follow the same
    // rule.
    if (type() == FieldType::String || type() == FieldType::Memo)
        m_dataSet->setValue(m_index, QString::number(value));
    else
        m_dataSet->setValue(m_index, value);
}

void Field::setFloat(double value)
{
    if (type() == FieldType::String || type() == FieldType::Memo)
        m_dataSet->setValue(m_index, fieldValueText(FieldDefinition{QString(), FieldType::Float, 0}, value));
    else
        m_dataSet->setValue(m_index, value);
}

void Field::setDateTime(DateTime value)
{
    // Text fields get the formatted date. Otherwise a day number of 0 is written as empty,
    // matching normalizedValue.
    if (type() == FieldType::String || type() == FieldType::Memo)
        m_dataSet->setValue(m_index, fieldValueText(FieldDefinition{QString(), FieldType::DateTime, 0}, value));
    else
        m_dataSet->setValue(m_index, value == 0 ? QVariant() : QVariant(value));
}

void Field::setBoolean(bool value)
{
    // Text fields get "True" or "False".
    if (type() == FieldType::String || type() == FieldType::Memo)
        m_dataSet->setValue(m_index, value ? QStringLiteral("True") : QStringLiteral("False"));
    else
        m_dataSet->setValue(m_index, value);
}

void Field::setLines(const QStringList &lines)
{
    m_dataSet->setValue(m_index, textOfLines(lines));
}

void Field::setBytes(const QByteArray &bytes)
{
    m_dataSet->setValue(m_index, bytes);
}

void Field::clear()
{
    m_dataSet->setValue(m_index, QVariant());
}

// SeekKey ------------------------------------------------------------------------------------------

bool DataSet::seekKey(const QString &keyText, bool exact)
{
    // Without an active index there is no key to seek, so false is returned without calling
    // locate.
    if (indexName().isEmpty())
        return false;
    // Exact matches the whole key; otherwise the key is a prefix compared without regard to case.
    return locate(indexName(), keyText, exact ? LocateOption::Exact : LocateOption::CaseInsensitivePrefix);
}

bool SeekKey(DataSet &dataSet, const QString &keyText, bool exact)
{
    // A pending edit is posted or cancelled first, so the seek starts from browse mode.
    dataSet.checkBrowseMode();
    return dataSet.seekKey(keyText, exact);
}

} // namespace prov
