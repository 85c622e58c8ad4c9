#pragma once

#include <QJsonObject>
#include <QList>
#include <QtTest>

#include <functional>

// Rows of two LMS columns of one visible name "Lição 1_Total", one typed
// here, one stored by another system with combining marks: twins of one
// name, as two of the same letters are. The older gets the scores; a higher
// score held there is asked about (writtenTo 0). column(id, name) makes the
// LMS's own record of a column worth 10 points.
inline void addDecomposedTwinRows(const std::function<QJsonObject(qint64, const QString &)> &column)
{
    QTest::addColumn<QString>("session");
    QTest::addColumn<QList<QJsonObject>>("columns");
    QTest::addColumn<qint64>("heldIn");
    QTest::addColumn<qint64>("writtenTo");
    const QString composed = QStringLiteral("Li\u00e7\u00e3o 1");
    const QString decomposed = QStringLiteral("Lic\u0327a\u0303o 1");
    const QJsonObject newerComposed = column(52, composed + "_Total");
    const QList<QJsonObject> decomposedFirst{newerComposed, column(41, decomposed + "_Total")};
    const QList<QJsonObject> composedFirst{newerComposed, column(63, decomposed + "_Total")};
    for (const QString &session : {composed, decomposed}) {
        const char *form = session == composed ? "typed composed" : "typed decomposed";
        QTest::addRow("%s, decomposed older, held in it", form) << session << decomposedFirst << qint64(41) << qint64(0);
        QTest::addRow("%s, decomposed older, held in the composed", form)
            << session << decomposedFirst << qint64(52) << qint64(41);
        QTest::addRow("%s, composed older, held in it", form) << session << composedFirst << qint64(52) << qint64(0);
        QTest::addRow("%s, composed older, held in the decomposed", form)
            << session << composedFirst << qint64(63) << qint64(52);
    }
}
