#pragma once

#include <QPointF>
#include <QRectF>
#include <array>

// The eight handles around a selected box, clockwise from the top-left corner.
// The numbers are what objectMoveResize reports, so they must stay as they are.
enum class Grip {
    TopLeft = 0,
    Top = 1,
    TopRight = 2,
    Right = 3,
    BottomRight = 4,
    Bottom = 5,
    BottomLeft = 6,
    Left = 7,
};

inline constexpr std::array<Grip, 8> AllGrips = {Grip::TopLeft,     Grip::Top,    Grip::TopRight,   Grip::Right,
                                                 Grip::BottomRight, Grip::Bottom, Grip::BottomLeft, Grip::Left};

// Which edges of the box a grip drags.
constexpr bool gripMovesLeft(Grip g) { return g == Grip::TopLeft || g == Grip::BottomLeft || g == Grip::Left; }
constexpr bool gripMovesRight(Grip g) { return g == Grip::TopRight || g == Grip::Right || g == Grip::BottomRight; }
constexpr bool gripMovesTop(Grip g) { return g == Grip::TopLeft || g == Grip::Top || g == Grip::TopRight; }
constexpr bool gripMovesBottom(Grip g) { return g == Grip::BottomRight || g == Grip::Bottom || g == Grip::BottomLeft; }

// Where the grip sits on a box (view coordinates).
inline QPointF gripCentre(const QRectF &r, Grip g)
{
    const double x = gripMovesLeft(g) ? r.left() : gripMovesRight(g) ? r.right() : r.center().x();
    const double y = gripMovesTop(g) ? r.top() : gripMovesBottom(g) ? r.bottom() : r.center().y();
    return {x, y};
}
