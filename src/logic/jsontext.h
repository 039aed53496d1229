#pragma once

#include <QByteArray>
#include <QStringList>
#include <QStringView>

#include <vector>

class QJsonObject;
class QJsonValue;

namespace logic {

// Indented JSON text written piece by piece, byte for byte what QJsonDocument::toJson writes
// for the same document (four spaces a level, whole numbers without a fraction, shortest
// doubles, Qt's escapes), for documents too large to build as a QJsonObject first. The caller
// gives an object's keys in the order Qt keeps them: jsonKeyOrder gives that order.
class JsonWriter {
public:
    JsonWriter();
    void beginObject();
    void endObject();
    void beginArray();
    void endArray();
    void key(QStringView name);           // in an object, before each value
    void value(const QJsonValue &v);      // any value, objects and arrays whole
    QByteArray take();                    // the text, after the outermost container ended

private:
    char *room(qsizetype bytes);          // bytes more at the end, to write into
    void done(const char *end);           // the end of what was written there
    char *putSeparator(char *to);
    qsizetype separatorRoom() const;
    void open(char bracket);
    void close(char bracket);

    QByteArray m_out;
    std::vector<int> m_counts;            // items so far in each open container
    bool m_afterKey = false;
};

// keys in the order a QJsonObject keeps them (and so writes them).
QStringList jsonKeyOrder(const QStringList &keys);

// obj as QJsonDocument(obj).toJson() writes it.
QByteArray jsonText(const QJsonObject &obj);

} // namespace logic
