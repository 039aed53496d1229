#pragma once

#include <QString>
#include <QVector>

#include <functional>

class QWidget;

namespace report {
class Report;
}

namespace forms {

// One kind of file the preview's "Salvar" writes.
struct SaveFormat {
    QString name;     // in the dialog's list of types: "PDF"
    QString suffix;   // without the dot: "pdf"
    // Writes the file whole; on failure leaves no file of its own (an existing file keeps its
    // bytes), returns false and puts the system's reason into *errorString.
    std::function<bool(const QString &fileName, QString *errorString)> write;
};

// What "Salvar" offers: the formats (the first is the default) and the file name they are
// offered under, without folder and suffix.
struct SaveOffer {
    QString baseName;
    QVector<SaveFormat> formats;
};

// The report as a PDF document: a new generation made in memory (as the r101 tool makes
// its PDF), then written whole.
SaveFormat pdfFormat(report::Report &report);

// What a report's preview offers when its window names nothing more: the PDF, under the
// report's document name.
SaveOffer defaultSaveOffer(report::Report &report);

// The format a chosen file is written in: the one its suffix names (any case), else the one
// chosen from the type list, whose suffix is then added. Null when neither names one.
const SaveFormat *formatForFile(const SaveOffer &offer, QString &fileName, int chosenType);

// The save dialog, in the user's documents folder with the offer's first format; the chosen
// file is written, and a failure is told in a message box with its reason. False when the
// user cancelled or the write failed.
bool saveWithDialog(QWidget *parent, const SaveOffer &offer);

} // namespace forms
