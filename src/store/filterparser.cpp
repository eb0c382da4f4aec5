// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "store/filter.h"

#include "store/datevalues.h"
#include "util/error.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <cmath>

namespace prov {

namespace {

// Bounds the recursion through NOT and parentheses, so a deeply nested text raises an error
// instead of exhausting the stack.
constexpr int kMaxDepth = 64;
// Day numbers of dates reach from the year 1 to the year 9999, about 2.96 million days either way.
constexpr double kMaxDayNumber = 3e6;

// position is 1-based and appears in every error message as "Stelle".
struct Token
{
    enum class Type { Word, Number, Text, Operator, Open, Close, Minus, End };
    Type type = Type::End;
    QString text;
    int position = 0;
};

class Lexer
{
public:
    // Keeps a reference, so the text must outlive the lexer; Filter::parse keeps it alive for the
    // whole parse.
    explicit Lexer(const QString &text) : m_text(text) {}

    Token next()
    {
        while (m_pos < m_text.size() && m_text.at(m_pos).isSpace())
            ++m_pos;
        Token token;
        // For End, position lies just past the last non-space character.
        token.position = int(m_pos) + 1;
        if (m_pos >= m_text.size())
            return token;
        const QChar c = m_text.at(m_pos);
        if (c == QLatin1Char('(') || c == QLatin1Char(')')) {
            token.type = c == QLatin1Char('(') ? Token::Type::Open : Token::Type::Close;
            ++m_pos;
        } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            token.type = Token::Type::Text;
            token.text = quoted(c, token.position);
        } else if (c == QLatin1Char('=') || c == QLatin1Char('<') || c == QLatin1Char('>') || c == QLatin1Char('!')) {
            token.type = Token::Type::Operator;
            token.text = c;
            ++m_pos;
            if (m_pos < m_text.size()) {
                const QChar second = m_text.at(m_pos);
                if ((c != QLatin1Char('=') && second == QLatin1Char('=')) || (c == QLatin1Char('<') && second == QLatin1Char('>'))) {
                    token.text += second;
                    ++m_pos;
                }
            }
            if (token.text == QLatin1String("!"))
                fail(token.position, QStringLiteral("unerwartetes Zeichen \"!\""));
        } else if (c == QLatin1Char('-') && m_pos + 1 < m_text.size() && (m_text.at(m_pos + 1).isDigit() || m_text.at(m_pos + 1) == QLatin1Char('.'))) {
            token.type = Token::Type::Minus;
            ++m_pos;
        } else if (isWordChar(c) || c == QLatin1Char('.')) {
            while (m_pos < m_text.size() && (isWordChar(m_text.at(m_pos)) || m_text.at(m_pos) == QLatin1Char('.')))
                token.text += m_text.at(m_pos++);
            bool number = false;
            token.text.toDouble(&number);
            const bool plainDigits = std::all_of(token.text.cbegin(), token.text.cend(),
                                                 [](QChar ch) { return ch.isDigit() || ch == QLatin1Char('.'); });
            token.type = number && plainDigits ? Token::Type::Number : Token::Type::Word;
            if (token.type == Token::Type::Word && token.text.contains(QLatin1Char('.')))
                fail(token.position, QStringLiteral("unerwartetes Wort \"%1\"").arg(token.text));
        } else {
            fail(token.position, QStringLiteral("unerwartetes Zeichen \"%1\"").arg(c));
        }
        return token;
    }

    // Every parse error goes through here, ending the message with the 1-based position.
    [[noreturn]] static void fail(int position, const QString &what)
    {
        throw Error(QStringLiteral("%1 an Stelle %2").arg(what).arg(position));
    }

private:
    static bool isWordChar(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); }

    // A doubled quote character inside stands for one.
    QString quoted(QChar quote, int position)
    {
        // Either kind of quote may open, and only the same kind closes: 'it''s' gives it's, while
        // "a'b" keeps the single quote.
        QString text;
        ++m_pos;
        while (m_pos < m_text.size()) {
            const QChar c = m_text.at(m_pos++);
            if (c != quote) {
                text += c;
                continue;
            }
            if (m_pos < m_text.size() && m_text.at(m_pos) == quote) {
                text += quote;
                ++m_pos;
                continue;
            }
            return text;
        }
        // Reached only when the text ends inside the quotes.
        fail(position, QStringLiteral("Text ohne schließendes Anführungszeichen"));
    }

    const QString &m_text;
    qsizetype m_pos = 0;
};

