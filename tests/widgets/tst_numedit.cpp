/*
 * Drives TNumEdit from Qt Test inside a window that also holds a QLineEdit, so moving focus
 * between the two counts as entering and leaving the edit. Hooks installed once in initTestCase
 * count beeps and collect paint records (text, client rectangle, origin, text width, colour). Each
 * test gets a fresh window from init, starting with the other field focused and both counters
 * cleared. The tests cover the key filter, the formatting done on entering and on painting, the
 * range check on leaving, Value writes, paint placement and the key handlers.
 */
#include "widgets/numedit.h"
#include "widgets/uihooks.h"

#include <QImage>
#include <QLineEdit>
#include <QLocale>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

namespace {

// Keys as text: '\b' Backspace, '\r' Enter, '\x03' Ctrl+C; other characters as typed.
void typeKeys(QWidget *w, const QString &keys)
{
    // Sends one key per character. Backspace, Enter and Ctrl+C are mapped to their keys; any other
    // character is sent as its Latin-1 value.
    for (const QChar c : keys) {
        switch (c.unicode()) {
        case u'\b':
            QTest::keyClick(w, Qt::Key_Backspace);
            break;
        case u'\r':
            QTest::keyClick(w, Qt::Key_Return);
            break;
        case 3:
            QTest::keyClick(w, Qt::Key_C, Qt::ControlModifier);
            break;
        default:
            QTest::keyClick(w, c.toLatin1());
            break;
        }
    }
}

// Columns of dark pixels in a rendered widget (the drawn text), within its inner rows.
QPair<int, int> inkColumns(const QImage &img, const QRect &area)
{
    // Scans columns left to right and stops at the first dark pixel in each, so first is the
    // leftmost inked column and last the rightmost; both stay -1 when nothing is dark.
    int first = -1;
    int last = -1;
    for (int x = area.left(); x <= area.right(); ++x) {
        for (int y = area.top(); y <= area.bottom(); ++y) {
            if (qGray(img.pixel(x, y)) < 128) {
                if (first < 0)
                    first = x;
                last = x;
                break;
            }
        }
    }
    return {first, last};
}

} // namespace

// Each slot uses the window made by init and torn down by cleanup. The _data slots feed rows to
// the slot of the same name.
class TestNumEdit : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void typingSequences_data();
    void typingSequences();
    void enteringSelectsAll();
    void leavingAndEntering_data();
    void leavingAndEntering();
    void noDecimals();
    void rangeCheck_data();
    void rangeCheck();
    void valueWrites_data();
    void valueWrites();
    void decimalsRewritesText();
    void clickSelectsAllOnlyWhenEntering();
    void unfocusedPaintPosition_data();
    void unfocusedPaintPosition();
    void disabledPaintsGrey();
    void alignmentAtRunTime();
    void readOnlyKeepsText();
    void typingStopsAtVisibleWidth();
    void keyPressHandlerRunsFirst();
    void keyDownHandlerSeesEnter();

private:
    void focusEdit();
    void focusOther();

    // Owns the edit and the other field as children, so resetting it in cleanup destroys both.
    std::unique_ptr<QWidget> m_window;
    TNumEdit *m_edit = nullptr;
    QLineEdit *m_other = nullptr;
    int m_beeps = 0;
    // Filled by the paint observer set in initTestCase, one record per paint of any TNumEdit.
    QList<TNumEdit::PaintRecord> m_paints;
};

void TestNumEdit::initTestCase()
{
    // Brazilian Portuguese makes the comma the decimal separator and the full stop the group
    // separator, which every expected text below assumes.
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    forms::setBeepHook([this] { ++m_beeps; });
    TNumEdit::setPaintObserver([this](const TNumEdit *, const TNumEdit::PaintRecord &r) { m_paints << r; });
}

void TestNumEdit::init()
{
    m_window = std::make_unique<QWidget>();
    auto *layout = new QVBoxLayout(m_window.get());
    m_edit = new TNumEdit(m_window.get());
    m_edit->setObjectName(QStringLiteral("NumEdit1"));
    // The fixed width gives the click and paint tests a known client rectangle.
    m_edit->setFixedWidth(160);
    m_other = new QLineEdit(m_window.get());
    layout->addWidget(m_edit);
    layout->addWidget(m_other);
    m_window->show();
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    // Starting unfocused means that every focusEdit in a test is an entry into the edit. Beeps and
    // paints are cleared afterwards, so that those from showing and focusing are not counted.
    focusOther();
    m_beeps = 0;
    m_paints.clear();
}

