#ifndef REGISTERINSTRPARAMETERS_H
#define REGISTERINSTRPARAMETERS_H

#include <QString>

// The instructor's registration with one course, as sent to the web voting service.
struct RegisterInstrParameters
{
    QString firstName;
    QString middleName;
    QString lastName;
    QString courseName;
    QString startTime;
    QString endTime;
    QString univName;
    QString zip;
    QString enabled;
    QString remote;
};

#endif // REGISTERINSTRPARAMETERS_H
