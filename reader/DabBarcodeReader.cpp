/*
 * Carries a reader's state between automation calls. loadSettingsFrom and setScanRect copy values
 * out of the objects passed in. scanBarcodes hands the stored settings, page number and scan
 * rectangle to the client and wraps what it returns in a list. The rectangle stays unset until
 * setScanRect is called.
 */
#include "DabBarcodeReader.h"

#include "AppError.h"
#include "DabBarcodeList.h"
#include "DabBarcodeReaderSettings.h"
#include "DabDataRect.h"

using namespace automation;

namespace {
// Demands exactly one argument and casts the object it holds to T; when the cast yields no T, the
// type-mismatch error names the expected ProgId.
template <typename T> std::shared_ptr<T> objectArg(const AutomationArgs &args, const QString &expected)
{
    requireArgCount(args, 1);
    auto object = std::dynamic_pointer_cast<T>(variantToObject(args[0].value));
    if (!object)
        throw AppError(QStringLiteral("Typkonflikt: erwartet wird ein Objekt %1.").arg(expected));
    return object;
}
} // namespace

DabBarcodeReader::DabBarcodeReader(BarcodeReaderClient client) : m_client(client)
{
}

QVariant DabBarcodeReader::invoke(const QString &member, AutomationArgs &args)
{
    if (member == u"loadSettingsFrom") {
        const auto settings = objectArg<DabBarcodeReaderSettings>(args, DabBarcodeReaderSettings::ProgId);
        m_settings = settings->settings();
        m_pageNumber = settings->pageNumber();
        return {};
    }
    if (member == u"setScanRect") {
        // The rectangle is clamped by toRect at this moment, so later puts on the DataRect do not
        // reach the reader.
        m_scanRect = objectArg<DabDataRect>(args, DabDataRect::ProgId)->toRect();
        return {};
    }
    if (member == u"scanBarcodes") {
        requireArgCount(args, 1);
        const QString path = stringArg(args, 0);
        return objectToVariant(std::make_shared<DabBarcodeList>(m_client.scan(path, m_scanRect, m_settings, m_pageNumber)));
    }
    unknownMember();
}
