/*
 * Tests numedit's widget-free logic for a numeric edit: separators from the default QLocale, plain
 * and grouped formatting, reading text back as a number, range checks, key handling, text
 * placement and margins. The default locale is set once to Brazilian Portuguese. typing sends each
 * key through processKey and then insertKey on one EditState and counts every refused key as a
 * beep, so one row can chain several keys and check the text, caret and beep count that result.
 */
#include "logic/numeditlogic.h"

#include <QLocale>
#include <QTest>

#include <cmath>
#include <limits>

using namespace numedit;

namespace {

// Decimal comma, thousands full stop, the same as pt_BR's; formatting and key tests receive this
// directly rather than reading the locale.
const Separators brazil{u',', u'.'};

// Runs one typed character through the pipeline and lets the edit insert what is left.
void typeKey(QChar key, EditState &state, const KeyContext &ctx, int &beeps)
{
    bool refused = false;
    // insertKey is called for every key, refused or not, so what a refused key leaves behind
    // depends on insertKey.
    const QChar pending = processKey(key, state, ctx, refused);
    if (refused)
        ++beeps;
    insertKey(pending, state);
}

} // namespace

class TestNumEditLogic : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil)); }

    void localeSeparators_data();
    void localeSeparators();
    void format_data();
    void format();
    void textToNumber_data();
    void textToNumber();
    void inRange_data();
    void inRange();
    void typing_data();
    void typing();
    void filterPassesClipboardCodes_data();
    void filterPassesClipboardCodes();
    void textPosition_data();
    void textPosition();
    void margins_data();
    void margins();
};

void TestNumEditLogic::localeSeparators_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QChar>("decimal");
    QTest::addColumn<QChar>("thousands");
    QTest::newRow("pt_BR") << QLocale(QLocale::Portuguese, QLocale::Brazil) << QChar(u',') << QChar(u'.');
    QTest::newRow("en_US") << QLocale(QLocale::English, QLocale::UnitedStates) << QChar(u'.') << QChar(u',');
}

void TestNumEditLogic::localeSeparators()
{
    QFETCH(QLocale, locale);
    QFETCH(QChar, decimal);
    QFETCH(QChar, thousands);
    // A default-constructed QLocale copies the current default, so restoring it afterwards keeps
    // the pt_BR default from initTestCase for later tests.
    const QLocale saved;
    QLocale::setDefault(locale);
    const Separators s = numedit::localeSeparators();
    QLocale::setDefault(saved);
    QCOMPARE(s.decimal, decimal);
    QCOMPARE(s.thousands, thousands);
}

// fixed has no grouping and number groups thousands; halves round away from zero (0.5 gives 1,
// -1234.5 gives -1235), a result that rounds to zero drops its sign, and more than 18 decimals are
// cut to 18.
void TestNumEditLogic::format_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("fixed");
    QTest::addColumn<QString>("number");

    QTest::newRow("example") << 1234.5 << 2 << u"1234,50"_qs << u"1.234,50"_qs;
    QTest::newRow("zero") << 0.0 << 2 << u"0,00"_qs << u"0,00"_qs;
    QTest::newRow("negative") << -2.5 << 2 << u"-2,50"_qs << u"-2,50"_qs;
    QTest::newRow("no decimals") << 1000.0 << 0 << u"1000"_qs << u"1.000"_qs;
    QTest::newRow("below one") << 0.25 << 2 << u"0,25"_qs << u"0,25"_qs;
    QTest::newRow("half rounds away from zero") << 0.5 << 0 << u"1"_qs << u"1"_qs;
    QTest::newRow("negative half") << -1234.5 << 0 << u"-1235"_qs << u"-1.235"_qs;
    QTest::newRow("carry into integer") << 999.999 << 2 << u"1000,00"_qs << u"1.000,00"_qs;
    QTest::newRow("rounds to zero without sign") << -0.001 << 2 << u"0,00"_qs << u"0,00"_qs;
    QTest::newRow("negative zero") << -0.0 << 1 << u"0,0"_qs << u"0,0"_qs;
    QTest::newRow("groups of three") << 1234567.891 << 3 << u"1234567,891"_qs << u"1.234.567,891"_qs;
    QTest::newRow("exactly three digits") << 123.0 << 0 << u"123"_qs << u"123"_qs;
    QTest::newRow("negative grouped") << -1234567.0 << 1 << u"-1234567,0"_qs << u"-1.234.567,0"_qs;
    QTest::newRow("decimals capped at 18") << 12.0 << 25 << u"12,000000000000000000"_qs << u"12,000000000000000000"_qs;
    // 1e20 prints all 21 integer digits, grouped in sevens of three in number.
    QTest::newRow("18 significant digits") << 1e20 << 0 << u"100000000000000000000"_qs
                                           << u"100.000.000.000.000.000.000"_qs;
    QTest::newRow("tiny") << 1e-7 << 2 << u"0,00"_qs << u"0,00"_qs;
    // Non-finite values print as NAN and -INF, whatever the decimals or separators.
    QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << 2 << u"NAN"_qs << u"NAN"_qs;
    QTest::newRow("minus infinity") << -std::numeric_limits<double>::infinity() << 2 << u"-INF"_qs << u"-INF"_qs;
}

