/*
 * Supplies two stylesheet texts that share one scheme: an identity template copies the record
 * through, and a more specific template takes over for a single question element. The texts are
 * incomplete until the caller puts values in for %1 and %2. One sets a mark on the question; the
 * other recuts its answers and rebuilds the lists derived from them.
 */
#include "records/xslttemplates.h"

// The template for %1 wins over the identity template because a pattern with a path or predicate
// has a higher default priority than node() or @*. Within it the attributes are written before the
// child nodes, since XSLT does not allow an attribute to be added to an element once it has
// children.
QString XsltTemplates::GetXSLT_For(const QString &name)
{
    // With %1 as ssn/p[@idx='3'] and %2 as Y, question 3 leaves with isDel set to Y and the other
    // questions are copied as they are. The inner quotes around %2 make it a string; without them
    // Y would be read as an element name.
    Q_UNUSED(name)
    return QStringLiteral(
        "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">\n"
        " <xsl:template match=\"node()|@*\">\n"
        "  <xsl:copy><xsl:apply-templates select=\"@*|node()\"/></xsl:copy>\n"
        " </xsl:template>\n"
        " <xsl:template match=\"%1\">\n"
        "  <xsl:copy>\n"
        "   <xsl:apply-templates select=\"@*[name() != 'isDel']\"/>\n"
        "   <xsl:attribute name=\"isDel\"><xsl:value-of select=\"'%2'\"/></xsl:attribute>\n"
        "   <xsl:apply-templates select=\"node()\"/>\n"
        "  </xsl:copy>\n"
        " </xsl:template>\n"
        "</xsl:stylesheet>\n");
}

QString XsltTemplates::GetXSLT_For22(const QString &name)
{
    if (name.compare(QLatin1String("XSLT_For_SignificantCharacters"), Qt::CaseInsensitive) == 0)
        return XSLT_For_SignificantCharacters();
    return QString();
}

// Qt XmlPatterns evaluates variables lazily with the focus of their first use:
// inside the loop over the cut answers `current()` names the answer, and
// $old is used once before the loop so that it is built from the question.
QString XsltTemplates::XSLT_For_SignificantCharacters()
{
    // Predicate that picks the old responses belonging to the current cut answer. With 2
    // characters, an old ABC cuts to AB and matches AB; with 3 characters, an old AB matches ABC
    // because the answer extends it. The test for an empty @s is needed because starts-with is
    // true for an empty prefix. The text uses single quotes because it lands inside a
    // double-quoted attribute.
    static const char *const rows =
        "upper-case(substring(@s, 1, $sigChars)) = current() or (@s != '' and starts-with(current(), upper-case(@s)))";
    // Cutting starts from ansO when it exists, so a wider setting can bring characters back: ansO
    // ABCD cut to 2 gives AB, and later cut to 3 gives ABC. Correct answers are cut one by one,
    // ABC|BCD becoming AB|BC. In respCP the vote count is new and the points follow the comma: old
    // responses AB with 0.50 and AC with 1.00, cut to 1 character and now holding three votes,
    // give 3,1.00. Without a matching old response the points are 0.00.
    return QStringLiteral(
               "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
               "<xsl:stylesheet version=\"2.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">\n"
               " <xsl:output method=\"xml\" indent=\"yes\"/>\n"
               " <xsl:strip-space elements=\"*\"/>\n"
               " <xsl:template match=\"@*|node()\">\n"
               "  <xsl:copy><xsl:apply-templates select=\"@*|node()\"/></xsl:copy>\n"
               " </xsl:template>\n"
               " <xsl:variable name=\"Qidx\" select=\"%1\"/>\n"
               " <xsl:variable name=\"sigChars\" select=\"%2\"/>\n"
               " <xsl:template match=\"ssn/p[@idx = $Qidx and @sig != $sigChars]\">\n"
               "  <xsl:variable name=\"votes\">\n"
               "   <xsl:for-each select=\"v\">\n"
               "    <v>\n"
               "     <xsl:copy-of select=\"@*[not(name() = 'ansO' or name() = 'ans')]\"/>\n"
               "     <xsl:if test=\"string(@ansO) != '' or string(@ans) != ''\">\n"
               "      <xsl:attribute name=\"ansO\" select=\"if (@ansO) then string(@ansO) else string(@ans)\"/>\n"
               "     </xsl:if>\n"
               "     <xsl:attribute name=\"ans\" select=\"substring(if (@ansO) then string(@ansO) else string(@ans), 1, "
               "$sigChars)\"/>\n"
               "    </v>\n"
               "   </xsl:for-each>\n"
               "  </xsl:variable>\n"
               "  <xsl:variable name=\"old\">\n"
               "   <xsl:for-each select=\"respLs/respR\"><r s=\"{@respS}\" p=\"{substring-after(@respCP, ',')}\"/>"
               "</xsl:for-each>\n"
               "  </xsl:variable>\n"
               "  <xsl:variable name=\"fullCorrect\" select=\"if (@cansO) then string(@cansO) else string(@cans)\"/>\n"
               "  <xsl:variable name=\"correct\" select=\"string-join(for $c in tokenize($fullCorrect, '\\|') return "
               "substring($c, 1, $sigChars), '|')\"/>\n"
               "  <xsl:copy>\n"
               "   <xsl:copy-of select=\"@*[not(name() = 'sig' or name() = 'cans' or name() = 'cansO')]\"/>\n"
               "   <xsl:attribute name=\"sig\" select=\"$sigChars\"/>\n"
               "   <xsl:attribute name=\"cans\" select=\"$correct\"/>\n"
               "   <xsl:if test=\"$fullCorrect != ''\">\n"
               "    <xsl:attribute name=\"cansO\" select=\"$fullCorrect\"/>\n"
               "   </xsl:if>\n"
               "   <xsl:copy-of select=\"*[not(self::v or self::respLs or self::cansLs)]\"/>\n"
               "   <xsl:if test=\"$correct != ''\">\n"
               "    <cansLs>\n"
               "     <xsl:for-each select=\"tokenize($correct, '\\|')\"><cansR cans=\"{upper-case(.)}\"/></xsl:for-each>\n"
               "    </cansLs>\n"
               "   </xsl:if>\n"
               "   <xsl:copy-of select=\"$votes/v\"/>\n"
               "   <respLs>\n"
               "    <xsl:if test=\"count($old/r) ge 0\">\n"
               "     <xsl:for-each select=\"distinct-values($votes/v[@ans != '']/upper-case(@ans))\">\n"
               "      <xsl:sort select=\".\"/>\n"
               "      <respR respLS=\"{lower-case(current())}\" respCP=\"{count($votes/v[upper-case(@ans) = current()])},"
               "{($old/r[ROWS][number(@p) = max($old/r[ROWS]/number(@p))]/string(@p), '0.00')[1]}\" "
               "respS=\"{current()}\"/>\n"
               "     </xsl:for-each>\n"
               "    </xsl:if>\n"
               "   </respLs>\n"
               "  </xsl:copy>\n"
               " </xsl:template>\n"
               "</xsl:stylesheet>\n")
        .replace(QLatin1String("ROWS"), QLatin1String(rows));
}
