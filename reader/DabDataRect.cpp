/*
 * Holds a rectangle as four plain integers that automation reads and writes by name through field,
 * which maps each name to its member and gives null for any other name. toRect turns the values
 * into a QRect for the reader, clamping them within Limit.
 */
#include "DabDataRect.h"

#include "AppError.h"
#include "AutomationVariant.h"

#include <algorithm>

namespace {
// Far beyond any page the reader accepts, and small enough that left + width
// cannot overflow.
constexpr std::int32_t Limit = 1 << 29;
} // namespace

DabDataRect::DabDataRect(const QRect &rect)
    : Left(rect.left()), Top(rect.top()), Width(rect.width()), Height(rect.height())
{
}

QRect DabDataRect::toRect() const
{
    // A width or height of 0 or below gives an empty rectangle at the clamped corner; a Left of
    // 2000000000, for example, becomes 536870912.
    if (Width <= 0 || Height <= 0)
        return QRect(std::clamp(Left, -Limit, Limit), std::clamp(Top, -Limit, Limit), 0, 0);
    // Width and Height are positive here, so only their upper bound is clamped; 536870912 +
    // 536870912 stays below 2^31.
    return QRect(std::clamp(Left, -Limit, Limit), std::clamp(Top, -Limit, Limit), std::min(Width, Limit),
                 std::min(Height, Limit));
}

std::int32_t *DabDataRect::field(const QString &name)
{
    if (name == u"Left")
        return &Left;
    if (name == u"Top")
        return &Top;
    if (name == u"Width")
        return &Width;
    if (name == u"Height")
        return &Height;
    return nullptr;
}

QVariant DabDataRect::invoke(const QString &member, AutomationArgs &args)
{
    if (std::int32_t *f = field(member)) {
        automation::requireArgCount(args, 0);
        return *f;
    }
    unknownMember();
}

QVariant DabDataRect::readProperty(const QString &name)
{
    if (std::int32_t *f = field(name))
        return *f;
    unknownMember();
}

void DabDataRect::writeProperty(const QString &name, const QVariant &value)
{
    std::int32_t *f = field(name);
    if (!f)
        unknownMember();
    // Only integer-convertible values are stored; any other leaves the field unchanged and raises
    // the mismatch.
    const auto v = automation::variantToInt32(value);
    if (!v)
        throw AppError(QStringLiteral("Typkonflikt."));
    *f = *v;
}