void TestNumEditLogic::format()
{
    QFETCH(double, value);
    QFETCH(int, decimals);
    QFETCH(QString, fixed);
    QFETCH(QString, number);
    QCOMPARE(formatFixed(value, decimals, brazil), fixed);
    QCOMPARE(formatNumber(value, decimals, brazil), number);
}

// Non-digits are skipped, a minus counts only as the first character, and only the first decimal
// separator counts, so 1,2,3 reads 1.23; text equal to name reads as zero.
void TestNumEditLogic::textToNumber_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("name");
    QTest::addColumn<double>("expected");

    QTest::newRow("grouped") << u"1.234,56"_qs << QString() << 1234.56;
    QTest::newRow("negative") << u"-12,5"_qs << QString() << -12.5;
    QTest::newRow("trailing minus ignored") << u"12-"_qs << QString() << 12.0;
    QTest::newRow("empty") << QString() << u"NumEdit1"_qs << 0.0;
    QTest::newRow("lone minus") << u"-"_qs << QString() << 0.0;
    QTest::newRow("second separator skipped") << u"1,2,3"_qs << QString() << 1.23;
    QTest::newRow("leading separator") << u",5"_qs << QString() << 0.5;
    QTest::newRow("letters and blanks skipped") << u" 1a2 "_qs << QString() << 12.0;
    QTest::newRow("own name reads zero") << u"NumEdit1"_qs << u"NumEdit1"_qs << 0.0;
    // With a different name, the text NumEdit1 is read by its digits alone, giving 1.
    QTest::newRow("other name reads digits") << u"NumEdit1"_qs << u"NumEdit2"_qs << 1.0;
    QTest::newRow("minus not first") << u" -5"_qs << QString() << 5.0;
    QTest::newRow("separator only") << u","_qs << QString() << 0.0;
}

void TestNumEditLogic::textToNumber()
{
    QFETCH(QString, text);
    QFETCH(QString, name);
    QFETCH(double, expected);
    const Number got = numedit::textToNumber(text, name, u',');
    QCOMPARE(double(got), expected);
}

// Bounds are inclusive; both bounds zero means no limit, but a zero max still applies when min is
// set, so 5 fails against 1..0.
void TestNumEditLogic::inRange_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("minValue");
    QTest::addColumn<double>("maxValue");
    QTest::addColumn<bool>("expected");

    QTest::newRow("no bounds") << -1e9 << 0.0 << 0.0 << true;
    QTest::newRow("inside") << 5.0 << 1.0 << 10.0 << true;
    QTest::newRow("on lower bound") << 1.0 << 1.0 << 10.0 << true;
    QTest::newRow("on upper bound") << 10.0 << 1.0 << 10.0 << true;
    QTest::newRow("above") << 11.0 << 1.0 << 10.0 << false;
    QTest::newRow("below") << 0.5 << 1.0 << 10.0 << false;
    QTest::newRow("max zero fails every positive") << 5.0 << 1.0 << 0.0 << false;
    QTest::newRow("min zero applies with max") << -1.0 << 0.0 << 10.0 << false;
}

void TestNumEditLogic::inRange()
{
    QFETCH(double, value);
    QFETCH(double, minValue);
    QFETCH(double, maxValue);
    QFETCH(bool, expected);
    QCOMPARE(numedit::inRange(value, minValue, maxValue), expected);
}