using Node = FilterNode;

class Parser
{
public:
    // Reads the first token at once, so m_token always holds the current lookahead.
    Parser(const QString &text, const FieldList &fields) : m_lexer(text), m_fields(fields) { advance(); }

    std::unique_ptr<Node> parseAll()
    {
        // Anything left after the whole expression is an error: in "A = 1 B", the B is reported as
        // unexpected.
        auto root = parseOr(0);
        if (m_token.type != Token::Type::End)
            Lexer::fail(m_token.position, QStringLiteral("unerwartetes \"%1\"").arg(describe(m_token)));
        return root;
    }

private:
    void advance() { m_token = m_lexer.next(); }

    bool isKeyword(const char *word) const
    {
        return m_token.type == Token::Type::Word && m_token.text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
    }

    // Used only in error messages; Words, Numbers and Operators show their own text.
    static QString describe(const Token &token)
    {
        switch (token.type) {
        case Token::Type::Open: return QStringLiteral("(");
        case Token::Type::Close: return QStringLiteral(")");
        case Token::Type::Minus: return QStringLiteral("-");
        case Token::Type::Text: return QLatin1Char('"') + token.text + QLatin1Char('"');
        case Token::Type::End: return QStringLiteral("Ende");
        default: return token.text;
        }
    }

    // Folds a run into one node, so "a=1 OR b=2 OR c=3" gives one Or node with three children. A
    // single operand comes back unwrapped.
    std::unique_ptr<Node> combine(Node::Kind kind, std::unique_ptr<Node> first, const char *keyword, int depth,
                                  std::unique_ptr<Node> (Parser::*operand)(int))
    {
        if (!isKeyword(keyword))
            return first;
        auto node = std::make_unique<Node>();
        node->kind = kind;
        node->children.push_back(std::move(first));
        while (isKeyword(keyword)) {
            advance();
            node->children.push_back((this->*operand)(depth));
        }
        return node;
    }

    // AND binds tighter than OR, and NOT tighter than AND: "A=1 OR B=2 AND C=3" means A=1 OR (B=2
    // AND C=3).
    std::unique_ptr<Node> parseOr(int depth) { return combine(Node::Kind::Or, parseAnd(depth), "OR", depth, &Parser::parseAnd); }
    std::unique_ptr<Node> parseAnd(int depth) { return combine(Node::Kind::And, parseNot(depth), "AND", depth, &Parser::parseNot); }

    std::unique_ptr<Node> parseNot(int depth)
    {
        // Only NOT and parentheses raise the depth; AND and OR loop at the same level.
        if (depth > kMaxDepth)
            Lexer::fail(m_token.position, QStringLiteral("zu tief geschachtelt"));
        if (isKeyword("NOT")) {
            advance();
            auto node = std::make_unique<Node>();
            node->kind = Node::Kind::Not;
            node->children.push_back(parseNot(depth + 1));
            return node;
        }
        if (m_token.type == Token::Type::Open) {
            advance();
            // Parentheses produce no node of their own; the inner expression is returned as it is.
            auto inner = parseOr(depth + 1);
            if (m_token.type != Token::Type::Close)
                Lexer::fail(m_token.position, QStringLiteral("\")\" erwartet statt \"%1\"").arg(describe(m_token)));
            advance();
            return inner;
        }
        return parseComparison();
    }

    std::unique_ptr<Node> parseComparison()
    {
        if (m_token.type != Token::Type::Word)
            Lexer::fail(m_token.position, QStringLiteral("Feldname erwartet statt \"%1\"").arg(describe(m_token)));
        auto node = std::make_unique<Node>();
        // Only an unquoted Word can name a field, matched without regard to case. An unknown field
        // raises an error without a position.
        node->field = fieldIndex(m_token.text);
        if (node->field < 0)
            throw Error(QStringLiteral("Feld \"%1\" ist nicht vorhanden").arg(m_token.text));
        advance();
        if (m_token.type != Token::Type::Operator)
            Lexer::fail(m_token.position, QStringLiteral("Vergleichsoperator erwartet statt \"%1\"").arg(describe(m_token)));
        // The lexer yields only =, <, >, <=, >=, != and <>, so ">=" is the only text that reaches
        // the final return of operatorOf.
        node->op = operatorOf(m_token.text);
        advance();
        parseValue(*node);
        return node;
    }

    int fieldIndex(const QString &name) const
    {
        for (int i = 0; i < m_fields.size(); ++i) {
            if (m_fields.at(i).name.compare(name, Qt::CaseInsensitive) == 0)
                return i;
        }
        return -1;
    }

