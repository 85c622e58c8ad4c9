<?xml version="1.0" encoding="UTF-8"?>
<!-- "Student List": every student's name, a link to the student's own sheet. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
    xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"
    xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">
  <xsl:include href="common.xsl"/>
  <xsl:output method="xml" encoding="UTF-8" standalone="yes"/>
  <xsl:variable name="title" select="/ROOT/SESSION/TITLE"/>
  <xsl:variable name="students" select="/ROOT/SESSION/STUDENTS/*"/>

  <xsl:template match="/">
    <worksheet>
      <sheetViews><sheetView workbookViewId="0" tabSelected="1"/></sheetViews>
      <sheetFormatPr defaultRowHeight="15"/>
      <cols><col min="1" max="1" width="32" customWidth="1"/></cols>
      <sheetData>
        <row r="1"><xsl:call-template name="str"><xsl:with-param name="c" select="1"/><xsl:with-param name="r" select="1"/><xsl:with-param name="s" select="1"/><xsl:with-param name="text" select="'Student Summary'"/></xsl:call-template></row>
        <row r="2"><xsl:call-template name="str"><xsl:with-param name="c" select="1"/><xsl:with-param name="r" select="2"/><xsl:with-param name="s" select="2"/><xsl:with-param name="text" select="$title/SESSION"/></xsl:call-template></row>
        <row r="3"><xsl:call-template name="str"><xsl:with-param name="c" select="1"/><xsl:with-param name="r" select="3"/><xsl:with-param name="s" select="2"/><xsl:with-param name="text" select="$title/sdate"/></xsl:call-template></row>
        <row r="7"><xsl:call-template name="str"><xsl:with-param name="c" select="1"/><xsl:with-param name="r" select="7"/><xsl:with-param name="s" select="6"/><xsl:with-param name="text" select="'Name'"/></xsl:call-template></row>
        <xsl:for-each select="$students">
          <row r="{7 + position()}"><xsl:call-template name="str"><xsl:with-param name="c" select="1"/><xsl:with-param name="r" select="7 + position()"/><xsl:with-param name="s" select="16"/><xsl:with-param name="text" select="@name"/></xsl:call-template></row>
        </xsl:for-each>
      </sheetData>
      <sheetProtection selectLockedCells="1" selectUnlockedCells="1"/>
      <xsl:if test="$students">
        <hyperlinks>
          <xsl:for-each select="$students">
            <xsl:variable name="sheet"><xsl:call-template name="sheet-name"><xsl:with-param name="items" select="$students"/><xsl:with-param name="i" select="position()"/><xsl:with-param name="first" select="'Student List'"/></xsl:call-template></xsl:variable>
            <xsl:variable name="quoted"><xsl:call-template name="double-apostrophes"><xsl:with-param name="text" select="$sheet"/></xsl:call-template></xsl:variable>
            <hyperlink ref="A{7 + position()}" location="'{$quoted}'!A1" display="{@name}"/>
          </xsl:for-each>
        </hyperlinks>
      </xsl:if>
      <pageMargins left="0.75" right="0.75" top="1" bottom="1" header="0.5" footer="0.5"/>
    </worksheet>
  </xsl:template>

  <xsl:template name="double-apostrophes">
    <xsl:param name="text"/>
    <xsl:choose>
      <xsl:when test="contains($text, &quot;'&quot;)">
        <xsl:value-of select="concat(substring-before($text, &quot;'&quot;), &quot;''&quot;)"/>
        <xsl:call-template name="double-apostrophes"><xsl:with-param name="text" select="substring-after($text, &quot;'&quot;)"/></xsl:call-template>
      </xsl:when>
      <xsl:otherwise><xsl:value-of select="$text"/></xsl:otherwise>
    </xsl:choose>
  </xsl:template>
</xsl:stylesheet>
