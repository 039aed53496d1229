/*
 * Loads the on-demand library's function table once and keeps it in a function-local static
 * pointer. The entry symbol is looked up beside the module and called, and its table is accepted
 * only when its version matches. Any failure becomes one reason and is thrown without caching
 * anything, so the next call tries again.
 */
#include "reports/r101/r101ondemand.h"

#include "platform/report/moduledir.h"

#include <stdexcept>

namespace r101 {

const ondemand::Api &onDemand()
{
    static const ondemand::Api *loaded = nullptr;
    if (loaded)
        return *loaded;
    QString path;
    QString reason;
    const auto entry = reinterpret_cast<ondemand::Entry>(
        platform::symbolBeside(QStringLiteral(R101_ONDEMAND_LIBRARY), ondemand::kEntryName, &path, &reason));
    // An unknown folder overrides any reason symbolBeside gave; a missing entry gets its own
    // reason only when none was given.
    if (path.isEmpty())
        reason = QStringLiteral("a pasta do módulo é desconhecida");
    else if (!entry && reason.isEmpty())
        reason = QStringLiteral("não exporta %1").arg(QLatin1String(ondemand::kEntryName));
    const ondemand::Api *api = entry ? entry() : nullptr;
    if (api && api->version != ondemand::kApiVersion)
        reason = QStringLiteral("é de outra versão do módulo");
    if (!reason.isEmpty())
        throw std::runtime_error(QStringLiteral("Não foi possível carregar a biblioteca %1: %2")
                                     .arg(path.isEmpty() ? QStringLiteral(R101_ONDEMAND_LIBRARY) : path, reason)
                                     .toStdString());
    loaded = api;
    return *loaded;
}

} // namespace r101
