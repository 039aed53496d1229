#include "reports/r101/r101workbook.h"

#include "reports/r101/r101ondemand.h"

#include "platform/report/filewriting.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <exception>

namespace r101 {

bool writeWorkbook(const DaySheet &sheet, const WorkbookContext &context, const QString &fileName,
                   QString *errorString)
{
    const QFileInfo target(fileName);
    QTemporaryFile temp(target.dir().filePath(QStringLiteral(".%1.XXXXXX").arg(target.fileName())));
    if (!temp.open()) {
        *errorString = temp.errorString();
        return false;
    }
    temp.close();   // the library opens the file by its name; the object removes it in the end
    try {
        if (!onDemand().writeWorkbookFile(sheet, context, temp.fileName(), errorString))
            return false;
    } catch (const std::exception &e) {
        *errorString = QString::fromUtf8(e.what());
        return false;
    }
    QFile written(temp.fileName());
    if (!written.open(QIODevice::ReadOnly)) {
        *errorString = written.errorString();
        return false;
    }
    const QByteArray bytes = written.readAll();
    written.close();
    temp.remove();   // its room, before the whole file is written beside it
    return report::writeFileWhole(fileName, bytes, errorString);
}

} // namespace r101
