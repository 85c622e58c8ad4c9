#pragma once

#include <QString>

// The stylesheets of the record edits that rewrite a whole record, as texts
// with the placeholders %1 and %2 (filled in one multi-argument arg()). They
// are XSLT 2.0 for Qt XmlPatterns (XmlFileHandler runs them).
class XsltTemplates
{
public:
    // The question-mark stylesheet: %1 the question's element pattern,
    // "ssn/p[@idx='N']"; %2 the mark, "Y" or "N". Only that question's
    // "isDel" changes; a question without one gets it. name is not looked at.
    // (XmlPatterns does not replace an attribute copied before: "isDel" is
    // left out of the copy and set after it.)
    static QString GetXSLT_For(const QString &name);
    // For "XSLT_For_SignificantCharacters" (any letter case) the
    // significant-characters stylesheet; for any other name an empty text.
    static QString GetXSLT_For22(const QString &name);
    // %1 the question's index, %2 N. Only a question whose "sig" is not N
    // changes: "sig" becomes N; every answer is cut to its first N characters
    // from the full answer kept in "ansO" (set at the first cut), likewise the
    // correct answers from "cansO"; the responses are rebuilt, one per cut
    // answer in upper case, counting the votes and keeping the largest points
    // of the old responses that cut to it (or that it extends). Remotes
    // without an answer gain no response.
    static QString XSLT_For_SignificantCharacters();
};