// Keys: '\b' Backspace, '\x03' Ctrl+C, '\x18' Ctrl+X, '\r' Enter.
void TestNumEditLogic::typing_data()
{
    // Each row starts with a text and a selection, types keys in order, then checks the text,
    // caret (selStart) and number of refused keys.
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("selStart");
    QTest::addColumn<int>("selLength");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("expectedText");
    QTest::addColumn<int>("expectedCaret");
    QTest::addColumn<int>("expectedBeeps");

    // Whole text selected, then 1, 2, 3, full stop, 4, 5: the full stop becomes the comma, giving
    // 123,45 with caret 6.
    QTest::newRow("full stop types the comma") << u"0,00"_qs << 0 << 4 << 2 << u"123.45"_qs << u"123,45"_qs << 6 << 0;
    // Both decimals are filled and the caret is at the end, so the digit is refused: one beep and
    // no change.
    QTest::newRow("digit after full decimals refused") << u"123,45"_qs << 6 << 0 << 2 << u"6"_qs << u"123,45"_qs << 6 << 1;
    // With the caret inside full decimals a digit overwrites: the 5 at index 5 becomes 9 and the
    // caret moves to 6.
    QTest::newRow("overwrite inside full decimals") << u"123,45"_qs << 5 << 0 << 2 << u"9"_qs << u"123,49"_qs << 6 << 0;
    QTest::newRow("backspace inside full decimals") << u"123,45"_qs << 5 << 0 << 2 << u"\b"_qs << u"123,5"_qs << 4 << 0;
    QTest::newRow("separator jumps to decimals") << u"123,45"_qs << 1 << 0 << 2 << u","_qs << u"123,45"_qs << 4 << 0;
    // At caret 3 in 123456 the separator keeps two digits after it and drops the rest: 123,45,
    // caret 4 after the comma.
    QTest::newRow("separator cuts to decimals") << u"123456"_qs << 3 << 0 << 2 << u","_qs << u"123,45"_qs << 4 << 0;
    QTest::newRow("separator with short tail") << u"1234"_qs << 2 << 0 << 2 << u","_qs << u"12,34"_qs << 3 << 0;
    QTest::newRow("separator at the end") << u"12"_qs << 2 << 0 << 2 << u"."_qs << u"12,"_qs << 3 << 0;
    // With zero decimals the separator is refused and beeps.
    QTest::newRow("separator refused without decimals") << u"12"_qs << 2 << 0 << 0 << u","_qs << u"12"_qs << 2 << 1;
    QTest::newRow("separator replaces whole text") << u"123,45"_qs << 0 << 6 << 2 << u","_qs << u","_qs << 1 << 0;
    // The minus toggles the sign from any caret and moves the caret one place with the text: 2
    // becomes 3, and toggling back returns it to 2.
    QTest::newRow("minus makes negative") << u"123,45"_qs << 2 << 0 << 2 << u"-"_qs << u"-123,45"_qs << 3 << 0;
    QTest::newRow("minus twice restores") << u"123,45"_qs << 2 << 0 << 2 << u"--"_qs << u"123,45"_qs << 2 << 0;
    QTest::newRow("minus on zero") << u"0,00"_qs << 1 << 0 << 2 << u"-"_qs << u"0,00"_qs << 1 << 0;
    QTest::newRow("minus with partial selection") << u"123"_qs << 1 << 1 << 0 << u"-"_qs << u"-123"_qs << 2 << 0;
    QTest::newRow("minus replaces whole text") << u"123,45"_qs << 0 << 6 << 2 << u"-"_qs << u"-"_qs << 1 << 0;
    QTest::newRow("minus in empty text") << QString() << 0 << 0 << 2 << u"-5"_qs << u"-5"_qs << 2 << 0;
    // At caret 0 of a negative text no digit may go before the minus, so the 7 beeps.
    QTest::newRow("nothing before the minus") << u"-5"_qs << 0 << 0 << 2 << u"7"_qs << u"-5"_qs << 0 << 1;
    QTest::newRow("minus at caret zero removes sign") << u"-5"_qs << 0 << 0 << 2 << u"-"_qs << u"5"_qs << 0 << 0;
    QTest::newRow("backspace before the minus refused") << u"-5"_qs << 0 << 0 << 2 << u"\b"_qs << u"-5"_qs << 0 << 1;
    QTest::newRow("typing after the minus") << u"-5"_qs << 1 << 0 << 2 << u"7"_qs << u"-75"_qs << 2 << 0;
    // a, blank, Z and Enter are each refused: four beeps.
    QTest::newRow("letters blanks and enter refused") << u"12"_qs << 2 << 0 << 2 << u"a Z\r"_qs << u"12"_qs << 2 << 4;
    // Copy and cut pass the filter but must not delete the digit after the caret the way an
    // overwrite would.
    QTest::newRow("copy inside full decimals keeps digits") << u"123,45"_qs << 5 << 0 << 2 << u"\x03"_qs << u"123,45"_qs << 5 << 0;
    QTest::newRow("cut inside full decimals keeps digits") << u"123,45"_qs << 5 << 0 << 2 << u"\x18"_qs << u"123,45"_qs << 5 << 0;
    // The selected 45 is replaced by 7: 123,7 with caret 5.
    QTest::newRow("typing over a selection in decimals") << u"123,45"_qs << 4 << 2 << 2 << u"7"_qs << u"123,7"_qs << 5 << 0;
    // Only the decimals are limited; a digit in the integer part is inserted.
    QTest::newRow("integer digits unlimited") << u"123,45"_qs << 3 << 0 << 2 << u"9"_qs << u"1239,45"_qs << 4 << 0;
}

