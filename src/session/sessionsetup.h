#pragma once

#include <QString>

namespace db {
class Connection;
}

namespace session {

// The company code of a "DEFAULT COMPANY" text, read with the user's regional decimal
// separator; an empty text, or one that is not a (finite) number, gives 0.
double companyFromText(const QString &text);

// Makes code the session's current company on this connection (opening it first when it
// is closed, which runs the whole set-up before). Errors of the server reach the caller.
void setCompany(db::Connection &connection, double code);

// The set-up that follows every opening of the main connection: the role VORTA_USER with
// the role password setting, the NLS parameters, then the company of "DEFAULT COMPANY".
// Each statement runs only if the one before succeeded; a failure is raised (its text never
// holds the role password) and the connection stays open with the set-up incomplete.
void runSessionSetup(db::Connection &connection);

} // namespace session
