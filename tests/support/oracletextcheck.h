#pragma once

// Shape checks of a statement text meant for the Oracle server. No server runs in the tests,
// so these catch the mistakes that would otherwise only show in production: a trailing
// semicolon after plain SQL (ORA-00911 through OCI/ODBC), a PL/SQL block without its final
// "END;", unbalanced parentheses, comments holding a colon or a quotation mark (Qt's
// placeholder scanner reads comments: a colon there becomes a parameter, a quotation mark
// hides the real parameters that follow), a call of the embedded engine left in, and a bind
// name Oracle refuses.

#include <QRegularExpression>
#include <QString>
#include <QStringList>

namespace sqltext {

struct Scanned {
    QString code;          // the text with literals, quoted names and comments blanked
    QStringList comments;  // comment bodies, in order
    QString problem;       // an unterminated literal, quoted name or comment
};

inline Scanned scan(const QString &sql)
{
    Scanned out;
    const qsizetype n = sql.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = sql.at(i);
        const QChar next = i + 1 < n ? sql.at(i + 1) : QChar();
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            qsizetype j = i + 1;
            for (;;) {
                j = sql.indexOf(c, j);
                if (j < 0) {
                    out.problem = QStringLiteral("unterminated %1").arg(
                        c == QLatin1Char('\'') ? QStringLiteral("string literal")
                                               : QStringLiteral("quoted name"));
                    return out;
                }
                if (j + 1 < n && sql.at(j + 1) == c) {  // doubled: stays inside
                    j += 2;
                    continue;
                }
                break;
            }
            out.code += QLatin1Char(' ');
            i = j;
        } else if (c == QLatin1Char('/') && next == QLatin1Char('*')) {
            const qsizetype end = sql.indexOf(QLatin1String("*/"), i + 2);
            if (end < 0) {
                out.problem = QStringLiteral("unterminated comment");
                return out;
            }
            out.comments << sql.mid(i + 2, end - i - 2);
            out.code += QLatin1Char(' ');
            i = end + 1;
        } else if (c == QLatin1Char('-') && next == QLatin1Char('-')) {
            qsizetype end = sql.indexOf(QLatin1Char('\n'), i);
            if (end < 0)
                end = n;
            out.comments << sql.mid(i + 2, end - i - 2);
            out.code += QLatin1Char(' ');
            i = end - 1;
        } else {
            out.code += c;
        }
    }
    return out;
}

inline bool isPlSqlBlock(const QString &code)
{
    static const QRegularExpression start(QStringLiteral("^\\s*(BEGIN|DECLARE)\\b"),
                                          QRegularExpression::CaseInsensitiveOption);
    return start.match(code).hasMatch();
}

// Forms of the embedded engine that Oracle does not know (or takes otherwise: Oracle's CONCAT
// has exactly two arguments), as patterns.
inline QStringList embeddedOnlyForms()
{
    return {QStringLiteral("\\bLIMIT\\b"),      QStringLiteral("\\bCONCAT\\s*\\("),
            QStringLiteral("\\bIFNULL\\s*\\("),  QStringLiteral("\\bUSER\\s*\\(\\s*\\)"),
            QStringLiteral("\\bSYSDATE\\s*\\("), QStringLiteral("\\bPKG_VORTA_"),
            QStringLiteral("\\bSET_ROLE\\s*\\("), QStringLiteral("\\bstrftime\\s*\\("),
            QStringLiteral("\\bjulianday\\s*\\("), QStringLiteral("\\bGROUP_CONCAT\\s*\\(")};
}

// The first of those forms found in the text (literals and comments aside); empty if none.
inline QString embeddedFormIn(const QString &oracleText)
{
    const QString code = scan(oracleText).code;
    for (const QString &form : embeddedOnlyForms()) {
        const QRegularExpression re(form, QRegularExpression::CaseInsensitiveOption);
        if (re.match(code).hasMatch())
            return form;
    }
    return QString();
}

