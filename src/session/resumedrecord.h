#pragma once

#include "session/votesessionstackprocess.h"

#include <QByteArray>
#include <QPair>
#include <QString>
#include <QVector>

// The session record a resumed class session goes on writing, as it was read
// when the session was resumed. The questions the class session does not ask
// again are written back from here, as the record held them: the review's
// marks (response points, ticks, cuts with their full answers, deletions,
// per-question scoring) live only in the record, never in the polls rebuilt
// from it. A plain value, shared read-only between the main thread and the
// record writer's thread once made.
struct ResumedRecord
{
    struct Question
    {
        QByteArray text;          // the question's element, as UTF-8, exactly as stored
        unsigned int number = 0;  // the class session's question it was replayed as; 0 for none
        int stored = 0;           // its "idx" as the record holds it
        QuestionRecord replayed;  // that question as the replay made it
    };

    // The root's attributes, in record order, values as read.
    QVector<QPair<QString, QString>> rootAttributes;
    QString requirement;          // "MinPart_S", empty when absent or blank
    QString minimumReplies;       // "minrep" as stored
    int undeletedQuestions = 0;   // questions not marked deleted
    // The scoring the record holds, under which the class session asks its
    // new questions: the points of a correct answer and of any answer of
    // its last question not marked deleted, as the scoring reads them, its
    // participation points and its cap (none when not above 0). False for
    // a record without a question not marked deleted: the course's scoring
    // is taken then.
    bool hasScoring = false;
    float correctPoints = 0;
    float anyPoints = 0;
    float participationPoints = 0;
    float cap = 0;
    QVector<Question> questions;  // every question element, in record order

    // The root's attributes and the texts of the question elements (every
    // outermost "p" below the root, as the record readers take them) from
    // the bytes of a record that SessionRecord reads, in whatever encoding
    // its byte-order mark or declaration names. False, with *record
    // untouched, when the text holds no root element.
    static bool fromBytes(const QByteArray &bytes, ResumedRecord *record);

    // The attributes of the root a resumed session writes: the stored ones,
    // the name blank (clsSession::writeClassSessionRecord fills in the one
    // the file holds), and no others; "minrep" is what
    // clsSession::minimumRepliesText writes for the questions not marked
    // deleted the record then holds, its own and the class session's
    // questionsAdded (those not in the stored record): the rule's minimum,
    // or the stored one for a record without a rule of the program's.
    QVector<QPair<QString, QString>> rootFor(int questionsAdded) const;
    // The minimum the scoring reads that root with (clsSession::minimumReplies).
    unsigned int minimumFor(int questionsAdded) const;
    // The "idx" the record gives the class session's question n: a
    // replayed question's own; a question asked since, the next after the
    // record's highest, so that no two questions share one.
    int recordNumber(unsigned int n) const;
    // The same for any class session: its own poll number n when it was
    // not resumed from a record (record null). Every name the class
    // session gives its question n, in the record and on its pictures,
    // is this number.
    static int recordNumber(const ResumedRecord *record, unsigned int n);
};
