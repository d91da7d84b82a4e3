/*
 * Registers the two archive-client class names with factories that each build a
 * SimulatedEloClient. The factory reads elo-client.json from the platform folder only when it is
 * called, never at registration.
 */
#include "SimulatedComponents.h"

#include "AppError.h"
#include "SimulatedEloClient.h"
#include "ClassRegistry.h"
#include "registry/PlatformFolder.h"

#include <QDebug>

namespace {
automation::Factory simulatedClient(const QString &description)
{
    // The lambda holds its own copy of the description, and it loads the file again on each call,
    // so an edit takes effect at the next creation.
    return [description] {
        try {
            return std::make_shared<SimulatedEloClient>(
                description, EloClientState::load(platformFile(QStringLiteral("elo-client.json"))));
        } catch (const AppError &e) {
            // The tool itself only learns that ELO is not there; someone
            // trying it needs to see why the stand-in refused.
            qWarning().noquote() << description << QStringLiteral(":") << e.message();
            // Rethrowing after the warning keeps the failure for the code that asked for the
            // object.
            throw;
        }
    };
}
} // namespace

void registerSimulatedEloClient()
{
    // Both names read the same file; only the description differs.
    automation::registerClass(QStringLiteral("Elo.professional"),
                              simulatedClient(QStringLiteral("ELOprofessional (simuliert)")));
    automation::registerClass(QStringLiteral("Elo.office"), simulatedClient(QStringLiteral("ELOoffice (simuliert)")));
}

void unregisterSimulatedEloClient()
{
    automation::unregisterClass(QStringLiteral("Elo.professional"));
    automation::unregisterClass(QStringLiteral("Elo.office"));
}
