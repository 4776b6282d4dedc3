#include "exchange/import/CaseLayout.h"

#include <algorithm>
#include <array>
#include <map>
#include <queue>
#include <tuple>

namespace {

// The rows: breadth-first from the slack, then from the first bus (in bus order) not
// yet reached, so islands follow the main network.
std::vector<int> Rows(const CCaseLayout::Input& in, const std::vector<std::vector<int>>& next) {
    std::vector<int> row(static_cast<std::size_t>(in.busCount), -1);
    int base = 0;
    auto search = [&](int root) {
        std::queue<int> queue;
        row[static_cast<std::size_t>(root)] = base;
        queue.push(root);
        int deepest = base;
        while (!queue.empty()) {
            const int bus = queue.front();
            queue.pop();
            deepest = std::max(deepest, row[static_cast<std::size_t>(bus)]);
            for (int other : next[static_cast<std::size_t>(bus)])
                if (row[static_cast<std::size_t>(other)] < 0) {
                    row[static_cast<std::size_t>(other)] = row[static_cast<std::size_t>(bus)] + 1;
                    queue.push(other);
                }
        }
        base = deepest + 1;
    };
    if (in.busCount > 0) search(in.slack);
    for (int bus = 0; bus < in.busCount; ++bus)
        if (row[static_cast<std::size_t>(bus)] < 0) search(bus);
    return row;
}

int RoundToGrid(double value) {
    return static_cast<int>(value / CCaseLayout::kGrid + (value < 0 ? -0.5 : 0.5)) *
           CCaseLayout::kGrid;
}

// Crossings of one branch's horizontal segment with another's vertical one. The
// horizontal ones are kept by height, so a vertical one meets only those at the heights
// it spans (the tracks of one gap between rows).
long Crossings(const CCaseLayout::Output& drawing) {
    struct Segment {
        int from, to; // x span of a horizontal one, y span of a vertical one
        std::size_t branch;
    };
    std::map<int, std::vector<Segment>> across; // by y
    std::vector<std::pair<int, Segment>> down;  // x and the segment
    for (std::size_t k = 0; k < drawing.branchPoints.size(); ++k) {
        const auto& points = drawing.branchPoints[k];
        for (std::size_t p = 1; p < points.size(); ++p) {
            const CPointL a = points[p - 1], b = points[p];
            if (a.y == b.y && a.x != b.x)
                across[a.y].push_back({std::min(a.x, b.x), std::max(a.x, b.x), k});
            else if (a.x == b.x && a.y != b.y)
                down.push_back({a.x, {std::min(a.y, b.y), std::max(a.y, b.y), k}});
        }
    }
    long count = 0;
    for (const auto& [x, v] : down)
        for (auto it = across.upper_bound(v.from); it != across.end() && it->first < v.to; ++it)
            for (const Segment& h : it->second)
                if (h.branch != v.branch && h.from < x && x < h.to) ++count;
    return count;
}

} // namespace

