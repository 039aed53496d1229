/*
 * Checks that Qt's own texts come out in Portuguese (Brazil) when the module, not a host, creates
 * the application object. main sets the default locale first, has the module create and own the
 * application, runs the tests and then releases it. The tests look up Qt strings by translation
 * context and read a print dialog's title.
 */
#include "host/moduleapplication.h"

#include <QApplication>
#include <QPrintDialog>
#include <QPrinter>
#include <QtTest>

// The module creating the application object for a host without one, for a user whose
// locale is Portuguese (Brazil): Qt's own dialogs speak the user's language.
class TestModuleTranslations : public QObject {
    Q_OBJECT
private slots:
    void qtTextsTranslated_data();
    void qtTextsTranslated();
    void printDialogTranslated();
};

void TestModuleTranslations::qtTextsTranslated_data()
{
    QTest::addColumn<QString>("context");
    QTest::addColumn<QString>("english");
    QTest::addColumn<QString>("portuguese");
    QTest::newRow("print dialog title") << "QPrintDialog" << "Print" << "Imprimir";
    QTest::newRow("print to file") << "QPrintDialog" << "Print to File (PDF)"
                                   << "Imprimir para arquivo (PDF)";
    QTest::newRow("dialog button") << "QPlatformTheme" << "Cancel" << "Cancelar";
}

void TestModuleTranslations::qtTextsTranslated()
{
    QFETCH(QString, context);
    QFETCH(QString, english);
    QFETCH(QString, portuguese);
    // translate returns the English source unchanged when no loaded translator has the entry, so a
    // missing translation fails as a mismatch showing the English text.
    QCOMPARE(QCoreApplication::translate(qPrintable(context), qPrintable(english)), portuguese);
}

void TestModuleTranslations::printDialogTranslated()
{
    QPrinter printer;
    QPrintDialog dialog(&printer);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Imprimir"));
}

int main(int argc, char **argv)
{
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    QApplication *app = module::ensureModuleApplication();   // no host application: the module's
    // Unless the module created and owns the application object, no test runs and the process
    // exits 1.
    if (!app || !module::ownsApplication())
        return 1;
    TestModuleTranslations test;
    const int failures = QTest::qExec(&test, argc, argv);
    module::releaseModuleApplication();
    return failures;
}

#include "tst_moduletranslations.moc"
