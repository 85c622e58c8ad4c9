<?xml version="1.0" encoding="UTF-8"?>
<!-- Helpers shared by the part stylesheets: cells, column names, titles and
     sheet names that spreadsheet programs accept. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
    xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">

  <xsl:include href="HelperExcel.xsl"/>

  <xsl:variable name="columnTable" select="document('list02.xml')/strings"/>
  <xsl:key name="column" match="string" use="@id"/>
  <xsl:variable name="lower" select="'abcdefghijklmnopqrstuvwxyz'"/>
  <xsl:variable name="upper" select="'ABCDEFGHIJKLMNOPQRSTUVWXYZ'"/>

  <!-- Column number to letters: the table where it reaches, base 26 beyond. -->
  <xsl:template name="col">
    <xsl:param name="n"/>
    <xsl:variable name="listed">
      <xsl:for-each select="$columnTable">
        <xsl:value-of select="key('column', string($n))"/>
      </xsl:for-each>
    </xsl:variable>
    <xsl:choose>
      <xsl:when test="string($listed) != ''"><xsl:value-of select="$listed"/></xsl:when>
      <xsl:otherwise><xsl:call-template name="col-computed"><xsl:with-param name="n" select="$n"/></xsl:call-template></xsl:otherwise>
    </xsl:choose>
  </xsl:template>


  <xsl:template name="ref">
    <xsl:param name="c"/>
    <xsl:param name="r"/>
    <xsl:call-template name="col"><xsl:with-param name="n" select="$c"/></xsl:call-template>
    <xsl:value-of select="$r"/>
  </xsl:template>

  <xsl:template name="str">
    <xsl:param name="c"/>
    <xsl:param name="r"/>
    <xsl:param name="ref"/>
    <xsl:param name="s" select="0"/>
    <xsl:param name="text"/>
    <c t="inlineStr" s="{$s}">
      <xsl:attribute name="r"><xsl:choose><xsl:when test="string($ref) != ''"><xsl:value-of select="$ref"/></xsl:when><xsl:otherwise><xsl:call-template name="ref"><xsl:with-param name="c" select="$c"/><xsl:with-param name="r" select="$r"/></xsl:call-template></xsl:otherwise></xsl:choose></xsl:attribute>
      <is><t xml:space="preserve"><xsl:value-of select="$text"/></t></is>
    </c>
  </xsl:template>

  <!-- A number cell; a value that is not a number becomes a text cell in
       the style given for text. -->
  <xsl:template name="num">
    <xsl:param name="c"/>
    <xsl:param name="r"/>
    <xsl:param name="ref"/>
    <xsl:param name="s" select="8"/>
    <xsl:param name="textStyle" select="15"/>
    <xsl:param name="value"/>
    <xsl:choose>
      <xsl:when test="string(number($value)) != 'NaN'">
        <c s="{$s}">
          <xsl:attribute name="r"><xsl:choose><xsl:when test="string($ref) != ''"><xsl:value-of select="$ref"/></xsl:when><xsl:otherwise><xsl:call-template name="ref"><xsl:with-param name="c" select="$c"/><xsl:with-param name="r" select="$r"/></xsl:call-template></xsl:otherwise></xsl:choose></xsl:attribute>
          <v><xsl:value-of select="number($value)"/></v>
        </c>
      </xsl:when>
      <xsl:otherwise>
        <xsl:call-template name="str"><xsl:with-param name="c" select="$c"/><xsl:with-param name="r" select="$r"/><xsl:with-param name="ref" select="$ref"/><xsl:with-param name="s" select="$textStyle"/><xsl:with-param name="text" select="$value"/></xsl:call-template>
      </xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <!-- A formula with the value it has, for programs that show cached values. -->
  <xsl:template name="fml">
    <xsl:param name="c"/>
    <xsl:param name="r"/>
    <xsl:param name="ref"/>
    <xsl:param name="s" select="8"/>
    <xsl:param name="f"/>
    <xsl:param name="value"/>
    <c s="{$s}">
      <xsl:attribute name="r"><xsl:choose><xsl:when test="string($ref) != ''"><xsl:value-of select="$ref"/></xsl:when><xsl:otherwise><xsl:call-template name="ref"><xsl:with-param name="c" select="$c"/><xsl:with-param name="r" select="$r"/></xsl:call-template></xsl:otherwise></xsl:choose></xsl:attribute>
      <f><xsl:value-of select="$f"/></f>
      <xsl:if test="string(number($value)) != 'NaN'"><v><xsl:value-of select="number($value)"/></v></xsl:if>
    </c>
  </xsl:template>

  <xsl:template name="empty">
    <xsl:param name="c"/>
    <xsl:param name="r"/>
    <xsl:param name="ref"/>
    <xsl:param name="s" select="0"/>
    <c s="{$s}">
      <xsl:attribute name="r"><xsl:choose><xsl:when test="string($ref) != ''"><xsl:value-of select="$ref"/></xsl:when><xsl:otherwise><xsl:call-template name="ref"><xsl:with-param name="c" select="$c"/><xsl:with-param name="r" select="$r"/></xsl:call-template></xsl:otherwise></xsl:choose></xsl:attribute>
    </c>
  </xsl:template>

  <!-- Empty cells from column `from` to column `to` of row r. -->
  <xsl:template name="empties">
    <xsl:param name="from"/>
    <xsl:param name="to"/>
    <xsl:param name="r"/>
    <xsl:param name="s" select="0"/>
    <xsl:if test="$from &lt;= $to">
      <xsl:call-template name="empty"><xsl:with-param name="c" select="$from"/><xsl:with-param name="r" select="$r"/><xsl:with-param name="s" select="$s"/></xsl:call-template>
      <xsl:call-template name="empties"><xsl:with-param name="from" select="$from + 1"/><xsl:with-param name="to" select="$to"/><xsl:with-param name="r" select="$r"/><xsl:with-param name="s" select="$s"/></xsl:call-template>
    </xsl:if>
  </xsl:template>

  <!-- Text as it is put into markup written as text: the characters that
       XML output escapes in element content, escaped the same way. -->
  <xsl:template name="escaped">
    <xsl:param name="text"/>
    <xsl:choose>
      <xsl:when test="translate($text, '&amp;&lt;&gt;&#13;', '') = $text"><xsl:value-of select="$text"/></xsl:when>
      <xsl:when test="contains($text, '&amp;')">
        <xsl:call-template name="escaped"><xsl:with-param name="text" select="substring-before($text, '&amp;')"/></xsl:call-template>
        <xsl:text>&amp;amp;</xsl:text>
        <xsl:call-template name="escaped"><xsl:with-param name="text" select="substring-after($text, '&amp;')"/></xsl:call-template>
      </xsl:when>
      <xsl:when test="contains($text, '&lt;')">
        <xsl:call-template name="escaped"><xsl:with-param name="text" select="substring-before($text, '&lt;')"/></xsl:call-template>
        <xsl:text>&amp;lt;</xsl:text>
        <xsl:call-template name="escaped"><xsl:with-param name="text" select="substring-after($text, '&lt;')"/></xsl:call-template>
      </xsl:when>
      <xsl:when test="contains($text, '&gt;')">
        <xsl:call-template name="escaped"><xsl:with-param name="text" select="substring-before($text, '&gt;')"/></xsl:call-template>
        <xsl:text>&amp;gt;</xsl:text>
        <xsl:call-template name="escaped"><xsl:with-param name="text" select="substring-after($text, '&gt;')"/></xsl:call-template>
      </xsl:when>
      <xsl:when test="contains($text, '&#13;')">
        <xsl:call-template name="escaped"><xsl:with-param name="text" select="substring-before($text, '&#13;')"/></xsl:call-template>
        <xsl:text>&amp;#13;</xsl:text>
        <xsl:call-template name="escaped"><xsl:with-param name="text" select="substring-after($text, '&#13;')"/></xsl:call-template>
      </xsl:when>
      <xsl:otherwise><xsl:value-of select="$text"/></xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <!-- An inline string's content as markup text, as an element tree of it
       would be written: an empty text is an empty element. -->
  <xsl:template name="inline-text">
    <xsl:param name="text"/>
    <xsl:choose>
      <xsl:when test="string($text) = ''"><xsl:text>&lt;is&gt;&lt;t xml:space="preserve"/&gt;&lt;/is&gt;</xsl:text></xsl:when>
      <xsl:otherwise>
        <xsl:text>&lt;is&gt;&lt;t xml:space="preserve"&gt;</xsl:text>
        <xsl:call-template name="escaped"><xsl:with-param name="text" select="string($text)"/></xsl:call-template>
        <xsl:text>&lt;/t&gt;&lt;/is&gt;</xsl:text>
      </xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <xsl:template name="round2">
    <xsl:param name="x"/>
    <xsl:value-of select="round($x * 100) div 100"/>
  </xsl:template>

  <!-- A title longer than 254 characters is cut and marked. -->
  <xsl:template name="title">
    <xsl:param name="text"/>
    <xsl:choose>
      <xsl:when test="string-length($text) &gt; 254"><xsl:value-of select="concat(substring($text, 1, 254), '...')"/></xsl:when>
      <xsl:otherwise><xsl:value-of select="$text"/></xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <!-- Sheet names: at most 31 characters, none of []:*?/\, not starting or
       ending with an apostrophe, unique without regard to case. -->
  <xsl:template name="sheet-base">
    <xsl:param name="name"/>
    <xsl:param name="i"/>
    <xsl:variable name="clean" select="normalize-space(translate($name, '[]:*?/\', '_______'))"/>
    <xsl:variable name="trimmed">
      <xsl:call-template name="strip-apostrophes"><xsl:with-param name="text" select="$clean"/></xsl:call-template>
    </xsl:variable>
    <xsl:choose>
      <xsl:when test="string($trimmed) = ''"><xsl:value-of select="concat('Sheet ', $i)"/></xsl:when>
      <xsl:otherwise><xsl:value-of select="$trimmed"/></xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <xsl:template name="strip-apostrophes">
    <xsl:param name="text"/>
    <xsl:choose>
      <xsl:when test="starts-with($text, &quot;'&quot;)">
        <xsl:call-template name="strip-apostrophes"><xsl:with-param name="text" select="substring($text, 2)"/></xsl:call-template>
      </xsl:when>
      <xsl:when test="substring($text, string-length($text)) = &quot;'&quot;">
        <xsl:call-template name="strip-apostrophes"><xsl:with-param name="text" select="substring($text, 1, string-length($text) - 1)"/></xsl:call-template>
      </xsl:when>
      <xsl:otherwise><xsl:value-of select="$text"/></xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <xsl:template name="sheet-short">
    <xsl:param name="name"/>
    <xsl:param name="i"/>
    <xsl:variable name="base"><xsl:call-template name="sheet-base"><xsl:with-param name="name" select="$name"/><xsl:with-param name="i" select="$i"/></xsl:call-template></xsl:variable>
    <xsl:value-of select="translate(substring($base, 1, 31), $upper, $lower)"/>
  </xsl:template>

  <!-- 'yes' when an item before position i, or the first sheet, has the same
       short name as item i. -->
  <xsl:template name="sheet-taken">
    <xsl:param name="items"/>
    <xsl:param name="i"/>
    <xsl:param name="short"/>
    <xsl:param name="first"/>
    <xsl:choose>
      <xsl:when test="$short = translate($first, $upper, $lower)">yes</xsl:when>
      <!-- Excel keeps "History" for itself. -->
      <xsl:when test="$short = 'history'">yes</xsl:when>
      <xsl:otherwise>
        <!-- One pass over the items before i; a cleaned name that needs no
             more work is compared as it is, without a template call. -->
        <xsl:variable name="matches">
          <xsl:for-each select="$items[position() &lt; $i]">
            <xsl:variable name="clean" select="normalize-space(translate(@name, '[]:*?/\', '_______'))"/>
            <xsl:choose>
              <xsl:when test="$clean = '' or starts-with($clean, &quot;'&quot;) or substring($clean, string-length($clean)) = &quot;'&quot;">
                <xsl:variable name="other"><xsl:call-template name="sheet-short"><xsl:with-param name="name" select="@name"/><xsl:with-param name="i" select="position()"/></xsl:call-template></xsl:variable>
                <xsl:if test="string($other) = $short">yes</xsl:if>
              </xsl:when>
              <xsl:when test="translate(substring($clean, 1, 31), $upper, $lower) = $short">yes</xsl:when>
            </xsl:choose>
          </xsl:for-each>
        </xsl:variable>
        <xsl:if test="string($matches) != ''">yes</xsl:if>
      </xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <!-- 'yes' when short is what another item, j, would be named with its
       suffix: a name that is kept as typed never meets a suffixed one. -->
  <xsl:template name="sheet-suffix-clash">
    <xsl:param name="items"/>
    <xsl:param name="i"/>
    <xsl:param name="short"/>
    <xsl:param name="j" select="1"/>
    <xsl:if test="$j &lt;= count($items)">
      <xsl:variable name="suffix" select="concat(' (', $j, ')')"/>
      <xsl:choose>
        <xsl:when test="$j != $i and substring($short, string-length($short) - string-length($suffix) + 1) = $suffix">
          <xsl:variable name="base"><xsl:call-template name="sheet-base"><xsl:with-param name="name" select="$items[$j]/@name"/><xsl:with-param name="i" select="$j"/></xsl:call-template></xsl:variable>
          <xsl:choose>
            <xsl:when test="translate(concat(substring($base, 1, 31 - string-length($suffix)), $suffix), $upper, $lower) = $short">yes</xsl:when>
            <xsl:otherwise><xsl:call-template name="sheet-suffix-clash"><xsl:with-param name="items" select="$items"/><xsl:with-param name="i" select="$i"/><xsl:with-param name="short" select="$short"/><xsl:with-param name="j" select="$j + 1"/></xsl:call-template></xsl:otherwise>
          </xsl:choose>
        </xsl:when>
        <xsl:otherwise><xsl:call-template name="sheet-suffix-clash"><xsl:with-param name="items" select="$items"/><xsl:with-param name="i" select="$i"/><xsl:with-param name="short" select="$short"/><xsl:with-param name="j" select="$j + 1"/></xsl:call-template></xsl:otherwise>
      </xsl:choose>
    </xsl:if>
  </xsl:template>

  <!-- The sheet name of item i of items (elements with a name attribute);
       `first` is the name of the workbook's first sheet. -->
  <xsl:template name="sheet-name">
    <xsl:param name="items"/>
    <xsl:param name="i"/>
    <xsl:param name="first"/>
    <xsl:variable name="base"><xsl:call-template name="sheet-base"><xsl:with-param name="name" select="$items[$i]/@name"/><xsl:with-param name="i" select="$i"/></xsl:call-template></xsl:variable>
    <xsl:variable name="short" select="translate(substring($base, 1, 31), $upper, $lower)"/>
    <xsl:variable name="taken"><xsl:call-template name="sheet-taken"><xsl:with-param name="items" select="$items"/><xsl:with-param name="i" select="$i"/><xsl:with-param name="short" select="$short"/><xsl:with-param name="first" select="$first"/></xsl:call-template></xsl:variable>
    <!-- Only a name ending in a parenthesis can be another item's suffixed name. -->
    <xsl:variable name="clash"><xsl:if test="string($taken) != 'yes' and substring($short, string-length($short)) = ')'"><xsl:call-template name="sheet-suffix-clash"><xsl:with-param name="items" select="$items"/><xsl:with-param name="i" select="$i"/><xsl:with-param name="short" select="$short"/></xsl:call-template></xsl:if></xsl:variable>
    <xsl:choose>
      <xsl:when test="string($taken) = 'yes' or string($clash) = 'yes'">
        <xsl:variable name="suffix" select="concat(' (', $i, ')')"/>
        <xsl:value-of select="concat(substring($base, 1, 31 - string-length($suffix)), $suffix)"/>
      </xsl:when>
      <xsl:otherwise><xsl:value-of select="substring($base, 1, 31)"/></xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <!-- Identifier columns: the data's Hdr/col when it holds one to three,
       else name, student ID and remote ID. -->
  <xsl:template name="ident-count">
    <xsl:param name="title"/>
    <xsl:variable name="given" select="count($title/Hdr/col)"/>
    <xsl:choose>
      <xsl:when test="$given &gt;= 1 and $given &lt;= 3"><xsl:value-of select="$given"/></xsl:when>
      <xsl:otherwise>3</xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <xsl:template name="ident-header">
    <xsl:param name="title"/>
    <xsl:param name="k"/>
    <xsl:variable name="given" select="count($title/Hdr/col)"/>
    <xsl:choose>
      <xsl:when test="$given &gt;= 1 and $given &lt;= 3"><xsl:value-of select="$title/Hdr/col[$k]/@n"/></xsl:when>
      <xsl:when test="$k = 1">Name</xsl:when>
      <xsl:when test="$k = 2">Student ID</xsl:when>
      <xsl:otherwise>Remote or Mobivox ID</xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <!-- The name of the student attribute shown in identifier column k. -->
  <xsl:template name="ident-attrib">
    <xsl:param name="title"/>
    <xsl:param name="k"/>
    <xsl:variable name="given" select="count($title/Hdr/col)"/>
    <xsl:choose>
      <xsl:when test="$given &gt;= 1 and $given &lt;= 3"><xsl:value-of select="substring-after($title/Hdr/col[$k]/@attrib, '@')"/></xsl:when>
      <xsl:when test="$k = 1">name</xsl:when>
      <xsl:when test="$k = 2">StudentId</xsl:when>
      <xsl:otherwise>RemoteId</xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <xsl:template name="ident-value">
    <xsl:param name="title"/>
    <xsl:param name="student"/>
    <xsl:param name="k"/>
    <xsl:variable name="attrib"><xsl:call-template name="ident-attrib"><xsl:with-param name="title" select="$title"/><xsl:with-param name="k" select="$k"/></xsl:call-template></xsl:variable>
    <xsl:value-of select="$student/@*[name() = string($attrib)]"/>
  </xsl:template>

  <!-- Header cells of the identifier columns in row r. -->
  <xsl:template name="ident-headers">
    <xsl:param name="title"/>
    <xsl:param name="m"/>
    <xsl:param name="r"/>
    <xsl:param name="k" select="1"/>
    <xsl:if test="$k &lt;= $m">
      <xsl:call-template name="str"><xsl:with-param name="c" select="$k"/><xsl:with-param name="r" select="$r"/><xsl:with-param name="s" select="6"/>
        <xsl:with-param name="text"><xsl:call-template name="ident-header"><xsl:with-param name="title" select="$title"/><xsl:with-param name="k" select="$k"/></xsl:call-template></xsl:with-param></xsl:call-template>
      <xsl:call-template name="ident-headers"><xsl:with-param name="title" select="$title"/><xsl:with-param name="m" select="$m"/><xsl:with-param name="r" select="$r"/><xsl:with-param name="k" select="$k + 1"/></xsl:call-template>
    </xsl:if>
  </xsl:template>

  <!-- A student's identifier cells in row r. -->
  <xsl:template name="ident-cells">
    <xsl:param name="title"/>
    <xsl:param name="student"/>
    <xsl:param name="m"/>
    <xsl:param name="r"/>
    <xsl:param name="k" select="1"/>
    <xsl:if test="$k &lt;= $m">
      <xsl:call-template name="str"><xsl:with-param name="c" select="$k"/><xsl:with-param name="r" select="$r"/><xsl:with-param name="s" select="7"/>
        <xsl:with-param name="text"><xsl:call-template name="ident-value"><xsl:with-param name="title" select="$title"/><xsl:with-param name="student" select="$student"/><xsl:with-param name="k" select="$k"/></xsl:call-template></xsl:with-param></xsl:call-template>
      <xsl:call-template name="ident-cells"><xsl:with-param name="title" select="$title"/><xsl:with-param name="student" select="$student"/><xsl:with-param name="m" select="$m"/><xsl:with-param name="r" select="$r"/><xsl:with-param name="k" select="$k + 1"/></xsl:call-template>
    </xsl:if>
  </xsl:template>

  <!-- A group heading merged over columns from..to of row r. -->
  <xsl:template name="group">
    <xsl:param name="from"/>
    <xsl:param name="to"/>
    <xsl:param name="r"/>
    <xsl:param name="text"/>
    <xsl:if test="$to &gt;= $from">
      <xsl:call-template name="str"><xsl:with-param name="c" select="$from"/><xsl:with-param name="r" select="$r"/><xsl:with-param name="s" select="3"/><xsl:with-param name="text" select="$text"/></xsl:call-template>
      <xsl:if test="$to &gt; $from">
        <xsl:call-template name="empties"><xsl:with-param name="from" select="$from + 1"/><xsl:with-param name="to" select="$to - 1"/><xsl:with-param name="r" select="$r"/><xsl:with-param name="s" select="4"/></xsl:call-template>
        <xsl:call-template name="empty"><xsl:with-param name="c" select="$to"/><xsl:with-param name="r" select="$r"/><xsl:with-param name="s" select="5"/></xsl:call-template>
      </xsl:if>
    </xsl:if>
  </xsl:template>

  <xsl:template name="merge">
    <xsl:param name="from"/>
    <xsl:param name="to"/>
    <xsl:param name="r"/>
    <xsl:if test="$to &gt; $from">
      <mergeCell>
        <xsl:attribute name="ref">
          <xsl:call-template name="ref"><xsl:with-param name="c" select="$from"/><xsl:with-param name="r" select="$r"/></xsl:call-template>
          <xsl:text>:</xsl:text>
          <xsl:call-template name="ref"><xsl:with-param name="c" select="$to"/><xsl:with-param name="r" select="$r"/></xsl:call-template>
        </xsl:attribute>
      </mergeCell>
    </xsl:if>
  </xsl:template>

  <!-- IF(possible=0, 0, average/possible) over the two rows above row r. -->
  <xsl:template name="percent">
    <xsl:param name="c"/>
    <xsl:param name="r"/>
    <xsl:param name="possibleRow"/>
    <xsl:param name="averageRow"/>
    <xsl:param name="possible"/>
    <xsl:param name="average"/>
    <xsl:variable name="l"><xsl:call-template name="col"><xsl:with-param name="n" select="$c"/></xsl:call-template></xsl:variable>
    <xsl:call-template name="fml"><xsl:with-param name="c" select="$c"/><xsl:with-param name="r" select="$r"/><xsl:with-param name="s" select="13"/>
      <xsl:with-param name="f" select="concat('IF(', $l, $possibleRow, '=0,0,', $l, $averageRow, '/', $l, $possibleRow, ')')"/>
      <xsl:with-param name="value">
        <xsl:choose><xsl:when test="not($possible != 0) or string(number($average)) = 'NaN'">0</xsl:when><xsl:otherwise><xsl:value-of select="$average div $possible"/></xsl:otherwise></xsl:choose>
      </xsl:with-param></xsl:call-template>
  </xsl:template>

  <!-- The letters of columns first..last, each padded to four characters, so
       a row's cells find theirs with substring() instead of a lookup. -->
  <xsl:template name="column-strip">
    <xsl:param name="first"/>
    <xsl:param name="last"/>
    <xsl:if test="$first &lt;= $last">
      <xsl:variable name="l"><xsl:call-template name="col"><xsl:with-param name="n" select="$first"/></xsl:call-template></xsl:variable>
      <xsl:value-of select="substring(concat($l, '    '), 1, 4)"/>
      <xsl:call-template name="column-strip"><xsl:with-param name="first" select="$first + 1"/><xsl:with-param name="last" select="$last"/></xsl:call-template>
    </xsl:if>
  </xsl:template>
</xsl:stylesheet>
