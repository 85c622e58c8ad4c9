<?xml version="1.0" encoding="UTF-8"?>
<!-- "Overall": every student's course totals and points per session. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
    xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"
    xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">
  <xsl:include href="common.xsl"/>
  <xsl:output method="xml" encoding="UTF-8" standalone="yes"/>

  <xsl:variable name="course" select="/ROOT/COURSE"/>
  <xsl:variable name="title" select="$course/SESSION/TITLE"/>
  <xsl:variable name="students" select="$course/SESSION/STUDENTS/student"/>
  <xsl:variable name="sessions" select="$students[1]/Session"/>
  <xsl:variable name="m"><xsl:call-template name="ident-count"><xsl:with-param name="title" select="$title"/></xsl:call-template></xsl:variable>
  <xsl:variable name="n" select="count($sessions)"/>
  <xsl:variable name="S" select="count($students)"/>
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
  <xsl:variable name="Pc"><xsl:call-template name="col"><xsl:with-param name="n" select="$P"/></xsl:call-template></xsl:variable>
  <xsl:variable name="Rc"><xsl:call-template name="col"><xsl:with-param name="n" select="$R"/></xsl:call-template></xsl:variable>

  <xsl:template match="/">
    <worksheet>
      <sheetViews><sheetView workbookViewId="0" tabSelected="1"/></sheetViews>
      <sheetFormatPr defaultRowHeight="15"/>
      <cols>
        <col min="1" max="{$m}" width="22" customWidth="1"/>
        <col min="{$T}" max="{$last}" width="12" customWidth="1"/>
      </cols>
      <sheetData>
        <row r="1"><xsl:call-template name="str"><xsl:with-param name="c" select="1"/><xsl:with-param name="r" select="1"/><xsl:with-param name="s" select="1"/><xsl:with-param name="text" select="'Overall Summary'"/></xsl:call-template></row>
        <row r="2"><xsl:call-template name="str"><xsl:with-param name="c" select="1"/><xsl:with-param name="r" select="2"/><xsl:with-param name="s" select="2"/><xsl:with-param name="text" select="$title/SESSION"/></xsl:call-template></row>
        <row r="3"><xsl:call-template name="str"><xsl:with-param name="c" select="1"/><xsl:with-param name="r" select="3"/><xsl:with-param name="s" select="2"/><xsl:with-param name="text" select="$title/sdate"/></xsl:call-template></row>
        <row r="6">
          <xsl:call-template name="group"><xsl:with-param name="from" select="$T"/><xsl:with-param name="to" select="$R"/><xsl:with-param name="r" select="6"/><xsl:with-param name="text" select="'Totals'"/></xsl:call-template>
          <xsl:call-template name="group"><xsl:with-param name="from" select="$R + 1"/><xsl:with-param name="to" select="$last"/><xsl:with-param name="r" select="6"/><xsl:with-param name="text" select="'Session'"/></xsl:call-template>
        </row>
        <row r="7">
          <xsl:call-template name="ident-headers"><xsl:with-param name="title" select="$title"/><xsl:with-param name="m" select="$m"/><xsl:with-param name="r" select="7"/></xsl:call-template>
          <xsl:call-template name="str"><xsl:with-param name="c" select="$T"/><xsl:with-param name="r" select="7"/><xsl:with-param name="s" select="6"/><xsl:with-param name="text" select="'Total'"/></xsl:call-template>
          <xsl:call-template name="str"><xsl:with-param name="c" select="$P"/><xsl:with-param name="r" select="7"/><xsl:with-param name="s" select="6"/><xsl:with-param name="text" select="'Perform.'"/></xsl:call-template>
          <xsl:call-template name="str"><xsl:with-param name="c" select="$R"/><xsl:with-param name="r" select="7"/><xsl:with-param name="s" select="6"/><xsl:with-param name="text" select="'Partic.'"/></xsl:call-template>
          <xsl:for-each select="$sessions">
            <xsl:call-template name="str"><xsl:with-param name="c" select="$R + position()"/><xsl:with-param name="r" select="7"/><xsl:with-param name="s" select="6"/>
              <xsl:with-param name="text"><xsl:call-template name="title"><xsl:with-param name="text" select="@name"/></xsl:call-template></xsl:with-param></xsl:call-template>
          </xsl:for-each>
        </row>
        <xsl:for-each select="$students">
          <xsl:variable name="row" select="7 + position()"/>
          <row r="{$row}">
            <xsl:call-template name="ident-cells"><xsl:with-param name="title" select="$title"/><xsl:with-param name="student" select="."/><xsl:with-param name="m" select="$m"/><xsl:with-param name="r" select="$row"/></xsl:call-template>
            <xsl:call-template name="fml"><xsl:with-param name="c" select="$T"/><xsl:with-param name="r" select="$row"/><xsl:with-param name="f" select="concat('SUM(', $Pc, $row, ':', $Rc, $row, ')')"/>
              <xsl:with-param name="value" select="sum(@StudentPointsPerformance[string(number(.)) != 'NaN']) + sum(@StudentPointsParticipation[string(number(.)) != 'NaN'])"/></xsl:call-template>
            <xsl:call-template name="num"><xsl:with-param name="c" select="$P"/><xsl:with-param name="r" select="$row"/><xsl:with-param name="value" select="@StudentPointsPerformance"/></xsl:call-template>
            <xsl:call-template name="num"><xsl:with-param name="c" select="$R"/><xsl:with-param name="r" select="$row"/><xsl:with-param name="value" select="@StudentPointsParticipation"/></xsl:call-template>
            <xsl:for-each select="Session[position() &lt;= $n]">
              <xsl:call-template name="num"><xsl:with-param name="c" select="$R + position()"/><xsl:with-param name="r" select="$row"/><xsl:with-param name="value" select="@PossiblePoints"/></xsl:call-template>
            </xsl:for-each>
          </row>
        </xsl:for-each>
        <row r="{$possibleRow}">
          <xsl:call-template name="str"><xsl:with-param name="c" select="$m"/><xsl:with-param name="r" select="$possibleRow"/><xsl:with-param name="s" select="11"/><xsl:with-param name="text" select="'Possible Points'"/></xsl:call-template>
          <xsl:call-template name="fml"><xsl:with-param name="c" select="$T"/><xsl:with-param name="r" select="$possibleRow"/><xsl:with-param name="s" select="12"/><xsl:with-param name="f" select="concat('SUM(', $Pc, $possibleRow, ':', $Rc, $possibleRow, ')')"/>
            <xsl:with-param name="value" select="number($course/@PossiblePointsPerformance) + number($course/@PossiblePointsParticipation)"/></xsl:call-template>
          <xsl:call-template name="num"><xsl:with-param name="c" select="$P"/><xsl:with-param name="r" select="$possibleRow"/><xsl:with-param name="s" select="12"/><xsl:with-param name="value" select="$course/@PossiblePointsPerformance"/></xsl:call-template>
          <xsl:call-template name="num"><xsl:with-param name="c" select="$R"/><xsl:with-param name="r" select="$possibleRow"/><xsl:with-param name="s" select="12"/><xsl:with-param name="value" select="$course/@PossiblePointsParticipation"/></xsl:call-template>
          <xsl:for-each select="$sessions">
            <xsl:call-template name="num"><xsl:with-param name="c" select="$R + position()"/><xsl:with-param name="r" select="$possibleRow"/><xsl:with-param name="s" select="12"/><xsl:with-param name="value" select="@SessionPossiblePoints"/></xsl:call-template>
          </xsl:for-each>
        </row>
        <xsl:variable name="perfAverage" select="number($course/@ClassAveragePointsPerformance)"/>
        <xsl:variable name="particAverage" select="number($course/@ClassAveragePointsParticipation)"/>
        <row r="{$averageRow}">
          <xsl:call-template name="str"><xsl:with-param name="c" select="$m"/><xsl:with-param name="r" select="$averageRow"/><xsl:with-param name="s" select="11"/><xsl:with-param name="text" select="'Average Points'"/></xsl:call-template>
          <xsl:call-template name="fml"><xsl:with-param name="c" select="$T"/><xsl:with-param name="r" select="$averageRow"/><xsl:with-param name="s" select="12"/><xsl:with-param name="f" select="concat('ROUND(SUM(', $Pc, $averageRow, ':', $Rc, $averageRow, '),2)')"/>
            <xsl:with-param name="value" select="round(($perfAverage + $particAverage) * 100) div 100"/></xsl:call-template>
          <xsl:call-template name="num"><xsl:with-param name="c" select="$P"/><xsl:with-param name="r" select="$averageRow"/><xsl:with-param name="s" select="12"/><xsl:with-param name="value" select="$course/@ClassAveragePointsPerformance"/></xsl:call-template>
          <xsl:call-template name="num"><xsl:with-param name="c" select="$R"/><xsl:with-param name="r" select="$averageRow"/><xsl:with-param name="s" select="12"/><xsl:with-param name="value" select="$course/@ClassAveragePointsParticipation"/></xsl:call-template>
          <xsl:for-each select="$sessions">
            <xsl:variable name="j" select="position()"/>
            <xsl:variable name="c"><xsl:call-template name="col"><xsl:with-param name="n" select="$R + $j"/></xsl:call-template></xsl:variable>
            <xsl:variable name="values" select="$students/Session[$j]/@PossiblePoints[string(number(.)) != 'NaN']"/>
            <xsl:call-template name="fml"><xsl:with-param name="c" select="$R + $j"/><xsl:with-param name="r" select="$averageRow"/><xsl:with-param name="s" select="12"/>
              <xsl:with-param name="f" select="concat('IF(COUNT(', $c, $firstRow, ':', $c, $lastRow, ')=0,0,ROUND(AVERAGE(', $c, $firstRow, ':', $c, $lastRow, '),2))')"/>
              <xsl:with-param name="value"><xsl:choose><xsl:when test="count($values) = 0">0</xsl:when><xsl:otherwise><xsl:value-of select="round(sum($values) div count($values) * 100) div 100"/></xsl:otherwise></xsl:choose></xsl:with-param></xsl:call-template>
          </xsl:for-each>
        </row>
        <row r="{$percentRow}">
          <xsl:call-template name="str"><xsl:with-param name="c" select="$m"/><xsl:with-param name="r" select="$percentRow"/><xsl:with-param name="s" select="11"/><xsl:with-param name="text" select="'Average %'"/></xsl:call-template>
          <xsl:call-template name="percent"><xsl:with-param name="r" select="$percentRow"/><xsl:with-param name="possibleRow" select="$possibleRow"/><xsl:with-param name="averageRow" select="$averageRow"/><xsl:with-param name="c" select="$T"/><xsl:with-param name="possible" select="number($course/@PossiblePointsPerformance) + number($course/@PossiblePointsParticipation)"/><xsl:with-param name="average" select="round(($perfAverage + $particAverage) * 100) div 100"/></xsl:call-template>
          <xsl:call-template name="percent"><xsl:with-param name="r" select="$percentRow"/><xsl:with-param name="possibleRow" select="$possibleRow"/><xsl:with-param name="averageRow" select="$averageRow"/><xsl:with-param name="c" select="$P"/><xsl:with-param name="possible" select="number($course/@PossiblePointsPerformance)"/><xsl:with-param name="average" select="$perfAverage"/></xsl:call-template>
          <xsl:call-template name="percent"><xsl:with-param name="r" select="$percentRow"/><xsl:with-param name="possibleRow" select="$possibleRow"/><xsl:with-param name="averageRow" select="$averageRow"/><xsl:with-param name="c" select="$R"/><xsl:with-param name="possible" select="number($course/@PossiblePointsParticipation)"/><xsl:with-param name="average" select="$particAverage"/></xsl:call-template>
          <xsl:for-each select="$sessions">
            <xsl:variable name="j" select="position()"/>
            <xsl:variable name="values" select="$students/Session[$j]/@PossiblePoints[string(number(.)) != 'NaN']"/>
            <xsl:call-template name="percent"><xsl:with-param name="r" select="$percentRow"/><xsl:with-param name="possibleRow" select="$possibleRow"/><xsl:with-param name="averageRow" select="$averageRow"/><xsl:with-param name="c" select="$R + $j"/><xsl:with-param name="possible" select="number(@SessionPossiblePoints)"/>
              <xsl:with-param name="average"><xsl:choose><xsl:when test="count($values) = 0">0</xsl:when><xsl:otherwise><xsl:value-of select="round(sum($values) div count($values) * 100) div 100"/></xsl:otherwise></xsl:choose></xsl:with-param></xsl:call-template>
          </xsl:for-each>
        </row>
        <row r="{$closingRow}">
          <xsl:call-template name="empties"><xsl:with-param name="from" select="1"/><xsl:with-param name="to" select="6"/><xsl:with-param name="r" select="$closingRow"/><xsl:with-param name="s" select="14"/></xsl:call-template>
        </row>
      </sheetData>
      <sheetProtection selectLockedCells="1" selectUnlockedCells="1"/>
      <mergeCells>
        <xsl:call-template name="merge"><xsl:with-param name="from" select="$T"/><xsl:with-param name="to" select="$R"/><xsl:with-param name="r" select="6"/></xsl:call-template>
        <xsl:call-template name="merge"><xsl:with-param name="from" select="$R + 1"/><xsl:with-param name="to" select="$last"/><xsl:with-param name="r" select="6"/></xsl:call-template>
      </mergeCells>
      <pageMargins left="0.75" right="0.75" top="1" bottom="1" header="0.5" footer="0.5"/>
    </worksheet>
  </xsl:template>

</xsl:stylesheet>
