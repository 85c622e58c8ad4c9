// The translation catalogues against the texts of the sources, as lupdate
// finds them now: every text is in both catalogues, every text of every
// window and message is translated into Portuguese, no translation loses or
// adds a placeholder, and the Portuguese keeps the glossary's terms. A failure names the texts;
// scripts/update-translations.sh brings the catalogues up to date, and the
// translations are then written into resources/translations/TallyvoxLite_pt_BR.ts.
#include "support/tscatalogue.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The build defines the path. It is taken to have no slash at its end, as the paths built from it
// begin with one.
const QString kSources = QStringLiteral(TALLYVOX_SOURCE_DIR);
// Built from kSources, which must stay above it: within one source file such constants are
// initialised from top to bottom. The slash at the end lets the tests append bare file names.
const QString kCatalogues = kSources + QStringLiteral("/resources/translations/");

// The files whose texts the application shows: every window, its messages
// and what the start-up may say, whether the start window leads to the
// window or a test does. A folder ends with '/'.
const QStringList kShownFiles = {
    QStringLiteral("src/"),
};

using Message = CatalogueMessage;

// The placeholders %1 … %99 (and %L1, %n) a text holds, sorted.
QStringList placeholders(const QString &text)
{
    // The capture leaves out the % and the L, so "%L1" and "%1" count as the same placeholder. Up
    // to two digits are taken greedily: "%10" gives "10", not "1" followed by a zero.
    static const QRegularExpression pattern(QStringLiteral("%L?(\\d{1,2}|n)"));
    QStringList found;
    auto it = pattern.globalMatch(text);
    while (it.hasNext())
        found << it.next().captured(1);
    // A translation may put its placeholders in another order, so both lists are sorted before
    // they are compared. Repeats are kept: a text that uses %1 twice needs it twice in the
    // translation.
    found.sort();
    return found;
}

// Tells whether at least one of the files a text comes from is among kShownFiles. A text shared
// with other files still counts.
bool shown(const Message &message)
{
    for (const QString &file : message.files) {
        for (const QString &shownFile : kShownFiles) {
            // An entry with a slash at its end matches any path below that folder, other entries
            // one exact path.
            if (shownFile.endsWith(QLatin1Char('/')) ? file.startsWith(shownFile) : file == shownFile)
                return true;
        }
    }
    // A text with no file recorded ends here too, which is why lupdate must be asked for locations
    // in initTestCase.
    return false;
}

// Puts each name on an indented line of its own below the failure's headline. The separator is
// added in front as well, since join only sets it between names.
QString list(const QStringList &names)
{
    return QStringLiteral("\n  ") + names.join(QStringLiteral("\n  "));
}

// A row of the glossary's first table: English terms, and Portuguese forms
// never used for them.
struct GlossaryRule
{
    // The row as written, kept so that a failure can quote the rule that was broken.
    QString line;
    // Looked for in the source text. The rule applies to an entry only if this matches.
    QRegularExpression english;
    // Looked for in the translation. It is never an empty pattern, as readGlossary drops rows
    // without such forms.
    QRegularExpression never;
};

