// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
//
// The finders' searches on a large directory against a plain SQL LIKE query over the same fields
// in the same run: the address full-text search to its hit limit and over every address, the
// article full-text search over every article (each with the longest time the window waits while
// it runs), and an incremental column search.
// Usage: bench_finders [--addresses N] [--articles N] [--dir DIR]   (DIR keeps the generated data)

#include "store/connection.h"
#include "store/settings.h"
#include "store/table.h"
#include "suite/demogenerator.h"
#include "ui/finders/articletextsearch.h"
#include "ui/finders/columnsearch.h"
#include "ui/finders/searchturns.h"
#include "ui/finders/tfexadressfinder.h"
#include "ui/widgets/choiceedit.h"
#include "util/error.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>

using namespace prov;
using namespace prov::ui;

namespace {

double milliseconds(const QElapsedTimer &timer)
{
    return timer.nsecsElapsed() / 1e6;
}

// The plain query: the rows whose fields contain the text, without regard to case, in ID order;
// it reads at most \p most rows (0: all), as the finder stops at its limit.
double likeQuery(Connection &connection, const QString &table, const QStringList &fields, const QString &text,
                 const QString &extra, int most, int *rows)
{
    QStringList terms;
    QVariantList values;
    for (const QString &field : fields) {
        terms.append(QStringLiteral("lower(%1) LIKE ?").arg(field));
        values.append(QLatin1Char('%') + text.toLower() + QLatin1Char('%'));
    }
    QString sql = QStringLiteral("SELECT ID FROM %1 WHERE (%2)").arg(table, terms.join(QLatin1String(" OR ")));
    if (!extra.isEmpty())
        sql += QLatin1String(" AND ") + extra;
    sql += QLatin1String(" ORDER BY ID");
    QElapsedTimer timer;
    timer.start();
    QSqlQuery query = connection.execute(sql, values);
    *rows = 0;
    while ((most == 0 || *rows < most) && query.next())
        ++*rows;
    return milliseconds(timer);
}

// The time of \p work and the longest stretch in which the window could not take its turn.
struct Timing
{
    double ms = 0;
    double longestWait = 0;
};

template <typename Work>
Timing timed(Work work)
{
    Timing timing;
    QElapsedTimer gap;
    QTimer ticker;
    ticker.setInterval(5);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        timing.longestWait = qMax(timing.longestWait, milliseconds(gap));
        gap.restart();
    });
    ticker.start();
    gap.start();
    QElapsedTimer timer;
    timer.start();
    work();
    timing.ms = milliseconds(timer);
    timing.longestWait = qMax(timing.longestWait, milliseconds(gap));
    return timing;
}

