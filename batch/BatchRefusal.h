#pragma once

#include <QString>
#include <cstdint>

class TOCRField;

// Why an area's settings refuse a code that the reader sees in the area when
// those settings are eased, in the words of the area panel: "Länge 13 nicht
// in 14..14". The reader itself only says what it reports, so the reason is
// found again from the code's type and data.
QString BatchRefusalReason(const TOCRField &field, std::int32_t type, const QString &data);
