/*
 * Tests parseConnectionText, which reads the server name, user name, password and default company
 * from NAME=value lines. Each data row gives raw bytes and the four values expected, with an empty
 * string for any value that was not found. Lines may end with CR LF, LF or CR. A name matches
 * regardless of case but must otherwise match exactly, including blanks. The value is everything
 * after the first "=", and a name's first line wins.
 */
#include "host/connectiontext.h"

#include <QtTest>

class TestConnectionText : public QObject {
    Q_OBJECT
private slots:
    void values_data();
    void values();
};

void TestConnectionText::values_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("server");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("company");

    QTest::newRow("CR LF") << QByteArray("SERVER NAME=orcl\r\nUSER NAME=u\r\nPASSWORD=p\r\nDEFAULT COMPANY=12\r\n")
                           << "orcl" << "u" << "p" << "12";
    QTest::newRow("LF") << QByteArray("SERVER NAME=orcl\nUSER NAME=u\nPASSWORD=p\nDEFAULT COMPANY=12")
                        << "orcl" << "u" << "p" << "12";
    QTest::newRow("CR") << QByteArray("SERVER NAME=orcl\rUSER NAME=u\rPASSWORD=p\rDEFAULT COMPANY=12")
                        << "orcl" << "u" << "p" << "12";
    QTest::newRow("lower-case names") << QByteArray("server name=orcl\r\nuser name=u\r\npassword=p\r\ndefault company=7")
                                      << "orcl" << "u" << "p" << "7";
    // "User_Name" is not "USER NAME", so only the later mixed-case "uSeR nAmE" line sets the user.
    QTest::newRow("mixed-case names") << QByteArray("Server Name=orcl\r\nUser_Name=x\r\nuSeR nAmE=u")
                                      << "orcl" << "u" << "" << "";
    // The value is everything after the first "=", so both "a=b==c" and the URL-like server name
    // are kept whole.
    QTest::newRow("value holding =") << QByteArray("PASSWORD=a=b==c\r\nSERVER NAME=host:1521/svc?x=1")
                                     << "host:1521/svc?x=1" << "" << "a=b==c" << "";
    // A blank before "=" becomes part of the name, so neither line matches.
    QTest::newRow("blank before = is another name") << QByteArray("SERVER NAME =orcl\r\nPASSWORD =p")
                                                    << "" << "" << "" << "";
    QTest::newRow("blank after = kept") << QByteArray("PASSWORD= p \r\nDEFAULT COMPANY= 3")
                                        << "" << "" << " p " << " 3";
    QTest::newRow("leading blank before name") << QByteArray(" SERVER NAME=orcl") << "" << "" << "" << "";
    // Once a name is found, later lines with it are ignored, whatever their letter case.
    QTest::newRow("first line of a name counts") << QByteArray("USER NAME=first\r\nUSER NAME=second\r\nuser name=third")
                                                 << "" << "first" << "" << "";
    QTest::newRow("empty value") << QByteArray("SERVER NAME=\r\nUSER NAME=u") << "" << "u" << "" << "";
    QTest::newRow("line without =") << QByteArray("garbage\r\nSERVER NAME=orcl\r\n=x") << "orcl" << "" << "" << "";
    QTest::newRow("other names ignored") << QByteArray("DRIVERID=Ora\r\nDATABASE=x") << "" << "" << "" << "";
    QTest::newRow("empty text") << QByteArray() << "" << "" << "" << "";
    // Empty lines and mixed line endings between entries are skipped.
    QTest::newRow("blank lines between") << QByteArray("\r\n\r\nSERVER NAME=orcl\n\n\rPASSWORD=p")
                                         << "orcl" << "" << "p" << "";
}

void TestConnectionText::values()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, server);
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(QString, company);
    const module::ConnectionText values = module::parseConnectionText(text);
    QCOMPARE(values.serverName, server);
    QCOMPARE(values.userName, user);
    QCOMPARE(values.password, password);
    QCOMPARE(values.defaultCompany, company);
}

// No widgets are built, so no application object is needed.
QTEST_APPLESS_MAIN(TestConnectionText)
#include "tst_connectiontext.moc"
