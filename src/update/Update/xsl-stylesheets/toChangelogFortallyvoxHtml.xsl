<?xml version="1.0" encoding="UTF-8"?>
<xsl:stylesheet version="2.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:output method="html" encoding="UTF-8"/>
  <!-- "Released on <date>" in the interface language, around the date; the
       program writes the date marked "released" in the language's form. -->
  <xsl:param name="releasedBefore" select="'Released on '"/>
  <xsl:param name="releasedAfter" select="''"/>
  <!-- Only the change notes: the offer's own fields are not notes. -->
  <xsl:template match="/">
    <xsl:apply-templates select="//mergedHistory"/>
  </xsl:template>
  <xsl:template match="mergedHistory">
    <html>
      <body>
        <h2><xsl:value-of select="description/framework"/><xsl:text> </xsl:text><xsl:value-of select="description/version"/></h2>
        <div><xsl:value-of select="$releasedBefore"/><span class="released"><xsl:value-of select="description/date"/></span><xsl:value-of select="$releasedAfter"/></div>
        <p><xsl:value-of select="description/preamble"/></p>
        <xsl:for-each select="changes">
          <h3><xsl:value-of select="@app"/></h3>
          <xsl:for-each select="list">
            <h4><xsl:value-of select="@kind"/></h4>
            <ul>
              <xsl:for-each select="li">
                <xsl:sort select="number(@weight)" data-type="number" order="descending"/>
                <li><b><xsl:value-of select="desc"/>. </b><xsl:value-of select="longDesc"/></li>
              </xsl:for-each>
            </ul>
          </xsl:for-each>
        </xsl:for-each>
      </body>
    </html>
  </xsl:template>
</xsl:stylesheet>
