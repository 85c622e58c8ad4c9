<?xml version="1.0" encoding="UTF-8"?>
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
    xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"
    xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">
  <xsl:include href="common.xsl"/>
  <xsl:output method="xml" encoding="UTF-8" standalone="yes"/>
  <xsl:variable name="students" select="/ROOT/SESSION/STUDENTS/*"/>
  <xsl:template match="/">
    <workbook>
      <bookViews><workbookView xWindow="0" yWindow="0" windowWidth="25600" windowHeight="16000"/></bookViews>
      <sheets>
        <sheet name="Student List" sheetId="1" r:id="rId1"/>
        <xsl:for-each select="$students">
          <sheet sheetId="{1 + position()}" r:id="rId{1 + position()}">
            <xsl:attribute name="name"><xsl:call-template name="sheet-name"><xsl:with-param name="items" select="$students"/><xsl:with-param name="i" select="position()"/><xsl:with-param name="first" select="'Student List'"/></xsl:call-template></xsl:attribute>
          </sheet>
        </xsl:for-each>
      </sheets>
      <!-- Spreadsheet programs recompute every formula when the file opens. -->
      <calcPr calcId="145621" fullCalcOnLoad="1"/>
    </workbook>
  </xsl:template>
</xsl:stylesheet>
