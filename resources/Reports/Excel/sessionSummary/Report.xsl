<?xml version="1.0" encoding="UTF-8"?>
<!-- The step file of the session summary: which stylesheet writes which part. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:output method="text" encoding="UTF-8"/>
  <xsl:template match="/">
    <xsl:variable name="n" select="count(/ROOT/SESSION/QUESTIONS/*)"/>
    <xsl:text># session summary
root_[Content_Types].xml.xsl, Session_01data.xml, outrepaired/[Content_Types].xml
root_docProps_app.xsl, Session_01data.xml, outrepaired/docProps/app.xml
root_xl_workbook.xml.xsl, Session_01data.xml, outrepaired/xl/workbook.xml
root_xl_worksheet_sheet1.xsl, Session_01data.xml, outrepaired/xl/worksheets/sheet1.xml
</xsl:text>
    <!-- The summary sheet's step writes every question's sheet beside it. -->
    <xsl:text>root_xl__rels_workbook.xml.rels.xsl, Session_01data.xml, outrepaired/xl/_rels/workbook.xml.rels
</xsl:text>
    <!-- Drawing parts only for the questions with a picture. -->
    <xsl:for-each select="/ROOT/SESSION/QUESTIONS/*">
      <xsl:if test="string(@file) != ''">
        <xsl:variable name="i" select="position()"/>
        <xsl:value-of select="concat('root_xl_drawings_drawingN.xml.xsl, Session_01data.xml, outrepaired/xl/drawings/drawing', $i, '.xml, param-QN-&quot;', $i, '&quot;&#10;')"/>
        <xsl:value-of select="concat('root_xl_drawings__rels_drawingN.xml.rels.xsl, Session_01data.xml, outrepaired/xl/drawings/_rels/drawing', $i, '.xml.rels, param-QN-&quot;', $i, '&quot;&#10;')"/>
        <xsl:value-of select="concat('root_xl_worksheets__rels_sheetN.xml.rels.xsl, Session_01data.xml, outrepaired/xl/worksheets/_rels/sheet', $i + 1, '.xml.rels, param-QN-&quot;', $i, '&quot;&#10;')"/>
      </xsl:if>
    </xsl:for-each>
    <xsl:text># pictures
</xsl:text>
    <!-- A copy step names the question only: the engine reads the picture's
         path and name from the data, so nothing of a record reaches a step. -->
    <xsl:for-each select="/ROOT/SESSION/QUESTIONS/*[string(@file) != '']">
      <xsl:variable name="i" select="count(preceding-sibling::*) + 1"/>
      <xsl:value-of select="concat('COPY_CMD q', $i, '.  copy  (question ', $i, ')  to  (outrepaired/xl/media)&#10;')"/>
    </xsl:for-each>
  </xsl:template>
</xsl:stylesheet>
