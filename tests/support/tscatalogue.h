#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// One message of a Qt .ts translation catalogue, as lupdate writes it.
struct CatalogueMessage
{
    QString context;
    QString source;
    QString comment;
    QString type;             // empty when finished; "unfinished", "obsolete", "vanished"
    QStringList translations; // one, or one per plural form
    QStringList files;        // relative to the source tree
    bool numerus = false;     // a plural text: one translation per plural form

    QString key() const { return context + QLatin1Char('\n') + source + QLatin1Char('\n') + comment; }
    QString name() const { return context + QStringLiteral(": \"") + source.left(90) + QLatin1Char('"'); }
    bool current() const { return type != QLatin1String("obsolete") && type != QLatin1String("vanished"); }
    bool finished() const { return type.isEmpty(); }
};

// The messages of a .ts file; on failure *error says why (the messages read
// before a damaged part are returned all the same).
QList<CatalogueMessage> readCatalogue(const QString &path, QString *error);