    static Node::Op operatorOf(const QString &text)
    {
        if (text == QLatin1String("="))
            return Node::Op::Equal;
        if (text == QLatin1String("<>") || text == QLatin1String("!="))
            return Node::Op::NotEqual;
        if (text == QLatin1String("<"))
            return Node::Op::Less;
        if (text == QLatin1String("<="))
            return Node::Op::LessEqual;
        if (text == QLatin1String(">"))
            return Node::Op::Greater;
        return Node::Op::GreaterEqual;
    }

    void parseValue(Node &node)
    {
        const FieldDefinition &field = m_fields.at(node.field);
        const int position = m_token.position;
        const bool equality = node.op == Node::Op::Equal || node.op == Node::Op::NotEqual;
        // A missing value, as in "Name =" at the end, before ")" or before AND or OR, means Empty
        // and is allowed only with = and <>. The token is not consumed, since it belongs to the
        // enclosing expression.
        if (m_token.type == Token::Type::End || m_token.type == Token::Type::Close || isKeyword("AND") || isKeyword("OR")) {
            if (!equality)
                Lexer::fail(position, QStringLiteral("Wert erwartet"));
            node.valueKind = Node::ValueKind::Empty;
            return;
        }
        if (isKeyword("NULL")) {
            if (!equality)
                Lexer::fail(position, QStringLiteral("NULL nur mit = oder <>"));
            node.valueKind = Node::ValueKind::Null;
            advance();
            return;
        }
        bool negative = false;
        if (m_token.type == Token::Type::Minus) {
            negative = true;
            advance();
            if (m_token.type != Token::Type::Number)
                Lexer::fail(m_token.position, QStringLiteral("Zahl erwartet"));
        }
        // Copied before the keyword checks below; advance() at the end consumes the value token
        // for every branch that does not fail.
        const Token token = m_token;
        if (token.type == Token::Type::Number) {
            // The sign is put back in front of the text, so "-5" reaches numberValue as "-5".
            numberValue(node, field, (negative ? QStringLiteral("-") : QString()) + token.text, position);
        } else if (token.type == Token::Type::Text) {
            textValue(node, field, token.text, position);
        } else if (isKeyword("TRUE") || isKeyword("FALSE")) {
            if (field.type != FieldType::Boolean)
                Lexer::fail(position, QStringLiteral("%1 passt nicht zu Feld \"%2\"").arg(token.text, field.name));
            node.value = isKeyword("TRUE");
        } else {
            Lexer::fail(position, QStringLiteral("Wert erwartet statt \"%1\"").arg(describe(token)));
        }
        advance();
    }

    static void numberValue(Node &node, const FieldDefinition &field, const QString &text, int position)
    {
        const double number = text.toDouble();
        switch (field.type) {
        case FieldType::AutoInc:
        case FieldType::Integer:
        case FieldType::Smallint:
            // No stored integer reaches it, and a server refuses to compare with it.
            if (std::abs(number) >= 2147483648.0)
                Lexer::fail(position, QStringLiteral("%1 ist zu groß für Feld \"%2\"").arg(text, field.name));
            [[fallthrough]];
        case FieldType::Float:
        case FieldType::Currency:
            // The range first: converting a double beyond every integer is undefined.
            if (std::abs(number) < 2147483648.0 && number == std::trunc(number))
                node.value = int(number);
            else
                node.value = number;
            return;
        case FieldType::Boolean:
            // The text is compared, not the number, so "1.0" and "-1" fail for a Boolean field.
            if (text != QLatin1String("0") && text != QLatin1String("1"))
                Lexer::fail(position, QStringLiteral("Feld \"%1\" kennt nur 0 und 1").arg(field.name));
            node.value = text == QLatin1String("1");
            return;
        case FieldType::DateTime:
            // A day number; 0 is "no date".
            if (number == 0) {
                if (node.op != Node::Op::Equal && node.op != Node::Op::NotEqual)
                    Lexer::fail(position, QStringLiteral("0 als Datum nur mit = oder <>"));
                node.valueKind = Node::ValueKind::Null;
                return;
            }
            if (!(std::abs(number) < kMaxDayNumber))
                Lexer::fail(position, QStringLiteral("%1 ist als Datum zu groß für Feld \"%2\"").arg(text, field.name));
            // valueKind stays Scalar, so an unquoted day number compares exactly, time included:
            // 45000 does not equal a stored 45000.5, while a quoted whole date would.
            node.value = number;
            return;
        case FieldType::String:
        case FieldType::Memo:
            // An unquoted number on a text field compares as text, so Name = 12 compares with
            // "12".
            node.value = text;
            return;
        case FieldType::Blob:
            break;
        }
        Lexer::fail(position, QStringLiteral("Feld \"%1\" kann nicht verglichen werden").arg(field.name));
    }

