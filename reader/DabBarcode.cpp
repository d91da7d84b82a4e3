/*
 * Answers automation calls on one barcode result: each of the five member names, called with no
 * arguments, goes to readProperty, so a method call and a property read give the same value.
 */
#include "DabBarcode.h"

#include "DabDataRect.h"

using namespace automation;

QVariant DabBarcode::invoke(const QString &member, AutomationArgs &args)
{
    if (member == u"Data" || member == u"BarcodeType" || member == u"Position" || member == u"Direction"
        || member == u"Skew") {
        requireArgCount(args, 0);
        return readProperty(member);
    }
    unknownMember();
}

QVariant DabBarcode::readProperty(const QString &name)
{
    if (name == u"Data")
        return m_barcode.Data;
    if (name == u"BarcodeType")
        return m_barcode.BarcodeType;
    if (name == u"Direction")
        return m_barcode.Direction;
    if (name == u"Skew")
        return m_barcode.Skew;
    // Each read of Position wraps the stored rectangle in a new DabDataRect, so putting values on
    // it leaves this barcode unchanged.
    if (name == u"Position")
        return objectToVariant(std::make_shared<DabDataRect>(m_barcode.Position));
    unknownMember();
}
