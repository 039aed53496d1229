#pragma once

#include <QDate>
#include <QLineEdit>

class QAction;
class QCalendarWidget;

namespace forms {

// The framework's date field: "dd/mm/yyyy" with masked typing (the rules are in
// dateentry.h) and a pop-up calendar. Entering the field, by Tab or by a click, selects the
// whole date so that typing replaces it; Home or a click inside the focused field puts the
// caret where typing goes on (one part can be retyped), and a whole date typed from there is
// still taken as typed. The field always holds a valid date: leaving it (or Enter)
// with an incomplete or impossible date shows "'<text>' não é uma data válida.", puts the
// last valid date back and keeps the focus, so a command of the window does not run on a
// date the user did not type.
class DateEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit DateEdit(QWidget *parent = nullptr);
    ~DateEdit() override;

    QDate date() const { return m_date; }
    // An invalid date or one outside the range is ignored.
    void setDate(const QDate &date);

    QDate minimumDate() const { return m_minimum; }
    QDate maximumDate() const { return m_maximum; }
    void setDateRange(const QDate &minimum, const QDate &maximum);

    // The pop-up calendar, created on first use; showCalendar opens it on the field's date.
    QCalendarWidget *calendarWidget();
    QAction *calendarAction() const { return m_calendarAction; }
    void showCalendar();

    // Takes the typed text as the date. False (after the message) when it is refused.
    bool commitText();

signals:
    void dateChanged(const QDate &date);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    bool handleEditingKey(QKeyEvent *event);
    void refuse(const QString &typed);
    void calendarChosen(const QDate &date);

    QDate m_date;
    QDate m_minimum;
    QDate m_maximum;
    QAction *m_calendarAction = nullptr;
    QCalendarWidget *m_calendar = nullptr;
    bool m_focusFromMouse = false;
    // Keys typed since the caret was last placed, where that run began, and where typing
    // left the caret (a caret elsewhere means the user placed it: a new run).
    QString m_run;
    int m_runStart = 0;
    int m_typedCursor = -1;
};

} // namespace forms