void TestNumEditLogic::typing()
{
    QFETCH(QString, text);
    QFETCH(int, selStart);
    QFETCH(int, selLength);
    QFETCH(int, decimals);
    QFETCH(QString, keys);
    QFETCH(QString, expectedText);
    QFETCH(int, expectedCaret);
    QFETCH(int, expectedBeeps);

    EditState state{text, selStart, selLength};
    KeyContext ctx;
    ctx.decimals = decimals;
    ctx.separators = brazil;
    int beeps = 0;
    for (const QChar key : keys)
        typeKey(key, state, ctx, beeps);
    QCOMPARE(state.text, expectedText);
    QCOMPARE(state.selStart, expectedCaret);
    QCOMPARE(beeps, expectedBeeps);
}

// FilterKey rewrites the key in place: copy 3, backspace 8, paste 22 and cut 24 pass unchanged,
// the full stop becomes the decimal comma, and every other code tested becomes 0.
void TestNumEditLogic::filterPassesClipboardCodes_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("expected");
    QTest::newRow("copy") << 3 << 3;
    QTest::newRow("backspace") << 8 << 8;
    QTest::newRow("paste") << 22 << 22;
    QTest::newRow("cut") << 24 << 24;
    QTest::newRow("select all refused") << 1 << 0;
    QTest::newRow("undo refused") << 26 << 0;
    QTest::newRow("escape refused") << 27 << 0;
    QTest::newRow("full stop is the separator") << int('.') << int(',');
    // '@' is code 64, the first above 63.
    QTest::newRow("above 63 refused") << int('@') << 0;
}

void TestNumEditLogic::filterPassesClipboardCodes()
{
    QFETCH(int, code);
    QFETCH(int, expected);
    const EditState state{u"12"_qs, 1, 0};
    KeyContext ctx;
    ctx.separators = brazil;
    QChar key{char16_t(code)};
    bool refused = false;
    FilterKey(key, state, ctx, refused);
    QCOMPARE(int(key.unicode()), expected);
    // refused must be set exactly when the key was turned into 0.
    QCOMPARE(refused, expected == 0);
}

// Box from left to right, text width and margin give the text's x: left 0 + 3 = 3; right gives 66
// for a 30-wide text in 0..100.
void TestNumEditLogic::textPosition_data()
{
    QTest::addColumn<int>("alignment");
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("right");
    QTest::addColumn<int>("textWidth");
    QTest::addColumn<int>("margin");
    QTest::addColumn<int>("expected");

    QTest::newRow("left") << int(taLeftJustify) << 0 << 100 << 30 << 3 << 3;
    QTest::newRow("right") << int(taRightJustify) << 0 << 100 << 30 << 3 << 66;
    QTest::newRow("centre") << int(taCenter) << 0 << 100 << 31 << 3 << 34;
    // Half the spare width: (100 - 31) / 2 = 34, and (10 - 15) / 2 = -2.5 gives -2 when truncated
    // towards zero, not -3.
    QTest::newRow("centre wider than box truncates towards zero") << int(taCenter) << 0 << 10 << 15 << 3 << -2;
}

void TestNumEditLogic::textPosition()
{
    QFETCH(int, alignment);
    QFETCH(int, left);
    QFETCH(int, right);
    QFETCH(int, textWidth);
    QFETCH(int, margin);
    QFETCH(int, expected);
    QCOMPARE(textX(TAlignment(alignment), left, right, textWidth, margin), expected);
}

// Left and top margins for each border combination, all with the third argument 2.
void TestNumEditLogic::margins_data()
{
    QTest::addColumn<bool>("bordered");
    QTest::addColumn<bool>("ctl3d");
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("top");
    QTest::newRow("no border") << false << true << 2 << 0;
    QTest::newRow("3d border") << true << true << 3 << 1;
    QTest::newRow("flat border") << true << false << 4 << 2;
}

void TestNumEditLogic::margins()
{
    QFETCH(bool, bordered);
    QFETCH(bool, ctl3d);
    QFETCH(int, left);
    QFETCH(int, top);
    const TextMargins m = CalcTextMargins(bordered, ctl3d, 2);
    QCOMPARE(m.left, left);
    QCOMPARE(m.top, top);
}

// Only plain logic is tested; no QApplication is created.
QTEST_APPLESS_MAIN(TestNumEditLogic)
#include "tst_numeditlogic.moc"
