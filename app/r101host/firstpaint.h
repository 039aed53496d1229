#pragma once

// Ends a start-up measurement: at the first paint of a top-level window, prints the process's
// CPU time so far ("painted: cpu N ms") and closes that window, which ends a modal window's
// loop. Installed on the application object, it sees every widget's events.

#include <QEvent>
#include <QObject>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <ctime>

class FirstPaintCloser : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (m_done || event->type() != QEvent::Paint || !watched->isWidgetType())
            return false;
        auto *window = static_cast<QWidget *>(watched);
        if (!window->isWindow())
            return false;
        m_done = true;
        timespec t{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
        std::printf("painted: cpu %.1f ms\n", double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6);
        std::fflush(stdout);
        // After this paint has been drawn.
        QTimer::singleShot(0, window, &QWidget::close);
        return false;
    }

private:
    bool m_done = false;
};
