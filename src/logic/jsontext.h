#pragma once

#include <QByteArray>

class QJsonObject;

namespace logic {

// obj as indented JSON text, byte for byte what QJsonDocument(obj).toJson() writes (keys in
// the object's order, four spaces a level, whole numbers without a fraction), in one pass
// over the object and a fraction of the time: the exports write tens of thousands of values.
QByteArray jsonText(const QJsonObject &obj);

} // namespace logic
