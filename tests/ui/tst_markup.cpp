// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/common/markup.h"

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <QtTest/QTest>

using namespace prov::ui;

namespace {
// Renders markup as a label would show it: it converts the markup to rich text, loads that into a
// QTextDocument and returns the document's plain text, so rows can check what the user reads
// rather than the HTML.
QString renderedText(const QString &markup)
{
    QTextDocument document;
    document.setHtml(markupToRichText(markup));
    return document.toPlainText();
}

// The character format at the first occurrence of \p word in the rendered document.
QTextCharFormat formatOf(const QTextDocument &document, const QString &word)
{
    // QTextDocument::find returns a cursor that selects the first match, and charFormat() gives
    // the format of the character just before the cursor position, which is the last letter of the
    // word.
    QTextCursor cursor = document.find(word);
    return cursor.charFormat();
}
} // namespace

class TestMarkup : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void translates_data();
    void translates();
    void showsWhatItRenders_data();
    void showsWhatItRenders();
    void fontSizeIsInPoints();
    void indentStartsTheRestOfTheLineAtX();
    void dataTextsShowAsWritten_data();
    void dataTextsShowAsWritten();
};

// Each row pairs markup with the exact rich text expected, so tag case, attribute order and
// quoting in the output are all checked.
void TestMarkup::translates_data()
{
    QTest::addColumn<QString>("markup");
    QTest::addColumn<QString>("richText");
    QTest::newRow("plain") << "Hallo" << "Hallo";
    QTest::newRow("bold any case") << "<B>a</b> <b>c</B>" << "<b>a</b> <b>c</b>";
    QTest::newRow("line break tag") << "a<BR>b" << "a<br>b";
    QTest::newRow("#13#10 any case") << "a#13#10b#13#10c" << "a<br>b<br>c";
    QTest::newRow("newline") << "a\nb" << "a<br>b";
    // FONT becomes a span: size in points, the colour lowered to lowercase hex, the face quoted
    // inside font-family.
    QTest::newRow("font") << "<FONT size=\"10\" color=\"#8080FF\" face=\"Tahoma\">x</FONT>"
                          << "<span style=\"font-size:10pt;color:#8080ff;font-family:'Tahoma'\">x</span>";
    // Unquoted values are accepted; a colour that does not parse is left out instead of written
    // into the style.
    QTest::newRow("font unquoted, bad colour dropped") << "<font size=12 color=nocolour>x</font>"
                                                       << "<span style=\"font-size:12pt\">x</span>";
    // Quotes, the semicolon and the colon are removed from the face, so "A';color:red" becomes
    // 'Acolorred' and cannot add a second style property.
    QTest::newRow("face cannot leave the style") << "<FONT face=\"A';color:red\">x</FONT>"
                                                 << "<span style=\"font-family:'Acolorred'\">x</span>";
    QTest::newRow("link") << "<A href=\"file:///tmp/a b\">hier</A>" << "<a href=\"file:///tmp/a b\">hier</a>";
    // The link target is HTML-escaped: & becomes &amp; and < becomes &lt;, while the link text
    // stays as written.
    QTest::newRow("link target escaped") << "<A href=\"a&b<c\">y</A>" << "<a href=\"a&amp;b&lt;c\">y</a>";
    QTest::newRow("entities kept") << "&euro; &amp; &permil; &#65;" << "&euro; &amp; &permil; &#65;";
    QTest::newRow("bare ampersand") << "A & B" << "A &amp; B";
    QTest::newRow("stray brackets") << "a < b > c" << "a &lt; b &gt; c";
    QTest::newRow("unknown tags vanish") << "<name>x<TableName/>" << "x";
    // Tags still open at the end are closed in reverse order, so the span closes inside the b.
    QTest::newRow("unclosed closed at end") << "<B><FONT size=8>x" << "<b><span style=\"font-size:8pt\">x</span></b>";
    QTest::newRow("crossed tags nest properly") << "<B><I>x</B>y</I>" << "<b><i>x</i></b><i>y</i>";
    QTest::newRow("closing without opening") << "x</B>" << "x";
    QTest::newRow("sub sup hr") << "a<SUB>1</SUB><SUP>2</SUP><HR>b" << "a<sub>1</sub><sup>2</sup><hr>b";
    // IND x="300" puts the text before it in a cell 300 wide and the rest of the line in a second
    // cell. The table ends at the next BR, so "c" follows after the table.
    QTest::newRow("indent") << "a<IND x=\"300\">b<BR>c"
                            << "<table cellspacing=\"0\" cellpadding=\"0\"><tr><td width=\"300\">a</td><td>b</td></tr></table>c";
    // Formatting that is open at IND is closed at the end of the first cell and reopened in the
    // second, so each cell is well formed.
    QTest::newRow("indent keeps open formatting") << "<B>a<IND x=50>b</B>"
                                                  << "<table cellspacing=\"0\" cellpadding=\"0\"><tr><td width=\"50\"><b>a</b></td>"
                                                     "<td><b>b</b></td></tr></table>";
    // A value of x that is not a number drops the IND tag, and the two halves are joined.
    QTest::newRow("indent without a number") << "a<IND x=abc>b" << "ab";
    QTest::newRow("empty") << "" << "";
}

