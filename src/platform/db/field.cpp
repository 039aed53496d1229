/*
 * A Field is a dataset pointer plus a column index. Its getters read through DataSet::value, so
 * they see the edit buffer during edit or insert, and the typed getters convert with
 * convertToFieldType. The setters for required and provider flags write into the dataset's own
 * FieldDef.
 */
#include "platform/db/field.h"

#include "platform/db/dataset.h"
#include "platform/db/typemapping.h"

#include <QDateTime>
#include <QLocale>

namespace db {

QString Field::fieldName() const
{
    return def().name;
}

FieldType Field::dataType() const
{
    return def().type;
}

FieldDef &Field::def() const
{
    // Returns the dataset's live definition, so a change made through one Field is seen by every
    // Field on that column.
    return m_ds->fieldDefs()[m_index];
}

QVariant Field::value() const
{
    return m_ds->value(m_index);
}

bool Field::isNull() const
{
    return isNullValue(value());
}

QString Field::asString() const
{
    const QVariant v = value();
    if (isNullValue(v))
        return {};
    switch (v.typeId()) {
    case QMetaType::Double: {
        // Shortest exact form with the user's decimal separator, no grouping.
        QLocale loc;
        loc.setNumberOptions(QLocale::OmitGroupSeparator);
        // The 'g' format with 15 significant digits prints 0.1 as "0.1" and 1234567.5 as
        // "1234567.5", with the default locale's decimal separator.
        return loc.toString(v.toDouble(), 'g', 15);
    }
    case QMetaType::QDateTime: {
        const QDateTime dt = v.toDateTime();
        // Midnight prints as the date alone.
        return dt.time() == QTime(0, 0) ? dt.toString(QStringLiteral("dd/MM/yyyy"))
                                         : dt.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    }
    case QMetaType::QByteArray:
        return QString::fromUtf8(v.toByteArray());
    default:
        return v.toString();
    }
}

double Field::asFloat() const
{
    const QVariant v = convertToFieldType(value(), FieldType::Double);
    // A null value reads as 0.
    return isNullValue(v) ? 0.0 : v.toDouble();
}

qint64 Field::asInteger() const
{
    const QVariant v = convertToFieldType(value(), FieldType::Int64);
    return isNullValue(v) ? 0 : v.toLongLong();
}

QDateTime Field::asDateTime() const
{
    return convertToFieldType(value(), FieldType::DateTimeStamp).toDateTime();
}

QByteArray Field::asBytes() const
{
    const QVariant v = value();
    if (isNullValue(v))
        return {};
    // Strings become their UTF-8 bytes, the reverse of asString's decoding of byte arrays.
    if (v.typeId() == QMetaType::QString)
        return v.toString().toUtf8();
    return v.toByteArray();
}

void Field::setValue(const QVariant &v) const
{
    m_ds->setValue(m_index, v);
}

ProviderFlags Field::providerFlags() const
{
    return def().providerFlags;
}

void Field::setProviderFlags(ProviderFlags f) const
{
    // Changes the shared definition in the dataset, not a copy.
    def().providerFlags = f;
}

bool Field::required() const
{
    return def().required;
}

void Field::setRequired(bool on) const
{
    def().required = on;
}

} // namespace db
