#pragma once

#include <QByteArray>
#include <QString>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

// The libFuzzer interface every target implements.
extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv);
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);

namespace fuzz {

// Stops the run with a report: the input broke a rule the code promises. abort() makes
// libFuzzer (and the replay driver) keep the input as a crash.
[[noreturn]] inline void fail(const char *rule, const QString &detail = QString())
{
    std::fprintf(stderr, "fuzz rule broken: %s\n%s\n", rule, detail.toUtf8().constData());
    std::abort();
}

// Reads the input from the front: single bytes for choices, the rest as text.
class Input {
public:
    Input(const uint8_t *data, size_t size) : m_data(data), m_size(size) {}

    uint8_t byte()
    {
        if (m_pos >= m_size)
            return 0;
        return m_data[m_pos++];
    }
    // The rest as UTF-16 code units (little-endian pairs): lone surrogates included.
    QString restAsUtf16()
    {
        QString out;
        while (m_pos + 1 < m_size) {
            out += QChar(char16_t(m_data[m_pos] | (m_data[m_pos + 1] << 8)));
            m_pos += 2;
        }
        m_pos = m_size;
        return out;
    }
    // Up to n bytes as UTF-8 (invalid sequences become U+FFFD).
    QString utf8(size_t n)
    {
        const size_t take = std::min(n, m_size - m_pos);
        const QString out = QString::fromUtf8(reinterpret_cast<const char *>(m_data + m_pos), qsizetype(take));
        m_pos += take;
        return out;
    }
    QByteArray rest()
    {
        const QByteArray out(reinterpret_cast<const char *>(m_data + m_pos), qsizetype(m_size - m_pos));
        m_pos = m_size;
        return out;
    }
    bool atEnd() const { return m_pos >= m_size; }

private:
    const uint8_t *m_data;
    size_t m_size;
    size_t m_pos = 0;
};

} // namespace fuzz
