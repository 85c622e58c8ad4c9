#pragma once

#include <QAbstractMessageHandler>
#include <QString>

// Collects the XSLT processor's messages, so they reach neither the console
// nor the log: a failed edit shows as its result code.
class ErrorHandler : public QAbstractMessageHandler
{
    Q_OBJECT
public:
    QString messages;

protected:
    void handleMessage(QtMsgType type, const QString &description, const QUrl &identifier,
                       const QSourceLocation &sourceLocation) override;
};

// Applies a stylesheet to a record file with Qt XmlPatterns (XSLT 2.0). No
// state; runs on the caller's thread.
class XmlFileHandler
{
public:
    enum Result { Done = 0, InvalidQuery = -100, EvaluationFailed = -101 };

    // The record at path, checked as outside XML first, transformed by the
    // stylesheet text into out. out is assigned whenever the query was valid.
    // A record that is missing or refused gives EvaluationFailed, before the
    // stylesheet is looked at.
    static int applyTemplate_xsl_xml_FromStringFile(const QString &stylesheet, const QString &path, QString &out);
    // The same on a record already read: the bytes an edit checked are the
    // bytes it transforms.
    static int applyTemplate(const QString &stylesheet, const QByteArray &record, QString &out);
};
