/*
 * Checks the two validators in three ways: by calling them directly, by typing into a line edit,
 * and by running the slot behind their timer. A refusal should beep once, frame the field in red
 * and turn the label red, and about two seconds later the styles should clear by themselves. Beeps
 * are counted through BeepCounter, which each test makes before the first input it judges.
 */
#include "settings/beepregexpvalidator.h"
#include "settings/tallyvoxidvalidator.h"
#include "support/remoteidchecksumcases.h"
#include "tst_settingswidget_fixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QtTest>

// The remote ID check byte and the typed-input feedback of the settings pages.
class TestValidators : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test pairs a slot with the one of the same name plus _data, and runs it once for each row
    // that one adds.
    void checkSum_data();
    void checkSum();
    void checkSumNeedsNoFieldOrLabel();
    void remoteIdStates_data();
    void remoteIdStates();
    void ninthDigitIsRefusedAndTheFrameClearsAfterTwoSeconds();
    void refusalShowsForTwoSecondsThenClears();
    void refusalWithoutWidgetsOnlyBeeps();
    void patternValidatorWithoutLabelFramesTheFieldOnly();
    void patternValidatorKeepsItsFlagAndParent();
};

void TestValidators::checkSum_data()
{
    // The shared rows must fill the columns "id" and "valid", which checkSum() fetches by name.
    addRemoteIdChecksumRows();
}

void TestValidators::checkSum()
{
    QFETCH(QString, id);
    QFETCH(bool, valid);
    QCOMPARE(TallyvoxIdValidator::checkSum(id), valid);
}

void TestValidators::checkSumNeedsNoFieldOrLabel()
{
    const TallyvoxIdValidator validator;
    // The two IDs differ only in their last digit, so a check of length and hexadecimal digits
    // alone would fail here.
    QVERIFY(validator.checkSum(QStringLiteral("12345670")));
    QVERIFY(!validator.checkSum(QStringLiteral("12345671")));
}

void TestValidators::remoteIdStates_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<int>("state");
    QTest::addColumn<int>("beeps");
    // The style columns hold the whole style sheet after one validation: empty means cleared,
    // "preset" means left alone.
    QTest::addColumn<QString>("fieldStyle");
    QTest::addColumn<QString>("labelStyle");
    const QString red = QStringLiteral("border: 2px solid red");
    QTest::newRow("valid ID") << "12345670" << int(QValidator::Acceptable) << 0 << "" << "color: black";
    // The one row that beeps without being Invalid: all eight digits are there, so the text may
    // stay and be corrected.
    QTest::newRow("wrong check byte stays") << "12345671" << int(QValidator::Intermediate) << 1
                                            << "preset" << "preset";
    QTest::newRow("partial") << "1234" << int(QValidator::Intermediate) << 0 << "" << "color: black";
    QTest::newRow("empty") << "" << int(QValidator::Intermediate) << 0 << "" << "color: black";
    QTest::newRow("lower-case digit") << "abcdef8" << int(QValidator::Intermediate) << 0 << "" << "color: black";
    QTest::newRow("not hexadecimal") << "1234G" << int(QValidator::Invalid) << 1 << red << "color: red";
    // The first eight digits are a valid ID, so it is the length that is refused.
    QTest::newRow("ninth digit") << "123456701" << int(QValidator::Invalid) << 1 << red << "color: red";
}

void TestValidators::remoteIdStates()
{
    QFETCH(QString, input);
    QFETCH(int, state);
    QFETCH(int, beeps);
    QFETCH(QString, fieldStyle);
    QFETCH(QString, labelStyle);

    BeepCounter beeper;
    QLineEdit field;
    QLabel label;
    // A wrong check byte changes no style: what was shown stays.
    field.setStyleSheet(QStringLiteral("preset"));
    label.setStyleSheet(QStringLiteral("preset"));
    // Made after the field and the label, so it is destroyed before the widgets it points to.
    TallyvoxIdValidator validator(nullptr, &field, &label);
    int pos = input.size();
    QCOMPARE(int(validator.validate(input, pos)), state);
    QCOMPARE(beeper.count, beeps);
    QCOMPARE(field.styleSheet(), fieldStyle);
    QCOMPARE(label.styleSheet(), labelStyle);
}

