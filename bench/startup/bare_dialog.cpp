// The baseline of the start-up benchmark: what any Qt program of the same kind costs to
// start. A dialog with the report window's controls (a line list read from the same
// SQLite database with QtSql, a date edit, two buttons), shown, painted once and closed.
//
// usage: bare_dialog DATABASE

#include "r101host/firstpaint.h"

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QDialog>
#include <QFormLayout>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVBoxLayout>

#include <cstdio>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: bare_dialog DATABASE\n");
        return 2;
    }
    FirstPaintCloser closer;
    app.installEventFilter(&closer);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bare"));
        db.setDatabaseName(QString::fromLocal8Bit(argv[1]));
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (!db.open()) {
            std::fprintf(stderr, "bare_dialog: cannot open %s\n", argv[1]);
            return 1;
        }
        QDialog dialog;
        dialog.setWindowTitle(QStringLiteral("R101 - Resumo Desclassificações Rastreabilidade"));
        dialog.resize(513, 233);
        auto *lines = new QComboBox(&dialog);
        QSqlQuery q(db);
        q.exec(QStringLiteral("SELECT ID_LINHA_PRODUCAO, DESCRICAO FROM LINHA_PRODUCAO"
                              " WHERE ATIVA = 1 ORDER BY DESCRICAO"));
        while (q.next())
            lines->addItem(q.value(1).toString(), q.value(0));
        auto *day = new QDateEdit(QDate::currentDate(), &dialog);
        auto *form = new QFormLayout;
        form->addRow(QStringLiteral("Linha Produção"), lines);
        form->addRow(QStringLiteral("Data do Abate"), day);
        auto *layout = new QVBoxLayout(&dialog);
        layout->addWidget(new QPushButton(QStringLiteral("&Visualiza"), &dialog));
        layout->addWidget(new QPushButton(QStringLiteral("&Imprime"), &dialog));
        layout->addLayout(form);
        dialog.exec();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bare"));
    return 0;
}