CCaseLayout::Output CCaseLayout::Place(const Input& in) {
    const std::size_t n = static_cast<std::size_t>(in.busCount);
    std::vector<std::vector<int>> next(n);
    for (const auto& [a, b] : in.branches) {
        next[static_cast<std::size_t>(a)].push_back(b);
        next[static_cast<std::size_t>(b)].push_back(a);
    }
    const std::vector<int> rowOf = Rows(in, next);
    const int rowCount = n == 0 ? 0 : *std::max_element(rowOf.begin(), rowOf.end()) + 1;

    // Attachments on each edge: the top edge takes branches to the row above and the
    // symbols, the bottom edge branches to the row below and within the row.
    std::vector<int> top(n, 0), bottom(n, 0);
    for (std::size_t bus = 0; bus < n; ++bus) top[bus] = in.symbols.empty() ? 0 : in.symbols[bus];
    for (const auto& [a, b] : in.branches) {
        const int ra = rowOf[static_cast<std::size_t>(a)], rb = rowOf[static_cast<std::size_t>(b)];
        if (ra == rb) {
            ++bottom[static_cast<std::size_t>(a)];
            ++bottom[static_cast<std::size_t>(b)];
        } else {
            const int upper = ra < rb ? a : b, lower = ra < rb ? b : a;
            ++bottom[static_cast<std::size_t>(upper)];
            ++top[static_cast<std::size_t>(lower)];
        }
    }
    std::vector<int> length(n);
    for (std::size_t bus = 0; bus < n; ++bus)
        length[bus] = std::max(4 * kSlot, kSlot * (std::max(top[bus], bottom[bus]) + 1));

    // Order within a row: sweeps down and up the order by the mean position of the
    // neighbours in the row before (the first sweep down from bus order), keeping the
    // order with the fewest crossings between neighbouring order.
    std::vector<std::vector<int>> order(static_cast<std::size_t>(rowCount));
    for (int bus = 0; bus < in.busCount; ++bus)
        order[static_cast<std::size_t>(rowOf[static_cast<std::size_t>(bus)])].push_back(bus);
    std::vector<double> position(n, 0.0);
    auto number = [&](const std::vector<int>& members) {
        for (std::size_t i = 0; i < members.size(); ++i)
            position[static_cast<std::size_t>(members[i])] = static_cast<double>(i);
    };
    for (const auto& members : order) number(members);
    // One row keyed by its neighbours in row `from`; a bar without any keeps its place.
    auto reorder = [&](int r, int from) {
        auto& members = order[static_cast<std::size_t>(r)];
        std::vector<std::pair<double, int>> keyed;
        for (int bus : members) {
            double sum = 0;
            int count = 0;
            for (int other : next[static_cast<std::size_t>(bus)])
                if (rowOf[static_cast<std::size_t>(other)] == from) {
                    sum += position[static_cast<std::size_t>(other)];
                    ++count;
                }
            keyed.push_back({count ? sum / count : position[static_cast<std::size_t>(bus)], bus});
        }
        std::stable_sort(keyed.begin(), keyed.end(),
                         [](const auto& x, const auto& y) { return x.first < y.first; });
        for (std::size_t i = 0; i < keyed.size(); ++i) members[i] = keyed[i].second;
        number(members);
    };

    // The drawing for an order of the rows.
    auto route = [&](const std::vector<std::vector<int>>& placed) {
        Output out;
        out.row = rowOf;
        // Places along each row, with room for the captions left of each bar and the result
        // labels right of it.
        auto caption = [&](int bus) {
            const int width = in.captionWidth.empty()
                                  ? 0
                                  : in.captionWidth[static_cast<std::size_t>(bus)] + kCaptionOffset;
            return (width + kSlot - 1) / kSlot * kSlot;
        };
        std::vector<double> centre(n, 0.0);
        out.bars.assign(n, CRectL{});
        for (const auto& members : placed) {
            int x = 0;
            bool first = true;
            for (int bus : members) {
                x = first ? std::max(kMargin, caption(bus) + kSlot)
                          : x + std::max(kBarGap, kResultRoom + caption(bus));
                first = false;
                CRectL& bar = out.bars[static_cast<std::size_t>(bus)];
                bar.m_xMin = x;
                bar.m_xMax = x + length[static_cast<std::size_t>(bus)];
                centre[static_cast<std::size_t>(bus)] = (bar.m_xMin + bar.m_xMax) / 2.0;
                x = bar.m_xMax;
            }
        }

        // Slots: each edge's attachments in the placed of the x of their other end.
        struct Attachment {
            double otherX;
            int branch; // -1 for a symbol
            int index;  // symbol number
        };
        std::vector<std::vector<Attachment>> topSlots(n), bottomSlots(n);
        for (std::size_t k = 0; k < in.branches.size(); ++k) {
            const auto [a, b] = in.branches[k];
            const int ra = rowOf[static_cast<std::size_t>(a)],
                      rb = rowOf[static_cast<std::size_t>(b)];
            const int branch = static_cast<int>(k);
            if (ra == rb) {
                bottomSlots[static_cast<std::size_t>(a)].push_back(
                    {centre[static_cast<std::size_t>(b)], branch, 0});
                bottomSlots[static_cast<std::size_t>(b)].push_back(
                    {centre[static_cast<std::size_t>(a)], branch, 1});
            } else {
                const int upper = ra < rb ? a : b, lower = ra < rb ? b : a;
                bottomSlots[static_cast<std::size_t>(upper)].push_back(
                    {centre[static_cast<std::size_t>(lower)], branch, upper == a ? 0 : 1});
                topSlots[static_cast<std::size_t>(lower)].push_back(
                    {centre[static_cast<std::size_t>(upper)], branch, lower == a ? 0 : 1});
            }
        }
        // Branch end x per (branch, end).
        std::vector<std::array<int, 2>> endX(in.branches.size(), {0, 0});
        out.symbolPoints.assign(n, {});
        for (std::size_t bus = 0; bus < n; ++bus) {
            const CRectL& bar = out.bars[bus];
            auto byX = [](const Attachment& l, const Attachment& r) {
                return std::tie(l.otherX, l.branch, l.index) <
                       std::tie(r.otherX, r.branch, r.index);
            };
            std::sort(bottomSlots[bus].begin(), bottomSlots[bus].end(), byX);
            std::sort(topSlots[bus].begin(), topSlots[bus].end(), byX);
            int slot = 1;
            for (const Attachment& at : bottomSlots[bus])
                endX[static_cast<std::size_t>(at.branch)][static_cast<std::size_t>(at.index)] =
                    bar.m_xMin + kSlot * slot++ - kGrid;
            slot = 1;
            for (const Attachment& at : topSlots[bus])
                endX[static_cast<std::size_t>(at.branch)][static_cast<std::size_t>(at.index)] =
                    bar.m_xMin + kSlot * slot++;
            const int symbols = in.symbols.empty() ? 0 : in.symbols[bus];
            for (int s = 0; s < symbols; ++s)
                out.symbolPoints[bus].push_back({bar.m_xMin + kSlot * slot++, 0});
        }

        // Tracks: in the space under each row, one per branch, reused along x where the
        // branches do not overlap.
        std::vector<std::vector<int>> gapBranches(static_cast<std::size_t>(rowCount));
        for (std::size_t k = 0; k < in.branches.size(); ++k) {
            const auto [a, b] = in.branches[k];
            const int upper =
                std::min(rowOf[static_cast<std::size_t>(a)], rowOf[static_cast<std::size_t>(b)]);
            gapBranches[static_cast<std::size_t>(upper)].push_back(static_cast<int>(k));
        }
        std::vector<int> track(in.branches.size(), 0);
        std::vector<int> trackCount(static_cast<std::size_t>(rowCount), 0);
        for (int r = 0; r < rowCount; ++r) {
            std::vector<std::tuple<int, int, int>> spans; // left, right, branch
            for (int k : gapBranches[static_cast<std::size_t>(r)]) {
                const auto& x = endX[static_cast<std::size_t>(k)];
                spans.push_back({std::min(x[0], x[1]), std::max(x[0], x[1]), k});
            }
            std::sort(spans.begin(), spans.end());
            std::vector<int> reach; // right end of each track so far
            for (const auto& [left, right, k] : spans) {
                std::size_t t = 0;
                while (t < reach.size() && reach[t] + kSlot > left) ++t;
                if (t == reach.size())
                    reach.push_back(right);
                else
                    reach[t] = right;
                track[static_cast<std::size_t>(k)] = static_cast<int>(t);
            }
            trackCount[static_cast<std::size_t>(r)] = static_cast<int>(reach.size());
        }

        // Heights: each row's bars, then its tracks, then room for the next row's symbols.
        std::vector<int> rowTop(static_cast<std::size_t>(rowCount));
        int y = -kMargin - kSymbolRoom;
        for (int r = 0; r < rowCount; ++r) {
            rowTop[static_cast<std::size_t>(r)] = y;
            for (int bus : placed[static_cast<std::size_t>(r)]) {
                CRectL& bar = out.bars[static_cast<std::size_t>(bus)];
                bar.m_yMax = y;
                bar.m_yMin = y - 10;
            }
            y -= 10 + kSlot * (trackCount[static_cast<std::size_t>(r)] + 1) + kSymbolRoom;
        }
        for (std::size_t bus = 0; bus < n; ++bus)
            for (CPointL& p : out.symbolPoints[bus]) p.y = out.bars[bus].m_yMax;

        out.branchPoints.assign(in.branches.size(), {});
        for (std::size_t k = 0; k < in.branches.size(); ++k) {
            const auto [a, b] = in.branches[k];
            const CRectL& barA = out.bars[static_cast<std::size_t>(a)];
            const CRectL& barB = out.bars[static_cast<std::size_t>(b)];
            const int ra = rowOf[static_cast<std::size_t>(a)],
                      rb = rowOf[static_cast<std::size_t>(b)];
            const int trackY =
                rowTop[static_cast<std::size_t>(std::min(ra, rb))] - 10 - kSlot * (track[k] + 1);
            const int xa = endX[k][0], xb = endX[k][1];
            const int ya = ra <= rb ? barA.m_yMin : barA.m_yMax;
            const int yb = rb <= ra ? barB.m_yMin : barB.m_yMax;
            std::vector<CPointL> points{{xa, ya}, {xa, trackY}, {xb, trackY}, {xb, yb}};
            if (xa == xb) points = {{xa, ya}, {xb, yb}};
            out.branchPoints[k] = points;
        }
        int right = 0;
        for (const CRectL& bar : out.bars) right = std::max(right, bar.m_xMax);
        out.width = RoundToGrid(right + kMargin);
        out.height = RoundToGrid(-y + kMargin);
        return out;
    };

    // The first sweep down, then down and up again, keeping the drawing with the fewest
    // crossings.
    Output best;
    long fewest = -1;
    for (int sweep = 0; sweep < kSweeps; ++sweep) {
        for (int pass = 0; pass < 2; ++pass) {
            if (pass == 0)
                for (int r = 1; r < rowCount; ++r) reorder(r, r - 1);
            else
                for (int r = rowCount - 2; r >= 0; --r) reorder(r, r + 1);
            Output drawing = route(order);
            const long now = Crossings(drawing);
            if (fewest < 0 || now < fewest) {
                fewest = now;
                best = std::move(drawing);
            }
        }
    }
    if (fewest < 0) best = route(order);
    return best;
}
