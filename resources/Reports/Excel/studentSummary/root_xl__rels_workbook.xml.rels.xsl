<?xml version="1.0" encoding="UTF-8"?>
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
    xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
  <xsl:output method="xml" encoding="UTF-8" standalone="yes"/>
  <xsl:variable name="base" select="'http://schemas.openxmlformats.org/officeDocument/2006/relationships/'"/>
  <xsl:template match="/">
    <xsl:variable name="n" select="count(/ROOT/SESSION/STUDENTS/*)"/>
    <Relationships>
      <Relationship Id="rId1" Type="{$base}worksheet" Target="worksheets/sheet1.xml"/>
      <xsl:for-each select="/ROOT/SESSION/STUDENTS/*">
        <Relationship Id="rId{1 + position()}" Type="{$base}worksheet" Target="worksheets/sheet{1 + position()}.xml"/>
      </xsl:for-each>
      <Relationship Id="rId{$n + 2}" Type="{$base}theme" Target="theme/theme1.xml"/>
      <Relationship Id="rId{$n + 3}" Type="{$base}styles" Target="styles.xml"/>
      <Relationship Id="rId{$n + 4}" Type="{$base}sharedStrings" Target="sharedStrings.xml"/>
    </Relationships>
  </xsl:template>
</xsl:stylesheet>
