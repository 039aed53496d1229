#pragma once

#include <QString>

#include <stdexcept>

namespace db {

// Every failure of the data-access layer is raised as this exception. what() holds the
// message as UTF-8; message() the same text as QString. Never carries a password.
class DbError : public std::runtime_error {
public:
    explicit DbError(const QString &message);
    QString message() const { return m_message; }

private:
    QString m_message;
};

} // namespace db
