#include "logic/jsontext.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QLocale>
#include <QVariant>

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
// straight into out's room for the longest outcome (six bytes a unit), then cut to size.
void appendEscaped(QByteArray &out, QStringView s)
{
    const qsizetype at = out.size();
    out.resize(at + 6 * s.size());
    char *to = out.data() + at;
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
    out.truncate(to - out.constData());
}

void appendValue(QByteArray &out, const QJsonValue &v, int indent);

void appendIndent(QByteArray &out, int indent)
{
    out.append(qsizetype(4) * indent, ' ');
}

void appendObjectContent(QByteArray &out, const QJsonObject &o, int indent)
{
    for (auto it = o.constBegin(); it != o.constEnd(); ++it) {
        if (it != o.constBegin())
            out += ",\n";
        appendIndent(out, indent);
        out += '"';
        appendEscaped(out, it.key());
        out += "\": ";
        appendValue(out, it.value(), indent);
    }
    if (!o.isEmpty())
        out += '\n';
}

void appendArrayContent(QByteArray &out, const QJsonArray &a, int indent)
{
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (i > 0)
            out += ",\n";
        appendIndent(out, indent);
        appendValue(out, a.at(i), indent);
    }
    if (!a.isEmpty())
        out += '\n';
}

void appendValue(QByteArray &out, const QJsonValue &v, int indent)
{
    switch (v.type()) {
    case QJsonValue::Bool:
        out += v.toBool() ? "true" : "false";
        break;
    case QJsonValue::Double: {
        // A number is kept as a whole number (written as one) or as a double (written in
        // its shortest form): the variant says which, as toJson goes by the same.
        const QVariant n = v.toVariant();
        if (n.typeId() == QMetaType::LongLong) {
            out += QByteArray::number(n.toLongLong());
        } else {
            const double d = n.toDouble();
            out += std::isfinite(d) ? QByteArray::number(d, 'g', QLocale::FloatingPointShortest) : QByteArray("null");
        }
        break;
    }
    case QJsonValue::String:
        out += '"';
        appendEscaped(out, v.toString());
        out += '"';
        break;
    case QJsonValue::Array:
        out += "[\n";
        appendArrayContent(out, v.toArray(), indent + 1);
        appendIndent(out, indent);
        out += ']';
        break;
    case QJsonValue::Object:
        out += "{\n";
        appendObjectContent(out, v.toObject(), indent + 1);
        appendIndent(out, indent);
        out += '}';
        break;
    default:
        out += "null";
    }
}

} // namespace

QByteArray jsonText(const QJsonObject &obj)
{
    QByteArray out;
    out.reserve(4096);
    out += "{\n";
    appendObjectContent(out, obj, 1);
    out += "}\n";
    return out;
}

} // namespace logic
