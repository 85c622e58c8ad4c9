#pragma once

#include <QString>
#include <QStringList>

class clsSession;

// The scoring of one stored session as the scoring dialog edits it, without
// a window: the values read from the record, the requirement item to select,
// the check of typed numbers, and the one write.
class SessionScoringValues
{
public:
    // The requirement items; the record derives its minimum number of
    // answered questions from these exact texts.
    static const QStringList requirementTexts;
    // The same items as the dialog lists them, in the interface language.
    static QStringList requirementDisplayTexts();
    // Typed numbers: 0 to 1000 with at most 2 decimals.
    static constexpr double maximumValue = 1000;
    static constexpr int decimals = 2;

    double participation = 0;
    int requirement = 0; // index into requirementTexts
    // The item read selected for a record without one of the program's
    // rules (-1 for one with a rule): saved on it, the record keeps its own
    // requirement text and minimum, which no item need give.
    int storedRequirement = -1;
    double responding = 0;
    double correct = 0;
    bool limited = false;
    double cap = 0;      // without a limit the field offers 1

    // The session's values. The requirement item is the rule the record
    // stores, in any letter case; otherwise the one whose minimum matches the
    // minimum the record is scored with (the nearest one, the smaller on a
    // tie), so an older record never opens on "100% of questions" by accident.
    static SessionScoringValues read(const clsSession &session);
    static int requirementFor(const clsSession &session);

    // A typed number in the default locale; false for anything that is not
    // a number from 0 to 1000 with at most 2 decimals.
    static bool parse(const QString &text, double *value);

    // Stores every value with one record write; false when the write failed.
    bool save(clsSession *session) const;
};
