// Driver for compilers without libFuzzer: runs every file of the given folders (or the given
// files) through the target once, then, with -max_total_time=N, mutates those inputs at
// random for N seconds. A broken rule or a sanitizer report ends the process as a crash
// does under libFuzzer. Options it does not know are ignored, so the same command line
// serves both.
#include "fuzztarget.h"

#include <QByteArray>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <vector>

namespace {

void runOne(const QByteArray &input)
{
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t *>(input.constData()), size_t(input.size()));
}

QByteArray mutate(QByteArray input, QRandomGenerator &random)
{
    const int edits = 1 + int(random.bounded(4));
    for (int i = 0; i < edits; ++i) {
        const int size = int(input.size());
        switch (random.bounded(5)) {
        case 0:   // flip a bit
            if (size > 0)
                input[random.bounded(size)] = char(input[random.bounded(size)] ^ (1 << random.bounded(8)));
            break;
        case 1:   // set a byte to an edge value
            if (size > 0) {
                static const char edges[] = {0, 1, '\'', ';', '=', '\n', '\r', char(0x7f), char(0x80), char(0xff)};
                input[random.bounded(size)] = edges[random.bounded(int(sizeof edges))];
            }
            break;
        case 2:   // insert a random byte
            input.insert(size > 0 ? random.bounded(size + 1) : 0, char(random.bounded(256)));
            break;
        case 3:   // drop a range
            if (size > 1) {
                const int at = random.bounded(size);
                input.remove(at, 1 + random.bounded(std::min(8, size - at)));
            }
            break;
        default:  // repeat a range
            if (size > 0 && size < 4096) {
                const int at = random.bounded(size);
                input.insert(at, input.mid(at, 1 + random.bounded(std::min(16, size - at))));
            }
            break;
        }
    }
    return input;
}

} // namespace

int main(int argc, char **argv)
{
    LLVMFuzzerInitialize(&argc, &argv);
    qint64 seconds = 0;
    std::vector<QByteArray> inputs;
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        if (arg.startsWith(QLatin1String("-max_total_time=")))
            seconds = arg.section(QLatin1Char('='), 1).toLongLong();
        if (arg.startsWith(QLatin1Char('-')))
            continue;
        const QFileInfo info(arg);
        const QStringList files = info.isDir()
            ? QDir(arg).entryList(QDir::Files, QDir::Name)
            : QStringList{info.fileName()};
        for (const QString &name : files) {
            QFile f((info.isDir() ? QDir(arg) : info.dir()).filePath(name));
            if (f.open(QIODevice::ReadOnly))
                inputs.push_back(f.readAll());
        }
    }
    if (inputs.empty())
        inputs.emplace_back();
    for (const QByteArray &input : inputs)
        runOne(input);
    QRandomGenerator random(20261215);
    QElapsedTimer clock;
    clock.start();
    qint64 runs = qint64(inputs.size());
    while (clock.elapsed() < seconds * 1000) {
        runOne(mutate(inputs[random.bounded(quint32(inputs.size()))], random));
        ++runs;
    }
    std::fprintf(stderr, "replay driver: %lld runs\n", static_cast<long long>(runs));
    return 0;
}
