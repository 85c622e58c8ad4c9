/*
 * Keeps the signals in a plain QObject, apart from the IBaseDataEvents interface.
 */
#pragma once

#include <QObject>

class BaseDataEventsQtSignals : public QObject
{
    Q_OBJECT
public:
    explicit BaseDataEventsQtSignals(QObject *parent = nullptr) : QObject(parent) {}

signals:
    void inputReportReceivedSignal();
    void errorReadingSignal();
};
