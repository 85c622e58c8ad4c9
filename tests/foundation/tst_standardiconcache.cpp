// The application's style reads each standard icon once and gives the same
// pictures as the style it wraps, in either layout direction.
#include "foundation/ui/standardiconcache.h"

#include <QHash>
#include <QStyleFactory>
#include <QStyleOption>
#include <QtTest>

namespace {

// Fusion, counting how often each standard icon is asked for.
class CountingStyle : public QProxyStyle
{
public:
    CountingStyle()
        : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion")))
    {
    }
    QIcon standardIcon(StandardPixmap icon, const QStyleOption *option, const QWidget *widget) const override
    {
        ++asked[icon];
        return QProxyStyle::standardIcon(icon, option, widget);
    }
    mutable QHash<int, int> asked;
};

QImage picture(const QIcon &icon, int side)
{
    return icon.pixmap(side, side).toImage();
}

} // namespace

class TestStandardIconCache : public QObject
{
    Q_OBJECT
private slots:
    void cleanup();
    void eachIconIsReadOnce();
    void picturesAreTheWrappedStyles_data();
    void picturesAreTheWrappedStyles();
    void layoutDirectionsAreKeptApart();
    void iconsAskedWithAnOptionAreNotKept();
};

void TestStandardIconCache::cleanup()
{
    QGuiApplication::setLayoutDirection(Qt::LeftToRight);
}

// Dialog after dialog asks for the same button icons: the wrapped style
// decodes each from its files once.
void TestStandardIconCache::eachIconIsReadOnce()
{
    auto *counting = new CountingStyle;
    StandardIconCache style(counting);
    for (int dialog = 0; dialog < 3; ++dialog) {
        for (QStyle::StandardPixmap icon : {QStyle::SP_DialogOkButton, QStyle::SP_DialogCancelButton,
                                            QStyle::SP_MessageBoxWarning}) {
            const QIcon first = style.standardIcon(icon);
            QVERIFY(!first.isNull());
            QCOMPARE(style.standardIcon(icon).cacheKey(), first.cacheKey());
        }
    }
    QCOMPARE(counting->asked.value(QStyle::SP_DialogOkButton), 1);
    QCOMPARE(counting->asked.value(QStyle::SP_DialogCancelButton), 1);
    QCOMPARE(counting->asked.value(QStyle::SP_MessageBoxWarning), 1);
}

void TestStandardIconCache::picturesAreTheWrappedStyles_data()
{
    QTest::addColumn<int>("icon");
    QTest::addColumn<int>("side");
    QTest::newRow("ok button, 16") << int(QStyle::SP_DialogOkButton) << 16;
    QTest::newRow("cancel button, 32") << int(QStyle::SP_DialogCancelButton) << 32;
    QTest::newRow("save button, 16") << int(QStyle::SP_DialogSaveButton) << 16;
    QTest::newRow("question box, 32") << int(QStyle::SP_MessageBoxQuestion) << 32;
    QTest::newRow("critical box, 64") << int(QStyle::SP_MessageBoxCritical) << 64;
    QTest::newRow("back arrow, 16") << int(QStyle::SP_ArrowBack) << 16;
}

void TestStandardIconCache::picturesAreTheWrappedStyles()
{
    QFETCH(int, icon);
    QFETCH(int, side);
    const auto which = QStyle::StandardPixmap(icon);
    QScopedPointer<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
    StandardIconCache style(QStyleFactory::create(QStringLiteral("Fusion")));
    const QImage expected = picture(fusion->standardIcon(which), side);
    QVERIFY(!expected.isNull());
    QCOMPARE(picture(style.standardIcon(which), side), expected);
    // The kept one too.
    QCOMPARE(picture(style.standardIcon(which), side), expected);
}

// A right-to-left language mirrors the arrows: the icon kept for the other
// direction is not handed out.
void TestStandardIconCache::layoutDirectionsAreKeptApart()
{
    QScopedPointer<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
    StandardIconCache style(QStyleFactory::create(QStringLiteral("Fusion")));
    const QImage leftToRight = picture(style.standardIcon(QStyle::SP_ArrowBack), 16);
    QGuiApplication::setLayoutDirection(Qt::RightToLeft);
    const QImage rightToLeft = picture(style.standardIcon(QStyle::SP_ArrowBack), 16);
    QCOMPARE(rightToLeft, picture(fusion->standardIcon(QStyle::SP_ArrowBack), 16));
    QVERIFY(rightToLeft != leftToRight);
    QGuiApplication::setLayoutDirection(Qt::LeftToRight);
    QCOMPARE(picture(style.standardIcon(QStyle::SP_ArrowBack), 16), leftToRight);
}

// An option may name another direction or state: such icons are asked for
// each time.
void TestStandardIconCache::iconsAskedWithAnOptionAreNotKept()
{
    auto *counting = new CountingStyle;
    StandardIconCache style(counting);
    QStyleOption option;
    option.direction = Qt::RightToLeft;
    style.standardIcon(QStyle::SP_ArrowBack, &option);
    style.standardIcon(QStyle::SP_ArrowBack, &option);
    QCOMPARE(counting->asked.value(QStyle::SP_ArrowBack), 2);
}

QTEST_MAIN(TestStandardIconCache)
#include "tst_standardiconcache.moc"
