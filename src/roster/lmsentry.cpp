/*
 * Copies a roster row as its four texts alone, because a QObject cannot itself be copied, and
 * orders rows by one of these texts at a time.
 */
#include "roster/lmsentry.h"

LMSEntry::LMSEntry(QObject *parent)
    : QObject(parent)
{
}

LMSEntry::LMSEntry(const LMSEntry &other)
    : QObject(nullptr)
    , name(other.name)
    , surname(other.surname)
    , nickname(other.nickname)
    , extra(other.extra)
{
}

// Parent, object name and signal connections of the assigned row stay as they were.
LMSEntry &LMSEntry::operator=(const LMSEntry &other)
{
    name = other.name;
    surname = other.surname;
    nickname = other.nickname;
    extra = other.extra;
    return *this;
}

LMSEntry::~LMSEntry() = default;

bool LMSEntry::sortByName(const LMSEntry &a, const LMSEntry &b)
{
    return QString::compare(a.name, b.name, Qt::CaseSensitive) < 0;
}

bool LMSEntry::sortBySurname(const LMSEntry &a, const LMSEntry &b)
{
    return QString::compare(a.surname, b.surname, Qt::CaseSensitive) < 0;
}

bool LMSEntry::sortByNickname(const LMSEntry &a, const LMSEntry &b)
{
    return QString::compare(a.nickname, b.nickname, Qt::CaseSensitive) < 0;
}