void TestValidators::ninthDigitIsRefusedAndTheFrameClearsAfterTwoSeconds()
{
    BeepCounter beeper;
    QLineEdit field;
    QLabel label;
    auto *validator = new TallyvoxIdValidator(&field, &field, &label);
    field.setValidator(validator);

    // Keys arrive one at a time, so each beginning of the ID is validated as well; a count of 0
    // shows that partial IDs make no sound.
    QTest::keyClicks(&field, QStringLiteral("12345670"));
    QCOMPARE(field.text(), QStringLiteral("12345670"));
    QVERIFY(field.hasAcceptableInput());
    QCOMPARE(beeper.count, 0);

    // A line edit does not take a key whose result is Invalid, so the text stays at eight digits.
    QTest::keyClicks(&field, QStringLiteral("1"));
    QCOMPARE(field.text(), QStringLiteral("12345670"));
    QCOMPARE(beeper.count, 1);
    QCOMPARE(field.styleSheet(), QStringLiteral("border: 2px solid red"));
    QCOMPARE(label.styleSheet(), QStringLiteral("color: red"));

    // Polls until the frame is gone. The timer runs for 2 seconds; the limit of 5 leaves room for
    // a slow machine.
    QTRY_COMPARE_WITH_TIMEOUT(field.styleSheet(), QString(), 5000);
    QCOMPARE(label.styleSheet(), QStringLiteral("color: black"));
}

void TestValidators::refusalShowsForTwoSecondsThenClears()
{
    BeepCounter beeper;
    QLineEdit field;
    QLabel label;
    auto *validator = new TallyvoxIdValidator(&field, &field, &label);
    field.setValidator(validator);
    // "A" and "b" are taken and "G" is refused, which leaves a partial ID that can validate again
    // without a beep.
    QTest::keyClicks(&field, QStringLiteral("AbG"));
    QCOMPARE(field.text(), QStringLiteral("Ab"));

    // Found as a child of the validator, so the timer must keep the validator as its parent.
    auto *timer = validator->findChild<QTimer *>();
    QVERIFY(timer);
    QVERIFY(timer->isActive());
    QVERIFY(timer->isSingleShot());
    QCOMPARE(timer->interval(), 2000);
    QCOMPARE(field.styleSheet(), QStringLiteral("border: 2px solid red"));

    // What the timer runs: the field's own (partial) text validates again.
    QVERIFY(QMetaObject::invokeMethod(validator, "cb"));
    QCOMPARE(field.styleSheet(), QString());
    QCOMPARE(label.styleSheet(), QStringLiteral("color: black"));
    // Still the one beep from "G": validating "Ab" again is silent.
    QCOMPARE(beeper.count, 1);
}

void TestValidators::refusalWithoutWidgetsOnlyBeeps()
{
    BeepCounter beeper;
    TallyvoxIdValidator validator;
    QString input = QStringLiteral("zz");
    int pos = 2;
    QCOMPARE(validator.validate(input, pos), QValidator::Invalid);
    QCOMPARE(beeper.count, 1);
    // The slot is called by name, so renaming it breaks this at run time, not at compile time.
    // With no field there is no text to validate again, and the call must still return.
    QVERIFY(QMetaObject::invokeMethod(&validator, "cb"));
}

void TestValidators::patternValidatorWithoutLabelFramesTheFieldOnly()
{
    BeepCounter beeper;
    QLineEdit field;
    // The pattern takes up to three letters, so "abc" fits and the "d" typed after it is refused.
    // The null label must be tolerated.
    auto *validator = new BeepRegExpValidator(QRegExp(QStringLiteral("[a-z]{0,3}")), &field, nullptr, false);
    field.setValidator(validator);

    QTest::keyClicks(&field, QStringLiteral("abcd"));
    QCOMPARE(field.text(), QStringLiteral("abc"));
    QCOMPARE(beeper.count, 1);
    QCOMPARE(field.styleSheet(), QStringLiteral("border: 2px solid red"));
    QVERIFY(validator->findChild<QTimer *>()->isActive());

    QTRY_COMPARE_WITH_TIMEOUT(field.styleSheet(), QString(), 5000);
    // Clearing the frame must not beep a second time.
    QCOMPARE(beeper.count, 1);
}

void TestValidators::patternValidatorKeepsItsFlagAndParent()
{
    QLineEdit field;
    QLabel label;
    auto *validator = new BeepRegExpValidator(QRegExp(QStringLiteral("[0-9]*")), &field, &label, true);
    QVERIFY(validator->flag());
    QCOMPARE(validator->parent(), &field);
    QString text = QStringLiteral("12");
    int pos = 2;
    QCOMPARE(validator->validate(text, pos), QValidator::Acceptable);
    // Accepted text sets the label to black even though no refusal came before it.
    QCOMPARE(label.styleSheet(), QStringLiteral("color: black"));
}

QTEST_MAIN(TestValidators)
#include "tst_validators.moc"
