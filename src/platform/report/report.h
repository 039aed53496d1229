#pragma once

#include "platform/report/band.h"
#include "platform/report/page.h"
#include "platform/report/subreport.h"

#include <QDateTime>
#include <QLocale>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QString>
#include <QVector>

#include <functional>
#include <map>
#include <memory>

class QBuffer;
class QIODevice;
class QPrinter;

namespace report {

class DBPipeline;
class Device;
class PdfDevice;

// Bands and pipeline shared by the main report and child reports.
class CustomReport {
public:
    CustomReport();
    virtual ~CustomReport();
    CustomReport(const CustomReport &) = delete;
    CustomReport &operator=(const CustomReport &) = delete;

    // Main data pipeline (not owned); null or empty means no rows.
    DBPipeline *dataPipeline() const { return m_pipeline; }
    void setDataPipeline(DBPipeline *p) { m_pipeline = p; }

    // One band per type; addBand replaces nothing and returns the existing band if present.
    Band *addBand(BandType type, const QString &name, double heightMm);
    Band *band(BandType type) const;   // null when absent
    Band *titleBand() const { return band(BandType::Title); }
    Band *headerBand() const { return band(BandType::Header); }
    Band *detailBand() const { return band(BandType::Detail); }
    Band *summaryBand() const { return band(BandType::Summary); }
    Band *footerBand() const { return band(BandType::Footer); }

    // Element by exact name in any band of this report or of its child reports.
    Element *findElement(const QString &name) const;
    template<class T>
    T *find(const QString &name) const { return dynamic_cast<T *>(findElement(name)); }

    // Raised each time the report starts generating, before any band.
    std::function<void()> BeforePrint;

private:
    DBPipeline *m_pipeline = nullptr;
    std::map<BandType, std::unique_ptr<Band>> m_bands;
};

// The report a sub-report element prints (title, detail, summary bands).
class ChildReport : public CustomReport {
public:
    explicit ChildReport(SubReport *owner) : m_owner(owner) {}
    SubReport *owner() const { return m_owner; }

private:
    SubReport *m_owner;
};

// Paper, orientation and margins; all lengths in millimetres.
struct PrinterSetup {
    QPageSize::PageSizeId paper = QPageSize::A4;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    QMarginsF margins{6.35, 6.35, 6.35, 6.35};
    QString documentName = QStringLiteral("Report");   // print job name
    // Title and creator written into PDF files; an empty title falls back to documentName.
    QString title;
    QString creator = QStringLiteral("R101");
    // The print dialog's print-to-file default; "($MyDocuments)" stands for the user's
    // documents folder.
    QString printFileName = QStringLiteral("($MyDocuments)/Report.pdf");

    QString pdfTitle() const { return title.isEmpty() ? documentName : title; }
    QString resolvedPrintFileName() const;

    QSizeF paperSizeMm() const;      // oriented
    QPageLayout pageLayout() const;  // for QPrinter / QPdfWriter (zero margins: we place)
};

// What a print did. A print dialog the user cancelled is no failure.
struct PrintResult {
    enum Status { Printed, Cancelled, Failed };
    Status status = Printed;
    QString errorString;   // Failed: why, in the words of the system or the printer

    static PrintResult failed(const QString &reason) { return {Failed, reason}; }
    // Raises std::runtime_error with the reason when the print failed (a window's error box).
    void raiseOnFailure() const;
};

// Device types of Print().
inline const QString dtScreen = QStringLiteral("Screen");
inline const QString dtPrinter = QStringLiteral("Printer");
inline const QString dtPDF = QStringLiteral("PDF");

// The main report. Generation (PrintToDevices, Print, PrintToPrinter) runs the report's and
// the bands' events again and lays out pages as lists of drawing operations; the last
// generation's pages are cached, so a viewer pages through them.
class Report : public CustomReport {
public:
    Report();
    ~Report() override;

    PrinterSetup &printerSetup() { return m_setup; }
    const PrinterSetup &printerSetup() const { return m_setup; }

    // "Screen", "Printer" or "PDF".
    const QString &DeviceType() const { return m_deviceType; }
    void setDeviceType(const QString &t) { m_deviceType = t; }
    // Print(): the print dialog before printing (on by default).
    bool ShowPrintDialog() const { return m_showPrintDialog; }
    void setShowPrintDialog(bool on) { m_showPrintDialog = on; }
    // Target file of the "PDF" device type.
    const QString &pdfFileName() const { return m_pdfFileName; }
    void setPdfFileName(const QString &f) { m_pdfFileName = f; }

    // Locale of number formats (default: the process's default locale).
    const QLocale &locale() const { return m_locale; }
    void setLocale(const QLocale &l) { m_locale = l; }
    // Clock of the print date-time (default: the current local time), read once per generation.
    void setClock(std::function<QDateTime()> clock) { m_clock = std::move(clock); }
    QDateTime printDateTime() const;

    // Replaces the print dialog (tests, headless runs): called with the printer to set up;
    // false cancels the print.
    using PrintDialogHook = std::function<bool(QPrinter &)>;
    void setPrintDialogHook(PrintDialogHook hook) { m_dialogHook = std::move(hook); }
    // Process-wide fallback used when a report has no hook of its own.
    static void setDefaultPrintDialogHook(PrintDialogHook hook);

    // Devices that receive generated pages (the viewer's screen device); not owned.
    void addDevice(Device *device);
    void removeDevice(Device *device);

    // Generates the pages onto the attached devices (and into the cache). An exception from
    // an event propagates; the cache is then empty.
    void PrintToDevices();
    // By DeviceType: "Screen" as PrintToDevices; "Printer" shows the print dialog (unless
    // turned off), generates and prints; "PDF" generates and writes pdfFileName whole (an
    // existing file keeps its bytes when that fails).
    [[nodiscard]] PrintResult Print();
    // Generates a PDF document onto output, a device open for writing.
    [[nodiscard]] PrintResult PrintToPdf(QIODevice &output);
    // Generates onto one device only (the cache is refreshed too). False when a generation
    // was already running, so nothing was generated.
    bool generateTo(Device &device);

    // Cached pages of the last generation.
    const QVector<Page> &pages() const { return m_pages; }
    bool hasPages() const { return !m_pages.isEmpty(); }
    int pageCount() const { return int(m_pages.size()); }
    void clearCache() { m_pages.clear(); }
    // Sends the cached pages to a device (generating first when there are none).
    void sendCachedPages(Device &device);
    // The print dialog (unless turned off), then a new generation onto the printer, so the
    // events run again: data re-read, the print's own date and time. Printed to a file, the
    // file is written whole as by the "PDF" device type, in the dialog's paper and page range.
    [[nodiscard]] PrintResult PrintToPrinter();

private:
    bool generate();   // false when a generation is already running
    void deliver(const QVector<Device *> &devices);
    PrintResult resultOf(bool generated, const Device &device) const;
    PrintResult writePdfFile(const QString &fileName, PdfDevice &device, const QBuffer &buffer);
    bool runPrintDialog(QPrinter &printer);

    PrinterSetup m_setup;
    QString m_deviceType = dtScreen;
    bool m_showPrintDialog = true;
    QString m_pdfFileName;
    QLocale m_locale;
    std::function<QDateTime()> m_clock;
    PrintDialogHook m_dialogHook;
    QVector<Device *> m_devices;
    QVector<Page> m_pages;
    bool m_generating = false;
};

} // namespace report