// Terms match at the start of a word; a form matches as a whole word, or at
// the start of one when it ends with '*'. Any case.
QRegularExpression wordsPattern(const QString &cell, bool prefixes)
{
    // Builds one pattern from a cell of words separated by commas. "AVA" with prefixes off becomes
    // (?<![\w-])(AVA(?![\w-])), while "registr*" becomes (?<![\w-])(registr), open at its end.
    QStringList alternatives;
    for (QString word : cell.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        // "questão, questões" leaves a space before its second word, which would otherwise become
        // part of the pattern.
        word = word.trimmed();
        const bool prefix = prefixes || word.endsWith(QLatin1Char('*'));
        if (word.endsWith(QLatin1Char('*')))
            word.chop(1);
        // Blank words, or a star alone, are left out: an empty alternative would match nearly any
        // text. escape keeps signs such as a dot from acting as pattern syntax.
        if (!word.isEmpty())
            alternatives << QRegularExpression::escape(word) + (prefix ? QString() : QStringLiteral("(?![\\w-])"));
    }
    // The caller has to test for this empty pattern, because an empty QRegularExpression matches
    // every text.
    if (alternatives.isEmpty())
        return QRegularExpression();
    // The hyphen counts as part of a word, so "AVA-2" is not "AVA". Unicode properties make \w
    // cover letters such as ç and ã, which would otherwise end a word. The outer group is capture
    // 1, which portugueseKeepsTheGlossary reads to name the form it found.
    return QRegularExpression(QStringLiteral("(?<![\\w-])(") + alternatives.join(QLatin1Char('|')) + QLatin1Char(')'),
                              QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
}

// Reads the rules from the first table of a Markdown file. error is written only when the file
// cannot be opened, so the caller passes in an empty string and checks it before trusting an empty
// list.
QList<GlossaryRule> readGlossary(const QString &path, QString *error)
{
    QList<GlossaryRule> rules;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        *error = path + QStringLiteral(": ") + file.errorString();
        return rules;
    }
    // Decoded as UTF-8 explicitly, since the forms hold accented letters that must compare equal
    // to those in the catalogue.
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    bool inTable = false;
    for (const QString &line : lines) {
        if (!line.startsWith(QLatin1Char('|'))) {
            // Only the first table holds rules.
            if (inTable)
                break;
            // Text above the table is passed over; the first line without a leading bar after it
            // ends the reading.
            continue;
        }
        inTable = true;
        // A bar inside a cell would give a sixth part, and the row would then be skipped like the
        // heading and the dashes below it.
        const QStringList cells = line.split(QLatin1Char('|'));
        // "| a | b | c |" splits into five cells, the outer two empty.
        if (cells.size() != 5 || cells.at(1).trimmed() == QLatin1String("English") || cells.at(1).startsWith(QLatin1Char('-')))
            continue;
        // The third column holds the ruled-out forms, matched as whole words unless starred. A row
        // that names none has nothing to check, and its empty pattern would condemn every
        // translation.
        const QRegularExpression never = wordsPattern(cells.at(3), false);
        if (never.pattern().isEmpty())
            continue;
        // English terms are matched by their start, so "register" also covers "Registered" and
        // "registering".
        rules << GlossaryRule{line.trimmed(), wordsPattern(cells.at(1), true), never};
    }
    return rules;
}

} // namespace

class TestCatalogues : public QObject
{
    Q_OBJECT
private slots:
    // Fills sourceTexts for the tests below. When it fails, Qt Test does not run the other test
    // functions, so they never compare against an empty list.
    void initTestCase();

    void everySourceTextIsInTheCatalogue_data();
    void everySourceTextIsInTheCatalogue();
    void shownTextsAreTranslated();
    void pluralTextsHaveEveryForm_data();
    void pluralTextsHaveEveryForm();
    void translationsKeepThePlaceholders_data();
    void translationsKeepThePlaceholders();
    void placeholdersAreFound_data();
    void placeholdersAreFound();
    void portugueseKeepsTheGlossary();
    void glossaryRulesMatchWords_data();
    void glossaryRulesMatchWords();

private:
    // Holds the fresh catalogue away from the source tree and removes it when the test object
    // goes.
    QTemporaryDir work;
    // The texts as lupdate finds them in this run, read once and only looked at afterwards.
    QList<Message> sourceTexts;
};