    static void textValue(Node &node, const FieldDefinition &field, const QString &text, int position)
    {
        const bool equality = node.op == Node::Op::Equal || node.op == Node::Op::NotEqual;
        switch (field.type) {
        case FieldType::String:
        case FieldType::Memo:
            // Wildcards are recognised only in quoted text. With <, <=, > or >= a '*' or '?' is
            // refused rather than taken literally.
            if (text.contains(QLatin1Char('*')) || text.contains(QLatin1Char('?'))) {
                if (!equality)
                    Lexer::fail(position, QStringLiteral("Platzhalter nur mit = oder <>"));
                node.valueKind = Node::ValueKind::Pattern;
            }
            node.value = text;
            return;
        case FieldType::DateTime:
            dateValue(node, field, text.trimmed(), position);
            return;
        case FieldType::Boolean: {
            const QString word = text.trimmed().toUpper();
            // Accepts 1/0, T/F and TRUE/FALSE in any case; unlike valueFromText, J, JA, N and NEIN
            // are not accepted.
            if (word == QLatin1String("1") || word == QLatin1String("T") || word == QLatin1String("TRUE"))
                node.value = true;
            else if (word == QLatin1String("0") || word == QLatin1String("F") || word == QLatin1String("FALSE"))
                node.value = false;
            else
                Lexer::fail(position, QStringLiteral("\"%1\" ist kein Wahrheitswert").arg(text));
            return;
        }
        case FieldType::Blob:
            Lexer::fail(position, QStringLiteral("Feld \"%1\" kann nicht verglichen werden").arg(field.name));
        // The remaining numeric fields: the comma becomes a point and the result goes through
        // numberValue, so "1,5" on an Integer field is kept as the double 1.5.
        default: {
            QString number = text.trimmed();
            number.replace(QLatin1Char(','), QLatin1Char('.'));
            bool ok = false;
            number.toDouble(&ok);
            if (!ok)
                Lexer::fail(position, QStringLiteral("\"%1\" ist keine Zahl").arg(text));
            numberValue(node, field, number, position);
            return;
        }
        }
    }

    static void dateValue(Node &node, const FieldDefinition &field, const QString &text, int position)
    {
        const QLocale c = QLocale::c();
        // Whole dates become Day nodes compared by day; "yyyy-MM-dd" is accepted here, though
        // valueFromText does not accept it.
        for (const char *format : {"dd.MM.yyyy", "d.M.yyyy", "yyyy-MM-dd"}) {
            const QDate date = c.toDate(text, QLatin1String(format));
            if (date.isValid()) {
                node.valueKind = Node::ValueKind::Day;
                node.value = dayNumberFromStored(date);
                return;
            }
        }
        // A date with a time stays Scalar and compares exactly to the stored number; these formats
        // have no milliseconds.
        for (const char *format : {"dd.MM.yyyy hh:mm:ss", "dd.MM.yyyy hh:mm", "d.M.yyyy h:mm:ss", "d.M.yyyy h:mm"}) {
            const QDateTime moment = c.toDateTime(text, QLatin1String(format));
            if (moment.isValid()) {
                node.value = dayNumberFromStored(moment);
                return;
            }
        }
        Lexer::fail(position, QStringLiteral("\"%1\" ist kein Datum für Feld \"%2\"").arg(text, field.name));
    }

    Lexer m_lexer;
    const FieldList &m_fields;
    Token m_token;
};

} // namespace

Filter Filter::parse(const QString &text, const FieldList &fields)
{
    Filter filter;
    // A blank text gives a filter without a root, and matches() accepts every record for it.
    if (text.trimmed().isEmpty())
        return filter;
    try {
        Parser parser(text, fields);
        filter.m_root = parser.parseAll();
    } catch (const Error &error) {
        // Each error from the lexer or parser is wrapped once, quoting the whole filter text.
        throw Error(QStringLiteral("Der Filter \"%1\" ist fehlerhaft: %2.").arg(text, error.message()));
    }
    return filter;
}

} // namespace prov
