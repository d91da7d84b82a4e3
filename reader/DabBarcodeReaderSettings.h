#pragma once

#include "ReaderSettings.h"
#include "AutomationObject.h"

// "sceDab1.BarcodeReaderSettings": every reader setting as a property, and
// PageNumber, the page of the file that scanBarcodes reads (from 1). A
// setting nobody put keeps the component's own default.
class DabBarcodeReaderSettings : public AutomationObject
{
public:
    static inline const QString ProgId = QStringLiteral("sceDab1.BarcodeReaderSettings");

    QString description() const override { return ProgId; }
    static inline const QString PageNumberName = QStringLiteral("PageNumber");

    const ReaderSettings &settings() const { return m_settings; }
    std::int32_t pageNumber() const { return m_pageNumber; }

protected:
    QVariant invoke(const QString &member, AutomationArgs &args) override;
    QVariant readProperty(const QString &name) override;
    void writeProperty(const QString &name, const QVariant &value) override;

private:
    ReaderSettings m_settings;
    // Not a decoding setting: which page is read, kept apart from them.
    std::int32_t m_pageNumber = 1;
};
