/*
 * Writes indented JSON into one growing byte array, matching QJsonDocument's indented output. Each
 * write asks room() for a worst-case number of bytes, writes through a raw pointer, and done()
 * cuts the array back to what was actually written. m_counts holds an item count for each open
 * container and m_afterKey marks that a key was just written, so putSeparator knows whether a
 * comma, a newline and indentation come first. value() writes a whole QJsonValue, recursing
 * through arrays and objects with the same public calls a caller would make.
 */
#include "logic/jsontext.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QLocale>
#include <QVariant>

#include <algorithm>
#include <charconv>
#include <cmath>

namespace logic {

namespace {

char *putHex4(char *to, unsigned u)
{
    static const char digits[] = "0123456789abcdef";
    *to++ = '\\';
    *to++ = 'u';
    for (int shift = 12; shift >= 0; shift -= 4)
        *to++ = digits[(u >> shift) & 0xf];
    return to;
}

// A string's text between its quotes: the escapes of JSON for quotes, backslashes and control
// characters, UTF-8 for the rest, and an escape for a surrogate without its pair. Written
// to needs room for the longest outcome, six bytes a unit; returns the end of what it wrote.
char *putEscaped(char *to, QStringView s)
{
    const char16_t *p = s.utf16();
    const char16_t *const end = p + s.size();
    while (p != end) {
        const char16_t u = *p++;
        if (u < 0x80) {
            char escape = 0;
            switch (u) {
            case u'"': escape = '"'; break;
            case u'\\': escape = '\\'; break;
            case u'\b': escape = 'b'; break;
            case u'\f': escape = 'f'; break;
            case u'\n': escape = 'n'; break;
            case u'\r': escape = 'r'; break;
            case u'\t': escape = 't'; break;
            default:
                break;
            }
            if (escape) {
                *to++ = '\\';
                *to++ = escape;
            } else if (u < 0x20) {
                to = putHex4(to, u);
            } else {
                *to++ = char(u);
            }
        } else if (u < 0x800) {
            *to++ = char(0xc0 | (u >> 6));
            *to++ = char(0x80 | (u & 0x3f));
        } else if (QChar::isHighSurrogate(u) && p != end && QChar::isLowSurrogate(*p)) {
            const char32_t c = QChar::surrogateToUcs4(u, *p++);
            *to++ = char(0xf0 | (c >> 18));
            *to++ = char(0x80 | ((c >> 12) & 0x3f));
            *to++ = char(0x80 | ((c >> 6) & 0x3f));
            *to++ = char(0x80 | (c & 0x3f));
        } else if (QChar::isSurrogate(u)) {
            to = putHex4(to, u);
        } else {
            *to++ = char(0xe0 | (u >> 12));
            *to++ = char(0x80 | ((u >> 6) & 0x3f));
            *to++ = char(0x80 | (u & 0x3f));
        }
    }
    return to;
}

char *putIndent(char *to, size_t depth)
{
    return std::fill_n(to, 4 * depth, ' ');
}

} // namespace

JsonWriter::JsonWriter()
{
    m_out.reserve(4096);
}

char *JsonWriter::room(qsizetype bytes)
{
    // Resizes rather than only reserving, so the returned pointer may be written up to bytes past
    // the old end.
    const qsizetype at = m_out.size();
    m_out.resize(at + bytes);
    return m_out.data() + at;
}

void JsonWriter::done(const char *end)
{
    m_out.truncate(end - m_out.constData());
}

// What comes before the next item: nothing after a key, else a comma after an earlier item
// and the indentation of the open container.
char *JsonWriter::putSeparator(char *to)
{
    if (m_afterKey) {
        m_afterKey = false;
        return to;
    }
    if (m_counts.empty())
        return to;
    // The post-increment counts this item; only a container's second and later items get a comma.
    if (m_counts.back()++ > 0) {
        *to++ = ',';
        *to++ = '\n';
    }
    return putIndent(to, m_counts.size());
}

qsizetype JsonWriter::separatorRoom() const
{
    // A comma, a newline and four spaces for each open level: the most putSeparator can write.
    return 2 + 4 * qsizetype(m_counts.size());
}

void JsonWriter::open(char bracket)
{
    char *to = putSeparator(room(separatorRoom() + 2));
    *to++ = bracket;
    *to++ = '\n';
    done(to);
    m_counts.push_back(0);
}

void JsonWriter::close(char bracket)
{
    // Read before popping: an empty container closes right after its opening line, with no blank
    // line in between.
    const bool any = m_counts.back() > 0;
    m_counts.pop_back();
    char *to = room(separatorRoom() + 3);
    if (any)
        *to++ = '\n';
    to = putIndent(to, m_counts.size());
    *to++ = bracket;
    // Only the outermost container ends with a newline, as the whole document does.
    if (m_counts.empty())
        *to++ = '\n';
    done(to);
}

void JsonWriter::beginObject() { open('{'); }
void JsonWriter::endObject() { close('}'); }
void JsonWriter::beginArray() { open('['); }
void JsonWriter::endArray() { close(']'); }

void JsonWriter::key(QStringView name)
{
    // Six bytes for each UTF-16 unit covers the longest escape, plus two quotes, the colon and the
    // space.
    char *to = putSeparator(room(separatorRoom() + 6 * name.size() + 4));
    *to++ = '"';
    to = putEscaped(to, name);
    *to++ = '"';
    *to++ = ':';
    *to++ = ' ';
    done(to);
    m_afterKey = true;
}

void JsonWriter::value(const QJsonValue &v)
{
    switch (v.type()) {
    case QJsonValue::Array: {
        beginArray();
        const QJsonArray a = v.toArray();
        for (const QJsonValue &item : a)
            value(item);
        endArray();
        return;
    }
    case QJsonValue::Object: {
        beginObject();
        const QJsonObject o = v.toObject();
        for (auto it = o.constBegin(); it != o.constEnd(); ++it) {
            key(it.key());
            value(it.value());
        }
        endObject();
        return;
    }
    default:
        break;
    }
    // Only a string's text is needed to size the room; every other scalar fits in the fixed 24
    // bytes.
    const QString text = v.type() == QJsonValue::String ? v.toString() : QString();
    char *to = putSeparator(room(separatorRoom() + 6 * text.size() + 24));
    switch (v.type()) {
    case QJsonValue::Bool:
        to = v.toBool() ? std::copy_n("true", 4, to) : std::copy_n("false", 5, to);
        break;
    case QJsonValue::Double: {
        // A number is kept as a whole number (written as one) or as a double (written in
        // its shortest form): the variant says which, as toJson goes by the same.
        const QVariant n = v.toVariant();
        // A whole number kept as a 64-bit integer; 24 bytes hold its longest decimal form with its
        // sign.
        if (n.typeId() == QMetaType::LongLong) {
            to = std::to_chars(to, to + 24, n.toLongLong()).ptr;
        } else {
            const double d = n.toDouble();
            const QByteArray shortest = std::isfinite(d) ? QByteArray::number(d, 'g', QLocale::FloatingPointShortest)
                                                         : QByteArray("null");
            // The double's text is appended after the reserved room is closed, because its length
            // is not bounded by that room; a non-finite value becomes null.
            done(to);
            m_out += shortest;
            return;
        }
        break;
    }
    case QJsonValue::String:
        *to++ = '"';
        to = putEscaped(to, text);
        *to++ = '"';
        break;
    default:
        to = std::copy_n("null", 4, to);
    }
    done(to);
}

QByteArray JsonWriter::take()
{
    return std::move(m_out);
}

QStringList jsonKeyOrder(const QStringList &keys)
{
    QJsonObject o;
    for (const QString &k : keys)
        o.insert(k, QJsonValue());
    // keys() returns the keys in the order the object stores them, which is the order it writes
    // them.
    return o.keys();
}

QByteArray jsonText(const QJsonObject &obj)
{
    JsonWriter w;
    w.value(obj);
    return w.take();
}

} // namespace logic
