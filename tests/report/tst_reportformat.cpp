/*
 * Checks the report formatting helpers with data-driven Qt tests: formatFloat against patterns
 * whose sections, split by ';', cover positive, negative and zero values; formatDateTime against
 * date patterns; and displayText, which picks a rendering from the variant's type. Each *_data
 * method builds rows of inputs and expected text, and its paired method fetches the row's columns
 * and compares the output of one call. The number and display rows run in Brazilian Portuguese, so
 * the expected texts use a comma for decimals and a dot for grouping. otherLocale checks the same
 * pattern in US English.
 */
#include "platform/report/format.h"

#include <QtTest>

using report::displayText;
using report::formatDateTime;
using report::formatFloat;

// QtTest pairs each data slot with the slot of the same name and runs that slot once for each row
// it adds.
class TestReportFormat : public QObject {
    Q_OBJECT
private slots:
    void numbers_data();
    void numbers();
    void otherLocale();
    void dates_data();
    void dates();
    void display_data();
    void display();
};

void TestReportFormat::numbers_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("expected");

    // Two patterns are shared by many rows: halves keeps one decimal and whole keeps none. Both
    // give negative values their own section with a leading minus.
    const QString halves = QStringLiteral("#,0.0;-#,0.0");
    const QString whole = QStringLiteral("#,0;-#,0");
    QTest::newRow("half") << halves << 0.5 << QStringLiteral("0,5");
    QTest::newRow("whole with decimal") << halves << 3.0 << QStringLiteral("3,0");
    QTest::newRow("grouping") << halves << 1234.5 << QStringLiteral("1.234,5");
    QTest::newRow("zero") << halves << 0.0 << QStringLiteral("0,0");
    QTest::newRow("negative section") << halves << -1234.5 << QStringLiteral("-1.234,5");
    QTest::newRow("millions") << halves << 1234567.5 << QStringLiteral("1.234.567,5");
    // -0.04 rounds to zero at one decimal, and the expected text has no minus, so a value that
    // rounds to zero is not shown as negative.
    QTest::newRow("tiny negative is zero") << halves << -0.04 << QStringLiteral("0,0");
    // Rounding goes half away from zero, not to even. 0.25 is exact in binary and gives 0,3 at one
    // decimal, and -0.25 gives -0,3.
    QTest::newRow("half rounds away from zero") << halves << 0.25 << QStringLiteral("0,3");
    QTest::newRow("negative half rounds away") << halves << -0.25 << QStringLiteral("-0,3");
    QTest::newRow("whole count") << whole << 1234.0 << QStringLiteral("1.234");
    QTest::newRow("whole rounds") << whole << 2.5 << QStringLiteral("3");
    QTest::newRow("whole negative") << whole << -7.0 << QStringLiteral("-7");
    QTest::newRow("whole below thousand") << whole << 999.0 << QStringLiteral("999");
    QTest::newRow("exact thousand") << whole << 1000.0 << QStringLiteral("1.000");
    // With a single section, the minus comes from the value itself: -3.14159 at two decimals gives
    // -3,14.
    QTest::newRow("one section negative") << QStringLiteral("0.00") << -3.14159
                                          << QStringLiteral("-3,14");
    QTest::newRow("optional decimals") << QStringLiteral("0.##") << 3.1 << QStringLiteral("3,1");
    QTest::newRow("optional decimals none") << QStringLiteral("0.##") << 3.0 << QStringLiteral("3");
    // A '#' before the decimal point drops a zero integer part, so 0.5 shows as ,5.
    QTest::newRow("no leading zero") << QStringLiteral("#.0") << 0.5 << QStringLiteral(",5");
    // The third section is used for zero, and text in single quotes is copied as it stands.
    QTest::newRow("zero section") << QStringLiteral("#,0;-#,0;'zero'") << 0.0
                                  << QStringLiteral("zero");
    QTest::newRow("literal suffix") << QStringLiteral("#,0.0' kg'") << 12.0
                                    << QStringLiteral("12,0 kg");
    // When the negative section supplies its own marks, no minus is added: -12 gives (12).
    QTest::newRow("negative with own text") << QStringLiteral("#,0;(#,0)") << -12.0
                                            << QStringLiteral("(12)");
    // Digits beyond a 64-bit integer, and more decimals than a long double can scale by.
    QTest::newRow("beyond 64-bit, whole") << whole << 1e20 << QStringLiteral("100.000.000.000.000.000.000");
    QTest::newRow("beyond 64-bit with the decimal") << halves << -1e19
                                                    << QStringLiteral("-10.000.000.000.000.000.000,0");
    // There are 30 zeros after the point, so 1.5 prints as 1,5 followed by 29 more zeros.
    QTest::newRow("thirty decimals") << QStringLiteral("0.") + QString(30, u'0') << 1.5
                                     << QStringLiteral("1,5") + QString(29, u'0');
    // 5000 decimal places, far more than any power of ten a double or long double can hold.
    QTest::newRow("zero with 5000 decimals") << QStringLiteral("0.") + QString(5000, u'0') << 0.0
                                             << QStringLiteral("0,") + QString(5000, u'0');
}

