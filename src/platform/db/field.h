#pragma once

#include <QFlags>
#include <QString>
#include <QVariant>

namespace db {

// Column types after the connection's data-type mapping rules.
enum class FieldType {
    Unknown,
    String,
    SByte,          // signed 8-bit   (NUMBER(0..2,0))
    Int16,          // NUMBER(3..4,0)
    Int32,          // NUMBER(5..8,0)
    Int64,          // whole numbers the rules leave to the driver (embedded engine)
    Double,         // NUMBER(p,1..38) and every other number
    DateTimeStamp,  // DATE / TIMESTAMP
    Blob
};

enum class ProviderFlag { InUpdate = 0x1, InWhere = 0x2, InKey = 0x4, Hidden = 0x8 };
Q_DECLARE_FLAGS(ProviderFlags, ProviderFlag)
Q_DECLARE_OPERATORS_FOR_FLAGS(ProviderFlags)
// Spellings the framework code uses.
constexpr ProviderFlag pfInUpdate = ProviderFlag::InUpdate;
constexpr ProviderFlag pfInWhere = ProviderFlag::InWhere;
constexpr ProviderFlag pfInKey = ProviderFlag::InKey;
constexpr ProviderFlag pfHidden = ProviderFlag::Hidden;

struct FieldDef {
    QString name;            // as the statement returned it (case kept)
    FieldType type = FieldType::Unknown;
    int size = 0;            // characters for strings
    int precision = 0;       // total digits of a number, when known
    int scale = -1;          // digits after the point, when known
    ProviderFlags providerFlags = ProviderFlags(ProviderFlag::InUpdate) | ProviderFlag::InWhere;
    bool required = false;
    bool visible = true;
    QString displayLabel;    // defaults to name
};

class DataSet;

// A view of one column of the current record of a DataSet. Cheap to copy; valid while
// its DataSet lives and stays open.
class Field {
public:
    Field(DataSet *ds, int index) : m_ds(ds), m_index(index) {}

    QString fieldName() const;
    int index() const { return m_index; }
    FieldType dataType() const;
    FieldDef &def() const;

    QVariant value() const;
    bool isNull() const;
    QString asString() const;     // null gives ""
    double asFloat() const;       // null gives 0
    qint64 asInteger() const;     // null gives 0
    QDateTime asDateTime() const; // null gives an invalid QDateTime
    QByteArray asBytes() const;

    // Writes the current record; the DataSet must be in edit or insert state.
    void setValue(const QVariant &v) const;
    void setAsFloat(double v) const { setValue(v); }
    void setAsString(const QString &v) const { setValue(v); }

    ProviderFlags providerFlags() const;
    void setProviderFlags(ProviderFlags f) const;
    bool required() const;
    void setRequired(bool on) const;

private:
    DataSet *m_ds;
    int m_index;
};

} // namespace db
