#include "gradebook/sessionscoringvalues.h"

#include "records/clssession.h"

#include <QCoreApplication>
#include <QDoubleValidator>
#include <QLocale>

#include <algorithm>

#include <cstdlib>

namespace {
const char *const requirementSources[] = {
    QT_TRANSLATE_NOOP("SessionScoringValues", "100% of questions"),
    QT_TRANSLATE_NOOP("SessionScoringValues", "all but one question"),
    QT_TRANSLATE_NOOP("SessionScoringValues", "at least 75% of the questions"),
    QT_TRANSLATE_NOOP("SessionScoringValues", "at least 50% of the questions"),
    QT_TRANSLATE_NOOP("SessionScoringValues", "at least one question"),
};

QStringList englishRequirements()
{
    QStringList texts;
    for (const char *source : requirementSources)
        texts << QString::fromUtf8(source);
    return texts;
}
} // namespace

const QStringList SessionScoringValues::requirementTexts = englishRequirements();

QStringList SessionScoringValues::requirementDisplayTexts()
{
    QStringList texts;
    for (const char *source : requirementSources)
        texts << QCoreApplication::translate("SessionScoringValues", source);
    return texts;
}

SessionScoringValues SessionScoringValues::read(const clsSession &session)
{
    SessionScoringValues values;
    values.participation = session.getParticipationPoints();
    values.requirement = requirementFor(session);
    if (!session.hasParticipationRule())
        values.storedRequirement = values.requirement;
    values.responding = std::max(0.0, session.getPointsForResponding());
    values.correct = session.getCorrectAnswerPoints();
    values.limited = session.getCapSessionPoints() > 0;
    values.cap = values.limited ? session.getCapSessionPoints() : 1;
    return values;
}

int SessionScoringValues::requirementFor(const clsSession &session)
{
    // The item the record is scored by: its rule as the scoring reads it
    // (in any letter case), or the text its minimum suggests when that text
    // gives the minimum; a stale minimum an earlier version kept suggests one
    // that does not, and saving it unchanged would change the grades.
    const int minimum = session.getMinimumResponsesRequired();
    const int stored =
        requirementTexts.indexOf(clsSession::participationRule(session.getParticipationRequirementSetting()));
    if (stored >= 0 && session.getPartRequirementValue(requirementTexts.at(stored)) == minimum)
        return stored;
    int best = requirementTexts.size() - 1;
    int bestDistance = -1;
    // From the most lenient item up, so a tie keeps the smaller requirement.
    for (int i = requirementTexts.size() - 1; i >= 0; --i) {
        const int distance = std::abs(session.getPartRequirementValue(requirementTexts.at(i)) - minimum);
        if (bestDistance < 0 || distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    return best;
}

bool SessionScoringValues::parse(const QString &text, double *value)
{
    QDoubleValidator validator(0, maximumValue, decimals);
    validator.setNotation(QDoubleValidator::StandardNotation);
    QString copy = text;
    int position = 0;
    if (validator.validate(copy, position) != QValidator::Acceptable)
        return false;
    bool ok = false;
    const double read = QLocale().toDouble(text.trimmed(), &ok);
    if (ok && value)
        *value = read;
    return ok;
}

bool SessionScoringValues::save(clsSession *session) const
{
    if (!session)
        return false;
    const int index = qBound(0, requirement, requirementTexts.size() - 1);
    // The item a record without a rule opened on only shows its minimum:
    // left as it was, it changes neither the record's text nor its minimum.
    const QString text = requirement == storedRequirement ? QString() : requirementTexts.at(index);
    return session->setSessionScoring(correct, responding, text, participation, limited ? cap : 0);
}