void report(const char *what, double ours, double plain)
{
    std::printf("%-44s %10.1f ms   LIKE %8.1f ms   ratio %5.2f\n", what, ours, plain, plain > 0 ? ours / plain : 0.0);
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addOption({QStringLiteral("addresses"), QStringLiteral("addresses"), QStringLiteral("N"), QStringLiteral("100000")});
    parser.addOption({QStringLiteral("articles"), QStringLiteral("articles"), QStringLiteral("N"), QStringLiteral("100000")});
    parser.addOption({QStringLiteral("dir"), QStringLiteral("data directory to keep"), QStringLiteral("DIR")});
    parser.process(app);
    QTemporaryDir temporary;
    const QString dir = parser.isSet(QStringLiteral("dir")) ? parser.value(QStringLiteral("dir")) : temporary.path();
    QDir().mkpath(dir);
    try {
        std::unique_ptr<Connection> connection = Connection::openLocation(dir);
        if (!TableFilesExist(*connection, QStringLiteral("Adressen"))) {
            DemoOptions options;
            options.orders = 0;
            options.addresses = parser.value(QStringLiteral("addresses")).toInt();
            options.articles = parser.value(QStringLiteral("articles")).toInt();
            QElapsedTimer timer;
            timer.start();
            const DemoSummary summary = GenerateDemoData(*connection, options);
            std::printf("generated %d addresses, %d articles in %.1f s\n", summary.customers + summary.representatives,
                        summary.articles, timer.elapsed() / 1000.0);
        } else {
            loadSettingsFromConnection(*connection);
        }

        // Address full-text search in the finder. It stops after 400 hits, so the query stops there too.
        TFExAdressFinderClass finder;
        finder.SourceComponent = SourceComponent(connection.get());
        finder.setUp();
        const QString word = QStringLiteral("berg");
        finder.findChild<ChoiceEdit *>(QStringLiteral("DFind"))->setText(word);
        const Timing search = timed([&] { finder.runFullTextSearch(); });
        int rows = 0;
        const QStringList addressFields = {QStringLiteral("Abt"),   QStringLiteral("NName"),  QStringLiteral("VName"),
                                           QStringLiteral("Ort"),   QStringLiteral("Strasse"), QStringLiteral("KNR"),
                                           QStringLiteral("match0"), QStringLiteral("adr_42_"), QStringLiteral("adr_44_")};
        const double plain = likeQuery(*connection, QStringLiteral("Adressen"), addressFields, word, QStringLiteral("GSCH = 1"),
                                       TFExAdressFinderClass::kMostTextHits + 1, &rows);
        report("address full-text search (to the 400 limit)", search.ms, plain);
        std::printf("  %d addresses by LIKE; longest wait of the window %.1f ms\n", rows, search.longestWait);

        // A text that is nowhere: both look through every address.
        finder.findChild<ChoiceEdit *>(QStringLiteral("DFind"))->setText(QStringLiteral("qqxq"));
        const Timing nowhere = timed([&] { finder.runFullTextSearch(); });
        const double nowherePlain = likeQuery(*connection, QStringLiteral("Adressen"), addressFields, QStringLiteral("qqxq"),
                                              QStringLiteral("GSCH = 1"), 0, &rows);
        report("address full-text search (whole table)", nowhere.ms, nowherePlain);
        std::printf("  longest wait of the window %.1f ms\n", nowhere.longestWait);

        // Article full-text search over every article (a text that is nowhere: the whole table).
        Table articles(connection.get());
        articles.setTableName(QStringLiteral("ArtikelMain"));
        articles.open();
        ArticleTextSearch::Outcome outcome;
        const Timing articleSearch = timed([&] {
            SearchTurns turns(articles);
            outcome = ArticleTextSearch::run(articles, QStringLiteral("qqxq"), [&turns](int) {
                turns.take();
                return true;
            });
        });
        const QStringList articleFields = {QStringLiteral("MATCH0"), QStringLiteral("ARTN"), QStringLiteral("BSTN"),
                                           QStringLiteral("BZL"), QStringLiteral("BZK")};
        const double articlePlain = likeQuery(*connection, QStringLiteral("ArtikelMain"), articleFields, QStringLiteral("qqxq"), {}, 0, &rows);
        report("article full-text search (whole table)", articleSearch.ms, articlePlain);
        std::printf("  %lld found; longest wait of the window %.1f ms\n", static_cast<long long>(outcome.ids.size()),
                    articleSearch.longestWait);

        // Incremental column search: a column without index gets a prefix filter; the prefix is
        // the first letters of a first name that exists.
        Table addresses(connection.get());
        addresses.setTableName(QStringLiteral("Adressen"));
        addresses.open();
        const QString prefix = addresses.fieldByName(QStringLiteral("VName")).asString().left(3);
        QElapsedTimer timer;
        timer.start();
        AddressGridSearch(addresses, QStringLiteral("VName"), QString(), {prefix, false});
        const int shown = addresses.recordCount();
        addresses.fetchRows(0, 40);
        const double column = milliseconds(timer);
        timer.restart();
        QSqlQuery query = connection->execute(QStringLiteral("SELECT COUNT(*) FROM Adressen WHERE VName LIKE ?"), {prefix + QLatin1Char('%')});
        query.next();
        connection->execute(QStringLiteral("SELECT * FROM Adressen WHERE VName LIKE ? ORDER BY ID LIMIT 40"), {prefix + QLatin1Char('%')});
        const double columnPlain = milliseconds(timer);
        report("column search (filter, count, first page)", column, columnPlain);
        std::printf("  \"%s\": %d shown\n", qPrintable(prefix), shown);
    } catch (const Error &error) {
        std::fprintf(stderr, "%s\n", qPrintable(error.message()));
        return 1;
    }
    return 0;
}
