#pragma once

#include <QCoreApplication>
#include <QTest>
#include <QTranslator>

// The program's catalogue for one data row of a window test, installed while
// the object lives. An empty name is the English source texts: nothing is
// installed then, so no language change reaches the windows.
class InstalledCatalogue
{
public:
    explicit InstalledCatalogue(const QString &name)
        : m_name(name)
    {
        if (m_name.isEmpty())
            return;
        // Outside any namespace: the macro declares the resource's function.
        Q_INIT_RESOURCE(translations);
        m_loaded = m_translator.load(m_name, QStringLiteral(":/translations/"));
        install();
    }
    ~InstalledCatalogue() { remove(); }
    InstalledCatalogue(const InstalledCatalogue &) = delete;
    InstalledCatalogue &operator=(const InstalledCatalogue &) = delete;

    // False only when a named catalogue could not be read.
    bool loaded() const { return m_name.isEmpty() || m_loaded; }

    // For a test that changes the language while a window is open.
    void install()
    {
        if (m_loaded)
            QCoreApplication::installTranslator(&m_translator);
    }
    void remove() { QCoreApplication::removeTranslator(&m_translator); }

    // The rows of a test whose one column is the catalogue: English and Portuguese.
    static void addRows()
    {
        QTest::addColumn<QString>("catalogue");
        QTest::newRow("English") << QString();
        QTest::newRow("Portuguese") << QStringLiteral("TallyvoxLite_pt_BR");
    }

private:
    QString m_name;
    QTranslator m_translator;
    bool m_loaded = false;
};
