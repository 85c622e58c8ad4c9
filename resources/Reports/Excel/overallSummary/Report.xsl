<?xml version="1.0" encoding="UTF-8"?>
<!-- The step file of the overall summary: only the sheet is written; the rest is the skeleton's. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:output method="text" encoding="UTF-8"/>
  <xsl:template match="/">
    <xsl:text># overall summary
# root_[Content_Types].xml.xsl, Session_01data.xml, outrepaired/[Content_Types].xml
# root_xl_workbook.xml.xsl, Session_01data.xml, outrepaired/xl/workbook.xml
root_xl_worksheet_sheet1.xsl, Session_01data.xml, outrepaired/xl/worksheets/sheet1.xml
</xsl:text>
  </xsl:template>
</xsl:stylesheet>
