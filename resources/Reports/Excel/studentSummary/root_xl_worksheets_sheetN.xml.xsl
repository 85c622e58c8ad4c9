<?xml version="1.0" encoding="UTF-8"?>
<!-- One student's sheet: course totals, then a block of six rows per session. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
    xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"
    xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">
  <xsl:include href="common.xsl"/>
  <xsl:output method="xml" encoding="UTF-8" standalone="yes"/>
  <xsl:param name="QN" select="'Q0'"/>
  <xsl:variable name="title" select="/ROOT/SESSION/TITLE"/>
  <!-- By position: students without an ID would otherwise all find the first. -->
  <xsl:variable name="student" select="/ROOT/SESSION/STUDENTS/*[position() = number($QN)]"/>

  <xsl:template match="/">
    <worksheet>
      <sheetViews><sheetView workbookViewId="0"/></sheetViews>
      <sheetFormatPr defaultRowHeight="15"/>
      <cols><col min="1" max="1" width="22" customWidth="1"/><col min="2" max="4" width="14" customWidth="1"/><col min="5" max="5" width="22" customWidth="1"/></cols>
      <sheetData>
        <row r="1"><xsl:call-template name="str"><xsl:with-param name="c" select="1"/><xsl:with-param name="r" select="1"/><xsl:with-param name="s" select="1"/><xsl:with-param name="text" select="'Student Summary'"/></xsl:call-template></row>
        <row r="2"><xsl:call-template name="str"><xsl:with-param name="c" select="1"/><xsl:with-param name="r" select="2"/><xsl:with-param name="s" select="2"/><xsl:with-param name="text" select="$title/SESSION"/></xsl:call-template></row>
        <row r="3"><xsl:call-template name="str"><xsl:with-param name="c" select="1"/><xsl:with-param name="r" select="3"/><xsl:with-param name="s" select="2"/><xsl:with-param name="text" select="$title/sdate"/></xsl:call-template></row>
        <row r="5">
          <xsl:call-template name="str"><xsl:with-param name="c" select="1"/><xsl:with-param name="r" select="5"/><xsl:with-param name="s" select="11"/><xsl:with-param name="text" select="$student/@name"/></xsl:call-template>
          <xsl:call-template name="str"><xsl:with-param name="c" select="2"/><xsl:with-param name="r" select="5"/><xsl:with-param name="s" select="7"/><xsl:with-param name="text" select="$student/@StudentId"/></xsl:call-template>
        </row>
        <row r="8">
          <xsl:call-template name="str"><xsl:with-param name="c" select="1"/><xsl:with-param name="r" select="8"/><xsl:with-param name="s" select="6"/><xsl:with-param name="text" select="'OVERALL TOTALS'"/></xsl:call-template>
          <xsl:call-template name="str"><xsl:with-param name="c" select="2"/><xsl:with-param name="r" select="8"/><xsl:with-param name="s" select="6"/><xsl:with-param name="text" select="'Total'"/></xsl:call-template>
          <xsl:call-template name="str"><xsl:with-param name="c" select="3"/><xsl:with-param name="r" select="8"/><xsl:with-param name="s" select="6"/><xsl:with-param name="text" select="'Performance'"/></xsl:call-template>
          <xsl:call-template name="str"><xsl:with-param name="c" select="4"/><xsl:with-param name="r" select="8"/><xsl:with-param name="s" select="6"/><xsl:with-param name="text" select="'Participation'"/></xsl:call-template>
        </row>
        <xsl:call-template name="totals-row"><xsl:with-param name="r" select="9"/><xsl:with-param name="label" select="'Student Points:'"/>
          <xsl:with-param name="a" select="$student/@StudentPointsTotal"/><xsl:with-param name="ap" select="$student/@StudentPointsTotalPercentage"/>
          <xsl:with-param name="b" select="$student/@StudentPointsPerformance"/><xsl:with-param name="bp" select="$student/@StudentPointsPerformancePercentage"/>
          <xsl:with-param name="c" select="$student/@StudentPointsParticipation"/><xsl:with-param name="cp" select="$student/@StudentPointsParticipationPercentage"/></xsl:call-template>
        <xsl:call-template name="totals-row"><xsl:with-param name="r" select="10"/><xsl:with-param name="label" select="'Possible Points:'"/>
          <xsl:with-param name="a" select="$student/@PossiblePointsTotal"/><xsl:with-param name="b" select="$student/@PossiblePointsPerformance"/><xsl:with-param name="c" select="$student/@PossiblePointsParticipation"/></xsl:call-template>
        <xsl:call-template name="totals-row"><xsl:with-param name="r" select="11"/><xsl:with-param name="label" select="'Class Average Points:'"/>
          <xsl:with-param name="a" select="$student/@ClassAveragePointsTotal"/><xsl:with-param name="ap" select="$student/@ClassAveragePointsTotalPercentage"/>
          <xsl:with-param name="b" select="$student/@ClassAveragePointsPerformance"/><xsl:with-param name="bp" select="$student/@ClassAveragePerformancePercentage"/>
          <xsl:with-param name="c" select="$student/@ClassAveragePointsParticipation"/><xsl:with-param name="cp" select="$student/@ClassAveragePointsParticipationPercentage"/></xsl:call-template>
        <xsl:for-each select="$student/Session">
          <xsl:call-template name="session-block"><xsl:with-param name="b" select="15 + 6 * (position() - 1)"/></xsl:call-template>
        </xsl:for-each>
      </sheetData>
      <sheetProtection selectLockedCells="1" selectUnlockedCells="1"/>
      <pageMargins left="0.75" right="0.75" top="1" bottom="1" header="0.5" footer="0.5"/>
    </worksheet>
  </xsl:template>

  <!-- A number with its percentage in parentheses, as text. -->
  <xsl:template name="with-percent">
    <xsl:param name="value"/>
    <xsl:param name="percent"/>
    <xsl:value-of select="$value"/>
    <xsl:if test="string($percent) != ''"><xsl:value-of select="concat(' (', $percent, '%)')"/></xsl:if>
  </xsl:template>

  <xsl:template name="totals-row">
    <xsl:param name="r"/>
    <xsl:param name="label"/>
    <xsl:param name="a"/><xsl:param name="ap"/>
    <xsl:param name="b"/><xsl:param name="bp"/>
    <xsl:param name="c"/><xsl:param name="cp"/>
    <row r="{$r}">
      <xsl:call-template name="str"><xsl:with-param name="c" select="1"/><xsl:with-param name="r" select="$r"/><xsl:with-param name="s" select="11"/><xsl:with-param name="text" select="$label"/></xsl:call-template>
      <xsl:call-template name="str"><xsl:with-param name="c" select="2"/><xsl:with-param name="r" select="$r"/><xsl:with-param name="s" select="10"/><xsl:with-param name="text"><xsl:call-template name="with-percent"><xsl:with-param name="value" select="$a"/><xsl:with-param name="percent" select="$ap"/></xsl:call-template></xsl:with-param></xsl:call-template>
      <xsl:call-template name="str"><xsl:with-param name="c" select="3"/><xsl:with-param name="r" select="$r"/><xsl:with-param name="s" select="10"/><xsl:with-param name="text"><xsl:call-template name="with-percent"><xsl:with-param name="value" select="$b"/><xsl:with-param name="percent" select="$bp"/></xsl:call-template></xsl:with-param></xsl:call-template>
      <xsl:call-template name="str"><xsl:with-param name="c" select="4"/><xsl:with-param name="r" select="$r"/><xsl:with-param name="s" select="10"/><xsl:with-param name="text"><xsl:call-template name="with-percent"><xsl:with-param name="value" select="$c"/><xsl:with-param name="percent" select="$cp"/></xsl:call-template></xsl:with-param></xsl:call-template>
    </row>
  </xsl:template>

  <!-- Columns: A label, B total, C performance, D participation, E the
       per-question label, F on one column per question. -->
  <xsl:template name="session-block">
    <xsl:param name="b"/>
    <xsl:variable name="qs" select="qr/q"/>
    <row r="{$b}">
      <xsl:call-template name="str"><xsl:with-param name="c" select="1"/><xsl:with-param name="r" select="$b"/><xsl:with-param name="s" select="2"/><xsl:with-param name="text" select="@name"/></xsl:call-template>
      <xsl:for-each select="$qs"><xsl:call-template name="str"><xsl:with-param name="c" select="5 + position()"/><xsl:with-param name="r" select="$b"/><xsl:with-param name="s" select="6"/><xsl:with-param name="text" select="concat('Question-', @id)"/></xsl:call-template></xsl:for-each>
    </row>
    <row r="{$b + 1}">
      <xsl:call-template name="str"><xsl:with-param name="c" select="2"/><xsl:with-param name="r" select="$b + 1"/><xsl:with-param name="s" select="6"/><xsl:with-param name="text" select="'Point Totals'"/></xsl:call-template>
      <xsl:call-template name="str"><xsl:with-param name="c" select="5"/><xsl:with-param name="r" select="$b + 1"/><xsl:with-param name="s" select="11"/><xsl:with-param name="text" select="'Student Response'"/></xsl:call-template>
      <xsl:for-each select="$qs"><xsl:call-template name="str"><xsl:with-param name="c" select="5 + position()"/><xsl:with-param name="r" select="$b + 1"/><xsl:with-param name="s" select="7"/><xsl:with-param name="text" select="@Response"/></xsl:call-template></xsl:for-each>
    </row>
    <row r="{$b + 2}">
      <xsl:call-template name="str"><xsl:with-param name="c" select="2"/><xsl:with-param name="r" select="$b + 2"/><xsl:with-param name="s" select="6"/><xsl:with-param name="text" select="'Total'"/></xsl:call-template>
      <xsl:call-template name="str"><xsl:with-param name="c" select="3"/><xsl:with-param name="r" select="$b + 2"/><xsl:with-param name="s" select="6"/><xsl:with-param name="text" select="'Perform.'"/></xsl:call-template>
      <xsl:call-template name="str"><xsl:with-param name="c" select="4"/><xsl:with-param name="r" select="$b + 2"/><xsl:with-param name="s" select="6"/><xsl:with-param name="text" select="'Partic.'"/></xsl:call-template>
      <xsl:call-template name="str"><xsl:with-param name="c" select="5"/><xsl:with-param name="r" select="$b + 2"/><xsl:with-param name="s" select="11"/><xsl:with-param name="text" select="'Correct Response.'"/></xsl:call-template>
      <xsl:for-each select="$qs"><xsl:call-template name="str"><xsl:with-param name="c" select="5 + position()"/><xsl:with-param name="r" select="$b + 2"/><xsl:with-param name="s" select="7"/><xsl:with-param name="text" select="@CorrectResponse"/></xsl:call-template></xsl:for-each>
    </row>
    <xsl:call-template name="points-row"><xsl:with-param name="r" select="$b + 3"/><xsl:with-param name="label" select="'Student'"/><xsl:with-param name="perf" select="@StuentPerform"/><xsl:with-param name="partic" select="@StudentPartic"/><xsl:with-param name="pointsLabel" select="'Student Points'"/><xsl:with-param name="points" select="$qs/@StudentPoints"/></xsl:call-template>
    <xsl:call-template name="points-row"><xsl:with-param name="r" select="$b + 4"/><xsl:with-param name="label" select="'Possible'"/><xsl:with-param name="perf" select="@PossiblePerform"/><xsl:with-param name="partic" select="@PossiblePartic"/><xsl:with-param name="pointsLabel" select="'Possible Points'"/><xsl:with-param name="points" select="$qs/@PossiblePoints"/></xsl:call-template>
    <xsl:call-template name="points-row"><xsl:with-param name="r" select="$b + 5"/><xsl:with-param name="label" select="'Class Average'"/><xsl:with-param name="total" select="@ClassAverageTotal"/><xsl:with-param name="perf" select="@ClassAveragePerform"/><xsl:with-param name="partic" select="@ClassAveragePartic"/><xsl:with-param name="pointsLabel" select="'Class Average Points'"/><xsl:with-param name="points" select="$qs/@ClassAveragePoints"/></xsl:call-template>
  </xsl:template>

  <xsl:template name="points-row">
    <xsl:param name="r"/>
    <xsl:param name="label"/>
    <xsl:param name="perf"/>
    <xsl:param name="partic"/>
    <xsl:param name="total" select="number($perf) + number($partic)"/>
    <xsl:param name="pointsLabel"/>
    <xsl:param name="points"/>
    <row r="{$r}">
      <xsl:call-template name="str"><xsl:with-param name="c" select="1"/><xsl:with-param name="r" select="$r"/><xsl:with-param name="s" select="11"/><xsl:with-param name="text" select="$label"/></xsl:call-template>
      <xsl:call-template name="num"><xsl:with-param name="c" select="2"/><xsl:with-param name="r" select="$r"/><xsl:with-param name="value" select="$total"/></xsl:call-template>
      <xsl:call-template name="num"><xsl:with-param name="c" select="3"/><xsl:with-param name="r" select="$r"/><xsl:with-param name="value" select="$perf"/></xsl:call-template>
      <xsl:call-template name="num"><xsl:with-param name="c" select="4"/><xsl:with-param name="r" select="$r"/><xsl:with-param name="value" select="$partic"/></xsl:call-template>
      <xsl:call-template name="str"><xsl:with-param name="c" select="5"/><xsl:with-param name="r" select="$r"/><xsl:with-param name="s" select="11"/><xsl:with-param name="text" select="$pointsLabel"/></xsl:call-template>
      <xsl:for-each select="$points"><xsl:call-template name="num"><xsl:with-param name="c" select="5 + position()"/><xsl:with-param name="r" select="$r"/><xsl:with-param name="value" select="."/></xsl:call-template></xsl:for-each>
    </row>
  </xsl:template>
</xsl:stylesheet>
