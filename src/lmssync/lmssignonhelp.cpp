/*
 * Builds the dialogs that tell an instructor where an LMS shows the single sign-on security key.
 * LmsSignOnHelp lays out the whole dialog in its constructor, from the heading down to the OK
 * button. The subclasses add no behaviour: they only hand their object name, texts, picture path
 * and parent to that constructor. Callers can reach them through forType, which maps an LMS type
 * key to the matching subclass. The size is worked out once, at the end of the constructor, from
 * the texts given there.
 */
#include "lmssync/lmssignonhelp.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

// The match is exact, so an unknown key, or a known one in other letter case, gives null and the
// caller has to check for it. The dialog belongs to parent; with a null parent the caller has to
// delete it.
LmsSignOnHelp *LmsSignOnHelp::forType(const QString &typeKey, QWidget *parent)
{
    if (typeKey == QLatin1String("BB"))
        return new LmsLoginBB_WhatIsThis(parent);
    if (typeKey == QLatin1String("MOODLE"))
        return new LmsLoginMoodle_WhatIsThis(parent);
    // The class name says Canvas, but its texts and picture are Sakai's, so it is the right one
    // for this key.
    if (typeKey == QLatin1String("SAKAI"))
        return new LmsLoginCanvas_WhatIsThis(parent);
    return nullptr;
}

LmsSignOnHelp::LmsSignOnHelp(const QString &objectName, const QString &instruction, const QString &picture,
                             const QString &closing, QWidget *parent)
    : QDialog(parent)
{
    // The pictures live in the interface library, which may be linked statically.
    Q_INIT_RESOURCE(LmsIntegrator_Images);
    setObjectName(objectName);
    setWindowTitle(tr("Learning Management System"));
    auto *layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));

    auto *heading = new QLabel(this);
    heading->setObjectName(QStringLiteral("label"));
    heading->setText(QStringLiteral("<html><head/><body><p><span style=\" font-size:16pt; color:#004080;\">%1"
                                    "</span></p></body></html>")
                         .arg(tr("How to find your Single Sign-On security key")));
    // A longer language takes a second line instead of losing the end.
    heading->setWordWrap(true);
    layout->addWidget(heading);

    m_instruction = new QLabel(instruction, this);
    m_instruction->setObjectName(QStringLiteral("label_2"));
    m_instruction->setWordWrap(true);
    m_instruction->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    layout->addWidget(m_instruction);
    layout->addSpacing(20);

    m_picture = new QLabel(this);
    m_picture->setObjectName(QStringLiteral("lblBBImage"));
    // This is a resource path, so the resources must be registered before this line; a path that
    // is not found gives an empty picture, not an error.
    m_picture->setPixmap(QPixmap(picture));
    m_picture->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_picture);
    layout->addSpacing(50);

    // The label detects the format itself, so a closing line may be plain text, as for Blackboard,
    // or HTML, as for Moodle and Sakai.
    m_closing = new QLabel(closing, this);
    m_closing->setObjectName(QStringLiteral("label_3"));
    m_closing->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_closing->setWordWrap(true);
    layout->addWidget(m_closing);

    auto *line = new QFrame(this);
    line->setObjectName(QStringLiteral("line"));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    layout->addWidget(line);

    auto *buttons = new QHBoxLayout;
    buttons->setObjectName(QStringLiteral("horizontalLayout"));
    buttons->addStretch();
    m_close = new QPushButton(tr("OK"), this);
    m_close->setObjectName(QStringLiteral("cmdClose"));
    buttons->addWidget(m_close);
    layout->addLayout(buttons);

    connect(m_close, &QPushButton::clicked, this, &QDialog::accept);
    // The width of the login dialogs; as high as the texts need at that width.
    const int width = 543;
    setFixedWidth(width);
    // heightForWidth asks the layout how tall the wrapped labels are at 543 pixels, so it has to
    // run after the widgets are in place. Texts that need 350 keep the minimum of 396, while a
    // longer translation that needs 430 gets 430.
    setFixedHeight(qMax(396, heightForWidth(width)));
}

// tr is static, so it may be called here before the base class is constructed, and it looks the
// texts up under this class's own name.
LmsLoginBB_WhatIsThis::LmsLoginBB_WhatIsThis(QWidget *parent)
    : LmsSignOnHelp(QStringLiteral("LmsLoginBB_WhatIsThis"),
                    tr("<html><head/><body><p>To find your security key, log into your campus Blackboard server and "
                       "click the &quot;Tallyvox Instructor Tools&quot; link in the &quot;Course Tools&quot; "
                       "panel.</p></body></html>"),
                    QStringLiteral(":/new/bb/resources/images/Bb_SSOkey.png"),
                    tr("Copy the key from Blackboard and paste it into Tallyvox. "), parent)
{
}

LmsLoginMoodle_WhatIsThis::LmsLoginMoodle_WhatIsThis(QWidget *parent)
    : LmsSignOnHelp(QStringLiteral("LmsLoginMoodle_WhatIsThis"),
                    tr("<html><head/><body><p>To find your security key, log in to your campus Moodle server and "
                       "look for the Tallyvox block on your home page. Click the &quot;Single Sign-On Security "
                       "Key&quot; link to navigate to the page with your key.</p></body></html>"),
                    QStringLiteral(":/new/Moodle/resources/images/tallyvoxmoodle.png"),
                    tr("<html><head/><body><p>Copy the key from Moodle and paste it into Tallyvox.</p></body></html>"),
                    parent)
{
}

LmsLoginCanvas_WhatIsThis::LmsLoginCanvas_WhatIsThis(QWidget *parent)
    : LmsSignOnHelp(QStringLiteral("LmsLoginCanvas_WhatIsThis"),
                    tr("<html><head/><body><p>To find your security key, log into your campus Sakai server and go "
                       "to the Tallyvox section for your course. Click the &quot;SSO Security Key&quot; link in the "
                       "page header to navigate to the page with your key.</p></body></html>"),
                    QStringLiteral(":/new/Sakai/resources/images/sakai_sso_link.png"),
                    tr("<html><head/><body><p>Copy the key from Sakai and paste it into Tallyvox.</p></body></html>"),
                    parent)
{
}