void TestNumEdit::cleanup()
{
    m_window.reset();
}

void TestNumEdit::focusEdit()
{
    m_edit->setFocus(Qt::TabFocusReason);
    QVERIFY(m_edit->hasFocus());
}

void TestNumEdit::focusOther()
{
    m_other->setFocus(Qt::TabFocusReason);
}

// Default decimals are two, as the row "digit after full decimals" shows: the full stop becomes a
// comma, and the third decimal digit is refused with one beep, leaving "123,45" with the caret at
// 6.
void TestNumEdit::typingSequences_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("caret");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("expectedText");
    QTest::addColumn<int>("expectedCaret");
    QTest::addColumn<int>("expectedBeeps");

    // caret -1: the whole text stays selected as entering left it.
    QTest::newRow("digits, full stop, digits") << QString() << -1 << u"123.45"_qs << u"123,45"_qs << 6 << 0;
    QTest::newRow("digit after full decimals") << QString() << -1 << u"123.456"_qs << u"123,45"_qs << 6 << 1;
    QTest::newRow("overwrite inside decimals") << u"123,45"_qs << 5 << u"9"_qs << u"123,49"_qs << 6 << 0;
    QTest::newRow("backspace inside decimals") << u"123,45"_qs << 5 << u"\b"_qs << u"123,5"_qs << 4 << 0;
    QTest::newRow("comma jumps behind comma") << u"123,45"_qs << 1 << u","_qs << u"123,45"_qs << 4 << 0;
    // The digits after the caret become decimals cut to two places: "123" and "456" give "123,45",
    // with the caret just after the comma.
    QTest::newRow("comma cuts the tail") << u"123456"_qs << 3 << u","_qs << u"123,45"_qs << 4 << 0;
    QTest::newRow("minus toggles") << u"123,45"_qs << 2 << u"-"_qs << u"-123,45"_qs << 3 << 0;
    QTest::newRow("minus toggles back") << u"123,45"_qs << 2 << u"--"_qs << u"123,45"_qs << 2 << 0;
    QTest::newRow("minus on zero") << u"0,00"_qs << 2 << u"-"_qs << u"0,00"_qs << 2 << 0;
    QTest::newRow("nothing before the minus") << u"-5"_qs << 0 << u"7"_qs << u"-5"_qs << 0 << 1;
    QTest::newRow("minus at the front removes it") << u"-5"_qs << 0 << u"-"_qs << u"5"_qs << 0 << 0;
    // Each of 'a', the blank and Enter is refused with one beep, so three beeps and no change.
    QTest::newRow("letters blank enter refused") << u"12"_qs << 2 << u"a \r"_qs << u"12"_qs << 2 << 3;
    QTest::newRow("copy passes") << u"12"_qs << 2 << u"\x03"_qs << u"12"_qs << 2 << 0;
}

void TestNumEdit::typingSequences()
{
    QFETCH(QString, text);
    QFETCH(int, caret);
    QFETCH(QString, keys);
    QFETCH(QString, expectedText);
    QFETCH(int, expectedCaret);
    QFETCH(int, expectedBeeps);

    focusEdit();
    // The text is set after focusing, because entering rewrites and selects it. Beeps are reset so
    // that only the typed keys count.
    if (caret >= 0) {
        m_edit->setText(text);
        m_edit->setCursorPosition(caret);
    }
    m_beeps = 0;
    typeKeys(m_edit, keys);
    QCOMPARE(m_edit->text(), expectedText);
    QCOMPARE(m_edit->cursorPosition(), expectedCaret);
    QCOMPARE(m_beeps, expectedBeeps);
}

void TestNumEdit::enteringSelectsAll()
{
    m_edit->setText(u"7"_qs);
    focusEdit();
    // Entering pads "7" to the default two decimals and selects the whole text.
    QCOMPARE(m_edit->text(), u"7,00"_qs);
    QCOMPARE(m_edit->selectedText(), u"7,00"_qs);
}

