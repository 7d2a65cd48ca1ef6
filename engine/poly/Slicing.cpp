#include "engine/poly/Slicing.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <numbers>

#include "engine/core/Log.h"
#include "engine/poly/ClipperConvert.h"

namespace engine {
namespace {

struct Line {
    double px, py;  // a point on the line
    double dx, dy;  // unit direction
};

/// The cut as Clipper sees it: the grid line through back and front.
struct GridLine {
    ClipperLib::IntPoint back, front;

    /// Signed distance of p in grid steps, positive on the left.
    double Side(const ClipperLib::IntPoint& p) const {
        const double ux = static_cast<double>(front.X - back.X), uy = static_cast<double>(front.Y - back.Y);
        return (ux * static_cast<double>(p.Y - back.Y) - uy * static_cast<double>(p.X - back.X)) /
               std::hypot(ux, uy);
    }
};

/// Clipper rounds the points where the cut crosses the outline to the grid, so a corner within a grid
/// step of the line could end up on the wrong side of the cut edge and leave a piece crossing itself.
/// The line is moved by a few grid steps (invisible at 1e-5 units) until every corner is this far away.
constexpr double kCornerClearance = 2;
constexpr double kLineNudges[] = {0, 3, -3, 5, -5, 8, -8, 13, -13, 21, -21};
/// A piece lying entirely within this many grid steps of the cut only exists because of the nudge.
constexpr double kSliverSteps = 10;

/// Long enough that the half-plane boxes reach past every corner of the outline's bounds.
double CoverRadius(const Rect& bounds, const Line& line) {
    double radius = 0;
    for (const Vec2 corner : {bounds.Min(), bounds.Max(), Vec2{bounds.x, bounds.y + bounds.height},
                              Vec2{bounds.x + bounds.width, bounds.y}}) {
        radius = std::max(radius, std::hypot(corner.x - line.px, corner.y - line.py));
    }
    return radius + 1;
}

ClipperLib::IntPoint ToGrid(double x, double y) {
    return {std::llround(x * kClipperScale), std::llround(y * kClipperScale)};
}

GridLine ToGridLine(const Line& line, double radius, double nudgeSteps) {
    const double shift = nudgeSteps / kClipperScale;
    const double px = line.px - line.dy * shift, py = line.py + line.dx * shift;  // along the left normal
    return {ToGrid(px - line.dx * radius, py - line.dy * radius),
            ToGrid(px + line.dx * radius, py + line.dy * radius)};
}

bool ClearOfCorners(const GridLine& line, const ClipperLib::Path& subject) {
    return std::none_of(subject.begin(), subject.end(), [&line](const ClipperLib::IntPoint& p) {
        return std::abs(line.Side(p)) < kCornerClearance;
    });
}

bool Straddles(const GridLine& line, const ClipperLib::Path& subject) {
    const auto left = [&line](const ClipperLib::IntPoint& p) { return line.Side(p) > 0; };
    return std::any_of(subject.begin(), subject.end(), left) &&
           !std::all_of(subject.begin(), subject.end(), left);
}

/// The two boxes left and right of the line. They share the line's two grid points, so the pieces of
/// both sides meet without gap or overlap.
std::pair<ClipperLib::Path, ClipperLib::Path> HalfPlaneBoxes(const GridLine& line, const Line& exact,
                                                             double radius) {
    const ClipperLib::cInt nx = std::llround(-exact.dy * radius * kClipperScale);  // left normal
    const ClipperLib::cInt ny = std::llround(exact.dx * radius * kClipperScale);
    const ClipperLib::IntPoint back = line.back, front = line.front;
    ClipperLib::Path left{back, front, {front.X + nx, front.Y + ny}, {back.X + nx, back.Y + ny}};
    ClipperLib::Path right{front, back, {back.X - nx, back.Y - ny}, {front.X - nx, front.Y - ny}};
    return {left, right};
}

bool IsSliver(const ClipperLib::Path& path, const GridLine& line) {
    return std::all_of(path.begin(), path.end(), [&line](const ClipperLib::IntPoint& p) {
        return std::abs(line.Side(p)) < kSliverSteps;
    });
}

/// Appends the outer outlines of subject ∩ box that are worth keeping.
void AppendIntersection(const ClipperLib::Path& subject, const ClipperLib::Path& box, const GridLine& line,
                        std::vector<Polygon>& pieces) {
    ClipperLib::Clipper clipper;
    clipper.StrictlySimple(true);
    ClipperLib::Paths output;
    // Clipper reports failure by exception; the range was checked before, this only keeps one from
    // ever escaping into game code.
    try {
        clipper.AddPath(subject, ClipperLib::ptSubject, true);
        clipper.AddPath(box, ClipperLib::ptClip, true);
        if (!clipper.Execute(ClipperLib::ctIntersection, output, ClipperLib::pftEvenOdd,
                             ClipperLib::pftNonZero)) {
            Log::Warning("polygon: clipping failed");
            return;
        }
    } catch (const ClipperLib::clipperException& e) {
        Log::Warning("polygon: clipping failed (", e.what(), ")");
        return;
    }
    for (const ClipperLib::Path& path : output) {
        // A hole can only come from a self-overlapping outline; a piece cannot carry one.
        if (!ClipperLib::Orientation(path) || IsSliver(path, line)) {
            continue;
        }
        Polygon piece = FromClipperPath(path).Normalised();
        if (piece.Area() >= kMinPieceArea) {
            pieces.push_back(std::move(piece));
        }
    }
}

}  // namespace

std::vector<Polygon> SliceByLine(const Polygon& polygon, Vec2 point, Vec2 direction) {
    const double length = std::hypot(static_cast<double>(direction.x), static_cast<double>(direction.y));
    if (!(length > 0) || !std::isfinite(length) || !std::isfinite(point.x) || !std::isfinite(point.y)) {
        return {};
    }
    const Polygon outline = polygon.Normalised();
    if (outline.Empty()) {
        return {};
    }
    if (!FitsClipperRange(outline.Points()) || !FitsClipperRange({point})) {
        Log::Warning("polygon: outline too far from the origin to cut");
        return {};
    }
    const Line exact{point.x, point.y, direction.x / length, direction.y / length};
    const double radius = CoverRadius(outline.Bounds(), exact);
    const ClipperLib::Path subject = ToClipperPath(outline.Points());
    const auto nudge = std::find_if(std::begin(kLineNudges), std::end(kLineNudges), [&](double steps) {
        return ClearOfCorners(ToGridLine(exact, radius, steps), subject);
    });
    if (nudge == std::end(kLineNudges)) {
        return {};  // corners on every nearby line: give up this cut rather than risk a broken piece
    }
    const GridLine line = ToGridLine(exact, radius, *nudge);
    if (!Straddles(line, subject)) {
        return {};
    }
    const auto [left, right] = HalfPlaneBoxes(line, exact, radius);
    std::vector<Polygon> pieces;
    AppendIntersection(subject, left, line, pieces);
    AppendIntersection(subject, right, line, pieces);
    if (pieces.size() < 2) {
        return {};
    }
    return pieces;
}

namespace {

void CutEveryPiece(std::vector<Polygon>& pieces, const Rect& bounds, std::size_t maxPieces,
                   RandomSource& random) {
    std::vector<Polygon> next;
    next.reserve(maxPieces);
    std::size_t count = pieces.size();
    for (Polygon& piece : pieces) {
        if (count >= maxPieces) {
            next.push_back(std::move(piece));
            continue;
        }
        const float x = random.Range(bounds.x, bounds.x + bounds.width);
        const float y = random.Range(bounds.y, bounds.y + bounds.height);
        const float angle = random.Range(0, 2 * std::numbers::pi_v<float>);
        std::vector<Polygon> cut = SliceByLine(piece, {x, y}, {std::cos(angle), std::sin(angle)});
        if (cut.empty() || count - 1 + cut.size() > maxPieces) {
            next.push_back(std::move(piece));
            continue;
        }
        count += cut.size() - 1;
        std::move(cut.begin(), cut.end(), std::back_inserter(next));
    }
    pieces = std::move(next);
}

}  // namespace

SliceResult Explode(const Polygon& worldPolygon, Vec2 point, int maxPieces, RandomSource& random) {
    SliceResult result{point, {}};
    if (maxPieces < 1 || !worldPolygon.Contains(point)) {
        return result;
    }
    Polygon whole = worldPolygon.Normalised();
    if (whole.Empty()) {
        return result;
    }
    const Rect bounds = whole.Bounds();
    const std::size_t limit = static_cast<std::size_t>(maxPieces);
    result.polygons.push_back(std::move(whole));
    for (int round = 0; round < kExplodeRounds && result.polygons.size() < limit; ++round) {
        CutEveryPiece(result.polygons, bounds, limit, random);
    }
    return result;
}

}  // namespace engine
