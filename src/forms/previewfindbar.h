#pragma once

#include "platform/report/pagefind.h"

#include <QFrame>

class QLabel;
class QLineEdit;
class QToolButton;

namespace report {
class Viewer;
}

// The preview's find bar: a text searched in what the elements of every page printed; the
// viewer goes to the page of the current hit, scrolls it into view and marks every hit of
// the page ("não encontrado" when there is none). Enter and F3 go to the next hit, Shift+F3
// to the previous one; Esc closes the bar and takes the marks away.
class PreviewFindBar : public QFrame {
    Q_OBJECT
public:
    PreviewFindBar(report::Viewer *viewer, QWidget *parent);

    // Shows the bar with the focus in its field, the text there selected.
    void open();
    void close();
    void findNext();
    void findPrevious();

    QLineEdit *field() const { return m_field; }
    // "3 de 12", "não encontrado", or empty before a search.
    QLabel *messageLabel() const { return m_message; }
    const report::PageFinder &finder() const { return m_finder; }

signals:
    void closed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Searches again when the text changed since the last search; true when there are hits.
    bool searchIfChanged();
    // The next hit (direction > 0) or the previous one, after a search if the text changed.
    void step(int direction);
    void showCurrent();

    report::Viewer *m_viewer;
    report::PageFinder m_finder;
    QLineEdit *m_field = nullptr;
    QLabel *m_message = nullptr;
    QToolButton *m_previous = nullptr;
    QToolButton *m_next = nullptr;
    QToolButton *m_close = nullptr;
    bool m_searched = false;   // m_finder holds the hits of the field's text
};