void TestMarkup::translates()
{
    QFETCH(QString, markup);
    QFETCH(QString, richText);
    QCOMPARE(markupToRichText(markup), richText);
}

void TestMarkup::showsWhatItRenders_data()
{
    QTest::addColumn<QString>("markup");
    QTest::addColumn<QString>("plain");
    QTest::newRow("heading and break") << "<B>Möglicher Fehler:</B><BR>kaputt" << QStringLiteral("Möglicher Fehler:\nkaputt");
    // The document's plain text shows a non-breaking space as a blank.
    QTest::newRow("entities") << "5&nbsp;&euro; &sect;1 &copy;" << QStringLiteral("5 \u20AC \u00A71 \u00A9");
    QTest::newRow("title of the main window")
        << "<FONT  size=\"24\" color=\"#8080FF\" face=\"Tahoma\"><B>Provisions-Abrechnung</B></FONT>"
        << "Provisions-Abrechnung";
}

void TestMarkup::showsWhatItRenders()
{
    QFETCH(QString, markup);
    QFETCH(QString, plain);
    QCOMPARE(renderedText(markup), plain);
}

// Checks the formats Qt actually applies. FONT size 24 must arrive as 24 points, B as bold and the
// colour as 0x80,0x80,0xFF. "Rest" follows the closing FONT, so it must not be bold.
void TestMarkup::fontSizeIsInPoints()
{
    QTextDocument document;
    document.setHtml(markupToRichText("<FONT size=\"24\" color=\"#8080FF\"><B>Titel</B></FONT> Rest"));
    const QTextCharFormat title = formatOf(document, QStringLiteral("Titel"));
    QCOMPARE(title.fontPointSize(), 24.0);
    QCOMPARE(title.fontWeight(), int(QFont::Bold));
    QCOMPARE(title.foreground().color(), QColor(0x80, 0x80, 0xFF));
    QVERIFY(formatOf(document, QStringLiteral("Rest")).fontWeight() != int(QFont::Bold));
}

// The width of 800 gives the table room. "Hinweis" lies in the second cell, whose block should
// start at x 300; the check allows 10 units for cell margins.
void TestMarkup::indentStartsTheRestOfTheLineAtX()
{
    QTextDocument document;
    document.setHtml(markupToRichText("Kurz<IND x=\"300\">Hinweis"));
    document.setTextWidth(800);
    QTextCursor cursor = document.find(QStringLiteral("Hinweis"));
    QVERIFY(!cursor.isNull());
    const QTextBlock block = cursor.block();
    const QRectF where = document.documentLayout()->blockBoundingRect(block);
    // On failure the message shows the actual left edge.
    QVERIFY2(where.left() >= 290, qPrintable(QString::number(where.left())));
}

// Texts as they come from data, holding characters that markup would otherwise interpret: &, <, >,
// quotes, an entity and the #13#10 line-break code.
void TestMarkup::dataTextsShowAsWritten_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("company") << QStringLiteral("Müller & Söhne <GmbH>");
    QTest::newRow("quotes and tags") << QStringLiteral("\"<B>fett</B>\"");
    QTest::newRow("entity lookalike") << QStringLiteral("&amp; bleibt");
    QTest::newRow("line break code") << QStringLiteral("Nr. #13#10 Ende");
}

void TestMarkup::dataTextsShowAsWritten()
{
    QFETCH(QString, text);
    // Escaped text follows real markup. The rendered result must be "Kunde: " plus the text
    // unchanged, so escapeMarkup must neutralise every construct the translation knows.
    QCOMPARE(renderedText(QStringLiteral("<B>Kunde:</B> ") + escapeMarkup(text)), QStringLiteral("Kunde: ") + text);
}

QTEST_MAIN(TestMarkup)
#include "tst_markup.moc"
