#pragma once

#include "widgets/uihooks.h"

#include <QStringList>

namespace fixture {

// The module's message boxes answered with Ok at once, their texts appended to messages
// (which must outlive every box the test opens).
inline void recordMessages(QStringList &messages)
{
    forms::setMessageBoxHook([&messages](QWidget *, QMessageBox::Icon, const QString &, const QString &text,
                                         QMessageBox::StandardButtons) {
        messages << text;
        return QMessageBox::Ok;
    });
}

} // namespace fixture