void TestCatalogues::initTestCase()
{
    QVERIFY(work.isValid());
    // The sources' texts now, with the files they come from.
    const QString fresh = work.filePath(QStringLiteral("fresh.ts"));
    // lupdate writes into a file that does not exist yet, so its result holds what the sources say
    // today and no entries carried over from an earlier run.
    QProcess lupdate;
    // Joins the error output to the normal one, so that readAll below shows why lupdate failed.
    lupdate.setProcessChannelMode(QProcess::MergedChannels);
    lupdate.start(QStringLiteral(TALLYVOX_LUPDATE),
                  {QStringLiteral("-silent"), QStringLiteral("-locations"), QStringLiteral("absolute"),
                   QStringLiteral("-extensions"), QStringLiteral("cpp,h,ui"), kSources + QStringLiteral("/src"),
                   QStringLiteral("-ts"), fresh});
    // Also false when the program could not be started at all; errorString tells that apart from
    // the two minutes running out.
    QVERIFY2(lupdate.waitForFinished(120000), qPrintable(lupdate.errorString()));
    // The exit code means something only after a normal exit, so a crash is ruled out first.
    QVERIFY2(lupdate.exitStatus() == QProcess::NormalExit && lupdate.exitCode() == 0,
             lupdate.readAll().constData());
    QString error;
    sourceTexts = readCatalogue(fresh, &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    // A sanity floor: a lupdate that found nothing would pass every check.
    QVERIFY2(sourceTexts.size() > 500, qPrintable(QString::number(sourceTexts.size())));
}

void TestCatalogues::everySourceTextIsInTheCatalogue_data()
{
    QTest::addColumn<QString>("catalogue");
    QTest::newRow("English") << "TallyvoxLite_en.ts";
    QTest::newRow("Portuguese") << "TallyvoxLite_pt_BR.ts";
}

void TestCatalogues::everySourceTextIsInTheCatalogue()
{
    QFETCH(QString, catalogue);
    QString error;
    const QList<Message> entries = readCatalogue(kCatalogues + catalogue, &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    // Entries that are not current() are left out here and from the stale list below, so they
    // neither satisfy a source text nor count against the catalogue.
    QSet<QString> held;
    for (const Message &entry : entries) {
        if (entry.current())
            held.insert(entry.key());
    }
    QSet<QString> wanted;
    QStringList missing;
    for (const Message &text : sourceTexts) {
        wanted.insert(text.key());
        if (!held.contains(text.key()))
            missing << text.name();
    }
    // Needs the complete wanted set, hence a second pass after the loop over the source texts.
    QStringList stale;
    for (const Message &entry : entries) {
        if (entry.current() && !wanted.contains(entry.key()))
            stale << entry.name();
    }
    // QVERIFY2 leaves the test when it fails, so stale entries are reported only once no text is
    // missing.
    QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("%1 texts missing from %2 (run scripts/update-translations.sh):")
                                               .arg(missing.size())
                                               .arg(catalogue)
                                           + list(missing)));
    QVERIFY2(stale.isEmpty(), qPrintable(QStringLiteral("%1 entries of %2 are no text of the sources any more "
                                                        "(run scripts/update-translations.sh):")
                                             .arg(stale.size())
                                             .arg(catalogue)
                                         + list(stale)));
}

