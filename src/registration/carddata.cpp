/*
 * Makes a QObject usable as a value by transferring its fields by hand, so a new field has to be
 * added to both the copy constructor and the assignment.
 */
#include "registration/carddata.h"

CardData::CardData() = default;

CardData::CardData(const QString &name, const QString &surname, const QString &id, QObject *parent)
    : QObject(parent)
    , m_name(name)
    , m_surname(surname)
    , m_id(id)
{
}

CardData::CardData(const CardData &other)
    : QObject(nullptr)
    , m_name(other.m_name)
    , m_surname(other.m_surname)
    , m_id(other.m_id)
    , m_code(other.m_code)
    , m_registered(other.m_registered)
{
}

CardData &CardData::operator=(const CardData &other)
{
    m_name = other.m_name;
    m_surname = other.m_surname;
    m_id = other.m_id;
    m_code = other.m_code;
    m_registered = other.m_registered;
    return *this;
}

void CardData::setRegistered(bool registered)
{
    m_registered = registered;
    // Emitted after the field is set, so a directly connected slot that calls getRegistered() sees
    // the new value.
    emit statusChangedSignal(registered);
}
