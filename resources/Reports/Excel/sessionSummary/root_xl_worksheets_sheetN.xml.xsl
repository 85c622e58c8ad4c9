<?xml version="1.0" encoding="UTF-8"?>
<!-- Every question's sheet, sheet2.xml onwards, in one pass over the data:
     its statistics, every student's response, its picture. The main result
     is only a list of the parts written. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
    xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"
    xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"
    xmlns:xt="http://www.jclark.com/xt"
    extension-element-prefixes="xt" exclude-result-prefixes="xt">
  <xsl:include href="common.xsl"/>
  <xsl:output method="text" encoding="UTF-8"/>

  <xsl:variable name="session" select="/ROOT/SESSION"/>
  <xsl:variable name="title" select="$session/TITLE"/>
  <xsl:variable name="students" select="$session/STUDENTS/student"/>
  <xsl:variable name="S" select="count($students)"/>
  <xsl:key name="answersOf" match="student/qr/q" use="@id"/>
  <!-- Every student has one answer list holding the questions q1, q2, ...
       in order; checked once for all the sheets. -->
  <xsl:variable name="n" select="count($session/QUESTIONS/*)"/>
  <xsl:variable name="regular" select="not($students[count(qr) != 1 or count(qr/q) != $n]) and not($students/qr/q[@id != concat('q', position())])"/>

  <xsl:template match="/">
    <xsl:for-each select="$session/QUESTIONS/*">
      <xsl:variable name="part" select="concat('outrepaired/xl/worksheets/sheet', position() + 1, '.xml')"/>
      <xsl:value-of select="concat($part, '&#10;')"/>
      <xt:document href="{$part}" method="xml" encoding="UTF-8" standalone="yes">
        <xsl:call-template name="sheet"><xsl:with-param name="index" select="position()"/></xsl:call-template>
      </xt:document>
    </xsl:for-each>
  </xsl:template>

  <xsl:template name="sheet">
    <xsl:param name="index"/>
    <xsl:variable name="qid" select="concat('q', $index)"/>
    <xsl:variable name="question" select="$session/QUESTIONS/*[@id = $qid]"/>
    <worksheet>
      <sheetViews><sheetView workbookViewId="0"/></sheetViews>
      <sheetFormatPr defaultRowHeight="15"/>
      <cols><col min="1" max="1" width="24" customWidth="1"/><col min="2" max="2" width="18" customWidth="1"/></cols>
      <sheetData>
        <row r="1"><xsl:call-template name="str"><xsl:with-param name="ref" select="'A1'"/><xsl:with-param name="s" select="1"/>
          <xsl:with-param name="text"><xsl:call-template name="title"><xsl:with-param name="text" select="concat($title/@NAME, ' - ', $question/@name)"/></xsl:call-template></xsl:with-param></xsl:call-template></row>
        <row r="2"><xsl:call-template name="str"><xsl:with-param name="ref" select="'A2'"/><xsl:with-param name="s" select="2"/><xsl:with-param name="text" select="$title/SESSION"/></xsl:call-template></row>
        <row r="3"><xsl:call-template name="str"><xsl:with-param name="ref" select="'A3'"/><xsl:with-param name="s" select="2"/><xsl:with-param name="text" select="$title/DATE"/></xsl:call-template></row>
        <row r="6">
          <xsl:call-template name="str"><xsl:with-param name="ref" select="'A6'"/><xsl:with-param name="s" select="11"/><xsl:with-param name="text" select="'Correct Answer'"/></xsl:call-template>
          <xsl:call-template name="str"><xsl:with-param name="ref" select="'B6'"/><xsl:with-param name="s" select="7"/><xsl:with-param name="text" select="$question/@CorrectAnswer"/></xsl:call-template>
        </row>
        <row r="8">
          <xsl:call-template name="str"><xsl:with-param name="ref" select="'A8'"/><xsl:with-param name="s" select="11"/><xsl:with-param name="text" select="'Possible Points'"/></xsl:call-template>
          <xsl:call-template name="num"><xsl:with-param name="ref" select="'B8'"/><xsl:with-param name="s" select="12"/><xsl:with-param name="value" select="$question/@pp"/></xsl:call-template>
        </row>
        <row r="9">
          <xsl:call-template name="str"><xsl:with-param name="ref" select="'A9'"/><xsl:with-param name="s" select="11"/><xsl:with-param name="text" select="'Average Points'"/></xsl:call-template>
          <xsl:call-template name="num"><xsl:with-param name="ref" select="'B9'"/><xsl:with-param name="s" select="12"/><xsl:with-param name="value" select="$question/@AveragePoints"/></xsl:call-template>
        </row>
        <row r="10">
          <xsl:call-template name="str"><xsl:with-param name="ref" select="'A10'"/><xsl:with-param name="s" select="11"/><xsl:with-param name="text" select="'Average %'"/></xsl:call-template>
          <xsl:call-template name="fml"><xsl:with-param name="ref" select="'B10'"/><xsl:with-param name="s" select="13"/><xsl:with-param name="f" select="'IF(B8=0,0,B9/B8)'"/>
            <xsl:with-param name="value">
              <xsl:choose>
                <xsl:when test="not(number($question/@pp) != 0) or string(number($question/@AveragePoints)) = 'NaN'">0</xsl:when>
                <xsl:otherwise><xsl:value-of select="number($question/@AveragePoints) div number($question/@pp)"/></xsl:otherwise>
              </xsl:choose>
            </xsl:with-param></xsl:call-template>
        </row>
        <row r="12">
          <xsl:call-template name="str"><xsl:with-param name="ref" select="'A12'"/><xsl:with-param name="s" select="6"/><xsl:with-param name="text" select="'Name'"/></xsl:call-template>
          <xsl:call-template name="str"><xsl:with-param name="ref" select="'B12'"/><xsl:with-param name="s" select="6"/><xsl:with-param name="text" select="'Response'"/></xsl:call-template>
        </row>
        <!-- In data where every student answers every question once, in
             question order, a question's answers in document order are the
             students' in order: the rows come straight from them, without
             a search per row. -->
        <xsl:variable name="answers" select="key('answersOf', $qid)"/>
        <xsl:choose>
          <xsl:when test="$regular and count($answers) = $S">
            <xsl:for-each select="$answers">
              <xsl:value-of disable-output-escaping="yes" select="concat('&lt;row r=&quot;', 12 + position(), '&quot;&gt;&lt;c r=&quot;A', 12 + position(), '&quot; t=&quot;inlineStr&quot; s=&quot;7&quot;&gt;&lt;is&gt;&lt;t xml:space=&quot;preserve&quot;&gt;')"/>
              <xsl:value-of select="../../@name"/>
              <xsl:value-of disable-output-escaping="yes" select="concat('&lt;/t&gt;&lt;/is&gt;&lt;/c&gt;&lt;c r=&quot;B', 12 + position(), '&quot; t=&quot;inlineStr&quot; s=&quot;', 7 + 3 * (@Response = '(NR)') + 2 * (not(@Response = '(NR)') and @icr = '0'), '&quot;&gt;&lt;is&gt;&lt;t xml:space=&quot;preserve&quot;&gt;')"/>
              <xsl:value-of select="@Response"/>
              <xsl:text disable-output-escaping="yes">&lt;/t&gt;&lt;/is&gt;&lt;/c&gt;&lt;/row&gt;</xsl:text>
            </xsl:for-each>
          </xsl:when>
          <xsl:otherwise>
            <xsl:for-each select="$students">
              <!-- Answers come in question order; the id confirms it. -->
              <xsl:variable name="byPosition" select="qr/q[$index]"/>
              <xsl:call-template name="response-row"><xsl:with-param name="row" select="12 + position()"/><xsl:with-param name="student" select="."/>
                <xsl:with-param name="answer" select="$byPosition[@id = $qid] | qr[not($byPosition/@id = $qid)]/q[@id = $qid]"/></xsl:call-template>
            </xsl:for-each>
          </xsl:otherwise>
        </xsl:choose>
      </sheetData>
      <sheetProtection selectLockedCells="1" selectUnlockedCells="1"/>
      <pageMargins left="0.75" right="0.75" top="1" bottom="1" header="0.5" footer="0.5"/>
      <xsl:if test="string($question/@file) != ''"><drawing r:id="rId1"/></xsl:if>
    </worksheet>
  </xsl:template>

  <!-- A student's row: the name and the response, styled by the answer. -->
  <xsl:template name="response-row">
    <xsl:param name="row"/>
    <xsl:param name="student"/>
    <xsl:param name="answer"/>
    <!-- 10 no response, 9 wrong answer, 7 otherwise: a number, not a tree fragment per row. -->
    <xsl:variable name="noResponse" select="$answer/@Response = '(NR)'"/>
    <xsl:variable name="style" select="7 + 3 * number($noResponse) + 2 * number(not($noResponse) and $answer/@icr = '0')"/>
    <!-- The row's markup is written as text around the escaped name and
         response: a few nodes per row instead of a tree of twenty. -->
    <xsl:value-of disable-output-escaping="yes" select="concat('&lt;row r=&quot;', $row, '&quot;&gt;&lt;c r=&quot;A', $row, '&quot; t=&quot;inlineStr&quot; s=&quot;7&quot;&gt;&lt;is&gt;&lt;t xml:space=&quot;preserve&quot;&gt;')"/>
    <xsl:value-of select="$student/@name"/>
    <xsl:value-of disable-output-escaping="yes" select="concat('&lt;/t&gt;&lt;/is&gt;&lt;/c&gt;&lt;c r=&quot;B', $row, '&quot; t=&quot;inlineStr&quot; s=&quot;', $style, '&quot;&gt;&lt;is&gt;&lt;t xml:space=&quot;preserve&quot;&gt;')"/>
    <xsl:value-of select="$answer/@Response"/>
    <xsl:value-of disable-output-escaping="yes" select="'&lt;/t&gt;&lt;/is&gt;&lt;/c&gt;&lt;/row&gt;'"/>
  </xsl:template>
</xsl:stylesheet>