void TestNumEdit::leavingAndEntering_data()
{
    QTest::addColumn<bool>("showSeparator");
    QTest::addColumn<QString>("shown");
    QTest::newRow("with separator") << true << u"1.234,50"_qs;
    QTest::newRow("without separator") << false << u"1234,50"_qs;
}

void TestNumEdit::leavingAndEntering()
{
    QFETCH(bool, showSeparator);
    QFETCH(QString, shown);
    m_edit->setShowSeparator(showSeparator);
    focusEdit();
    m_edit->setText(u"1234,5"_qs);
    focusOther();
    // Leaving keeps the raw text, while the painted text is formatted with two decimals and, if
    // enabled, the group separator; repaint paints at once, so m_paints is current here.
    QCOMPARE(m_edit->text(), u"1234,5"_qs);   // leaving does not rewrite the text
    m_paints.clear();
    m_edit->repaint();
    QVERIFY(!m_paints.isEmpty());
    QCOMPARE(m_paints.last().text, shown);

    focusEdit();
    // Entering again pads the decimals but never adds the group separator.
    QCOMPARE(m_edit->text(), u"1234,50"_qs);
    QCOMPARE(m_edit->selectedText(), u"1234,50"_qs);
}

void TestNumEdit::noDecimals()
{
    m_edit->setDecimals(0);
    m_edit->setValue(1000);
    // With zero decimals, displayText groups thousands while unfocused. Entering shows the plain
    // digits, and a comma is refused with a beep.
    QCOMPARE(m_edit->displayText(), u"1.000"_qs);
    focusEdit();
    QCOMPARE(m_edit->text(), u"1000"_qs);
    m_edit->setCursorPosition(4);
    typeKeys(m_edit, u","_qs);
    QCOMPARE(m_edit->text(), u"1000"_qs);
    QCOMPARE(m_beeps, 1);
}

void TestNumEdit::rangeCheck_data()
{
    QTest::addColumn<double>("minValue");
    QTest::addColumn<double>("maxValue");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("withHandler");
    QTest::addColumn<bool>("leaves");

    QTest::newRow("above, handler") << 1.0 << 10.0 << u"11"_qs << true << false;
    QTest::newRow("above, beep") << 1.0 << 10.0 << u"11"_qs << false << false;
    QTest::newRow("inside") << 1.0 << 10.0 << u"5"_qs << true << true;
    // With max 0 and min 1 every value is refused, while min 0 and max 0 together check no range.
    QTest::newRow("max zero refuses every value") << 1.0 << 0.0 << u"5"_qs << true << false;
    QTest::newRow("no range") << 0.0 << 0.0 << u"-99999"_qs << true << true;
}

void TestNumEdit::rangeCheck()
{
    QFETCH(double, minValue);
    QFETCH(double, maxValue);
    QFETCH(QString, text);
    QFETCH(bool, withHandler);
    QFETCH(bool, leaves);

    int outOfRange = 0;
    int exits = 0;
    QObject *sender = nullptr;
    m_edit->setMinValue(minValue);
    m_edit->setMaxValue(maxValue);
    if (withHandler)
        m_edit->setOnOutOfRange([&](QObject *s) { ++outOfRange; sender = s; });
    m_edit->setOnExit([&](QObject *) { ++exits; });
    focusEdit();
    m_edit->setText(text);
    m_beeps = 0;
    focusOther();

    // An out-of-range value keeps the focus and selects all the text. It calls the handler with
    // the edit as sender, or beeps once when no handler is set. The exit handler runs only when
    // focus really leaves.
    QCOMPARE(m_edit->hasFocus(), !leaves);
    QCOMPARE(exits, leaves ? 1 : 0);
    QCOMPARE(m_edit->text().isEmpty(), false);
    if (!leaves) {
        QCOMPARE(m_edit->selectedText(), m_edit->text());
        QCOMPARE(outOfRange, withHandler ? 1 : 0);
        QCOMPARE(m_beeps, withHandler ? 0 : 1);
        if (withHandler)
            QCOMPARE(sender, m_edit);
    } else {
        QCOMPARE(outOfRange, 0);
        QCOMPARE(m_beeps, 0);
    }
}

