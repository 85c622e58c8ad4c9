#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QPushButton;

// "How to find your Single Sign-On security key": a heading, the instruction,
// a picture of the LMS page with the link to click, a closing line and OK.
// The three LMSs differ only in texts and picture. The caller sets modality
// and runs the dialog. Main thread only.
class LmsSignOnHelp : public QDialog
{
    Q_OBJECT
public:
    // The help of the LMS type key ("BB", "MOODLE", "SAKAI") over parent; null
    // for a type without one.
    static LmsSignOnHelp *forType(const QString &typeKey, QWidget *parent);

    QLabel *instructionLabel() const { return m_instruction; }
    QLabel *pictureLabel() const { return m_picture; }
    QLabel *closingLabel() const { return m_closing; }
    QPushButton *closeButton() const { return m_close; }

protected:
    LmsSignOnHelp(const QString &objectName, const QString &instruction, const QString &picture,
                  const QString &closing, QWidget *parent);

private:
    QLabel *m_instruction;
    QLabel *m_picture;
    QLabel *m_closing;
    QPushButton *m_close;
};

class LmsLoginBB_WhatIsThis : public LmsSignOnHelp
{
    Q_OBJECT
public:
    explicit LmsLoginBB_WhatIsThis(QWidget *parent = nullptr);
};

class LmsLoginMoodle_WhatIsThis : public LmsSignOnHelp
{
    Q_OBJECT
public:
    explicit LmsLoginMoodle_WhatIsThis(QWidget *parent = nullptr);
};

// Sakai's help, under the name it has always had.
class LmsLoginCanvas_WhatIsThis : public LmsSignOnHelp
{
    Q_OBJECT
public:
    explicit LmsLoginCanvas_WhatIsThis(QWidget *parent = nullptr);
};
