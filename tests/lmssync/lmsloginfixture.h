#pragma once

// A working folder with LMS_Wizard.xml and Config.xml, one course selected in
// a settings store, and a fake LMS server: what the login tests share.

#include "lms/lmsconfig.h"
#include "lmssync/plainhttpwarning.h"
#include "settings/tallyvoxsettings.h"
#include "support/fakelmsserver.h"
#include "support/tempworkingfolder.h"

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QMap>
#include <QString>

#include <memory>

class LmsLoginFixture
{
public:
    LmsLoginFixture()
    {
        QDir(folder.path()).mkpath(QStringLiteral("Resources"));
        QDir(folder.path()).mkpath(QStringLiteral("Classes/Bio/SessionData"));
        settings.reset(new TallyvoxSettings);
        settings->setCurrentCoursePath(coursePath());
        server.listen();
        // The fake LMS speaks plain HTTP; the warning about that has tests of its own.
        PlainHttpWarning::accept(server.baseUrl());
        writeConfig();
    }

    QString coursePath() const { return folder.filePath(QStringLiteral("Classes/Bio")); }

    // LMS_Wizard.xml for the type, pointing at the fake server; credentials in
    // clear text here, stored base64 as the installer stores them.
    bool writeWizard(const QString &type, const QMap<QString, QString> &credentials = {}, bool autoLogin = false,
                     const QString &description = QStringLiteral("Campus LMS"))
    {
        QDomDocument document;
        QDomElement root = document.createElement(QStringLiteral("LMSWizard"));
        document.appendChild(root);
        QDomElement cms = document.createElement(QStringLiteral("CMS"));
        cms.setAttribute(QStringLiteral("Type"), type);
        cms.setAttribute(QStringLiteral("Desc"), description);
        cms.setAttribute(QStringLiteral("URL"), server.baseUrl());
        for (auto it = credentials.constBegin(); it != credentials.constEnd(); ++it)
            cms.setAttribute(it.key(), LMSConfig::base64_Encode(it.value()));
        root.appendChild(cms);
        QDomElement info = document.createElement(QStringLiteral("CmsInfo"));
        info.setAttribute(QStringLiteral("AutoLogin"), autoLogin ? QStringLiteral("True") : QStringLiteral("False"));
        root.appendChild(info);
        return folder.write(QStringLiteral("Resources/LMS_Wizard.xml"), document.toByteArray());
    }

    // The wizard's HideShowSavePasswordOption decides Config.xml's
    // ShowSavePasswordOption while the wizard exists: saving is offered unless
    // hideSaveOption() asked otherwise.
    bool writeConfig(const QString &serviceUrl = QString())
    {
        return folder.write(QStringLiteral("Resources/Config.xml"),
                            QStringLiteral("<Config ShowCourseID=\"False|\" authWebServiceURL_D2L=\"%1\"/>")
                                .arg(serviceUrl)
                                .toUtf8());
    }

    // Hides the save box: the wizard asks for it, and LMSConfig brings Config.xml in line.
    bool hideSaveOption()
    {
        QByteArray wizard = folder.read(QStringLiteral("Resources/LMS_Wizard.xml"));
        wizard.replace("<CmsInfo ", "<CmsInfo HideShowSavePasswordOption=\"True\" ");
        return folder.write(QStringLiteral("Resources/LMS_Wizard.xml"), wizard);
    }

    // A CMS attribute of the wizard file as stored, decoded.
    QString stored(const QString &attribute) const
    {
        QDomDocument document;
        document.setContent(folder.read(QStringLiteral("Resources/LMS_Wizard.xml")));
        const QDomElement cms = document.documentElement().firstChildElement(QStringLiteral("CMS"));
        return LMSConfig::base64_Decode(cms.attribute(attribute));
    }
    QString autoLogin() const
    {
        QDomDocument document;
        document.setContent(folder.read(QStringLiteral("Resources/LMS_Wizard.xml")));
        return document.documentElement().firstChildElement(QStringLiteral("CmsInfo")).attribute(QStringLiteral("AutoLogin"));
    }
    QByteArray wizardBytes() const { return folder.read(QStringLiteral("Resources/LMS_Wizard.xml")); }
    QFile::Permissions wizardPermissions() const
    {
        return QFile::permissions(folder.filePath(QStringLiteral("Resources/LMS_Wizard.xml")));
    }
    // Everything the application logged in its working folder.
    QByteArray logs() const
    {
        return folder.read(QStringLiteral("errorlog.txt")) + folder.read(QStringLiteral("tallyvox_base_utility_log.txt"));
    }

    TempWorkingFolder folder;
    std::unique_ptr<TallyvoxSettings> settings;
    FakeLmsServer server;
};
