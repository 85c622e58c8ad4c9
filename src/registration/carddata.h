#pragma once

#include <QObject>
#include <QString>

// One student of a roster, held by value in maps keyed by student ID. A copy
// or an assignment takes the five fields only: no parent, no connections,
// and nothing is emitted. Main thread (roll call copies cards on it too).
class CardData : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool registeredStatus READ getRegistered WRITE setRegistered)
public:
    CardData();
    CardData(const QString &name, const QString &surname, const QString &id,
             QObject *parent = nullptr);
    CardData(const CardData &other);
    CardData &operator=(const CardData &other);

    QString getName() const { return m_name; }
    QString getSurname() const { return m_surname; }
    QString getId() const { return m_id; }
    QString getCode() const { return m_code; }
    bool getRegistered() const { return m_registered; }

    void setCode(const QString &code) { m_code = code; }
    // Emits statusChangedSignal, also when the value stays the same.
    void setRegistered(bool registered);

signals:
    void statusChangedSignal(bool status);

private:
    QString m_name;
    QString m_surname;
    QString m_id;
    QString m_code;
    bool m_registered = false;
};
