<?xml version="1.0" encoding="UTF-8"?>
<!-- "Session - Summary": one row per student with totals and each question's
     score; and every question's sheet, sheet2.xml onwards, beside it: its
     statistics, every student's response, its picture. One pass over the
     data for all of them, so its answers are indexed once. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
    xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"
    xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"
    xmlns:xt="http://www.jclark.com/xt"
    extension-element-prefixes="xt" exclude-result-prefixes="xt">
  <xsl:include href="common.xsl"/>
  <xsl:output method="xml" encoding="UTF-8" standalone="yes"/>

  <xsl:key name="answersOf" match="student/qr/q" use="@id"/>
  <!-- Every student has one answer list holding the questions q1, q2, ...
       in order; checked once for all the question sheets. -->
  <xsl:variable name="regular" select="not($students[count(qr) != 1 or count(qr/q) != $n]) and not($students/qr/q[@id != concat('q', position())])"/>

  <xsl:variable name="session" select="/ROOT/SESSION"/>
  <xsl:variable name="title" select="$session/TITLE"/>
  <xsl:variable name="questions" select="$session/QUESTIONS/*"/>
  <xsl:variable name="students" select="$session/STUDENTS/student"/>
  <xsl:variable name="m"><xsl:call-template name="ident-count"><xsl:with-param name="title" select="$title"/></xsl:call-template></xsl:variable>
  <xsl:variable name="n" select="count($questions)"/>
  <xsl:variable name="S" select="count($students)"/>
  <!-- The identifier columns' attributes, named once for every row. -->
  <xsl:variable name="ident1Tree"><xsl:call-template name="ident-attrib"><xsl:with-param name="title" select="$title"/><xsl:with-param name="k" select="1"/></xsl:call-template></xsl:variable>
  <xsl:variable name="ident2Tree"><xsl:call-template name="ident-attrib"><xsl:with-param name="title" select="$title"/><xsl:with-param name="k" select="2"/></xsl:call-template></xsl:variable>
  <xsl:variable name="ident3Tree"><xsl:call-template name="ident-attrib"><xsl:with-param name="title" select="$title"/><xsl:with-param name="k" select="3"/></xsl:call-template></xsl:variable>
  <xsl:variable name="ident1" select="string($ident1Tree)"/>
  <xsl:variable name="ident2" select="string($ident2Tree)"/>
  <xsl:variable name="ident3" select="string($ident3Tree)"/>
  <xsl:variable name="T" select="$m + 1"/>
  <xsl:variable name="P" select="$m + 2"/>
  <xsl:variable name="R" select="$m + 3"/>
  <xsl:variable name="last" select="$m + 3 + $n"/>
  <xsl:variable name="firstRow" select="8"/>
  <xsl:variable name="lastRow" select="7 + $S"/>
  <xsl:variable name="possibleRow" select="8 + $S"/>
  <xsl:variable name="averageRow" select="9 + $S"/>
  <xsl:variable name="percentRow" select="10 + $S"/>
  <xsl:variable name="closingRow" select="11 + $S"/>
  <xsl:variable name="Tc"><xsl:call-template name="col"><xsl:with-param name="n" select="$T"/></xsl:call-template></xsl:variable>
  <xsl:variable name="Pc"><xsl:call-template name="col"><xsl:with-param name="n" select="$P"/></xsl:call-template></xsl:variable>
  <xsl:variable name="Rc"><xsl:call-template name="col"><xsl:with-param name="n" select="$R"/></xsl:call-template></xsl:variable>
  <xsl:variable name="firstQc"><xsl:call-template name="col"><xsl:with-param name="n" select="$R + 1"/></xsl:call-template></xsl:variable>
  <xsl:variable name="lastQc"><xsl:call-template name="col"><xsl:with-param name="n" select="$last"/></xsl:call-template></xsl:variable>
  <xsl:variable name="questionColumnsTree"><xsl:call-template name="column-strip"><xsl:with-param name="first" select="$R + 1"/><xsl:with-param name="last" select="$last"/></xsl:call-template></xsl:variable>
  <!-- A string, not a tree: the row loop reads it once per cell. -->
  <xsl:variable name="questionColumns" select="string($questionColumnsTree)"/>
  <!-- Scores that are numbers: a number times 0 is 0, not a number is not. -->
  <xsl:variable name="allScores" select="$students/qr/q/@score[. * 0 = 0]"/>
  <!-- The rows' Perform cells are capped at the session's performance possible;
       their average leaves out what the rows above the cap earned beyond it. -->
  <xsl:variable name="cap" select="number($session/@perf)"/>
  <xsl:variable name="overCap" select="$students[sum(qr/q/@score[. * 0 = 0]) &gt; $cap]"/>
  <xsl:variable name="cappedScores" select="sum($allScores) - sum($overCap/qr/q/@score[. * 0 = 0]) + count($overCap) * $cap"/>
  <xsl:variable name="perfAverage">
    <xsl:choose>
      <xsl:when test="$S &gt; 0"><xsl:value-of select="round($cappedScores div $S * 100) div 100"/></xsl:when>
      <xsl:otherwise>0</xsl:otherwise>
    </xsl:choose>
  </xsl:variable>
  <xsl:variable name="particAverage">
    <xsl:choose>
      <xsl:when test="$S &gt; 0"><xsl:value-of select="round(sum($students/@Partic[string(number(.)) != 'NaN']) div $S * 100) div 100"/></xsl:when>
      <xsl:otherwise>0</xsl:otherwise>
    </xsl:choose>
  </xsl:variable>

  <xsl:template match="/">
    <worksheet>
      <sheetViews><sheetView workbookViewId="0" tabSelected="1"/></sheetViews>
      <sheetFormatPr defaultRowHeight="15"/>
      <cols>
        <col min="1" max="{$m}" width="22" customWidth="1"/>
        <col min="{$T}" max="{$last}" width="11" customWidth="1"/>
      </cols>
      <sheetData>
        <row r="1"><xsl:call-template name="str"><xsl:with-param name="c" select="1"/><xsl:with-param name="r" select="1"/><xsl:with-param name="s" select="1"/>
          <xsl:with-param name="text"><xsl:call-template name="title"><xsl:with-param name="text" select="concat($title/@NAME, ' - Summary')"/></xsl:call-template></xsl:with-param></xsl:call-template></row>
        <row r="2"><xsl:call-template name="str"><xsl:with-param name="c" select="1"/><xsl:with-param name="r" select="2"/><xsl:with-param name="s" select="2"/><xsl:with-param name="text" select="$title/SESSION"/></xsl:call-template></row>
        <row r="3"><xsl:call-template name="str"><xsl:with-param name="c" select="1"/><xsl:with-param name="r" select="3"/><xsl:with-param name="s" select="2"/><xsl:with-param name="text" select="$title/DATE"/></xsl:call-template></row>
        <row r="6">
          <xsl:call-template name="group"><xsl:with-param name="from" select="$T"/><xsl:with-param name="to" select="$R"/><xsl:with-param name="r" select="6"/><xsl:with-param name="text" select="'Session Scores'"/></xsl:call-template>
          <xsl:call-template name="group"><xsl:with-param name="from" select="$R + 1"/><xsl:with-param name="to" select="$last"/><xsl:with-param name="r" select="6"/><xsl:with-param name="text" select="'Question Results'"/></xsl:call-template>
        </row>
        <row r="7">
          <xsl:call-template name="ident-headers"><xsl:with-param name="title" select="$title"/><xsl:with-param name="m" select="$m"/><xsl:with-param name="r" select="7"/></xsl:call-template>
          <xsl:call-template name="str"><xsl:with-param name="c" select="$T"/><xsl:with-param name="r" select="7"/><xsl:with-param name="s" select="6"/><xsl:with-param name="text" select="'Total'"/></xsl:call-template>
          <xsl:call-template name="str"><xsl:with-param name="c" select="$P"/><xsl:with-param name="r" select="7"/><xsl:with-param name="s" select="6"/><xsl:with-param name="text" select="'Perform'"/></xsl:call-template>
          <xsl:call-template name="str"><xsl:with-param name="c" select="$R"/><xsl:with-param name="r" select="7"/><xsl:with-param name="s" select="6"/><xsl:with-param name="text" select="'Partic'"/></xsl:call-template>
          <xsl:for-each select="$questions">
            <xsl:call-template name="str"><xsl:with-param name="c" select="$R + position()"/><xsl:with-param name="r" select="7"/><xsl:with-param name="s" select="6"/>
              <xsl:with-param name="text"><xsl:call-template name="title"><xsl:with-param name="text" select="@name"/></xsl:call-template></xsl:with-param></xsl:call-template>
          </xsl:for-each>
        </row>
        <xsl:for-each select="$students">
          <xsl:variable name="row" select="7 + position()"/>
          <xsl:variable name="scores" select="qr/q/@score[. * 0 = 0]"/>
          <xsl:variable name="partic" select="sum(@Partic[string(number(.)) != 'NaN'])"/>
          <!-- The session's cap: the row's performance never passes the performance possible. -->
          <xsl:variable name="earned" select="sum($scores)"/>
          <xsl:variable name="perform">
            <xsl:choose>
              <xsl:when test="$earned &gt; $cap"><xsl:value-of select="$cap"/></xsl:when>
              <xsl:otherwise><xsl:value-of select="$earned"/></xsl:otherwise>
            </xsl:choose>
          </xsl:variable>
          <!-- The row is written as one piece of markup, text escaped where
               it is put in: a tree of a few nodes per cell would be most of
               the workbook's time and memory. -->
          <xsl:variable name="markup">
            <xsl:value-of select="concat('&lt;row r=&quot;', $row, '&quot;&gt;&lt;c t=&quot;inlineStr&quot; s=&quot;7&quot; r=&quot;A', $row, '&quot;&gt;')"/>
            <xsl:call-template name="inline-text"><xsl:with-param name="text" select="@*[name() = $ident1]"/></xsl:call-template>
            <xsl:if test="$m &gt;= 2">
              <xsl:value-of select="concat('&lt;/c&gt;&lt;c t=&quot;inlineStr&quot; s=&quot;7&quot; r=&quot;B', $row, '&quot;&gt;')"/>
              <xsl:call-template name="inline-text"><xsl:with-param name="text" select="@*[name() = $ident2]"/></xsl:call-template>
            </xsl:if>
            <xsl:if test="$m &gt;= 3">
              <xsl:value-of select="concat('&lt;/c&gt;&lt;c t=&quot;inlineStr&quot; s=&quot;7&quot; r=&quot;C', $row, '&quot;&gt;')"/>
              <xsl:call-template name="inline-text"><xsl:with-param name="text" select="@*[name() = $ident3]"/></xsl:call-template>
            </xsl:if>
            <xsl:value-of select="concat('&lt;/c&gt;&lt;c r=&quot;', $Tc, $row, '&quot; s=&quot;8&quot;&gt;&lt;f&gt;SUM(', $Pc, $row, ':', $Rc, $row, ')&lt;/f&gt;&lt;v&gt;', $perform + $partic,
                                         '&lt;/v&gt;&lt;/c&gt;&lt;c r=&quot;', $Pc, $row, '&quot; s=&quot;8&quot;&gt;')"/>
            <xsl:if test="$n &gt; 0"><xsl:value-of select="concat('&lt;f&gt;MIN(SUM(', $firstQc, $row, ':', $lastQc, $row, '),', $Pc, '$', $possibleRow, ')&lt;/f&gt;')"/></xsl:if>
            <xsl:value-of select="concat('&lt;v&gt;', $perform, '&lt;/v&gt;&lt;/c&gt;&lt;c r=&quot;', $Rc, $row, '&quot; s=&quot;8&quot;&gt;&lt;v&gt;', $partic, '&lt;/v&gt;&lt;/c&gt;')"/>
            <!-- The hot loop: every answer of every student. -->
            <xsl:for-each select="qr/q[position() &lt;= $n]">
              <xsl:choose>
                <!-- A number, 0 in the wrong-answer style. -->
                <xsl:when test="@score * 0 = 0">
                  <xsl:value-of select="concat('&lt;c r=&quot;', normalize-space(substring($questionColumns, 4 * position() - 3, 4)), $row, '&quot; s=&quot;', 8 + (@score = 0), '&quot;&gt;&lt;v&gt;', number(@score), '&lt;/v&gt;&lt;/c&gt;')"/>
                </xsl:when>
                <xsl:otherwise>
                  <xsl:value-of select="concat('&lt;c r=&quot;', normalize-space(substring($questionColumns, 4 * position() - 3, 4)), $row, '&quot; t=&quot;inlineStr&quot; s=&quot;10&quot;&gt;')"/>
                  <xsl:choose>
                    <xsl:when test="@score = '(NR)'"><xsl:text>&lt;is&gt;&lt;t xml:space="preserve"&gt;(NR)&lt;/t&gt;&lt;/is&gt;</xsl:text></xsl:when>
                    <xsl:otherwise><xsl:call-template name="inline-text"><xsl:with-param name="text" select="string(@score)"/></xsl:call-template></xsl:otherwise>
                  </xsl:choose>
                  <xsl:text>&lt;/c&gt;</xsl:text>
                </xsl:otherwise>
              </xsl:choose>
            </xsl:for-each>
            <xsl:text>&lt;/row&gt;</xsl:text>
          </xsl:variable>
          <xsl:value-of disable-output-escaping="yes" select="$markup"/>
        </xsl:for-each>
        <row r="{$possibleRow}">
          <xsl:call-template name="str"><xsl:with-param name="c" select="$m"/><xsl:with-param name="r" select="$possibleRow"/><xsl:with-param name="s" select="11"/><xsl:with-param name="text" select="'Possible Points'"/></xsl:call-template>
          <xsl:call-template name="fml"><xsl:with-param name="c" select="$T"/><xsl:with-param name="r" select="$possibleRow"/><xsl:with-param name="s" select="12"/><xsl:with-param name="f" select="concat('SUM(', $Pc, $possibleRow, ':', $Rc, $possibleRow, ')')"/><xsl:with-param name="value" select="number($session/@perf) + number($session/@part)"/></xsl:call-template>
          <xsl:call-template name="num"><xsl:with-param name="c" select="$P"/><xsl:with-param name="r" select="$possibleRow"/><xsl:with-param name="s" select="12"/><xsl:with-param name="value" select="$session/@perf"/></xsl:call-template>
          <xsl:call-template name="num"><xsl:with-param name="c" select="$R"/><xsl:with-param name="r" select="$possibleRow"/><xsl:with-param name="s" select="12"/><xsl:with-param name="value" select="$session/@part"/></xsl:call-template>
          <xsl:for-each select="$questions">
            <xsl:call-template name="num"><xsl:with-param name="c" select="$R + position()"/><xsl:with-param name="r" select="$possibleRow"/><xsl:with-param name="s" select="12"/><xsl:with-param name="value" select="@possiblePoints"/></xsl:call-template>
          </xsl:for-each>
        </row>
        <row r="{$averageRow}">
          <xsl:call-template name="str"><xsl:with-param name="c" select="$m"/><xsl:with-param name="r" select="$averageRow"/><xsl:with-param name="s" select="11"/><xsl:with-param name="text" select="'Average Points'"/></xsl:call-template>
          <xsl:call-template name="fml"><xsl:with-param name="c" select="$T"/><xsl:with-param name="r" select="$averageRow"/><xsl:with-param name="s" select="12"/><xsl:with-param name="f" select="concat('ROUND(SUM(', $Pc, $averageRow, ':', $Rc, $averageRow, '),2)')"/><xsl:with-param name="value" select="round(($perfAverage + $particAverage) * 100) div 100"/></xsl:call-template>
          <xsl:call-template name="fml"><xsl:with-param name="c" select="$P"/><xsl:with-param name="r" select="$averageRow"/><xsl:with-param name="s" select="12"/><xsl:with-param name="f" select="concat('ROUND(AVERAGE(', $Pc, $firstRow, ':', $Pc, $lastRow, '),2)')"/><xsl:with-param name="value" select="$perfAverage"/></xsl:call-template>
          <xsl:call-template name="fml"><xsl:with-param name="c" select="$R"/><xsl:with-param name="r" select="$averageRow"/><xsl:with-param name="s" select="12"/><xsl:with-param name="f" select="concat('ROUND(AVERAGE(', $Rc, $firstRow, ':', $Rc, $lastRow, '),2)')"/><xsl:with-param name="value" select="$particAverage"/></xsl:call-template>
          <xsl:for-each select="$questions">
            <xsl:variable name="c"><xsl:call-template name="col"><xsl:with-param name="n" select="$R + position()"/></xsl:call-template></xsl:variable>
            <xsl:variable name="answered" select="key('answersOf', @id)/@score[. * 0 = 0]"/>
            <xsl:variable name="average">
              <xsl:choose>
                <xsl:when test="sum($answered) = 0">0</xsl:when>
                <xsl:otherwise><xsl:value-of select="round(sum($answered) div count($answered) * 100) div 100"/></xsl:otherwise>
              </xsl:choose>
            </xsl:variable>
            <xsl:call-template name="fml"><xsl:with-param name="c" select="$R + position()"/><xsl:with-param name="r" select="$averageRow"/><xsl:with-param name="s" select="12"/>
              <xsl:with-param name="f" select="concat('IF(SUM(', $c, $firstRow, ':', $c, $lastRow, ')=0,0,ROUND(AVERAGE(', $c, $firstRow, ':', $c, $lastRow, '),2))')"/><xsl:with-param name="value" select="$average"/></xsl:call-template>
          </xsl:for-each>
        </row>
        <row r="{$percentRow}">
          <xsl:call-template name="str"><xsl:with-param name="c" select="$m"/><xsl:with-param name="r" select="$percentRow"/><xsl:with-param name="s" select="11"/><xsl:with-param name="text" select="'Average %'"/></xsl:call-template>
          <xsl:call-template name="percent"><xsl:with-param name="r" select="$percentRow"/><xsl:with-param name="possibleRow" select="$possibleRow"/><xsl:with-param name="averageRow" select="$averageRow"/><xsl:with-param name="c" select="$T"/><xsl:with-param name="possible" select="number($session/@perf) + number($session/@part)"/><xsl:with-param name="average" select="round(($perfAverage + $particAverage) * 100) div 100"/></xsl:call-template>
          <xsl:call-template name="percent"><xsl:with-param name="r" select="$percentRow"/><xsl:with-param name="possibleRow" select="$possibleRow"/><xsl:with-param name="averageRow" select="$averageRow"/><xsl:with-param name="c" select="$P"/><xsl:with-param name="possible" select="number($session/@perf)"/><xsl:with-param name="average" select="$perfAverage"/></xsl:call-template>
          <xsl:call-template name="percent"><xsl:with-param name="r" select="$percentRow"/><xsl:with-param name="possibleRow" select="$possibleRow"/><xsl:with-param name="averageRow" select="$averageRow"/><xsl:with-param name="c" select="$R"/><xsl:with-param name="possible" select="number($session/@part)"/><xsl:with-param name="average" select="$particAverage"/></xsl:call-template>
          <xsl:for-each select="$questions">
            <xsl:variable name="answered" select="key('answersOf', @id)/@score[. * 0 = 0]"/>
            <xsl:variable name="average">
              <xsl:choose>
                <xsl:when test="sum($answered) = 0">0</xsl:when>
                <xsl:otherwise><xsl:value-of select="round(sum($answered) div count($answered) * 100) div 100"/></xsl:otherwise>
              </xsl:choose>
            </xsl:variable>
            <xsl:call-template name="percent"><xsl:with-param name="r" select="$percentRow"/><xsl:with-param name="possibleRow" select="$possibleRow"/><xsl:with-param name="averageRow" select="$averageRow"/><xsl:with-param name="c" select="$R + position()"/><xsl:with-param name="possible" select="number(@possiblePoints)"/><xsl:with-param name="average" select="number($average)"/></xsl:call-template>
          </xsl:for-each>
        </row>
        <row r="{$closingRow}">
          <xsl:call-template name="empties"><xsl:with-param name="from" select="1"/><xsl:with-param name="to" select="$last"/><xsl:with-param name="r" select="$closingRow"/><xsl:with-param name="s" select="14"/></xsl:call-template>
        </row>
      </sheetData>
      <sheetProtection selectLockedCells="1" selectUnlockedCells="1"/>
      <xsl:if test="$R &gt; $T or $last &gt; $R + 1">
        <mergeCells>
          <xsl:call-template name="merge"><xsl:with-param name="from" select="$T"/><xsl:with-param name="to" select="$R"/><xsl:with-param name="r" select="6"/></xsl:call-template>
          <xsl:call-template name="merge"><xsl:with-param name="from" select="$R + 1"/><xsl:with-param name="to" select="$last"/><xsl:with-param name="r" select="6"/></xsl:call-template>
        </mergeCells>
      </xsl:if>
      <pageMargins left="0.75" right="0.75" top="1" bottom="1" header="0.5" footer="0.5"/>
    </worksheet>
    <xsl:for-each select="$questions">
      <xt:document href="{concat('sheet', position() + 1, '.xml')}" method="xml" encoding="UTF-8" standalone="yes">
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
