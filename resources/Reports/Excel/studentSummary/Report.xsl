<?xml version="1.0" encoding="UTF-8"?>
<!-- The step file of the student summary: a list sheet and one sheet per student. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:output method="text" encoding="UTF-8"/>
  <xsl:template match="/">
    <xsl:variable name="S" select="count(/ROOT/SESSION/STUDENTS/*)"/>
    <xsl:text># student summary
root_[Content_Types].xml.xsl, Session_01data.xml, outrepaired/[Content_Types].xml
root_docProps_app.xsl, Session_01data.xml, outrepaired/docProps/app.xml
root_xl_workbook.xml.xsl, Session_01data.xml, outrepaired/xl/workbook.xml
root_xl_worksheet_sheet1.xsl, Session_01data.xml, outrepaired/xl/worksheets/sheet1.xml
</xsl:text>
    <xsl:value-of select="concat('root_xl_worksheets_sheetN.xml.xsl, Session_01data.xml, outrepaired/xl/worksheets/sheet%1.xml, param-QN-%1, beginwithsheet(2), NumberOfQuestions(', $S, ')&#10;')"/>
    <xsl:text>root_xl__rels_workbook.xml.rels.xsl, Session_01data.xml, outrepaired/xl/_rels/workbook.xml.rels
</xsl:text>
  </xsl:template>
</xsl:stylesheet>
