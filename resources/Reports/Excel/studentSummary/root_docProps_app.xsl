<?xml version="1.0" encoding="UTF-8"?>
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
    xmlns="http://schemas.openxmlformats.org/officeDocument/2006/extended-properties"
    xmlns:vt="http://schemas.openxmlformats.org/officeDocument/2006/docPropsVTypes">
  <xsl:include href="common.xsl"/>
  <xsl:output method="xml" encoding="UTF-8" standalone="yes"/>
  <xsl:variable name="students" select="/ROOT/SESSION/STUDENTS/*"/>
  <xsl:template match="/">
    <Properties>
      <Application>Microsoft Macintosh Excel</Application>
      <DocSecurity>0</DocSecurity>
      <ScaleCrop>false</ScaleCrop>
      <HeadingPairs><vt:vector size="2" baseType="variant"><vt:variant><vt:lpstr>Worksheets</vt:lpstr></vt:variant><vt:variant><vt:i4><xsl:value-of select="1 + count($students)"/></vt:i4></vt:variant></vt:vector></HeadingPairs>
      <TitlesOfParts>
        <vt:vector size="{1 + count($students)}" baseType="lpstr">
          <vt:lpstr>Student List</vt:lpstr>
          <xsl:for-each select="$students">
            <vt:lpstr><xsl:call-template name="sheet-name"><xsl:with-param name="items" select="$students"/><xsl:with-param name="i" select="position()"/><xsl:with-param name="first" select="'Student List'"/></xsl:call-template></vt:lpstr>
          </xsl:for-each>
        </vt:vector>
      </TitlesOfParts>
      <LinksUpToDate>false</LinksUpToDate>
      <SharedDoc>false</SharedDoc>
      <HyperlinksChanged>false</HyperlinksChanged>
      <AppVersion>14.0300</AppVersion>
    </Properties>
  </xsl:template>
</xsl:stylesheet>
