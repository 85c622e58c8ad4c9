#pragma once

#include <QObject>
#include <QString>

// One student of a course roster. Rows are held by value in Qt lists; a copy
// has no parent. Any thread, as long as a row is not shared between threads.
class LMSEntry : public QObject
{
    Q_OBJECT
public:
    explicit LMSEntry(QObject *parent = nullptr);
    LMSEntry(const LMSEntry &other);
    LMSEntry &operator=(const LMSEntry &other);
    ~LMSEntry() override;

    // Plain code-unit comparison (upper case sorts before lower case).
    static bool sortByName(const LMSEntry &a, const LMSEntry &b);
    static bool sortBySurname(const LMSEntry &a, const LMSEntry &b);
    static bool sortByNickname(const LMSEntry &a, const LMSEntry &b);

    QString name;     // first name
    QString surname;
    QString nickname; // student ID
    QString extra;    // fourth field, only in the shared roster list
};