void TestCatalogues::shownTextsAreTranslated()
{
    QString error;
    const QList<Message> entries = readCatalogue(kCatalogues + QStringLiteral("TallyvoxLite_pt_BR.ts"), &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    // Looks entries up by key, so the catalogue need not list its texts in the order lupdate found
    // them.
    QHash<QString, Message> byKey;
    for (const Message &entry : entries) {
        if (entry.current())
            byKey.insert(entry.key(), entry);
    }
    QStringList untranslated;
    int checked = 0;
    for (const Message &text : sourceTexts) {
        if (!shown(text))
            continue;
        ++checked;
        // A text missing from the catalogue gives a default Message without translations, which
        // the next line counts as untranslated.
        const Message entry = byKey.value(text.key());
        // A finished entry has no type; one marked unfinished does not count even if it holds
        // words. Each of its forms must then hold more than spaces.
        bool whole = !entry.translations.isEmpty() && entry.type.isEmpty();
        for (const QString &translation : entry.translations)
            whole = whole && !translation.trimmed().isEmpty();
        if (!whole)
            untranslated << text.name();
    }
    // If no path matched kShownFiles, the list of untranslated texts would be empty and the test
    // would pass without checking anything.
    QVERIFY2(checked > 100, qPrintable(QString::number(checked)));
    QVERIFY2(untranslated.isEmpty(),
             qPrintable(QStringLiteral("%1 texts the application shows are not translated into Portuguese:")
                            .arg(untranslated.size())
                        + list(untranslated)));
}

void TestCatalogues::pluralTextsHaveEveryForm_data()
{
    QTest::addColumn<QString>("catalogue");
    QTest::newRow("English") << "TallyvoxLite_en.ts";
    QTest::newRow("Portuguese") << "TallyvoxLite_pt_BR.ts";
}

// A plural text left unfinished shows its source, "1 chosen session(s)", in
// that language; one whose forms are all alike says "1 caracteres". Every
// plural text here counts a thing whose word changes with its number.
void TestCatalogues::pluralTextsHaveEveryForm()
{
    QFETCH(QString, catalogue);
    QString error;
    const QList<Message> entries = readCatalogue(kCatalogues + catalogue, &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QStringList unfinished;
    int plurals = 0;
    for (const Message &entry : entries) {
        if (!entry.current() || !entry.numerus)
            continue;
        ++plurals;
        // English and Portuguese both have two forms in Qt, one for the singular and one for the
        // plural. Each must hold %n, or the number would vanish from the shown text.
        bool whole = entry.finished() && entry.translations.size() == 2;
        for (const QString &form : entry.translations)
            whole = whole && form.contains(QLatin1String("%n"));
        // Two equal forms mean that one was copied: "%n caracteres" twice would show "1
        // caracteres".
        if (whole && entry.translations.first() == entry.translations.last())
            whole = false;
        if (!whole)
            unfinished << entry.name() + QStringLiteral(" [") + entry.translations.join(QStringLiteral(" | "))
                              + QLatin1Char(']');
    }
    // Keeps the test from passing because the plural texts were no longer recognised as such.
    QVERIFY2(plurals >= 6, qPrintable(QString::number(plurals)));
    QVERIFY2(unfinished.isEmpty(), qPrintable(QStringLiteral("%1 plural texts of %2 lack a form:")
                                                  .arg(unfinished.size())
                                                  .arg(catalogue)
                                              + list(unfinished)));
}

void TestCatalogues::translationsKeepThePlaceholders_data()
{
    QTest::addColumn<QString>("catalogue");
    QTest::newRow("application") << "TallyvoxLite_pt_BR.ts";
}

void TestCatalogues::translationsKeepThePlaceholders()
{
    QFETCH(QString, catalogue);
    QString error;
    const QList<Message> entries = readCatalogue(kCatalogues + catalogue, &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QVERIFY(!entries.isEmpty());
    QStringList wrong;
    for (const Message &entry : entries) {
        // Unfinished entries are left to shownTextsAreTranslated; here only what is marked as done
        // has to be right.
        if (!entry.current() || !entry.type.isEmpty())
            continue;
        for (const QString &translation : entry.translations) {
            // A plural form may say the one case in words instead of %n.
            QStringList expected = placeholders(entry.source);
            QStringList found = placeholders(translation);
            // More than one translation marks a plural text. %n is then taken out of both lists,
            // while numbered placeholders must still agree: "%n of %1" against "one of %1"
            // compares 1 with 1.
            if (entry.translations.size() > 1) {
                expected.removeAll(QStringLiteral("n"));
                found.removeAll(QStringLiteral("n"));
            }
            if (translation.trimmed().isEmpty() || expected != found)
                wrong << entry.name() + QStringLiteral(" -> \"") + translation.left(90) + QLatin1Char('"');
        }
    }
    QVERIFY2(wrong.isEmpty(), qPrintable(QStringLiteral("%1 finished translations in %2 are empty or do not keep "
                                                        "the placeholders of their text:")
                                             .arg(wrong.size())
                                             .arg(catalogue)
                                         + list(wrong)));
}

void TestCatalogues::placeholdersAreFound_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("found");
    // A percent sign followed by a space is ordinary text, not a placeholder.
    QTest::newRow("none") << "100% sure" << QStringList();
    QTest::newRow("out of order") << "%2 of %1" << QStringList{"1", "2"};
    QTest::newRow("localised and plural") << "%L1 file(s), %n left" << QStringList{"1", "n"};
    // The sort compares text and not numbers. "1" comes before "10" either way, but "10" would
    // come before "2".
    QTest::newRow("two digits") << "%10 and %1" << QStringList{"1", "10"};
}

void TestCatalogues::placeholdersAreFound()
{
    QFETCH(QString, text);
    QFETCH(QStringList, found);
    QCOMPARE(placeholders(text), found);
}

// "registro" stood for both a remote's registration and a session's record,
// "AVA" beside "LMS", "questão" beside "pergunta".
void TestCatalogues::portugueseKeepsTheGlossary()
{
    QString error;
    const QList<GlossaryRule> rules = readGlossary(kCatalogues + QStringLiteral("GLOSSARY.md"), &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    // A glossary whose table changed its number of columns would yield no rules and let every
    // translation pass.
    QVERIFY2(rules.size() >= 3, qPrintable(QString::number(rules.size())));
    // error can be used again, as the check above has shown it to be empty.
    const QList<Message> entries = readCatalogue(kCatalogues + QStringLiteral("TallyvoxLite_pt_BR.ts"), &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QStringList wrong;
    for (const Message &entry : entries) {
        if (!entry.current() || !entry.type.isEmpty())
            continue;
        for (const GlossaryRule &rule : rules) {
            // A form is ruled out only as a translation of its term. The same Portuguese word may
            // stand where the English text does not use that term.
            if (!rule.english.match(entry.source).hasMatch())
                continue;
            for (const QString &translation : entry.translations) {
                const QRegularExpressionMatch found = rule.never.match(translation);
                // Records the form that matched and the glossary row. An entry can be listed more
                // than once if several rules or plural forms fail.
                if (found.hasMatch())
                    wrong << entry.name() + QStringLiteral(" -> \"") + translation.left(90) + QStringLiteral("\" (")
                                 + found.captured(1) + QStringLiteral("; ") + rule.line + QLatin1Char(')');
            }
        }
    }
    QVERIFY2(wrong.isEmpty(), qPrintable(QStringLiteral("%1 translations use a form the glossary "
                                                        "(resources/translations/GLOSSARY.md) rules out:")
                                             .arg(wrong.size())
                                         + list(wrong)));
}

void TestCatalogues::glossaryRulesMatchWords_data()
{
    QTest::addColumn<QString>("cell");
    QTest::addColumn<bool>("prefixes");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("matched");
    QTest::newRow("term starts a longer word") << "register" << true << "Registered remotes" << true;
    // The "n" before "register" stops the match: even a term matched by its start has to begin a
    // word.
    QTest::newRow("term inside a word") << "register" << true << "unregistered" << false;
    QTest::newRow("whole word") << "AVA" << false << "no seu AVA." << true;
    // The case is ignored, so "ava" fits, but the "l" after it shows that the word goes on.
    QTest::newRow("not a word's start") << "AVA" << false << "avaliação" << false;
    QTest::newRow("form with a star") << "registr*" << false << "o registro existente" << true;
    // Needs both the trimmed second word and case folding beyond ASCII. "Questões" is matched by
    // the second alternative.
    QTest::newRow("accented word") << "questão, questões" << false << "Questões da sessão" << true;
    QTest::newRow("hyphenated word") << "AVA" << false << "AVA-2" << false;
}

void TestCatalogues::glossaryRulesMatchWords()
{
    QFETCH(QString, cell);
    QFETCH(bool, prefixes);
    QFETCH(QString, text);
    QFETCH(bool, matched);
    QCOMPARE(wordsPattern(cell, prefixes).match(text).hasMatch(), matched);
}

// Only a QCoreApplication is made: the tests read files and run lupdate, so they need no display.
QTEST_GUILESS_MAIN(TestCatalogues)
#include "tst_catalogues.moc"
