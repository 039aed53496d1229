/*
 * Compares logic::jsonText and logic::JsonWriter with QJsonDocument::toJson in indented form, byte
 * for byte. sameTextAsQt passes whole objects that cover scalars, number edge cases, string
 * escapes including broken surrogates, and nesting. piecesAsWhole produces the same text through
 * the writer's begin, key, value and end calls, which must nest correctly, and puts keys in the
 * order logic::jsonKeyOrder returns.
 */
#include "logic/jsontext.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <limits>

// The exports' JSON writer against Qt's own: the same bytes for every kind of value.
class TestJsonText : public QObject {
    Q_OBJECT
private slots:
    void sameTextAsQt_data()
    {
        QTest::addColumn<QJsonObject>("obj");
        QTest::newRow("empty") << QJsonObject();
        QTest::newRow("scalars") << QJsonObject{ { QStringLiteral("b"), true }, { QStringLiteral("f"), false },
                                                 { QStringLiteral("n"), QJsonValue() },
                                                 { QStringLiteral("s"), QStringLiteral("Linha 1") } };
        // Covers integer against double output, exponent form, a 64-bit integer above 2^53 that a
        // double cannot hold exactly, and non-finite values; for each the writer must produce
        // exactly what Qt produces.
        QTest::newRow("numbers") << QJsonObject{
            { QStringLiteral("int"), 5 }, { QStringLiteral("whole double"), 5.0 },
            { QStringLiteral("half"), 0.5 }, { QStringLiteral("negative"), -1234.25 },
            { QStringLiteral("negative zero"), -0.0 }, { QStringLiteral("1e15"), 1e15 },
            { QStringLiteral("1e17"), 1e17 }, { QStringLiteral("small"), 1e-5 },
            { QStringLiteral("2^53 + 1"), qint64(9007199254740993LL) },
            { QStringLiteral("largest"), std::numeric_limits<qint64>::max() },
            { QStringLiteral("third"), 1.0 / 3 }, { QStringLiteral("infinite"), qInf() },
            { QStringLiteral("nan"), qQNaN() } };
        // Covers quotes and backslashes, every control-character escape, 0x7f, two- and three-byte
        // UTF-8, a valid surrogate pair, and lone surrogates at the start, in the middle and at
        // the end of a string.
        QTest::newRow("escapes") << QJsonObject{
            { QStringLiteral("quote \" and \\"), QStringLiteral("a\"b\\c/d") },
            { QStringLiteral("controls"), QStringLiteral("\b\f\n\r\t") + QChar(1) + QChar(0x1f) + QChar(0x7f) },
            { QStringLiteral("accents"), QStringLiteral("Desclassificações Não Apreendidas ÇÃÉ") },
            { QStringLiteral("three bytes"), QStringLiteral("€ ≤ ✓") },
            { QStringLiteral("pair"), QString::fromUcs4(U"\U0001F402") },
            { QStringLiteral("lone high"), QString(QChar(0xd83d)) + QLatin1Char('x') },
            { QStringLiteral("lone low"), QString(QChar(0xdc02)) },
            { QStringLiteral("high at the end"), QStringLiteral("a") + QChar(0xd83d) } };
        // Holds every value kind plus empty and nested containers; it is used twice, once at a
        // deeper level, to check indentation.
        QJsonArray mixed{ 1, 2.5, QStringLiteral("x"), QJsonValue(), QJsonArray(), QJsonObject(),
                          QJsonArray{ QJsonArray{ 1 } }, QJsonObject{ { QStringLiteral("k"), QJsonArray{} } } };
        QTest::newRow("nesting") << QJsonObject{
            { QStringLiteral("array"), mixed }, { QStringLiteral("empty array"), QJsonArray() },
            { QStringLiteral("empty object"), QJsonObject() },
            { QStringLiteral("object"), QJsonObject{ { QStringLiteral("z"), 1 }, { QStringLiteral("a"), mixed } } } };
    }

    void sameTextAsQt()
    {
        QFETCH(QJsonObject, obj);
        QCOMPARE(logic::jsonText(obj), QJsonDocument(obj).toJson(QJsonDocument::Indented));
    }

    // The same document written piece by piece, its keys given in jsonKeyOrder's order.
    void piecesAsWhole()
    {
        // The keys are given out of order; QJsonObject keeps them sorted, so the writer only
        // matches Qt if jsonKeyOrder sorts the same way.
        const QJsonObject cell{ { QStringLiteral("value"), 2.5 }, { QStringLiteral("SIGLA"), QStringLiteral("UE") },
                                { QStringLiteral("column"), 12 } };
        const QJsonObject doc{ { QStringLiteral("lots"), QJsonArray{ cell, QJsonObject(), cell } },
                               { QStringLiteral("empty"), QJsonArray() },
                               { QStringLiteral("line"), 1 },
                               { QStringLiteral("COLUNA10"), 0.5 }, { QStringLiteral("COLUNA2"), 1 } };
        logic::JsonWriter w;
        w.beginObject();
        // Must give QJsonObject's order, in which COLUNA10 comes before COLUNA2 because names are
        // compared character by character and '1' sorts before '2'.
        for (const QString &k : logic::jsonKeyOrder({ QStringLiteral("line"), QStringLiteral("lots"),
                                                      QStringLiteral("COLUNA2"), QStringLiteral("COLUNA10"),
                                                      QStringLiteral("empty") })) {
            w.key(k);
            if (k == QLatin1String("lots")) {
                w.beginArray();
                // The empty object between the two cells is a beginObject and endObject with no
                // keys inside an array.
                for (const QJsonValue &c : doc.value(k).toArray()) {
                    w.beginObject();
                    const QJsonObject o = c.toObject();
                    for (const QString &ck : logic::jsonKeyOrder(o.keys())) {
                        w.key(ck);
                        w.value(o.value(ck));
                    }
                    w.endObject();
                }
                w.endArray();
            } else if (k == QLatin1String("empty")) {
                w.beginArray();
                w.endArray();
            } else {
                w.value(doc.value(k));
            }
        }
        w.endObject();
        // take returns the text accumulated by every call above.
        QCOMPARE(w.take(), QJsonDocument(doc).toJson(QJsonDocument::Indented));
    }
};

QTEST_GUILESS_MAIN(TestJsonText)
#include "tst_jsontext.moc"
