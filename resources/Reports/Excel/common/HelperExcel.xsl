<?xml version="1.0" encoding="UTF-8"?>
<!-- Column names computed: 1 is A, 26 is Z, 27 is AA. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:template name="col-computed">
    <xsl:param name="n"/>
    <xsl:if test="floor(($n - 1) div 26) &gt; 0">
      <xsl:call-template name="col-computed"><xsl:with-param name="n" select="floor(($n - 1) div 26)"/></xsl:call-template>
    </xsl:if>
    <xsl:value-of select="substring('ABCDEFGHIJKLMNOPQRSTUVWXYZ', (($n - 1) mod 26) + 1, 1)"/>
  </xsl:template>
</xsl:stylesheet>
