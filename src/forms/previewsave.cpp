/*
 * Lets the preview save its report through a file dialog. A SaveOffer lists formats, each carrying
 * its own write function. saveWithDialog turns the formats into name filters, resolves the chosen
 * name and filter through formatForFile, then calls that format's write and reports any failure in
 * a message box. The default offer holds only PDF, printed into memory first. The preview window's
 * Salvar button and its Ctrl+S action both end in B_SalvarClick. That handler uses the window's
 * own offer when it has formats and the default offer otherwise.
 */
#include "forms/previewsave.h"

#include "forms/cf_preview7.h"
#include "widgets/speedbutton.h"
#include "widgets/uihooks.h"

#include "platform/report/filewriting.h"
#include "platform/report/report.h"
#include "platform/report/viewer.h"

#include <QAction>
#include <QBuffer>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStyle>

namespace forms {

namespace {

QString typeFilter(const SaveFormat &format)
{
    // For example, {"PDF", "pdf"} gives "PDF (*.pdf)". The same text is later looked up again with
    // indexOf to find the chosen format.
    return QStringLiteral("%1 (*.%2)").arg(format.name, format.suffix);
}

} // namespace

SaveFormat pdfFormat(report::Report &report)
{
    // The writer captures report by reference, so the returned format must not outlive that
    // report.
    return {QStringLiteral("PDF"), QStringLiteral("pdf"),
            [&report](const QString &fileName, QString *errorString) {
                // The whole PDF is made in a buffer first. The file is touched only after printing
                // succeeded, so a failed print leaves an existing file as it was.
                QBuffer document;
                document.open(QIODevice::WriteOnly);
                const report::PrintResult made = report.PrintToPdf(document);
                *errorString = made.errorString;
                // Because && short-circuits, nothing is written unless the print result is
                // Printed. writeFileWhole may replace the print's errorString with its own reason.
                return made.status == report::PrintResult::Printed
                    && report::writeFileWhole(fileName, document.data(), errorString);
            }};
}

SaveOffer defaultSaveOffer(report::Report &report)
{
    return {report.printerSetup().pdfTitle(), {pdfFormat(report)}};
}

const SaveFormat *formatForFile(const SaveOffer &offer, QString &fileName, int chosenType)
{
    // QFileInfo::suffix is the text after the last dot: "vendas.PDF" gives "PDF". That matches
    // "pdf" in any case and leaves the name unchanged.
    const QString suffix = QFileInfo(fileName).suffix();
    for (const SaveFormat &f : offer.formats) {
        if (suffix.compare(f.suffix, Qt::CaseInsensitive) == 0)
            return &f;
    }
    // chosenType is -1 when the dialog's filter was not found among the offer's filters.
    if (chosenType < 0 || chosenType >= offer.formats.size())
        return nullptr;
    const SaveFormat &f = offer.formats.at(chosenType);
    // A name whose suffix names no format gets the chosen type's suffix: "vendas" becomes
    // "vendas.pdf" and "vendas.txt" becomes "vendas.txt.pdf".
    fileName += QLatin1Char('.') + f.suffix;
    return &f;
}

bool saveWithDialog(QWidget *parent, const SaveOffer &offer)
{
    if (offer.formats.isEmpty())
        return false;
    QStringList filters;
    for (const SaveFormat &f : offer.formats)
        filters << typeFilter(f);
    QFileDialog dialog(parent, QStringLiteral("Salvar relatório"));
    dialog.setObjectName(QStringLiteral("SaveDialog"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters(filters);
    dialog.setDirectory(report::documentsFolder());
    dialog.selectFile(offer.baseName + QLatin1Char('.') + offer.formats.first().suffix);
    // Choosing another type changes the suffix of the name in the field. Windows' dialog also
    // reports the type it opens with, and a type chosen again is no change: the name in the
    // field stays as typed (set again, it would come back as a whole path with forward
    // slashes, which Wine's dialog refuses as a name).
    int shownType = 0;
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&](const QString &filter) {
        // The filters were built from offer.formats in order, so a filter's index is also its
        // format's index.
        const int type = int(filters.indexOf(filter));
        if (type < 0 || type == shownType)
            return;
        shownType = type;
        dialog.selectFile(offer.baseName + QLatin1Char('.') + offer.formats.at(type).suffix);
    });
    // An accepted dialog with no selected file is treated like a cancel.
    if (execModal(&dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    QString fileName = dialog.selectedFiles().first();
    const SaveFormat *format =
        formatForFile(offer, fileName, int(filters.indexOf(dialog.selectedNameFilter())));
    QString reason;
    if (!format) {
        reason = QStringLiteral("tipo de arquivo desconhecido");
    } else {
        const WaitCursor wait;
        if (format->write(fileName, &reason))
            return true;
    }
    // This is reached for an unknown type or a failed write, with the path shown in native
    // separators.
    messageBox(parent, QMessageBox::Critical,
               QStringLiteral("Não foi possível salvar %1: %2").arg(QDir::toNativeSeparators(fileName), reason));
    return false;
}

} // namespace forms

// ---- the preview's "Salvar" ----------------------------------------------------------------

void TCF_Preview7::buildSaveButton()
{
    // After the window's own commands and groups: right of the paging and zoom holder.
    B_Salvar = new forms::SpeedButton(ToolBar1);
    B_Salvar->setObjectName(QStringLiteral("B_Salvar"));
    // Alt+S is the close button's: the save button's mnemonic is its v.
    B_Salvar->setText(QStringLiteral("Sal&var"));
    B_Salvar->setToolTip(QStringLiteral("Salvar o relatório em PDF, CSV ou Excel (Ctrl+S)"));
    B_Salvar->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
    // Icon size and font follow the print button. setFont below runs after applyCommandStyle, so
    // it replaces the font that call set.
    B_Salvar->setIconSize(B_Imprime->iconSize());
    B_Salvar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    B_Salvar->applyCommandStyle();
    B_Salvar->setFont(B_Imprime->font());
    // The button sits just right of Panel4's geometry, 65 by 50 pixels, at the toolbar's top.
    B_Salvar->setGeometry(Panel4->geometry().right() + 1, 0, 65, 50);
    B_Salvar->setOnClick([this](QObject *s) { B_SalvarClick(s); });

    Salvar1 = new QAction(QStringLiteral("Salvar"), this);
    Salvar1->setObjectName(QStringLiteral("Salvar1"));
    Salvar1->setShortcut(QKeySequence::Save);
    Salvar1->setShortcutContext(Qt::WindowShortcut);
    connect(Salvar1, &QAction::triggered, this,
            [this] { forms::callWithDefaultHandler(this, [this] { B_Salvar->Click(); }); });
    addAction(Salvar1);
}

void TCF_Preview7::setSaveOffer(const forms::SaveOffer &offer)
{
    m_saveOffer = offer;
}

void TCF_Preview7::B_SalvarClick(QObject *)
{
    report::Report *report = ppViewer1->Report();
    // Without a report in the viewer, Salvar does nothing.
    if (!report)
        return;
    forms::saveWithDialog(this, m_saveOffer.formats.isEmpty() ? forms::defaultSaveOffer(*report) : m_saveOffer);
}
