// The date field: the ways people type a date, impossible dates, and the calendar pop-up.

#include "widgets/dateedit.h"
#include "widgets/uihooks.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QtTest>

namespace {

// A window with a text box before the date field, so that Tab enters and leaves the field.
struct DateForm : QWidget {
    QLineEdit *before = new QLineEdit(this);
    forms::DateEdit *date = new forms::DateEdit(this);

    DateForm()
    {
        auto *layout = new QVBoxLayout(this);
        layout->addWidget(before);
        layout->addWidget(date);
    }
};

const QDate kStart(2025, 12, 15);

} // namespace

class TestDateEdit : public QObject {
    Q_OBJECT

    QStringList m_messages;
    int m_beeps = 0;
    std::unique_ptr<DateForm> m_form;

    // Puts the caret in the field the way the row says.
    void enter(const QString &way)
    {
        forms::DateEdit *date = m_form->date;
        m_form->before->setFocus();
        if (way == u"tab") {
            QTest::keyClick(m_form->before, Qt::Key_Tab);
        } else if (way == u"click") {
            // A click on the year of a field that has not the focus.
            QTest::mouseClick(date, Qt::LeftButton, {}, QPoint(date->width() / 2, date->height() / 2));
        } else {
            date->setFocus();
            date->setCursorPosition(7);
            if (way == u"ctrl+a")
                QTest::keyClick(date, Qt::Key_A, Qt::ControlModifier);
            else if (way == u"home")
                QTest::keyClick(date, Qt::Key_Home);
            else if (way.startsWith(u"caret "))
                date->setCursorPosition(way.mid(6).toInt());
        }
        QVERIFY(date->hasFocus());
    }

private slots:
    void initTestCase()
    {
        forms::setMessageBoxHook([this](QWidget *, QMessageBox::Icon, const QString &, const QString &text,
                                        QMessageBox::StandardButtons) {
            m_messages << text;
            return QMessageBox::Ok;
        });
        forms::setBeepHook([this] { ++m_beeps; });
    }

    void init()
    {
        m_messages.clear();
        m_beeps = 0;
        m_form = std::make_unique<DateForm>();
        m_form->date->setDate(kStart);
        m_form->show();
        m_form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
    }

    void cleanup() { m_form.reset(); }

    void typing_data()
    {
        QTest::addColumn<QString>("way");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QDate>("expected");
        QTest::addColumn<QString>("refused");   // the text the message quotes; empty: accepted
        QTest::addColumn<int>("beeps");

        const QDate typed(2026, 11, 26);
        for (const char *way : {"tab", "click", "ctrl+a", "home"}) {
            QTest::addRow("%s, slashes", way) << way << "26/11/2026" << typed << QString() << 0;
            QTest::addRow("%s, digits only", way) << way << "26112026" << typed << QString() << 0;
        }
        QTest::newRow("single digits padded") << "home" << "1/3/2026" << QDate(2026, 3, 1) << QString() << 0;
        QTest::newRow("dots, two-digit year") << "tab" << "1.3.26" << QDate(2026, 3, 1) << QString() << 0;
        QTest::newRow("six digits") << "tab" << "261126" << typed << QString() << 0;
        QTest::newRow("day and month left short") << "tab" << "5/" << QDate() << "05/__/____" << 0;
        QTest::newRow("past the end") << "tab" << "26/11/20261" << typed << QString() << 1;
        QTest::newRow("letters") << "tab" << "26a/11/2026" << typed << QString() << 1;
        // A click inside the focused field puts the caret there: typing replaces from there,
        // and a whole date typed from there is still taken as typed.
        QTest::newRow("year only, caret on it") << "caret 6" << "2027" << QDate(2027, 12, 15) << QString() << 0;
        QTest::newRow("day only, caret on it") << "caret 0" << "27" << QDate(2025, 12, 27) << QString() << 0;
        for (const char *way : {"caret 4", "caret 8", "caret 10"}) {
            QTest::addRow("%s, slashes", way) << way << "26/11/2026" << typed << QString() << 0;
            QTest::addRow("%s, digits only", way) << way << "26112026" << typed << QString() << 0;
        }
        QTest::newRow("caret 4, single digits") << "caret 4" << "1/3/2026" << QDate(2026, 3, 1) << QString() << 0;
        QTest::newRow("backspace corrects") << "tab" << "26/11/2027\b6" << typed << QString() << 0;
        QTest::newRow("29 February, leap year") << "tab" << "29/02/2024" << QDate(2024, 2, 29) << QString() << 0;
        QTest::newRow("29 February, common year") << "tab" << "29/02/2025" << QDate() << "29/02/2025" << 0;
        QTest::newRow("31 April") << "tab" << "31/04/2026" << QDate() << "31/04/2026" << 0;
        QTest::newRow("day 0") << "tab" << "00/11/2026" << QDate() << "00/11/2026" << 0;
        QTest::newRow("month 13") << "tab" << "26/13/2026" << QDate() << "26/13/2026" << 0;
        QTest::newRow("three-digit year") << "tab" << "26/11/202" << QDate() << "26/11/202_" << 0;
        QTest::newRow("year before 1900") << "tab" << "26/11/1899" << QDate() << "26/11/1899" << 0;
        QTest::newRow("incomplete") << "tab" << "26/1" << QDate() << "26/1_/____" << 0;
        QTest::newRow("emptied") << "ctrl+a" << "\b" << QDate() << "__/__/____" << 0;
    }

