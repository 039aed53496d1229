// The printed frames of the demo plant's busiest day (every page, the legend's too): boxes
// whose edges form one boundary print one rule, yet no box edge is stroked more than 0.15 mm
// from its place in the layout, and the page header prints alike on every page. Neighbouring
// boundaries 0.26 mm apart (the group titles over the first columns, the caption and cell
// rows of slots 2 and 3, the legend beside the grid's left edge) must not chain into one.

#include "embedded/demodata.h"
#include "embedded/embeddedengine.h"

#include "reports/r101/r101headless.h"
#include "reports/r101/r101run.h"

#include "platform/db/connection.h"
#include "platform/report/device.h"
#include "session/modulesettings.h"

#include <QSet>
#include <QtTest>

using report::RecordingDevice;

namespace {

constexpr double kMostMoved = 0.15;   // millimetres
constexpr double kSlack = 1e-9;

QString describe(const RecordingDevice::Item &item)
{
    const auto mm = [](const QRectF &r) {
        return QStringLiteral("(%1, %2, %3, %4)").arg(r.left(), 0, 'f', 4).arg(r.top(), 0, 'f', 4)
            .arg(r.right(), 0, 'f', 4).arg(r.bottom(), 0, 'f', 4);
    };
    return QStringLiteral("%1 on page %2: laid out %3, stroked %4")
        .arg(item.name).arg(item.page).arg(mm(item.rect), mm(item.frame));
}

} // namespace

class TestR101Frames : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    std::unique_ptr<db::Connection> m_conn;
    std::unique_ptr<r101::R101Run> m_run;
    RecordingDevice m_rec;

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        embedded::install();
        const QString path = m_dir.filePath(QStringLiteral("demo.db"));
        embedded::createDemoDatabase(path, session::rolePassword(), embedded::DemoOptions());
        m_conn = std::make_unique<db::Connection>(QStringLiteral("r101_frames"));
        m_conn->setParam(QStringLiteral("Database"), QStringLiteral("sqlite:") + path);
        m_conn->setParam(QStringLiteral("User_Name"), QStringLiteral("DEMO"));
        m_conn->open();
        const QDate day = r101::busiestDay(*m_conn, 1);
        QVERIFY(day.isValid());
        m_run = std::make_unique<r101::R101Run>(*m_conn);
        m_run->parameters = [day] { return r101::RunParameters{1, day, 1}; };
        m_run->logo = [] { return QImage(); };
        m_run->prepareReport();
        QVERIFY(m_run->ppRelatorio().generateTo(m_rec));
        // The legend goes to a page of its own: a header above something other than lots.
        QVERIFY(m_rec.pageCount() >= 2);
        QVERIFY(m_rec.find(QStringLiteral("ppShape13"), m_rec.pageCount()));
    }

    void cleanupTestCase()
    {
        m_run.reset();
        m_conn.reset();
    }

    // Shared boundaries are joined (the day has them on every page), and every edge of every
    // outlined box stays within 0.15 mm of where the layout puts it.
    void edgesStayInPlace()
    {
        QSet<int> joinedOn;
        QStringList moved;
        for (const RecordingDevice::Item &item : m_rec.items()) {
            if (item.kind != report::DrawOp::Rect)
                continue;
            const QRectF &r = item.rect;
            const QRectF &f = item.frame;
            if (f != r)
                joinedOn.insert(item.page);
            const double most = std::max({qAbs(f.left() - r.left()), qAbs(f.right() - r.right()),
                                          qAbs(f.top() - r.top()), qAbs(f.bottom() - r.bottom())});
            if (most > kMostMoved + kSlack)
                moved << describe(item);
        }
        QVERIFY2(moved.isEmpty(), qPrintable(moved.join(u'\n')));
        QCOMPARE(joinedOn.size(), m_rec.pageCount());
    }

    // The header's boxes are stroked at the same places on every page.
    void headerAlikeOnEveryPage()
    {
        QSet<QString> header;
        for (const auto &e : m_run->ppRelatorio().headerBand()->elements())
            header.insert(e->name());
        QStringList differ;
        int compared = 0;
        for (const RecordingDevice::Item &item : m_rec.items()) {
            if (item.kind != report::DrawOp::Rect || item.page == 1 || !header.contains(item.name))
                continue;
            const RecordingDevice::Item *first = m_rec.find(item.name, 1);
            QVERIFY2(first, qPrintable(item.name));
            ++compared;
            if (item.frame != first->frame || item.rect != first->rect)
                differ << describe(item) + QStringLiteral("; on page 1: ") + describe(*first);
        }
        QVERIFY(compared > 0);
        QVERIFY2(differ.isEmpty(), qPrintable(differ.join(u'\n')));
    }
};

QTEST_MAIN(TestR101Frames)
#include "tst_r101frames.moc"
