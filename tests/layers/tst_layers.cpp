// Every #include of the module's code held to the direction of its layers: a layer includes
// its own headers and those of the layers beneath it, never one above or beside it. Every
// project header has one spelling, its path from src/ in quotes; only db/sqlite's own private
// headers, which no other folder reaches, are named by file name.

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// Layer -> the layers it may include directly; what those may include is allowed too. A
// layer is a folder under src/ (platform's two halves apart), and db/sqlite, the demo-data
// generator beside the engine.
const QHash<QString, QStringList> &dependencies()
{
    static const QHash<QString, QStringList> table = {
        {u"host"_s, {u"reports"_s, u"lookup"_s, u"session"_s, u"integration"_s, u"embedded"_s}},
        {u"reports"_s, {u"forms"_s, u"session"_s, u"platform/report"_s, u"platform/db"_s}},
        {u"forms"_s, {u"widgets"_s, u"platform/report"_s, u"platform/db"_s}},
        {u"lookup"_s, {u"widgets"_s, u"platform/report"_s, u"platform/db"_s}},
        {u"widgets"_s, {u"logic"_s, u"platform/report"_s, u"platform/db"_s}},
        {u"session"_s, {u"embedded"_s, u"platform/db"_s}},
        {u"embedded"_s, {u"platform/db"_s}},
        {u"db/sqlite"_s, {u"embedded"_s, u"logic"_s, u"platform/db"_s}},
        {u"integration"_s, {}},
        {u"platform/report"_s, {u"platform/db"_s}},
        {u"platform/db"_s, {}},
        {u"logic"_s, {}},
    };
    return table;
}

QSet<QString> reachableFrom(const QString &layer)
{
    QSet<QString> seen{layer};
    QStringList pending{layer};
    while (!pending.isEmpty()) {
        for (const QString &next : dependencies().value(pending.takeLast())) {
            if (!seen.contains(next)) {
                seen.insert(next);
                pending << next;
            }
        }
    }
    return seen;
}

// The layer of a file given by its path from the repository root; empty when none.
QString layerOf(const QString &path)
{
    const QStringList parts = path.split(u'/');
    if (parts.size() < 3)
        return {};
    if (parts[0] == "db"_L1)
        return parts[1] == "sqlite"_L1 ? u"db/sqlite"_s : QString();
    if (parts[0] != "src"_L1)
        return {};
    if (parts[1] == "platform"_L1)
        return parts.size() > 3 ? u"platform/"_s + parts[2] : QString();
    return dependencies().contains(parts[1]) ? parts[1] : QString();
}

QString sourceDir()
{
    return qEnvironmentVariable("R101_SOURCE_DIR");
}

// Every file of the module's code (and the demo-data generator), from the repository root.
QStringList moduleFiles()
{
    QStringList out;
    const QDir root(sourceDir());
    for (const QString &top : {u"src"_s, u"db/sqlite"_s}) {
        QDirIterator it(root.filePath(top), {u"*.h"_s, u"*.cpp"_s, u"*.cpp.in"_s}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            out << root.relativeFilePath(it.next());
    }
    out.sort();
    return out;
}

} // namespace

class TestLayers : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void everyFileHasALayer();
    void includes_data();
    void includes();
};

void TestLayers::initTestCase()
{
    QVERIFY2(QFile::exists(sourceDir() + u"/src"_s), "R101_SOURCE_DIR names no source tree");
    for (auto it = dependencies().begin(); it != dependencies().end(); ++it) {
        const QString folder = it.key() == "db/sqlite"_L1 ? it.key() : u"src/"_s + it.key();
        QVERIFY2(QDir(sourceDir()).exists(folder), qPrintable(folder + u" is in the table but not in the tree"_s));
    }
}

// A folder outside the table would escape the check below.
void TestLayers::everyFileHasALayer()
{
    QStringList stray;
    for (const QString &file : moduleFiles()) {
        if (layerOf(file).isEmpty())
            stray << file;
    }
    QVERIFY2(stray.isEmpty(), qPrintable(u"no layer for: "_s + stray.join(u", "_s)));
}

void TestLayers::includes_data()
{
    QTest::addColumn<QString>("file");
    for (const QString &file : moduleFiles())
        QTest::newRow(qPrintable(file)) << file;
}

void TestLayers::includes()
{
    QFETCH(QString, file);
    const QDir root(sourceDir());
    const QString layer = layerOf(file);
    const QSet<QString> allowed = reachableFrom(layer);
    const QString ownFolder = QFileInfo(root.filePath(file)).absolutePath();

    QFile f(root.filePath(file));
    QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(f.errorString()));
    static const QRegularExpression includeLine(uR"(^\s*#\s*include\s*([<"])([^>"]+)[>"])"_s,
                                                QRegularExpression::MultilineOption);
    QStringList faults;
    auto it = includeLine.globalMatch(QString::fromUtf8(f.readAll()));
    while (it.hasNext()) {
        const auto m = it.next();
        const QString name = m.captured(2);
        const bool fromSrc = QFile::exists(root.filePath(u"src/"_s + name));
        if (m.captured(1) == "<"_L1) {
            if (fromSrc)
                faults << u"<%1>: a project header goes in quotes"_s.arg(name);
            continue;
        }
        if (name.endsWith(".moc"_L1))
            continue;
        if (!fromSrc) {
            // Only a folder outside src/ may keep private headers beside its sources.
            if (file.startsWith("src/"_L1) || !QFile::exists(QDir(ownFolder).filePath(name)))
                faults << u"\"%1\": not a path from src/"_s.arg(name);
            continue;
        }
        const QString target = layerOf(u"src/"_s + name);
        if (!allowed.contains(target))
            faults << u"\"%1\": %2 may not depend on %3"_s.arg(name, layer, target);
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u"; "_s)));
}

QTEST_GUILESS_MAIN(TestLayers)
#include "tst_layers.moc"