// Oracle refuses a bind name that is a reserved word (ORA-01745) or longer than 30 bytes.
inline QString bindNameProblem(const QString &code)
{
    static const QStringList reserved = QStringLiteral(
        "ACCESS ADD ALL ALTER AND ANY AS ASC AUDIT BETWEEN BY CHAR CHECK CLUSTER COLUMN "
        "COMMENT COMPRESS CONNECT CREATE CURRENT DATE DECIMAL DEFAULT DELETE DESC DISTINCT "
        "DROP ELSE EXCLUSIVE EXISTS FILE FLOAT FOR FROM GRANT GROUP HAVING IDENTIFIED "
        "IMMEDIATE IN INCREMENT INDEX INITIAL INSERT INTEGER INTERSECT INTO IS LEVEL LIKE "
        "LOCK LONG MAXEXTENTS MINUS MLSLABEL MODE MODIFY NOAUDIT NOCOMPRESS NOT NOWAIT NULL "
        "NUMBER OF OFFLINE ON ONLINE OPTION OR ORDER PCTFREE PRIOR PRIVILEGES PUBLIC RAW "
        "RENAME RESOURCE REVOKE ROW ROWID ROWNUM ROWS SELECT SESSION SET SHARE SIZE SMALLINT "
        "START SUCCESSFUL SYNONYM SYSDATE TABLE THEN TO TRIGGER UID UNION UNIQUE UPDATE USER "
        "VALIDATE VALUES VARCHAR VARCHAR2 VIEW WHENEVER WHERE WITH").split(QLatin1Char(' '));
    static const QRegularExpression bind(QStringLiteral(":([A-Za-z_][A-Za-z0-9_$#]*)"));
    auto it = bind.globalMatch(code);
    while (it.hasNext()) {
        const QString name = it.next().captured(1);
        if (reserved.contains(name.toUpper()))
            return QStringLiteral("bind name is a reserved word: %1").arg(name);
        if (name.toUtf8().size() > 30)
            return QStringLiteral("bind name longer than 30 bytes: %1").arg(name);
    }
    return QString();
}

// What is wrong with the text as an Oracle statement; empty when nothing is.
inline QString oracleProblem(const QString &sql)
{
    const Scanned s = scan(sql);
    if (!s.problem.isEmpty())
        return s.problem;
    if (s.code.trimmed().isEmpty())
        return QStringLiteral("empty statement");

    for (const QString &comment : s.comments) {
        for (const QChar bad : {QLatin1Char(':'), QLatin1Char('\''), QLatin1Char('"')}) {
            if (comment.contains(bad))
                return QStringLiteral("comment holds %1: %2").arg(bad).arg(comment);
        }
    }

    int depth = 0;
    for (const QChar c : s.code) {
        if (c == QLatin1Char('('))
            ++depth;
        else if (c == QLatin1Char(')') && --depth < 0)
            return QStringLiteral("')' without its '('");
    }
    if (depth != 0)
        return QStringLiteral("%1 '(' left open").arg(depth);

    const QString code = s.code.trimmed();
    if (isPlSqlBlock(code)) {
        static const QRegularExpression end(QStringLiteral("\\bEND\\s*;$"),
                                            QRegularExpression::CaseInsensitiveOption);
        if (!end.match(code).hasMatch())
            return QStringLiteral("PL/SQL block does not end with END;");
    } else {
        if (code.contains(QLatin1Char(';')))
            return QStringLiteral("semicolon in plain SQL");
        // Outside literals and comments a colon only starts a bind name.
        static const QRegularExpression strayColon(QStringLiteral(":(?![A-Za-z_])|::"));
        if (strayColon.match(code).hasMatch())
            return QStringLiteral("colon that starts no bind name");
    }
    const QString form = embeddedFormIn(sql);
    if (!form.isEmpty())
        return QStringLiteral("form of the embedded engine: %1").arg(form);
    return bindNameProblem(code);
}

inline QString oracleProblem(const QStringList &lines)
{
    return oracleProblem(lines.join(QLatin1Char('\n')));
}

} // namespace sqltext
