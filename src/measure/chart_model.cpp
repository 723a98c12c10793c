/*
 * Holds every chart point sorted by X, plus a pyramid of min/max summaries used for range queries
 * and per-column decimation. Each mutator changes m_points, rebuilds the summaries from the first
 * index that moved, and then calls changed() to notify the listener. Queries use binary searches
 * on X and climb the pyramid, so they never touch every point. Summaries must be rebuilt before
 * any query after m_points changes, because stale blocks would report wrong extremes.
 */
#include "chart_model.h"

#include <utility>
#include <algorithm>
#include <array>

#include "errors.h"

namespace pom {

namespace {
// At a million points, the levels hold 62,500, 3,907, 245 and 16 entries; the count stops at 16
// because it is no longer above BlockSize.
constexpr std::size_t BlockSize = 16;

// Compares X only, so stable algorithms keep points with equal X in the order they arrived.
bool byX(const ChartPoint& a, const ChartPoint& b) { return a.x < b.x; }
}

void ChartModel::changed()
{
    if (m_listener)
        m_listener();
}

void ChartModel::setTitle(const std::string& firstLine)
{
    m_title = firstLine;
    changed();
}

void ChartModel::setNoReadingNote(const std::string& text)
{
    m_noReadingNote = text;
    changed();
}

void ChartModel::setBottomAutomatic(bool on)
{
    // Leaving automatic freezes the extent being shown as the manual range, so the axis does not
    // jump to 0..0.
    if (!on && m_automatic) {
        const auto [low, high] = bottomRange();
        m_minimum = low;
        m_maximum = high;
    }
    m_automatic = on;
    changed();
}

std::pair<double, double> ChartModel::bottomRange() const
{
    if (!m_automatic)
        return {m_minimum, m_maximum};
    if (m_points.empty())
        return {0.0, 0.0};
    // Front and back are the X extent because m_points is sorted.
    return {m_points.front().x, m_points.back().x};
}

void ChartModel::requireMinimum(double value, double maximum)
{
    if (value > maximum)
        throw ChartError("Axis Minimum Value must be <= Maximum");
}

void ChartModel::requireMaximum(double value, double minimum)
{
    if (value < minimum)
        throw ChartError("Axis Maximum Value must be >= Minimum");
}

void ChartModel::setBottomMinimum(double value)
{
    // While automatic, the limit checked against is the data's current extent.
    requireMinimum(value, bottomMaximum());
    m_minimum = value;
    changed();
}

void ChartModel::setBottomMaximum(double value)
{
    requireMaximum(value, bottomMinimum());
    m_maximum = value;
    changed();
}

std::size_t ChartModel::firstIndexAtOrAfter(double x) const
{
    const auto it = std::lower_bound(m_points.begin(), m_points.end(), ChartPoint{x, 0}, byX);
    return static_cast<std::size_t>(it - m_points.begin());
}

std::size_t ChartModel::firstIndexAfter(double x) const
{
    const auto it = std::upper_bound(m_points.begin(), m_points.end(), ChartPoint{x, 0}, byX);
    return static_cast<std::size_t>(it - m_points.begin());
}

void ChartModel::addPoint(double x, double y)
{
    // upper_bound places the new point after any points with the same X, so equal-X points stay in
    // arrival order.
    const std::size_t at = firstIndexAfter(x);
    m_points.insert(m_points.begin() + static_cast<std::ptrdiff_t>(at), ChartPoint{x, y});
    // Only blocks from `at` onward can change, because every later point shifted by one.
    rebuildSummaries(at);
    changed();
}

// The common case of a replay or a bulk load: no point goes before an existing one.
bool ChartModel::appendsInOrder(const std::vector<ChartPoint>& points) const
{
    return std::is_sorted(points.begin(), points.end(), byX) &&
           (m_points.empty() || points.front().x >= m_points.back().x);
}

void ChartModel::addPoints(std::vector<ChartPoint> points)
{
    if (points.empty())
        return;
    std::size_t from = m_points.size();
    if (m_points.empty() && appendsInOrder(points))
        m_points = std::move(points);  // a replay's month of points, taken over whole
    else if (appendsInOrder(points))
        m_points.insert(m_points.end(), points.begin(), points.end());
    else
        from = mergePoints(points);
    rebuildSummaries(from);
    changed();
}

std::size_t ChartModel::mergePoints(const std::vector<ChartPoint>& points)
{
    // A stable sort and a stable merge place each point exactly where adding
    // the points one by one would have put it.
    std::vector<ChartPoint> sorted(points);
    std::stable_sort(sorted.begin(), sorted.end(), byX);
    // The smallest new X, searched with upper_bound, gives the first index the merge can move;
    // existing points with the same X stay ahead of the new ones.
    const std::size_t from = firstIndexAfter(sorted.front().x);
    const auto middle = static_cast<std::ptrdiff_t>(m_points.size());
    m_points.insert(m_points.end(), sorted.begin(), sorted.end());
    std::inplace_merge(m_points.begin() + static_cast<std::ptrdiff_t>(from),
                       m_points.begin() + middle, m_points.end(), byX);
    return from;
}

void ChartModel::clearPoints()
{
    m_points.clear();
    // Releases the capacity as well; with no points left, every summary level is dropped too.
    m_points.shrink_to_fit();
    m_levels.clear();
    changed();
}

void ChartModel::setSeriesColour(Colour colour)
{
    m_colour = colour;
    changed();
}

void ChartModel::setSeriesActive(bool on)
{
    m_active = on;
    changed();
}

ChartModel::Extremes ChartModel::pick(Extremes a, Extremes b) const
{
    // Strict comparisons keep `a` on equal Y, so a left-to-right scan reports the earliest index.
    const bool lower = b.lowY < a.lowY;
    const bool higher = b.highY > a.highY;
    return {lower ? b.low : a.low, higher ? b.high : a.high, lower ? b.lowY : a.lowY, higher ? b.highY : a.highY};
}

ChartModel::Extremes ChartModel::element(std::size_t level, std::size_t index) const
{
    if (level == 0) {
        const auto i = static_cast<std::uint32_t>(index);
        const double y = m_points[index].y;
        return {i, i, y, y};
    }
    return m_levels[level - 1][index];
}

void ChartModel::rebuildSummaries(std::size_t fromIndex)
{
    std::size_t count = m_points.size();
    std::size_t from = fromIndex;
    std::size_t level = 0;
    // With 40 points and fromIndex 35 there are 3 blocks, and only block 2 is rescanned; the next
    // count is 3, so the loop ends after one level.
    while (count > BlockSize) {
        const std::size_t blocks = (count + BlockSize - 1) / BlockSize;
        if (m_levels.size() <= level)
            m_levels.emplace_back();
        m_levels[level].resize(blocks);
        for (std::size_t block = from / BlockSize; block < blocks; ++block) {
            const std::size_t first = block * BlockSize;
            // The last block may be partial, so its end is clipped to count.
            m_levels[level][block] = scan(level, first, std::min(first + BlockSize, count));
        }
        from /= BlockSize;
        count = blocks;
        ++level;
    }
    // Drops any levels above those the current count needs.
    m_levels.resize(level);
}

ChartModel::Extremes ChartModel::scan(std::size_t level, std::size_t first, std::size_t last) const
{
    Extremes result = element(level, first);
    for (std::size_t i = first + 1; i < last; ++i)
        result = pick(result, element(level, i));
    return result;
}

ChartModel::Extremes ChartModel::extremesAt(std::size_t level, std::size_t first,
                                            std::size_t last) const
{
    // Whole blocks are answered one level up; only the ragged ends are scanned here.
    const std::size_t wholeFirst = (first + BlockSize - 1) / BlockSize;
    const std::size_t wholeLast = last / BlockSize;
    // There is no level above, or no whole block fits inside the range, so a plain scan is used.
    if (level >= m_levels.size() || wholeFirst >= wholeLast)
        return scan(level, first, last);
    Extremes result = extremesAt(level + 1, wholeFirst, wholeLast);
    if (first < wholeFirst * BlockSize)
        result = pick(result, scan(level, first, wholeFirst * BlockSize));
    if (wholeLast * BlockSize < last)
        result = pick(result, scan(level, wholeLast * BlockSize, last));
    return result;
}

ChartModel::Extremes ChartModel::extremesOf(std::size_t first, std::size_t last) const
{
    return extremesAt(0, first, last);
}

std::optional<std::pair<double, double>> ChartModel::yRange(double xMin, double xMax) const
{
    const std::size_t first = firstIndexAtOrAfter(xMin);
    const std::size_t last = firstIndexAfter(xMax);
    // Both ends are inclusive; first >= last means no point lies in [xMin, xMax].
    if (first >= last)
        return std::nullopt;
    const Extremes e = extremesOf(first, last);
    return std::pair{e.lowY, e.highY};
}

void ChartModel::appendColumn(std::vector<ChartPoint>& out, std::size_t first,
                              std::size_t last) const
{
    const Extremes e = extremesOf(first, last);
    // Sorting the indices keeps the output in X order, and unique removes repeats, for example
    // when the first point is also the lowest.
    std::array<std::size_t, 4> picks{first, e.low, e.high, last - 1};
    std::sort(picks.begin(), picks.end());
    const auto end = std::unique(picks.begin(), picks.end());
    for (auto it = picks.begin(); it != end; ++it)
        out.push_back(m_points[*it]);
}

void ChartModel::appendColumns(std::vector<ChartPoint>& out, std::size_t first, std::size_t last,
                               double xMin, double xMax, std::size_t columns) const
{
    const double width = (xMax - xMin) / static_cast<double>(columns);
    const auto at = [this](std::size_t i) { return m_points.begin() + static_cast<std::ptrdiff_t>(i); };
    std::size_t begin = first;
    // The last column takes everything up to `last`, so rounding in the edge arithmetic cannot
    // drop points near xMax.
    for (std::size_t column = 1; column <= columns && begin < last; ++column) {
        std::size_t end = last;
        if (column < columns) {
            const ChartPoint edge{xMin + width * static_cast<double>(column), 0};
            // A point exactly on an edge belongs to the next column.
            end = static_cast<std::size_t>(std::lower_bound(at(begin), at(last), edge, byX) -
                                           m_points.begin());
        }
        if (end > begin)
            appendColumn(out, begin, end);
        begin = end;
    }
}

std::vector<ChartPoint> ChartModel::decimated(double xMin, double xMax, int columns) const
{
    std::vector<ChartPoint> out;
    // Also rejects NaN bounds.
    if (!(xMin <= xMax))
        return out;
    const std::size_t first = firstIndexAtOrAfter(xMin);
    const std::size_t last = firstIndexAfter(xMax);
    // A column count below 1 is treated as 1.
    const auto count = static_cast<std::size_t>(std::max(columns, 1));
    if (first > 0)
        out.push_back(m_points[first - 1]);
    // At four points per column or fewer, decimation would not shrink anything, so with 100
    // columns, 350 points are copied whole.
    if (last - first <= 4 * count)
        out.insert(out.end(), m_points.begin() + static_cast<std::ptrdiff_t>(first),
                   m_points.begin() + static_cast<std::ptrdiff_t>(last));
    else
        appendColumns(out, first, last, xMin, xMax, count);
    if (last < m_points.size())
        out.push_back(m_points[last]);
    return out;
}

std::optional<ChartPoint> ChartModel::nearest(double x) const
{
    if (m_points.empty())
        return std::nullopt;
    const std::size_t after = firstIndexAtOrAfter(x);
    if (after == m_points.size())
        return m_points.back();
    // On equal distances the strict < picks the earlier point: with points at 1 and 3, x=2 returns
    // the point at 1.
    if (after == 0 || m_points[after].x - x < x - m_points[after - 1].x)
        return m_points[after];
    return m_points[after - 1];
}

} // namespace pom
