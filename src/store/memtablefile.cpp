// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "store/memtablerows.h"

#include "store/dataset.h"
#include "store/fieldvalues.h"
#include "util/atomicfile.h"
#include "util/cp1252.h"
#include "util/error.h"

#include <QFile>

namespace prov {

namespace {

bool isText(FieldType type)
{
    // Memo fields count as text as well as String.
    return type == FieldType::String || type == FieldType::Memo;
}

QString quotedWhereNeeded(const QString &text, bool forceQuotes)
{
    // Quotes for commas, quotes, line breaks, whitespace at either end, or when forced; the text
    // Hi, "Bo" becomes "Hi, ""Bo""".
    const bool needed = forceQuotes || text.contains(QLatin1Char(',')) || text.contains(QLatin1Char('"'))
        || text.contains(QLatin1Char('\r')) || text.contains(QLatin1Char('\n'))
        || (!text.isEmpty() && (text.front().isSpace() || text.back().isSpace()));
    if (!needed)
        return text;
    QString quoted = text;
    // A quote inside a quoted cell is doubled, which CsvReader turns back into one.
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QString cellText(const FieldDefinition &field, const QVariant &value)
{
    // NULL becomes an empty, unquoted cell, which cellValue reads back as NULL.
    if (!value.isValid() || value.isNull())
        return QString();
    if (field.type == FieldType::Blob)
        return QString::fromLatin1(value.toByteArray().toBase64());
    const QString text = fieldValueText(field, value);
    // An empty text is written as "" so that it reads back as a text, not as NULL.
    return quotedWhereNeeded(text, isText(field.type) && text.isEmpty());
}

struct Cell
{
    QString text;
    // Tells an empty quoted cell (empty text) from an empty unquoted one (NULL).
    bool quoted = false;
};

// One record of comma-separated text; quoted cells may hold line breaks.
class CsvReader
{
public:
    explicit CsvReader(const QString &text) : m_text(text) {}

    bool atEnd() const { return m_pos >= m_text.size(); }
    int line() const { return m_line; }

    // Reads one record from m_pos up to its line end; m_line counts the line breaks inside quoted
    // cells so errors can name a line.
    QList<Cell> record()
    {
        QList<Cell> cells;
        const int startLine = m_line;
        while (true) {
            Cell cell;
            if (m_pos < m_text.size() && m_text.at(m_pos) == QLatin1Char('"')) {
                cell.quoted = true;
                ++m_pos;
                bool closed = false;
                while (m_pos < m_text.size()) {
                    const QChar c = m_text.at(m_pos++);
                    if (c == QLatin1Char('"')) {
                        // A doubled quote inside quotes stands for one literal quote.
                        if (m_pos < m_text.size() && m_text.at(m_pos) == QLatin1Char('"')) {
                            cell.text += c;
                            ++m_pos;
                            continue;
                        }
                        closed = true;
                        break;
                    }
                    if (c == QLatin1Char('\n'))
                        ++m_line;
                    cell.text += c;
                }
                // The error names the line where the record began.
                if (!closed)
                    throw Error(QStringLiteral("Zeile %1: Anführungszeichen nicht geschlossen").arg(startLine));
            } else {
                // An unquoted cell runs to a comma or line end; quotes inside it are kept as text.
                while (m_pos < m_text.size() && m_text.at(m_pos) != QLatin1Char(',') && m_text.at(m_pos) != QLatin1Char('\r')
                       && m_text.at(m_pos) != QLatin1Char('\n'))
                    cell.text += m_text.at(m_pos++);
            }
            cells.append(cell);
            // A comma starts the next cell; a comma at the very end of the text yields a last
            // empty cell.
            if (m_pos < m_text.size() && m_text.at(m_pos) == QLatin1Char(',')) {
                ++m_pos;
                continue;
            }
            // Accepts CRLF or LF line ends; after a cell only a comma, a line end or the end of
            // the text may follow.
            if (m_pos < m_text.size() && m_text.at(m_pos) == QLatin1Char('\r'))
                ++m_pos;
            if (m_pos < m_text.size() && m_text.at(m_pos) == QLatin1Char('\n'))
                ++m_pos;
            else if (m_pos < m_text.size())
                throw Error(QStringLiteral("Zeile %1: unerwartetes Zeichen nach einem Text in Anführungszeichen").arg(startLine));
            // Counts the line break that ended the record.
            ++m_line;
            return cells;
        }
    }

private:
    // Holds a reference, so the string must outlive the reader, as the local text does in
    // readMemTableFile.
    const QString &m_text;
    qsizetype m_pos = 0;
    int m_line = 1;
};

QVariant cellValue(const FieldDefinition &field, const Cell &cell)
{
    // Only an unquoted empty cell is NULL; a quoted empty one goes on to valueFromText.
    if (cell.text.isEmpty() && !cell.quoted)
        return QVariant();
    if (field.type == FieldType::Blob) {
        // Decoding aborts on any invalid character, so damaged data raises rather than being
        // skipped.
        const auto decoded = QByteArray::fromBase64Encoding(cell.text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded)
            throw Error(QStringLiteral("der Inhalt des Feldes %1 ist kein Base64-Text").arg(field.name));
        return *decoded;
    }
    return valueFromText(field, cell.text);
}

} // namespace

int MemTableRows::nextAutoInc(int field) const
{
    int largest = 0;
    // Scans every row; NULL counts as 0 through toInt, so an empty table gives 1.
    for (const auto &entry : m_rows)
        largest = qMax(largest, entry.second.value(field).toInt());
    return largest + 1;
}

int compareFieldValues(const FieldDefinition &field, const QVariant &left, const QVariant &right)
{
    const bool leftNull = !left.isValid() || left.isNull();
    const bool rightNull = !right.isValid() || right.isNull();
    if (leftNull || rightNull)
        return int(rightNull) - int(leftNull);
    switch (field.type) {
    case FieldType::String:
    case FieldType::Memo:
        // QString::compare is case-sensitive by UTF-16 code unit.
        return fieldValueText(field, left).compare(fieldValueText(field, right));
    case FieldType::Blob: {
        const QByteArray a = left.toByteArray();
        const QByteArray b = right.toByteArray();
        return a < b ? -1 : (b < a ? 1 : 0);
    }
    default: {
        const double a = left.toDouble();
        const double b = right.toDouble();
        // Every other type is compared as a double; NaN ties with any value.
        return a < b ? -1 : (a > b ? 1 : 0);
    }
    }
}

void writeMemTableFile(const QString &path, const FieldList &fields, const MemTableRows &rows)
{
    QString text;
    QStringList header;
    for (const FieldDefinition &field : fields)
        header.append(quotedWhereNeeded(field.name, false));
    text += header.join(QLatin1Char(',')) + QLatin1String("\r\n");
    // Rows follow in id order, each ended by CRLF.
    for (const auto &entry : rows.all()) {
        QStringList cells;
        for (int i = 0; i < fields.size(); ++i)
            cells.append(cellText(fields.at(i), entry.second.value(i)));
        text += cells.join(QLatin1Char(',')) + QLatin1String("\r\n");
    }
    WriteFileAtomically(path, toCp1252(text));
}

MemTableRows readMemTableFile(const QString &path, const FieldList &fields)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("Die Datei %1 kann nicht gelesen werden: %2").arg(path, file.errorString()));
    const QString text = fromCp1252(file.readAll());
    MemTableRows rows;
    try {
        CsvReader reader(text);
        // An empty file lacks the required header.
        if (reader.atEnd())
            throw Error(QStringLiteral("die Kopfzeile fehlt"));
        QList<int> columns;
        // Header names match case-insensitively after trimming, in any order and as a subset;
        // fields not named stay NULL in every row.
        for (const Cell &cell : reader.record()) {
            int field = -1;
            for (int i = 0; i < fields.size(); ++i) {
                if (fields.at(i).name.compare(cell.text.trimmed(), Qt::CaseInsensitive) == 0)
                    field = i;
            }
            // An unknown or repeated name raises.
            if (field < 0 || columns.contains(field))
                throw Error(QStringLiteral("die Kopfzeile nennt das unbekannte Feld \"%1\"").arg(cell.text));
            columns.append(field);
        }
        while (!reader.atEnd()) {
            const int line = reader.line();
            const QList<Cell> cells = reader.record();
            // Each record must have exactly as many cells as the header.
            if (cells.size() != columns.size())
                throw Error(QStringLiteral("Zeile %1 hat %2 statt %3 Werte").arg(line).arg(cells.size()).arg(columns.size()));
            QVariantList values(fields.size());
            for (int i = 0; i < cells.size(); ++i) {
                try {
                    values[columns.at(i)] = cellValue(fields.at(columns.at(i)), cells.at(i));
                } catch (const Error &error) {
                    // A cell's error is prefixed with its record's first line.
                    throw Error(QStringLiteral("Zeile %1: %2").arg(line).arg(error.message()));
                }
            }
            // The rows get fresh ids 1, 2, … in file order.
            rows.add(values);
        }
    } catch (const Error &error) {
        // Every error names the file and returns no partial rows.
        throw Error(QStringLiteral("Die Datei %1 ist beschädigt: %2").arg(path, error.message()));
    }
    return rows;
}

} // namespace prov
