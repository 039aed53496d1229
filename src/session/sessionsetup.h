#pragma once

#include <QLoggingCategory>
#include <QString>

namespace db {
class Connection;
class Query;
}

// Session set-up and company switches ("r101.session"); off by default, like the data
// layer's categories. Never holds the role password.
Q_DECLARE_LOGGING_CATEGORY(lcSession)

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

// The steps of the set-up, in the order runSessionSetup runs them; the health check runs
// each on its own so that one failure does not hide the others.
enum class SetupStep { Role, NlsParameters, Company };
inline constexpr SetupStep kSetupSteps[] = { SetupStep::Role, SetupStep::NlsParameters,
                                             SetupStep::Company };

// Runs one step on an open connection with command as its command object. Raises the
// server's failure (its text never holds the role password).
void runSetupStep(db::Query &command, SetupStep step);

} // namespace session