void TestReportFormat::numbers()
{
    QFETCH(QString, format);
    QFETCH(double, value);
    QFETCH(QString, expected);
    // The locale is fixed so that the separators do not depend on the machine's system locale.
    QCOMPARE(formatFloat(format, value, QLocale(QLocale::Portuguese, QLocale::Brazil)), expected);
}

void TestReportFormat::otherLocale()
{
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    // With the same pattern, US English groups with a comma and marks decimals with a dot. The
    // pattern's ',' and '.' therefore name roles, not literal characters.
    QCOMPARE(formatFloat(QStringLiteral("#,0.0;-#,0.0"), 1234.5, us), QStringLiteral("1,234.5"));
}

void TestReportFormat::dates_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QDateTime>("value");
    QTest::addColumn<QString>("expected");
    // One fixed moment, 5 March 2024 07:08:09, with every field below ten so that padded and short
    // forms differ.
    const QDateTime dt(QDate(2024, 3, 5), QTime(7, 8, 9));
    QTest::newRow("short date") << QStringLiteral("dd/mm/yyyy") << dt << QStringLiteral("05/03/2024");
    QTest::newRow("date time") << QStringLiteral("dd/mm/yyyy hh:nn:ss") << dt
                               << QStringLiteral("05/03/2024 07:08:09");
    // Right after an hour field, 'mm' is read as minutes rather than the month: the result is
    // 07:08, not 07:03.
    QTest::newRow("mm after hour is minutes") << QStringLiteral("hh:mm") << dt
                                              << QStringLiteral("07:08");
    QTest::newRow("short forms") << QStringLiteral("d/m/yy") << dt << QStringLiteral("5/3/24");
    QTest::newRow("quoted text") << QStringLiteral("'dia' dd") << dt << QStringLiteral("dia 05");
}

void TestReportFormat::dates()
{
    QFETCH(QString, format);
    QFETCH(QDateTime, value);
    QFETCH(QString, expected);
    // No locale is passed; every expected text holds only digits and the separators written in the
    // pattern.
    QCOMPARE(formatDateTime(format, value), expected);
}

void TestReportFormat::display_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("expected");
    // A null variant, with or without a type, shows as an empty string whatever the format.
    QTest::newRow("null") << QVariant() << QStringLiteral("#,0;-#,0") << QString();
    QTest::newRow("null double") << QVariant(QMetaType(QMetaType::Double)) << QStringLiteral("#,0")
                                 << QString();
    QTest::newRow("integer with format") << QVariant(qlonglong(2500)) << QStringLiteral("#,0;-#,0")
                                         << QStringLiteral("2.500");
    // With no format, a double uses the locale's decimal comma but no grouping, unlike the '#,0'
    // patterns.
    QTest::newRow("double plain") << QVariant(12.5) << QString() << QStringLiteral("12,5");
    QTest::newRow("double plain no grouping") << QVariant(12345.5) << QString()
                                              << QStringLiteral("12345,5");
    QTest::newRow("date") << QVariant(QDate(2024, 12, 31)) << QStringLiteral("dd/mm/yyyy")
                          << QStringLiteral("31/12/2024");
    // Without a format, a date shows as dd/mm/yyyy, and a date-time at midnight shows only its
    // date.
    QTest::newRow("date default") << QVariant(QDate(2024, 1, 2)) << QString()
                                  << QStringLiteral("02/01/2024");
    QTest::newRow("midnight date-time") << QVariant(QDateTime(QDate(2024, 1, 2), QTime(0, 0)))
                                        << QString() << QStringLiteral("02/01/2024");
    QTest::newRow("text") << QVariant(QStringLiteral("ABC")) << QString() << QStringLiteral("ABC");
}

void TestReportFormat::display()
{
    QFETCH(QVariant, value);
    QFETCH(QString, format);
    QFETCH(QString, expected);
    QCOMPARE(displayText(value, format, QLocale(QLocale::Portuguese, QLocale::Brazil)), expected);
}

// The GUI-less main is used because these checks only format text.
QTEST_GUILESS_MAIN(TestReportFormat)
#include "tst_reportformat.moc"
