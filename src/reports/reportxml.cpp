/*
 * Supplies the number, date and text forms for the report data documents, and the steps for
 * starting, heading and saving one. A writer calls start first, then writeHeader and attribute for
 * the content, and passes the finished bytes to save. Text given to attribute goes through clean
 * on the way. The functions keep no state between calls, and dates and numbers do not depend on
 * the system locale.
 */
#include "reports/reportxml.h"

#include "foundation/savefile.h"
#include "records/clssession.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QLocale>
#include <QStringList>
#include <QXmlStreamWriter>

namespace ReportXml {

// QString::number always uses the C locale, which is what keeps the point and leaves out group
// separators.
QString plainForm(double value)
{
    return QString::number(value, 'f', 2);
}

// The precision counts significant digits, not decimals: 12.345678 becomes 12.3457.
QString scoreForm(double value)
{
    return QString::number(value, 'g', 6);
}

// Month and day are padded to two digits but the time is not: five minutes and three seconds past
// nine on 26 January 2026 gives 01/26/2026 9:5:3. Hours run to 23, as the pattern has no AM/PM
// mark.
QString stamp(const QDateTime &when)
{
    return QStringLiteral("Generated: ") + QLocale::c().toString(when, QStringLiteral("MM/dd/yyyy h:m:s"));
}

// The session is read without a check, so it must not be null.
QString sessionDate(const clsSession *session)
{
    return QLocale::c().toString(session->sessionDateTime().date(), QLocale::ShortFormat);
}

// Goes through the UTF-16 units one by one and copies those that XML allows; a name typed as A,
// code 1, B comes out as AB.
QString clean(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        const ushort u = c.unicode();
        if ((u < 0x20 && u != '\t' && u != '\n' && u != '\r') || u == 0xFFFE || u == 0xFFFF)
            continue;
        // A character beyond the 16-bit range is two units, valid only together. Both are copied
        // here and the index moves past the second, so the test below does not see it.
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            out += c;
            out += text.at(++i);
            continue;
        }
        // A surrogate that gets this far has no partner and cannot be encoded as UTF-8, so it is
        // dropped.
        if (c.isSurrogate())
            continue;
        out += c;
    }
    return out;
}

// The table, not the caller's text, sets the order of the columns. Labels are searched for
// anywhere in the text, ignoring case, so separators do not matter; an empty text gives a Hdr
// element without columns.
void writeHeader(QXmlStreamWriter *writer, const QString &studentLabels)
{
    static const char *const columns[][2] = {{"@name", "Name"},
                                             {"@StudentId", "Student ID"},
                                             {"@RemoteId", "Remote or Mobivox ID"}};
    writer->writeStartElement(QStringLiteral("Hdr"));
    for (const auto &column : columns) {
        const QString label = QString::fromLatin1(column[0]);
        if (studentLabels.indexOf(label, 0, Qt::CaseInsensitive) < 0)
            continue;
        writer->writeEmptyElement(QStringLiteral("col"));
        writer->writeAttribute(QStringLiteral("n"), QString::fromLatin1(column[1]));
        writer->writeAttribute(QStringLiteral("attrib"), label);
    }
    writer->writeEndElement();
}

// The stream writer escapes markup characters such as < and & itself, so clean only has to remove
// what no escape can carry. The attribute name is written as given.
void attribute(QXmlStreamWriter *writer, const QString &name, const QString &value)
{
    writer->writeAttribute(name, clean(value));
}

void start(QXmlStreamWriter *writer)
{
    // Set before the document starts, because the XML declaration names the encoding.
    writer->setCodec("UTF-8");
    writer->setAutoFormatting(false);
    writer->writeStartDocument();
}

// The failure pointer may be null, and its text is left alone on success.
bool save(const QString &path, const QByteArray &bytes, QString *failure)
{
    QString error;
    if (SaveFile::write(path, bytes, &error))
        return true;
    // Both values go into one arg call, so a %2 inside a file name is not taken for the place of
    // the reason.
    if (failure)
        *failure = QCoreApplication::translate("Reports", "%1: Error writing to disk (%2)")
                       .arg(QFileInfo(path).fileName(), error);
    return false;
}

QString legend()
{
    const QStringList skeleton{
        QStringLiteral("<SSR n=\"Student Summary Report\">"),
        QStringLiteral("    <C n=\"\" d=\"\">"),
        QStringLiteral("        <S n=\"\" id=\"\" rid\"\">"),
        QStringLiteral("            <SN n=\"\" sd=\"\" >"),
        QStringLiteral("                <q idx=\"\" n=\"\" />"),
        QStringLiteral("            </SN>"),
        QStringLiteral("        </S>"),
        QStringLiteral("    </C>"),
        QStringLiteral("</SSR>"),
    };
    // The empty first entry makes the legend begin with a line break, which sets it off from what
    // precedes it.
    QStringList lines{
        QString(),
        QStringLiteral("idx  : id (index)n    : name"),
        QStringLiteral("fans : Response"),
        QStringLiteral("cr   : CorrectResponse"),
        QStringLiteral("sp   : StudentPoints"),
        QStringLiteral("pp   : PossiblePoints"),
        QStringLiteral("cap  : ClassAveragePoints"),
        QString(),
        QStringLiteral("sig : Significiant Characters"),
        QStringLiteral("idx : Question Index (SrNo)"),
        QStringLiteral("cans : Correct answer"),
        QStringLiteral("ssn : Session tag"),
        QStringLiteral("v : Voting"),
        QStringLiteral("ans : Final Response recorded"),
        QStringLiteral("fans : first response"),
        QStringLiteral("id : Clicker ID"),
        QStringLiteral("scr : Score"),
        QStringLiteral("fanst : Final answer time"),
        QStringLiteral("att : Number of attempts"),
        QStringLiteral("tm : Time"),
        QStringLiteral("lto : Loaned clicker to"),
        QStringLiteral("p : Polling tag name"),
        QStringLiteral("part : Participation Points"),
        QStringLiteral("perf : performance points"),
        QStringLiteral("minrep : Minimum reply"),
        QStringLiteral("ssnn : Session Name"),
        QStringLiteral("anspt : Correct answer points"),
        QStringLiteral("tscr : total score across polling questions for the student"),
        QStringLiteral("isDel : flag to indicate whether the quesiton is deleted"),
        QStringLiteral("MinPart_S : store the Participation Requirement setting as it was selected in Tallyvox -> Scoring tab"),
        QStringLiteral("anypt : this tag will be used to store response any choice points"),
        QStringLiteral("File naming convention : for example if the file name is 'L1309231102.xml'"),
        QStringLiteral("L - Indication that this is a session log file the deleted session files will prefix with x"),
        QStringLiteral("13 - Year"),
        QStringLiteral("09 - Month"),
        QStringLiteral("23 - Day"),
        QStringLiteral("11 - Hour"),
        QStringLiteral("02 - Minute"),
        QString(42, QLatin1Char('*')),
        QString(),
        QStringLiteral("The outline of the document:"),
    };
    // Pads the outline with spaces to 35 characters, the third line to 34; the closing SSR tag, 6
    // characters long, gets 29 spaces. Longer text would not be cut.
    for (int i = 0; i < skeleton.size(); ++i)
        lines << skeleton.at(i).leftJustified(i == 2 ? 34 : 35);
    // Joining puts line feeds only between the lines, so the last one is added here.
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

} // namespace ReportXml