    // Keys typed after entering the field, then Tab. An invalid expected date means refused:
    // the message quotes the text, the field shows its previous date and keeps the focus.
    void typing()
    {
        QFETCH(QString, way);
        QFETCH(QString, keys);
        QFETCH(QDate, expected);
        QFETCH(QString, refused);
        QFETCH(int, beeps);
        forms::DateEdit *date = m_form->date;
        enter(way);
        for (const QChar c : keys) {
            if (c == u'\b')
                QTest::keyClick(date, Qt::Key_Backspace);
            else
                QTest::keyClicks(date, QString(c));
        }
        QTest::keyClick(date, Qt::Key_Tab);
        QCOMPARE(m_beeps, beeps);
        if (refused.isEmpty()) {
            QCOMPARE(date->date(), expected);
            QCOMPARE(date->text(), expected.toString(u"dd/MM/yyyy"));
            QVERIFY(m_messages.isEmpty());
            QVERIFY(m_form->before->hasFocus());
        } else {
            QCOMPARE(m_messages, QStringList{QStringLiteral("'%1' não é uma data válida.").arg(refused)});
            QCOMPARE(date->date(), kStart);
            QCOMPARE(date->text(), QStringLiteral("15/12/2025"));
            QVERIFY(date->hasFocus());
            QCOMPARE(date->selectedText(), date->text());
        }
    }

    // The calendar opens on the field's date (or on a complete date typed but not yet taken)
    // and the day chosen in it becomes the field's date.
    void calendar_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QDate>("opensOn");
        QTest::newRow("field's date") << QString() << kStart;
        QTest::newRow("typed date") << "03/02/2026" << QDate(2026, 2, 3);
    }

    void calendar()
    {
        QFETCH(QString, keys);
        QFETCH(QDate, opensOn);
        forms::DateEdit *date = m_form->date;
        enter(QStringLiteral("tab"));
        QTest::keyClicks(date, keys);
        QTest::keyClick(date, Qt::Key_F4);
        QCalendarWidget *calendar = date->calendarWidget();
        QVERIFY(calendar->isVisible());
        QCOMPARE(calendar->selectedDate(), opensOn);
        QWidget *days = QApplication::focusWidget();
        QVERIFY(days && calendar->isAncestorOf(days));
        QTest::keyClick(days, Qt::Key_Right);
        QTest::keyClick(days, Qt::Key_Return);
        QVERIFY(!calendar->isVisible());
        QCOMPARE(date->date(), opensOn.addDays(1));
        QCOMPARE(date->text(), opensOn.addDays(1).toString(u"dd/MM/yyyy"));
        QVERIFY(m_messages.isEmpty());
    }
};

QTEST_MAIN(TestDateEdit)
#include "tst_dateedit.moc"