void TestNumEdit::valueWrites_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("text");
    QTest::newRow("negative") << -2.5 << 2 << u"-2,50"_qs;
    QTest::newRow("no decimals rounds") << 2.5 << 0 << u"3"_qs;
    QTest::newRow("large") << 1234567.0 << 1 << u"1234567,0"_qs;
}

void TestNumEdit::valueWrites()
{
    QFETCH(double, value);
    QFETCH(int, decimals);
    QFETCH(QString, text);
    m_edit->setDecimals(quint8(decimals));
    // setValue does no range check, so -2.5 is written even though the range is 100..200, and no
    // handler call happens.
    m_edit->setMinValue(100);   // writing Value checks no range
    m_edit->setMaxValue(200);
    int outOfRange = 0;
    m_edit->setOnOutOfRange([&](QObject *) { ++outOfRange; });
    m_edit->setValue(value);
    QCOMPARE(m_edit->text(), text);
    QCOMPARE(outOfRange, 0);

    // The range is cleared before focusing; the second part then checks only that setValue on a
    // focused edit selects the new text.
    m_edit->setMinValue(0);
    m_edit->setMaxValue(0);
    focusEdit();
    m_edit->setValue(value);
    QCOMPARE(m_edit->selectedText(), text);
}

void TestNumEdit::decimalsRewritesText()
{
    m_edit->setText(u"12,5"_qs);
    m_edit->setDecimals(3);
    QCOMPARE(m_edit->text(), u"12,500"_qs);
    m_edit->setDecimals(0);
    // 12.5 at zero decimals rounds to 13, just as 2.5 becomes "3" in valueWrites.
    QCOMPARE(m_edit->text(), u"13"_qs);
}

void TestNumEdit::clickSelectsAllOnlyWhenEntering()
{
    m_edit->setValue(1234);
    QTest::mouseClick(m_edit, Qt::LeftButton, {}, QPoint(m_edit->width() - 8, m_edit->height() / 2));
    QVERIFY(m_edit->hasFocus());
    // A click on an unfocused edit enters it and selects everything. The same click once focused
    // only places the caret, so the selection goes.
    QCOMPARE(m_edit->selectedText(), u"1234,00"_qs);

    QTest::mouseClick(m_edit, Qt::LeftButton, {}, QPoint(m_edit->width() - 8, m_edit->height() / 2));
    QVERIFY(!m_edit->hasSelectedText());
}

void TestNumEdit::unfocusedPaintPosition_data()
{
    QTest::addColumn<int>("alignment");
    QTest::newRow("left") << int(taLeftJustify);
    QTest::newRow("right") << int(taRightJustify);
    QTest::newRow("centre") << int(taCenter);
}

void TestNumEdit::unfocusedPaintPosition()
{
    QFETCH(int, alignment);
    m_edit->setAlignment(TAlignment(alignment));
    m_edit->setValue(1234.5);
    m_paints.clear();
    const QImage img = m_edit->grab().toImage();
    QVERIFY(!m_paints.isEmpty());
    const TNumEdit::PaintRecord rec = m_paints.last();
    QCOMPARE(rec.text, u"1.234,50"_qs);

    // Where the text must start, from the client rectangle and the margins (3D border: 1,
    // plus the edit's own 2 pixels).
    const QRect r = rec.clientRect;
    const int margin = 3;
    int x = 0;
    switch (TAlignment(alignment)) {
    case taLeftJustify:
        x = margin;
        break;
    case taRightJustify:
        // Worked case: with a client width of 154 and a text width of 50, right alignment starts
        // at 154 - 50 - 3 - 1 = 100 and centring at (154 - 50) / 2 = 52.
        x = r.width() - rec.textWidth - margin - 1;
        break;
    case taCenter:
        x = (r.width() - rec.textWidth) / 2;
        break;
    }
    QCOMPARE(rec.origin.x(), r.left() + x);

    // And the ink is really there.
    const qreal dpr = img.devicePixelRatio();
    // The grabbed image is in device pixels, so the client rectangle is scaled by the ratio and
    // shrunk by one pixel to skip its edge before ink is searched.
    const QRect inner(QPoint(int(r.left() * dpr), int(r.top() * dpr)), QSize(int(r.width() * dpr), int(r.height() * dpr)));
    const auto [first, last] = inkColumns(img, inner.adjusted(1, 1, -1, -1));
    QVERIFY(first >= 0);
    // Ink must begin within 2 logical pixels of the recorded origin and end within 3 of origin
    // plus text width.
    QVERIFY2(qAbs(first / dpr - rec.origin.x()) <= 2, qPrintable(QString::number(first)));
    QVERIFY2(qAbs(last / dpr - (rec.origin.x() + rec.textWidth)) <= 3, qPrintable(QString::number(last)));
}

