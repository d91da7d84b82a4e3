/*
 * Registers the reader component's three automation classes under their ProgIds, and removes the
 * same three again.
 */
#include "BarcodeReaderComponent.h"

#include "DabBarcodeReaderSettings.h"
#include "DabDataRect.h"
#include "DabMain.h"
#include "ClassRegistry.h"

void registerBarcodeReaderComponent(const BarcodeReaderClient &client)
{
    // The factory captures client by value, so every DabMain it creates gets a copy of the client
    // passed at registration.
    automation::registerClass(DabMain::ProgId, [client] { return std::make_shared<DabMain>(client); });
    automation::registerClass(DabBarcodeReaderSettings::ProgId,
                              [] { return std::make_shared<DabBarcodeReaderSettings>(); });
    automation::registerClass(DabDataRect::ProgId, [] { return std::make_shared<DabDataRect>(); });
}

void unregisterBarcodeReaderComponent()
{
    automation::unregisterClass(DabMain::ProgId);
    automation::unregisterClass(DabBarcodeReaderSettings::ProgId);
    automation::unregisterClass(DabDataRect::ProgId);
}
