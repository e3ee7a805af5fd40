#pragma once

#include <algorithm>
#include <cmath>
#include <concepts>
#include <cstdint>
#include <type_traits>

namespace ui {

// 32-bit ARGB, alpha in the top byte.
using TAlphaColor = std::uint32_t;
inline constexpr TAlphaColor claBlack = 0xFF000000;
inline constexpr TAlphaColor claRed = 0xFFFF0000;
inline constexpr TAlphaColor claBlue = 0xFF0000FF;

// Face coordinates: device-independent units, y downwards.
struct TPointF {
  float X = 0;
  float Y = 0;
  friend bool operator==(const TPointF&, const TPointF&) = default;
};

struct TSizeF {
  float Width = 0;
  float Height = 0;
  friend bool operator==(const TSizeF&, const TSizeF&) = default;
};

struct TRectF {
  float Left = 0;
  float Top = 0;
  float Right = 0;
  float Bottom = 0;

  float Width() const { return Right - Left; }
  float Height() const { return Bottom - Top; }
  bool IsEmpty() const { return !(Right > Left && Bottom > Top); }
  friend bool operator==(const TRectF&, const TRectF&) = default;
};

// A rectangle given by its four edges: TRectF in units, PixelRect in pixels.
template <class R>
concept EdgeRect = requires(const R& r) {
  r.Left;
  r.Top;
  r.Right;
  r.Bottom;
  { r.IsEmpty() } -> std::same_as<bool>;
};

// The type comes from the first argument alone, so the second may be given in braces. Inline:
// a frame's dirty rectangles go through them many times.
template <EdgeRect R>
inline R Union(const R& a, const std::type_identity_t<R>& b) {
  if (a.IsEmpty()) return b;
  if (b.IsEmpty()) return a;
  return {std::min(a.Left, b.Left), std::min(a.Top, b.Top), std::max(a.Right, b.Right),
          std::max(a.Bottom, b.Bottom)};
}

template <EdgeRect R>
inline R Intersect(const R& a, const std::type_identity_t<R>& b) {
  const R r{std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right),
            std::min(a.Bottom, b.Bottom)};
  return r.IsEmpty() ? R{} : r;
}

// Outer rectangle of a native window in screen pixels, frame included.
struct TWindowRect {
  std::int32_t Left = 0;
  std::int32_t Top = 0;
  std::int32_t Width = 0;
  std::int32_t Height = 0;
  friend bool operator==(const TWindowRect&, const TWindowRect&) = default;
};

enum class TWindowState { wsNormal, wsMinimized, wsMaximized };

// Local wall-clock time of day, all fields from one reading.
struct TTimeOfDay {
  std::uint16_t Hour = 0;
  std::uint16_t Minute = 0;
  std::uint16_t Second = 0;
  std::uint16_t Millisecond = 0;
};

// Affine map x' = XX*x + XY*y + X0, y' = YX*x + YY*y + Y0.
struct TMatrix {
  double XX = 1, YX = 0, XY = 0, YY = 1, X0 = 0, Y0 = 0;

  static TMatrix Translation(double dx, double dy) { return {1, 0, 0, 1, dx, dy}; }
  // Positive degrees turn clockwise on screen, since y points down.
  static TMatrix Rotation(double degrees) {
    const double r = degrees * 3.14159265358979323846 / 180.0;
    const double c = std::cos(r), s = std::sin(r);
    return {c, s, -s, c, 0, 0};
  }
  // First this, then `then`.
  TMatrix Then(const TMatrix& then) const {
    return {then.XX * XX + then.XY * YX,           then.YX * XX + then.YY * YX,
            then.XX * XY + then.XY * YY,           then.YX * XY + then.YY * YY,
            then.XX * X0 + then.XY * Y0 + then.X0, then.YX * X0 + then.YY * Y0 + then.Y0};
  }
  TPointF Map(double x, double y) const {
    return {static_cast<float>(XX * x + XY * y + X0), static_cast<float>(YX * x + YY * y + Y0)};
  }
  // Bounding box of the mapped rectangle.
  TRectF MapBounds(const TRectF& r) const {
    const TPointF p[] = {Map(r.Left, r.Top), Map(r.Right, r.Top), Map(r.Left, r.Bottom),
                         Map(r.Right, r.Bottom)};
    TRectF b{p[0].X, p[0].Y, p[0].X, p[0].Y};
    for (const auto& q : p) {
      b.Left = std::min(b.Left, q.X);
      b.Top = std::min(b.Top, q.Y);
      b.Right = std::max(b.Right, q.X);
      b.Bottom = std::max(b.Bottom, q.Y);
    }
    return b;
  }
};

}  // namespace ui
