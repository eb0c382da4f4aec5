// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/common/markup.h"

#include <QColor>
#include <QHash>
#include <QList>
#include <QRegularExpression>

namespace prov::ui {

namespace {

// One entry per inline element that is still open: close() matches on name, and the writer
// re-emits openTag and closeTag whenever it must close and reopen elements around an out-of-order
// close or a table cell.
struct OpenElement
{
    QString name;     ///< the mark-up tag in lower case
    QString openTag;  ///< its rich-text form
    QString closeTag;
};

// Collects name=value pairs from a tag body; a value may be double-quoted, single-quoted or bare
// up to whitespace or ">". Names are lower-cased, and a repeated name keeps its last value. For
// example, `size=12 COLOR='red'` gives size → "12" and color → "red".
QHash<QString, QString> attributesOf(const QString &tagBody)
{
    static const QRegularExpression attribute(QStringLiteral("([A-Za-z]+)\\s*=\\s*(?:\"([^\"]*)\"|'([^']*)'|([^\\s>]+))"));
    QHash<QString, QString> attributes;
    for (auto it = attribute.globalMatch(tagBody); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        // Only one of the three alternatives takes part in a match, so the first group that
        // captured holds the value; `x=""` yields an empty value.
        const QString value = match.hasCaptured(2) ? match.captured(2)
                              : match.hasCaptured(3) ? match.captured(3)
                                                     : match.captured(4);
        attributes.insert(match.captured(1).toLower(), value);
    }
    return attributes;
}

QString colourValue(const QString &text)
{
    // Any text QColor can parse is normalised to its "#rrggbb" form; unparsable or empty text
    // gives an empty result, so no style entry is written for it.
    const QColor colour = QColor::fromString(text.trimmed());
    return colour.isValid() ? colour.name() : QString();
}

QString fontStyle(const QHash<QString, QString> &attributes)
{
    QStringList style;
    bool ok = false;
    // A size counts only when it is a number in the range (0, 400]: "12" gives "font-size:12pt",
    // while "0", "-3" or "big" are dropped.
    const double size = attributes.value(QStringLiteral("size")).toDouble(&ok);
    if (ok && size > 0 && size <= 400)
        style << QStringLiteral("font-size:%1pt").arg(size);
    if (const QString colour = colourValue(attributes.value(QStringLiteral("color"))); !colour.isEmpty())
        style << QStringLiteral("color:") + colour;
    if (const QString colour = colourValue(attributes.value(QStringLiteral("bgcolor"))); !colour.isEmpty())
        style << QStringLiteral("background-color:") + colour;
    QString face = attributes.value(QStringLiteral("face"));
    // Every character other than word characters, space and hyphen is stripped, so a quote or
    // semicolon in the face cannot end the quoted font-family or the style attribute early.
    static const QRegularExpression notInFaceName(QStringLiteral("[^\\w \\-]"));
    face.remove(notInFaceName);
    if (!face.trimmed().isEmpty())
        style << QStringLiteral("font-family:'%1'").arg(face.trimmed());
    // With no valid attribute the result is empty, and the caller still opens `<span style="">`,
    // so the closing tag keeps matching.
    return style.join(QLatin1Char(';'));
}

/// Builds the rich text while keeping the inline elements properly nested: an element closed out
/// of order closes those opened after it and opens them again, and an indented line closes and
/// reopens everything around its table cells.
class RichTextWriter
{
public:
    // Appended verbatim, so callers must pass text that is already escaped.
    void text(QStringView text) { m_line += text; }

    void open(OpenElement element)
    {
        m_line += element.openTag;
        m_open.append(std::move(element));
    }

