#pragma once

#include <QByteArray>

// Company logos of the demo plant, drawn pixel by pixel (no fonts, so the bytes are the
// same on every machine).
namespace embedded::detail {

QByteArray demoLogoBmp();   // a Windows bitmap file, header included
QByteArray demoLogoPng();   // a PNG file: a logo the report cannot use

} // namespace embedded::detail
