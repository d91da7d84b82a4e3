#pragma once

#include "BarcodeResult.h"
#include "AutomationObject.h"

// One barcode of a result list: Data, BarcodeType, Position, Direction (the
// reading direction flag) and Skew (degrees off the reading axis), each read
// as method or property.
class DabBarcode : public AutomationObject
{
public:
    explicit DabBarcode(BarcodeResult barcode) : m_barcode(std::move(barcode)) {}

    QString description() const override { return QStringLiteral("sceDab1.Barcode"); }

protected:
    QVariant invoke(const QString &member, AutomationArgs &args) override;
    QVariant readProperty(const QString &name) override;

private:
    BarcodeResult m_barcode;
};