    // Finds the innermost open element with this name, closes everything from the innermost down
    // to it, drops it, then reopens the ones above it. For example, after open b, open i, close b,
    // the writer emits "</i></b><i>" and leaves only i open. A name that is not open emits
    // nothing.
    void close(const QString &name)
    {
        qsizetype index = m_open.size() - 1;
        while (index >= 0 && m_open.at(index).name != name)
            --index;
        if (index < 0)
            return;
        for (qsizetype i = m_open.size() - 1; i >= index; --i)
            m_line += m_open.at(i).closeTag;
        m_open.removeAt(index);
        for (qsizetype i = index; i < m_open.size(); ++i)
            m_line += m_open.at(i).openTag;
    }

    // On an indented line the table row ends the line, so the given tag is not written, not even
    // "<hr>". The finished line then moves to m_done.
    void lineBreak(const QString &tag)
    {
        if (m_indented)
            endIndentedLine(); // the table ends the line by itself
        else
            m_line += tag;
        m_done += m_line;
        m_line.clear();
    }

    // Only the first indent on a line takes effect. The text so far goes into a first cell x
    // pixels wide; open elements are closed at the cell's end and reopened in the second cell, so
    // each cell is properly nested.
    void indent(int x)
    {
        if (m_indented)
            return;
        m_done += QStringLiteral("<table cellspacing=\"0\" cellpadding=\"0\"><tr><td width=\"%1\">").arg(x) + m_line
                  + closeAll() + QStringLiteral("</td><td>") + openAll();
        m_line.clear();
        m_indented = true;
    }

    // Ends a pending indent table, then closes every element still open, so unclosed tags end with
    // the text.
    QString finish()
    {
        if (m_indented)
            endIndentedLine();
        m_line += closeAll();
        m_open.clear();
        return m_done + m_line;
    }

private:
    void endIndentedLine()
    {
        // Open elements are reopened after the table, so their formatting carries on into the next
        // line.
        m_line += closeAll() + QStringLiteral("</td></tr></table>") + openAll();
        m_indented = false;
    }

    QString closeAll() const
    {
        QString tags;
        for (qsizetype i = m_open.size() - 1; i >= 0; --i)
            tags += m_open.at(i).closeTag;
        return tags;
    }

    QString openAll() const
    {
        QString tags;
        for (const OpenElement &element : m_open)
            tags += element.openTag;
        return tags;
    }

    // m_done holds finished lines, m_line the current one, m_open the stack in opening order, and
    // m_indented whether the current line is in an indent table's second cell.
    QString m_done;
    QString m_line;
    QList<OpenElement> m_open;
    bool m_indented = false;
};

// A closing tag is handled by name alone, whatever its kind; "</br>" finds nothing open and does
// nothing. "</font>" closes the innermost open font.
void applyTag(RichTextWriter &writer, const QString &name, bool closing, const QString &body)
{
    static const QStringList simple = {QStringLiteral("b"), QStringLiteral("i"), QStringLiteral("u"),
                                       QStringLiteral("sub"), QStringLiteral("sup")};
    if (closing) {
        writer.close(name); // a tag that was never opened closes nothing
        return;
    }
    if (simple.contains(name)) {
        writer.open({name, QLatin1Char('<') + name + QLatin1Char('>'), QStringLiteral("</") + name + QLatin1Char('>')});
    } else if (name == QLatin1String("br")) {
        writer.lineBreak(QStringLiteral("<br>"));
    } else if (name == QLatin1String("hr")) {
        writer.lineBreak(QStringLiteral("<hr>"));
    } else if (name == QLatin1String("font")) {
        writer.open({name, QStringLiteral("<span style=\"%1\">").arg(fontStyle(attributesOf(body))), QStringLiteral("</span>")});
    } else if (name == QLatin1String("a")) {
        const QString target = attributesOf(body).value(QStringLiteral("href"));
        // The target is escaped so a quote in it cannot end the href attribute. Its "#" becomes
        // "&#35;", which the rich-text reader turns back into "#".
        writer.open({name, QStringLiteral("<a href=\"%1\">").arg(escapeMarkup(target)), QStringLiteral("</a>")});
    } else if (name == QLatin1String("ind")) {
        bool ok = false;
        const int x = attributesOf(body).value(QStringLiteral("x")).toInt(&ok);
        // x must parse as an integer from 1 to 9999; any other value drops the tag.
        if (ok && x > 0 && x < 10000)
            writer.indent(x);
    }
    // Any other tag is not part of the mark-up and vanishes, as the label drops it.
}

// Text between tags: "&" that starts an entity stays, others and a stray ">" are escaped.
void writeText(RichTextWriter &writer, QStringView text)
{
    // Anchored at the start of the rest of the text: a decimal, hexadecimal or named entity ending
    // in ";". So "&amp;" stays as written, while "& B" becomes "&amp; B".
    static const QRegularExpression entity(QStringLiteral("^&(#[0-9]+|#[xX][0-9A-Fa-f]+|[A-Za-z][A-Za-z0-9]*);"));
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('&')) {
            const QRegularExpressionMatch match = entity.match(text.mid(i).toString());
            if (match.hasMatch()) {
                writer.text(match.captured());
                // Skips the rest of the entity; the minus one allows for the loop's own increment.
                i += match.capturedLength() - 1;
            } else {
                writer.text(u"&amp;");
            }
        } else if (c == QLatin1Char('>')) {
            writer.text(u"&gt;");
        } else if (c == QLatin1Char('\n')) {
            // A newline goes through the writer, so it also ends an indented line. A carriage
            // return is dropped, so CRLF gives a single break.
            writer.lineBreak(QStringLiteral("<br>"));
        } else if (c != QLatin1Char('\r')) {
            writer.text(QStringView(&c, 1));
        }
    }
}

} // namespace

