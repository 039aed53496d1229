// The report's number and date formatting: any format text with any value gives a text,
// never a crash, and a text of bounded length.
#include "fuzztarget.h"

#include "platform/report/format.h"

#include <QCoreApplication>

#include <cmath>
#include <cstring>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    static QCoreApplication app(*argc, *argv);
    return 0;
}

namespace {

void checkLength(const QString &format, const QString &out, const char *what)
{
    // Each format character prints at most a number's digits and separators.
    const qsizetype bound = 400 + format.size() * 400;
    if (out.size() > bound)
        fuzz::fail(what, format);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::Input in(data, size);
    double value = 0;
    uint8_t raw[8];
    for (uint8_t &b : raw)
        b = in.byte();
    std::memcpy(&value, raw, sizeof value);
    const uint8_t choice = in.byte();
    const QLocale locale = (choice & 1) ? QLocale(QLocale::Portuguese, QLocale::Brazil) : QLocale::c();
    // Whole seconds since the epoch, within the years the date type holds.
    const qint64 seconds = qint64(quint32(raw[0] | raw[1] << 8 | raw[2] << 16 | raw[3] << 24))
        * ((choice & 2) ? -1 : 1) * ((choice & 4) ? 60 : 1);
    const QDateTime when = QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC);
    const QString format = in.utf8(256);

    checkLength(format, report::formatFloat(format, value, locale), "formatFloat ran away");
    checkLength(format, report::formatDateTime(format, when), "formatDateTime ran away");
    checkLength(format, report::displayText(QVariant(value), format, locale), "displayText ran away");
    checkLength(format, report::displayText(QVariant(when), format, locale), "displayText ran away");
    return 0;
}