void TestNumEdit::disabledPaintsGrey()
{
    m_edit->setValue(5);
    m_paints.clear();
    m_edit->grab();
    const QColor enabled = m_paints.last().color;
    m_edit->setEnabled(false);
    m_paints.clear();
    m_edit->grab();
    // A disabled edit paints with the palette's disabled Text colour, which must differ from the
    // enabled colour.
    QCOMPARE(m_paints.last().color, m_edit->palette().color(QPalette::Disabled, QPalette::Text));
    QVERIFY(m_paints.last().color != enabled);
}

void TestNumEdit::alignmentAtRunTime()
{
    focusEdit();
    m_edit->setAlignment(taLeftJustify);
    // setAlignment maps onto the QLineEdit alignment and, while focused, leaves the whole text
    // selected.
    QVERIFY(m_edit->QLineEdit::alignment() & Qt::AlignLeft);
    QCOMPARE(m_edit->selectedText(), m_edit->text());
    m_edit->setAlignment(taCenter);
    QVERIFY(m_edit->QLineEdit::alignment() & Qt::AlignHCenter);
}

void TestNumEdit::readOnlyKeepsText()
{
    m_edit->setReadOnly(true);
    focusEdit();
    m_edit->setText(u"123,45"_qs);
    m_edit->setCursorPosition(2);
    // Minus, comma and a digit all leave a read-only edit's text unchanged.
    typeKeys(m_edit, u"-,9"_qs);
    QCOMPARE(m_edit->text(), u"123,45"_qs);
}

void TestNumEdit::typingStopsAtVisibleWidth()
{
    m_edit->setDecimals(0);
    m_edit->setFixedWidth(50);
    focusEdit();
    // The edit is 50 pixels wide: typing stops before the text's width reaches the widget's, so
    // fewer than the 20 digits are kept, and at least one is.
    typeKeys(m_edit, u"12345678901234567890"_qs);
    const int typed = int(m_edit->text().size());
    QVERIFY(typed > 0);
    QVERIFY(typed < 20);
    QVERIFY(m_edit->fontMetrics().horizontalAdvance(m_edit->text()) < m_edit->width());
}

void TestNumEdit::keyPressHandlerRunsFirst()
{
    // The handler may change the character before the filter sees it, or cancel it.
    m_edit->setOnKeyPress([](QObject *, QChar &key) {
        // 'x' is turned into '7' and accepted; QChar(0) cancels the '5' without a beep.
        if (key == u'x')
            key = u'7';
        else if (key == u'5')
            key = QChar(0);
    });
    focusEdit();
    typeKeys(m_edit, u"x5"_qs);
    QCOMPARE(m_edit->text(), u"7"_qs);
    QCOMPARE(m_beeps, 0);
}

void TestNumEdit::keyDownHandlerSeesEnter()
{
    QList<int> keys;
    m_edit->setOnKeyDown([&](QObject *, int &key, Qt::KeyboardModifiers) { keys << key; });
    focusEdit();
    // The key-down handler receives Qt::Key_Return before the filter refuses the Enter character
    // with one beep.
    QTest::keyClick(m_edit, Qt::Key_Return);
    QCOMPARE(keys, QList<int>{Qt::Key_Return});
    QCOMPARE(m_beeps, 1);   // the Enter character itself is refused
}

QTEST_MAIN(TestNumEdit)
#include "tst_numedit.moc"