QString markupToRichText(const QString &markup)
{
    // Replaced before parsing and regardless of case, so "#13#10" turns into a real <BR> tag and
    // behaves exactly like one.
    static const QRegularExpression crlf(QStringLiteral("#13#10"), QRegularExpression::CaseInsensitiveOption);
    // An optional slash, then letters that must be followed by a non-word character: "<B>" and
    // "<font size=1>" match, but "<h1>" does not and is shown literally.
    static const QRegularExpression tagName(QStringLiteral("^<(/?)([A-Za-z]+)\\b"));
    QString source = markup;
    source.replace(crlf, QStringLiteral("<BR>"));

    RichTextWriter writer;
    qsizetype position = 0;
    while (position < source.size()) {
        const qsizetype start = source.indexOf(QLatin1Char('<'), position);
        writeText(writer, QStringView(source).mid(position, start < 0 ? -1 : start - position));
        if (start < 0)
            break;
        const qsizetype end = source.indexOf(QLatin1Char('>'), start);
        const QRegularExpressionMatch match = tagName.match(source.mid(start, end < 0 ? -1 : end - start + 1));
        // With no ">" after it, or no letter name ("<3", "< b"), the "<" is shown as "&lt;" and
        // scanning resumes just after it, so the rest is read as text.
        if (end < 0 || !match.hasMatch()) {
            writer.text(u"&lt;");
            position = start + 1;
            continue;
        }
        // The part between the name and ">", for example " size=12" for `<FONT size=12>`.
        const QString body = source.mid(start + match.capturedLength(), end - start - match.capturedLength());
        applyTag(writer, match.captured(2).toLower(), !match.captured(1).isEmpty(), body);
        position = end + 1;
    }
    return writer.finish();
}

QString escapeMarkup(const QString &text)
{
    QString escaped;
    escaped.reserve(text.size());
    // Because writeText keeps entities, the output shows as the input did: "A & B" becomes "A
    // &amp; B", which displays as "A & B".
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '&': escaped += QStringLiteral("&amp;"); break;
        case '<': escaped += QStringLiteral("&lt;"); break;
        case '>': escaped += QStringLiteral("&gt;"); break;
        case '"': escaped += QStringLiteral("&quot;"); break;
        // "#13#10" inside a name must not turn into a line break.
        case '#': escaped += QStringLiteral("&#35;"); break;
        default: escaped += c;
        }
    }
    return escaped;
}

} // namespace prov::ui
