#pragma once

#include "embedded/embeddedengine.h"
#include "lookup/lookupdialogbase.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "session/modulesettings.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QStyleOptionComboBox>
#include <QToolButton>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>
#include <memory>

// A temporary embedded database with a known list of habilitations, and a read-only
// connection on it as the module opens it.
struct LookupDatabase {
    QTemporaryDir dir;
    QString path;
    std::unique_ptr<db::Connection> connection;

    LookupDatabase()
    {
        embedded::install();
        path = dir.filePath(QStringLiteral("lookup.db"));
        {
            db::Connection writer(QStringLiteral("lookup-fixture"));
            writer.setParam(QStringLiteral("Database"), QStringLiteral("sqlite:") + path);
            writer.setCreateIfMissing(true);
            writer.setReadOnly(false);
            writer.open();
            embedded::createSchema(writer, session::rolePassword());
            const QStringList rows = {
                QStringLiteral("1, 'CN', 'CHINA', 10, 1"),
                QStringLiteral("2, 'UE', 'UNIÃO EUROPEIA', 20, 1"),
                QStringLiteral("3, 'HIL', 'COTA HILTON', 5, 1"),
                QStringLiteral("4, 'MI', 'MERCADO INTERNO', 90, 1"),
                QStringLiteral("5, 'PDA', 'PAU D''ARCO', 50, 1"),
                QStringLiteral("6, 'AÇO', 'INSPEÇÃO FINAL', 60, 0"),
                QStringLiteral("7, 'RU', 'RÚSSIA', NULL, 0"),
                QStringLiteral("8, 'LG', 'LISTA GERAL', 70, 1"),
            };
            for (const QString &row : rows) {
                db::Query insert(writer);
                insert.setSql(QStringLiteral("INSERT INTO VORTA_PEC.DESTINO_ABATE "
                                             "(ID_DESTINO_ABATE, SIGLA, DESCRICAO, PRIORIDADE, ATIVO) "
                                             "VALUES (") + row + QLatin1Char(')'));
                insert.execute();
            }
        }
        connection = std::make_unique<db::Connection>(QStringLiteral("lookup-test"));
        connection->setParam(QStringLiteral("Database"), QStringLiteral("sqlite:") + path);
    }
};

// Acts on a dialog once its modal loop shows it, and closes it after a time-out so that a
// failing test never hangs. Create it right before the call that shows the dialog.
class ModalDriver {
public:
    ModalDriver(QDialog *dialog, std::function<void()> act, int timeoutMs = 10000)
    {
        m_poll.setInterval(5);
        QObject::connect(&m_poll, &QTimer::timeout, [this, dialog, act] {
            if (!dialog->isVisible() || acted)
                return;
            acted = true;
            m_poll.stop();
            dialog->activateWindow();
            QApplication::setActiveWindow(dialog);
            act();
        });
        m_poll.start();
        m_watchdog.setSingleShot(true);
        QObject::connect(&m_watchdog, &QTimer::timeout, [this, dialog] {
            if (dialog->isVisible()) {
                timedOut = true;
                dialog->done(QDialog::Rejected);
            }
        });
        m_watchdog.start(timeoutMs);
    }

    bool acted = false;
    bool timedOut = false;

private:
    QTimer m_poll;
    QTimer m_watchdog;
};

// What keeps a shown lookup dialog from looking as designed: a client area other than
// clientSize, an operator cut in its box, a disabled "&Localizar" with the enabled caption
// colour. Empty when nothing does.
inline QStringList layoutFaults(const lookup::LookupDialogBase *dialog, const QSize &clientSize)
{
    QStringList faults;
    if (dialog->size() != clientSize)
        faults << QStringLiteral("client area %1x%2").arg(dialog->width()).arg(dialog->height());
    const QComboBox *box = dialog->ComboBox2;
    QStyleOptionComboBox option;
    option.initFrom(box);
    option.rect = box->rect();
    const QRect field = box->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                     QStyle::SC_ComboBoxEditField, box);
    for (int i = 0; i < box->count(); ++i) {
        // The label is drawn one pixel inside the edit field on each side.
        if (box->fontMetrics().horizontalAdvance(box->itemText(i)) > field.width() - 2)
            faults << QStringLiteral("\"%1\" cut").arg(box->itemText(i));
    }
    const QToolButton *search = dialog->B_Localiza;
    if (!search->isEnabled()
        && search->palette().color(QPalette::Disabled, QPalette::ButtonText)
               == search->palette().color(QPalette::Active, QPalette::ButtonText))
        faults << QStringLiteral("disabled caption in the enabled colour");
    return faults;
}
