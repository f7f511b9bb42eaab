/*
 * Decides which bonus kind a group of matched pieces forms. Construction checks the loaded shapes,
 * orders them by priority, and turns, crops and packs them into 25-bit masks held in
 * bonusCombinesPatterns. GetBonusCombine draws the group into the same kind of mask and tries the
 * patterns in list order until one fits, so that order decides between kinds that would both
 * match. CompareMatrix and its helpers do a comparable test on lists of cells instead of masks,
 * and GetBonusCombine does not go through them.
 */
#include "match3/BonusItemCombiner.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>

#include <fmt/format.h>

#include "match3/Combine.h"
#include "match3/Item.h"
#include "match3/Match3Resources.h"
#include "match3/Square.h"
#include "runtime/engine/Debug.h"

namespace Corvela::Scripts::System::Combiner {

using engine::Vector2;

namespace {

// Compares the squared distance, so positions less than 1e-5 apart count as equal. This absorbs
// float rounding without taking a square root.
bool SamePosition(Vector2 a, Vector2 b) {
    const float dx = a.x - b.x, dy = a.y - b.y;
    return dx * dx + dy * dy < 1e-10f;
}

// Meant for a pattern cropped to start at (0, 0): a single row or column has no cell with both
// coordinates above zero. Empty cells count too, so any box of at least 2 x 2 is two-dimensional.
bool TwoDimensional(const std::vector<ItemTemplate>& cells) {
    return std::any_of(cells.begin(), cells.end(), [](const ItemTemplate& c) { return c.position.x > 0 && c.position.y > 0; });
}

// Checks that a shape is a full 5 x 5 set of cells; the reason when it is not.
std::string ShapeProblem(const ItemTemplates& shape) {
    constexpr int n = BonusItemCombiner::maxCols * BonusItemCombiner::maxRows;
    if (static_cast<int>(shape.items.size()) != n) return fmt::format("has {} cells, expected {}", shape.items.size(), n);
    std::array<bool, n> seen{};
    bool filled = false;
    for (const auto& cell : shape.items) {
        // Rounding and then comparing with the original rejects fractional positions such as (1.5,
        // 0), which would otherwise slip onto a neighbouring cell.
        const Vector2Int p = Vector2Int::RoundToInt(cell.position);
        if (p.x < 0 || p.y < 0 || p.x >= BonusItemCombiner::maxCols || p.y >= BonusItemCombiner::maxRows ||
            !SamePosition(cell.position, p.ToVector2()))
            return fmt::format("has a cell at ({}, {}), outside the 5 x 5 grid", cell.position.x, cell.position.y);
        seen[static_cast<std::size_t>(BonusItemCombiner::GetPositionArray(p.x, p.y))] = true;
        filled = filled || cell.item;
    }
    // The list holds exactly 25 cells, all inside the grid by now, so a position given twice
    // leaves another one unseen. Duplicates are therefore reported here as a missing cell.
    for (int i = 0; i < n; ++i)
        if (!seen[static_cast<std::size_t>(i)]) return fmt::format("has no cell at ({}, {})", i % 5, i / 5);
    // A shape without filled cells would crop to an empty 1 x 1 pattern with mask 0, and the
    // straight-shape branch of GetBonusCombine would then match it with any drawn group.
    if (!filled) return "has no filled cell";
    return {};
}

// Whether the filled cell of `pattern` at `p` stands on a filled cell of the
// cropped group `compare` (w x h, row-major from (0, 0)).
bool FilledAt(const std::vector<ItemTemplate>& compare, int w, int h, Vector2 p) {
    const Vector2Int q = Vector2Int::RoundToInt(p);
    if (q.x < 0 || q.y < 0 || q.x >= w || q.y >= h || !SamePosition(p, q.ToVector2())) return false;
    // The index is valid only if compare has w * h cells in row-major order; CompareCopy checks
    // the count before it gets here.
    const ItemTemplate& c = compare[static_cast<std::size_t>(q.y * w + q.x)];
    return c.item && SamePosition(c.position, p);
}

}  // namespace

BonusItemCombiner::BonusItemCombiner() {
    _debugSettings = Match3Resources::Load<DebugSettings>("Scriptable/DebugSettings");
    shapes_ = BonusShapes::Load();
    FillPatterns();
}

// Takes ready shapes instead of loading them, and does not load the debug settings. With null
// shapes the pattern list stays empty and GetBonusCombine answers NONE.
BonusItemCombiner::BonusItemCombiner(std::shared_ptr<const BonusShapes> shapes) : shapes_(std::move(shapes)) { FillPatterns(); }

// Rebuilds the whole list from shapes_. The pointers in kept and firsts point into
// shapes_->behaviours, so that vector must not change while this runs.
void BonusItemCombiner::FillPatterns() {
    bonusCombinesPatterns.clear();
    std::vector<const ItemCombineBehaviour*> kept;
    if (shapes_)
        for (const auto& behaviour : shapes_->behaviours) {
            // One bad shape drops the whole behaviour, not just that shape. The loop stops at the
            // first problem, so one error is logged for each dropped behaviour.
            bool complete = true;
            for (std::size_t i = 0; i < behaviour.matrix.size() && complete; ++i)
                if (std::string problem = ShapeProblem(behaviour.matrix[i]); !problem.empty()) {
                    engine::Debug::LogError(fmt::format("bonus shapes {}: shape {} of {} {}", BonusShapes::kAssetPath, i,
                                                        ItemsTypeName(behaviour.itemType), problem));
                    complete = false;
                }
            if (complete) kept.push_back(&behaviour);
        }
    bonusCombineListCount = static_cast<int>(kept.size());
    // Groups by (priority, kind) in the order met, ordered by priority; only the first of a group counts.
    std::vector<const ItemCombineBehaviour*> firsts;
    // If two behaviours share priority and kind, the shapes of the second are ignored completely.
    // The same kind under a different priority is kept as a separate entry.
    for (const auto* b : kept)
        if (std::none_of(firsts.begin(), firsts.end(),
                         [b](const ItemCombineBehaviour* f) { return f->priority == b->priority && f->itemType == b->itemType; }))
            firsts.push_back(b);
    // Lower numbers come first and are tried first. The sort must be stable so that equal
    // priorities keep the order of the asset, because the first match wins.
    std::stable_sort(firsts.begin(), firsts.end(), [](const auto* a, const auto* b) { return a->priority < b->priority; });
    for (const auto* b : firsts)
        for (const auto& shape : b->matrix) {
            // One entry is made for each shape, holding all its turned versions. A behaviour with
            // three shapes adds three entries of the same kind.
            TypeMatrix entry{b->itemType, {}};
            for (Matrix& m : RotatePatternMatrices(shape.items, b->itemType)) {
                // The order matters: cropping moves the shape to (0, 0), the node is then found in
                // those coordinates, and PreparePattern copies nodeItem into nodeX and nodeY.
                Matrix cropped = SimplifyArray(m.matrix);
                cropped.nodeItem = GetBaseNode(cropped.matrix);
                const Vector2Int max = GetMaxPosition(cropped.matrix);
                cropped.width = max.x + 1;
                cropped.height = max.y + 1;
                PreparePattern(cropped);
                entry.matrices.push_back(std::move(cropped));
            }
            bonusCombinesPatterns.push_back(std::move(entry));
        }
    // Equals the size of the list just built, so the check at the start of GetBonusCombine refills
    // only after entries have been removed from it.
    bonusCombineListCount = static_cast<int>(bonusCombinesPatterns.size());
}

namespace {

// Columns and rows share this stride of 5, so a full grid takes bits 0 to 24 of a 32-bit mask.
constexpr int kGrid = BonusItemCombiner::maxCols;  // stride of a mask row
constexpr std::uint32_t kRowBits = (1u << kGrid) - 1;

// Row-major bit number: cell (2, 1) is bit 1 * 5 + 2 = 7. Ascending bits therefore run through the
// cells row by row.
constexpr int Bit(int x, int y) { return y * kGrid + x; }

// The longest run of set bits in `bits` (x ascending): its start and length, the first one on a tie.
void LongestRun(std::uint32_t bits, int& start, int& length) {
    start = 0;
    length = 0;
    for (int x = 0; bits >> x;) {
        if (!((bits >> x) & 1u)) {
            ++x;
            continue;
        }
        int end = x;
        while ((bits >> end) & 1u) ++end;
        // The strict comparison keeps the first run on a tie: 11011 has runs of two at 0 and at 3,
        // and start stays 0.
        if (end - x > length) {
            start = x;
            length = end - x;
        }
        x = end;
    }
}

// Shifts the lowest set bit down to bit 0, after which a gapless run is all ones and shares no bit
// with its successor. 01100 becomes 11, and 11 & 100 is 0; 101 & 110 leaves 100, so that has a
// gap. Zero is refused first because the shift would then be by 32, which is undefined.
bool Contiguous(std::uint32_t bits) {
    if (!bits) return false;
    const std::uint32_t v = bits >> std::countr_zero(bits);
    return (v & (v + 1)) == 0;
}

// The node of a cropped w x h mask: the filled cell of the highest score,
// where a cell scores the length of each gapless row and column through it;
// ties go to the cell met first (row lines top to bottom, then column lines
// left to right). (0, 0) when no line exists.
void MaskNode(std::uint32_t mask, int w, int h, int& nodeX, int& nodeY) {
    // A row or column with a gap keeps length 0 and adds nothing to the score. For a T with three
    // cells on top and a stem of three, the top middle cell scores 3 + 3 = 6 and becomes the node,
    // while the top corners score 3 + 1 = 4.
    int rowLen[kGrid] = {}, colLen[kGrid] = {};
    for (int y = 0; y < h; ++y) {
        const std::uint32_t bits = (mask >> Bit(0, y)) & kRowBits;
        if (Contiguous(bits)) rowLen[y] = std::popcount(bits);
    }
    for (int x = 0; x < w; ++x) {
        // Collects column x into the low bits, row y at bit y, so that the row test also works on
        // columns.
        std::uint32_t bits = 0;
        for (int y = 0; y < h; ++y) bits |= ((mask >> Bit(x, y)) & 1u) << y;
        if (Contiguous(bits)) colLen[x] = std::popcount(bits);
    }
    int best = -1;
    nodeX = nodeY = 0;
    // A cell is visited once by its row and again by its column with the same score. The strict
    // comparison makes the second visit harmless and leaves ties with the earlier cell.
    auto visit = [&](int x, int y) {
        const int score = rowLen[y] + colLen[x];
        if (score > best) {
            best = score;
            nodeX = x;
            nodeY = y;
        }
    };
    for (int y = 0; y < h; ++y)
        if (rowLen[y])
            for (int x = 0; x < w; ++x)
                if ((mask >> Bit(x, y)) & 1u) visit(x, y);
    for (int x = 0; x < w; ++x)
        if (colLen[x])
            for (int y = 0; y < h; ++y)
                if ((mask >> Bit(x, y)) & 1u) visit(x, y);
}

}  // namespace

// A group of pieces in mask form, filled by DrawGroup. The pieces array uses the same bit numbers
// as mask and is null at empty cells; it only refers to the pieces and does not own them.
struct BonusItemCombiner::DrawnGroup {
    std::uint32_t mask = 0;  // cropped to the filled cells' box, from bit 0
    int width = 0, height = 0, filled = 0;
    Scripts::Items::Item* pieces[kGrid * kGrid] = {};
    int nodeX = 0, nodeY = 0;
    std::uint32_t lineX = 0, lineY = 0;  // the cells of the longest row run and column run
};

// Derives the mask form of a cropped pattern from its cell list. nodeItem must already be set,
// because it is only rounded and copied here.
void BonusItemCombiner::PreparePattern(Matrix& m) {
    m.mask = 0;
    int w = 0, h = 0;
    m.filled = 0;
    for (const auto& cell : m.matrix) {
        const Vector2Int p = Vector2Int::RoundToInt(cell.position);
        w = std::max(w, p.x + 1);
        h = std::max(h, p.y + 1);
        // Empty cells and cells outside 5 x 5 stay out of the mask. The range check also keeps the
        // shift below within the 25 bits.
        if (!cell.item || p.x < 0 || p.y < 0 || p.x >= kGrid || p.y >= kGrid) continue;
        m.mask |= 1u << Bit(p.x, p.y);
        ++m.filled;
    }
    const Vector2Int max = GetMaxPosition(m.matrix);
    m.width = max.x + 1;
    m.height = max.y + 1;
    const Vector2Int node = Vector2Int::RoundToInt(m.nodeItem);
    m.nodeX = node.x;
    m.nodeY = node.y;
    m.prepared = true;
}

// Puts a group into mask form and computes its node and longest runs. Returns false, leaving g
// untouched, when no piece can be drawn; pieces that are null or have no square are passed over.
bool BonusItemCombiner::DrawGroup(const Combine& combine, DrawnGroup& g) {
    int left = 0, top = 0;
    bool any = false;
    for (const auto* piece : combine.items)
        if (piece && piece->square) {
            left = any ? std::min(left, piece->square->col) : piece->square->col;
            top = any ? std::min(top, piece->square->row) : piece->square->row;
            any = true;
        }
    if (!any) return false;
    // Drawn into 5 x 5 from the top-left corner; the first piece on a cell counts.
    std::uint32_t mask = 0;
    Scripts::Items::Item* drawn[kGrid * kGrid] = {};
    for (auto* piece : combine.items) {
        if (!piece || !piece->square) continue;
        const int col = piece->square->col - left, row = piece->square->row - top;
        // left and top are minima over the same pieces, so offsets cannot be negative and only the
        // upper limit needs a test. With left = 3, a piece in column 8 has offset 5 and is
        // dropped.
        if (col >= kGrid || row >= kGrid) continue;
        const int bit = Bit(col, row);
        if (mask & (1u << bit)) continue;
        mask |= 1u << bit;
        drawn[bit] = piece;
    }
    // Left and top can come from different pieces: two pieces at offsets (0, 5) and (5, 0) are
    // both dropped, and nothing is drawn.
    if (!mask) return false;  // every piece lies beyond the grid's reach
    // Cropped to the box of the drawn cells.
    int minX = kGrid, minY = kGrid, maxX = 0, maxY = 0;
    // Clearing the lowest set bit on each pass visits just the filled cells. The box is measured
    // again because dropped pieces may have been the ones that set the left or top edge.
    for (std::uint32_t bits = mask; bits; bits &= bits - 1) {
        const int bit = std::countr_zero(bits);
        minX = std::min(minX, bit % kGrid);
        maxX = std::max(maxX, bit % kGrid);
        minY = std::min(minY, bit / kGrid);
        maxY = std::max(maxY, bit / kGrid);
    }
    // One shift moves the drawing left and up together. With minX = 1 and minY = 0, cell (2, 1)
    // goes from bit 7 to bit 6, which is (1, 1). No cell wraps into another row, since none lies
    // left of minX.
    const int shift = Bit(minX, minY);
    g.mask = mask >> shift;
    g.width = maxX - minX + 1;
    g.height = maxY - minY + 1;
    // Counts distinct cells, so two pieces on one square count once.
    g.filled = std::popcount(mask);
    for (std::uint32_t bits = g.mask; bits; bits &= bits - 1) {
        const int bit = std::countr_zero(bits);
        g.pieces[bit] = drawn[bit + shift];
    }
    MaskNode(g.mask, g.width, g.height, g.nodeX, g.nodeY);
    // Longest runs: rows top to bottom; columns in the order their first cell is met row by row.
    int bestX = 0;
    for (int y = 0; y < g.height; ++y) {
        int start = 0, length = 0;
        LongestRun((g.mask >> Bit(0, y)) & kRowBits, start, length);
        // Strictly longer is required, so of equally long rows the topmost one is kept.
        if (length > bestX) {
            bestX = length;
            g.lineX = ((1u << length) - 1) << Bit(start, y);
        }
    }
    // The order decides ties between equally long columns. If column 2 has a cell in the top row
    // and column 0 starts one row lower, column 2 is examined first and wins.
    int order[kGrid], columns = 0;
    std::uint32_t seen = 0;
    for (std::uint32_t bits = g.mask; bits; bits &= bits - 1) {
        const int x = std::countr_zero(bits) % kGrid;
        if (!(seen & (1u << x))) {
            seen |= 1u << x;
            order[columns++] = x;
        }
    }
    int bestY = 0;
    for (int i = 0; i < columns; ++i) {
        const int x = order[i];
        std::uint32_t bits = 0;
        for (int y = 0; y < g.height; ++y) bits |= ((g.mask >> Bit(x, y)) & 1u) << y;
        int start = 0, length = 0;
        LongestRun(bits, start, length);
        if (length > bestY) {
            bestY = length;
            g.lineY = 0;
            for (int y = start; y < start + length; ++y) g.lineY |= 1u << Bit(x, y);
        }
    }
    return true;
}

// Positions are relative to the cropped group, not to the board; itemRef leads back to the real
// piece. The cells passed in must be part of g.mask, or itemRef would be null for them.
void BonusItemCombiner::AppendCells(const DrawnGroup& g, std::uint32_t cells, std::vector<ItemTemplate>& out) {
    // Row-major, as the cells of the cropped group are listed.
    for (; cells; cells &= cells - 1) {
        const int bit = std::countr_zero(cells);
        ItemTemplate cell(Vector2(static_cast<float>(bit % kGrid), static_cast<float>(bit / kGrid)), true);
        cell.itemRef = g.pieces[bit];
        out.push_back(cell);
    }
}

ItemsTypes BonusItemCombiner::GetBonusCombine(const Combine& combine, std::vector<ItemTemplate>& foundItems,
                                              ItemsTypes prioritiseItem) {
    if (static_cast<int>(bonusCombinesPatterns.size()) < bonusCombineListCount) FillPatterns();
    foundItems.clear();
    DrawnGroup g;
    if (!DrawGroup(combine, g)) return ItemsTypes::NONE;
    // Whether the shape's filled cells, moved by (x, y), all stand on the group's.
    auto covers = [&g](const Matrix& m, int x, int y) {
        // The box test has to come first: it keeps the shift from being negative and stops a shape
        // that sticks out on the right from wrapping into the next row, where it could seem to
        // fit.
        return x >= 0 && y >= 0 && x + m.width <= g.width && y + m.height <= g.height &&
               ((m.mask << Bit(x, y)) & ~g.mask) == 0;
    };
    for (TypeMatrix& entry : bonusCombinesPatterns)
        for (Matrix& m : entry.matrices) {
            // Patterns built by FillPatterns are already prepared, so this does work only for a
            // matrix whose flag is not set.
            if (!m.prepared) PreparePattern(m);
            // A shape with more cells, or wider or taller than the group, cannot be covered by it.
            if (m.filled > g.filled || m.width > g.width || m.height > g.height) continue;
            std::uint32_t found = 0;
            if (m.width >= 2 && m.height >= 2) {
                // Nodes aligned first. A shift that leaves no cell right of and
                // below the origin makes the shape count as a line, which it is not: no match.
                const int dx = g.nodeX - m.nodeX, dy = g.nodeY - m.nodeY;
                // For a shape two columns wide whose node is one column further right than the
                // group's, dx is -1 and 1 + dx is 0, so this turned version is skipped without
                // trying the scan below.
                if (m.width - 1 + dx <= 0 || m.height - 1 + dy <= 0) continue;
                if (covers(m, dx, dy)) {
                    found = m.mask << Bit(dx, dy);
                } else {
                    // Then its top-left corner on every cell of the group, row by row.
                    for (int y = 0; y < g.height && !found; ++y)
                        for (int x = 0; x < g.width && !found; ++x)
                            if (covers(m, x, y)) found = m.mask << Bit(x, y);
                }
            } else {
                // A straight shape takes the group's whole longest run in its direction.
                const int length = m.width * m.height;
                if (m.width == 1 && length <= std::popcount(g.lineY)) found = g.lineY;
                else if (m.height == 1 && length <= std::popcount(g.lineX)) found = g.lineX;
            }
            if (!found) continue;
            // The cells are written before the prioritised kind is checked, so that check can
            // return NONE with foundItems filled. Callers should go by the return value, not by
            // whether the list is empty.
            AppendCells(g, found, foundItems);
            // The first matching shape decides; a prioritised kind accepts only itself.
            const ItemsTypes result =
                prioritiseItem == ItemsTypes::NONE || prioritiseItem == entry.itemType ? entry.itemType : ItemsTypes::NONE;
            if (_debugSettings && _debugSettings->BonusCombinesShowLog)
                engine::Debug::Log(fmt::format("bonus combine {} of {} cells", ItemsTypeName(result), foundItems.size()));
            return result;
        }
    return ItemsTypes::NONE;
}

// Without a prioritised kind the highest enum value wins, so the numeric order of ItemsTypes
// matters here, not the priority of the shapes.
ItemsTypes BonusItemCombiner::GetCombineType(ItemsTypes prioritiseItem, const std::vector<ItemsTypes>& types) {
    if (types.empty()) return ItemsTypes::NONE;
    if (prioritiseItem == ItemsTypes::NONE)
        return *std::max_element(types.begin(), types.end(),
                                 [](ItemsTypes a, ItemsTypes b) { return static_cast<int>(a) < static_cast<int>(b); });
    return std::find(types.begin(), types.end(), prioritiseItem) != types.end() ? prioritiseItem : ItemsTypes::NONE;
}

// Applies the scoring of MaskNode to a list of cells, for use on patterns before they have a mask.
// Returns (0, 0) when no gapless line exists.
Vector2 BonusItemCombiner::GetBaseNode(const std::vector<ItemTemplate>& cells) {
    // Lines: runs of filled cells without a gap, by row and then by column.
    std::vector<std::vector<std::size_t>> lines;
    for (const bool byRow : {true, false}) {
        std::vector<float> keys;
        std::vector<std::vector<std::size_t>> groups;
        for (std::size_t i = 0; i < cells.size(); ++i) {
            const float key = byRow ? cells[i].position.y : cells[i].position.x;
            auto it = std::find_if(keys.begin(), keys.end(), [key](float k) { return std::abs(k - key) < 1e-5f; });
            if (it == keys.end()) {
                keys.push_back(key);
                groups.emplace_back();
                it = keys.end() - 1;
            }
            groups[static_cast<std::size_t>(it - keys.begin())].push_back(i);
        }
        for (const auto& group : groups) {
            std::vector<std::size_t> filled;
            float lo = 0, hi = 0;
            for (std::size_t i : group)
                if (cells[i].item) {
                    const float v = byRow ? cells[i].position.x : cells[i].position.y;
                    lo = filled.empty() ? v : std::min(lo, v);
                    hi = filled.empty() ? v : std::max(hi, v);
                    filled.push_back(i);
                }
            if (filled.empty()) continue;
            // A gap is seen only where an empty cell is listed between the outermost filled ones.
            // SimplifyArray supplies those empty cells; in a list of filled cells alone a hole
            // would go unnoticed.
            const bool gap = std::any_of(group.begin(), group.end(), [&](std::size_t i) {
                const float v = byRow ? cells[i].position.x : cells[i].position.y;
                return !cells[i].item && v > lo && v < hi;
            });
            if (!gap) lines.push_back(std::move(filled));
        }
    }
    std::vector<int> score(cells.size(), 0);
    std::vector<std::size_t> order;
    for (const auto& line : lines)
        for (std::size_t i : line) {
            // A cell collects the length of both its lines: in an L with arms of three the corner
            // gets 3 + 3 = 6, and the other cells get 3 + 1 = 4.
            score[i] += static_cast<int>(line.size());
            // Remembers the order in which cells were first met, because the choice below gives
            // ties to the earliest.
            if (std::find(order.begin(), order.end(), i) == order.end()) order.push_back(i);
        }
    if (order.empty()) return {};
    std::size_t best = order.front();
    for (std::size_t i : order)
        if (score[i] > score[best]) best = i;
    return cells[best].position;
}

// Adds the kind to types only on a match, so a caller can gather candidates over several patterns
// and let GetCombineType choose.
bool BonusItemCombiner::IsCombineFound(const std::vector<ItemTemplate>& compare, const std::vector<ItemTemplate>& pattern,
                                       const TypeMatrix& typePattern, std::vector<ItemsTypes>& types,
                                       std::vector<ItemTemplate>& foundItems) const {
    if (!CompareMatrix(compare, pattern, foundItems)) return false;
    types.push_back(typePattern.itemType);
    return true;
}

// Takes the pattern by value because CompareCopy moves its cells while searching. compare should
// be cropped to start at (0, 0), since its size is taken from its largest filled position.
bool BonusItemCombiner::CompareMatrix(const std::vector<ItemTemplate>& compare, std::vector<ItemTemplate> pattern,
                                      std::vector<ItemTemplate>& foundItems) {
    foundItems.clear();
    if (compare.empty() || pattern.empty()) return false;
    const Vector2Int max = GetMaxPosition(compare);
    return CompareCopy(compare, max.x + 1, max.y + 1, GetLinearMatrix(compare, true), GetLinearMatrix(compare, false), pattern,
                       foundItems);
}

// Tests a two-dimensional pattern cell by cell and a straight one by length alone. The pattern is
// shifted in place and is not moved back, so callers must pass a copy they can spare.
bool BonusItemCombiner::CompareCopy(const std::vector<ItemTemplate>& compare, int w, int h, const std::vector<ItemTemplate>& lineX,
                                    const std::vector<ItemTemplate>& lineY, std::vector<ItemTemplate>& pattern,
                                    std::vector<ItemTemplate>& foundItems) {
    foundItems.clear();
    if (compare.empty() || pattern.empty()) return false;
    if (TwoDimensional(pattern)) {
        // compare is cropped: w x h cells from (0, 0)
        auto covers = [&] {
            for (const auto& p : pattern)
                if (p.item && !FilledAt(compare, w, h, p.position)) return false;
            return true;
        };
        // Copies the cells of the group rather than those of the pattern, so their itemRef is that
        // of the real pieces.
        auto collect = [&] {
            for (const auto& c : compare)
                if (c.item && std::any_of(pattern.begin(), pattern.end(),
                                          [&c](const ItemTemplate& p) { return p.item && SamePosition(p.position, c.position); }))
                    foundItems.push_back(c);
        };
        // FilledAt needs the full box of w * h cells; a list that is not cropped fails here and
        // does not match any two-dimensional pattern.
        if (static_cast<int>(compare.size()) == w * h) {
            if (covers()) {
                collect();
                return true;
            }
            for (const auto& c : compare) {
                // Measured from where the pattern stands now, so the moves need no undoing: each
                // step puts the first cell of the pattern exactly on c.
                const Vector2 offset(c.position.x - pattern.front().position.x, c.position.y - pattern.front().position.y);
                for (auto& p : pattern) p.position = {p.position.x + offset.x, p.position.y + offset.y};
                if (covers()) {
                    collect();
                    return true;
                }
            }
        }
        return false;
    }
    // Counts the different coordinates along one axis. A row of four has 4 different x values and
    // 1 different y, so comparing the count with the pattern size tells which way it runs.
    auto distinct = [&pattern](bool axisX) {
        std::size_t count = 0;
        for (std::size_t i = 0; i < pattern.size(); ++i) {
            const float v = GetAxisValue(pattern[i].position, axisX);
            bool before = false;
            for (std::size_t j = 0; j < i && !before; ++j) before = std::abs(GetAxisValue(pattern[j].position, axisX) - v) < 1e-5f;
            if (!before) ++count;
        }
        return count;
    };
    bool found = false;
    std::size_t n = distinct(true);
    if (n <= lineX.size() && n == pattern.size()) {
        foundItems = lineX;
        found = true;
    }
    // Runs even after a row was found. A one-cell pattern passes both tests, and the column then
    // replaces the row, as in GetBonusCombine.
    n = distinct(false);
    if (n <= lineY.size() && n == pattern.size()) {
        foundItems = lineY;
        return true;
    }
    return found;
}

// Returns the longest gapless run of filled cells along the chosen axis, the first one on a tie.
// Cells of a line must be listed in ascending order, which row-major lists satisfy.
std::vector<ItemTemplate> BonusItemCombiner::GetLinearMatrix(const std::vector<ItemTemplate>& cells, bool axisX) {
    std::vector<float> keys;
    std::vector<std::vector<const ItemTemplate*>> lines;
    for (const auto& c : cells) {
        if (!c.item) continue;
        const float key = GetAxisValue(c.position, !axisX);
        auto it = std::find_if(keys.begin(), keys.end(), [key](float k) { return std::abs(k - key) < 1e-5f; });
        if (it == keys.end()) {
            keys.push_back(key);
            lines.emplace_back();
            it = keys.end() - 1;
        }
        lines[static_cast<std::size_t>(it - keys.begin())].push_back(&c);
    }
    std::vector<ItemTemplate> best, run;
    for (const auto& line : lines) {
        run.clear();
        for (const ItemTemplate* c : line) {
            // A step of more than one cell ends the run: x values 0, 1, 3, 4, 5 give runs of two
            // and three, and the second is kept.
            if (!run.empty() && GetAxisValue(c->position, axisX) - GetAxisValue(run.back().position, axisX) > 1.0f + 1e-5f) {
                if (run.size() > best.size()) best = run;
                run.clear();
            }
            run.push_back(*c);
        }
        if (run.size() > best.size()) best = run;
    }
    return best;
}

std::vector<Matrix> BonusItemCombiner::RotatePatternMatrices(const std::vector<ItemTemplate>& cells, ItemsTypes type) {
    // Integer division gives (2, 2), the middle cell, so quarter turns keep the shape inside the 5
    // x 5 grid.
    const Vector2 pivot(static_cast<float>(maxCols / 2), static_cast<float>(maxRows / 2));
    std::vector<float> angles = {0, 90, 180, 270};
    // A quarter turn would make a row out of a column and blur the two striped kinds, so they get
    // half turns only.
    if (type == ItemsTypes::VERTICAL_STRIPED || type == ItemsTypes::HORIZONTAL_STRIPED) angles = {0, 180};
    std::vector<Matrix> out;
    for (float a : angles) out.push_back(RotateMatrix(cells, pivot, a));
    return out;
}

Matrix BonusItemCombiner::RotateMatrix(const std::vector<ItemTemplate>& cells, Vector2 pivot, float angle) {
    // Quarter turns are computed exactly, so rotated cells land on whole positions.
    float c = 0, s = 0;
    const int quarter = static_cast<int>(std::lround(angle / 90.0f));
    if (std::abs(angle - static_cast<float>(quarter) * 90.0f) < 1e-4f) {
        static constexpr float cs[4][2] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
        // Brings negative turns into range as well: -90 degrees gives quarter -1 and index 3, the
        // same as 270.
        const int q = ((quarter % 4) + 4) % 4;
        c = cs[q][0];
        s = cs[q][1];
    } else {
        const float r = angle * engine::Mathf::Deg2Rad;
        c = std::cos(r);
        s = std::sin(r);
    }
    Matrix m;
    m.matrix.reserve(cells.size());
    for (const auto& cell : cells) {
        ItemTemplate copy = cell.DeepCopy();
        // The offset runs from the cell to the pivot, so angle 0 already mirrors the shape through
        // the pivot: (0, 0) goes to (4, 4), and 180 gives back the original. The angle sets used
        // above contain both, so no orientation is lost, but their order depends on this.
        const float dx = pivot.x - cell.position.x, dy = pivot.y - cell.position.y;
        copy.position = {pivot.x + dx * c - dy * s, pivot.y + dx * s + dy * c};
        m.matrix.push_back(copy);
    }
    return m;
}

// Cuts the list down to the box of its filled cells and moves that box to (0, 0), giving a
// complete row-major list. Without filled cells the result has an empty matrix.
Matrix BonusItemCombiner::SimplifyArray(const std::vector<ItemTemplate>& cells) {
    Matrix m;
    if (std::none_of(cells.begin(), cells.end(), [](const ItemTemplate& c) { return c.item; })) return m;
    const Vector2Int min = GetMinPosition(cells), max = GetMaxPosition(cells);
    const int width = max.x - min.x + 1, height = max.y - min.y + 1;
    m.matrix.resize(static_cast<std::size_t>(width * height));
    std::vector<bool> set(m.matrix.size(), false);
    for (const auto& cell : cells) {
        const Vector2Int p = Vector2Int::RoundToInt(cell.position);
        if (p.x < min.x || p.x > max.x || p.y < min.y || p.y > max.y || !SamePosition(cell.position, p.ToVector2())) continue;
        // Index inside the new box: with filled cells in columns 1 to 3 and rows 2 to 3, the width
        // is 3 and cell (2, 3) goes to 1 * 3 + 1 = 4.
        const auto index = static_cast<std::size_t>((p.y - min.y) * width + (p.x - min.x));
        if (set[index]) continue;  // the first cell at a position counts
        set[index] = true;
        ItemTemplate copy = cell.DeepCopy();
        copy.position = {static_cast<float>(p.x - min.x), static_cast<float>(p.y - min.y)};
        m.matrix[index] = copy;
    }
    // A position of the box without a cell is an empty cell there.
    for (std::size_t i = 0; i < m.matrix.size(); ++i)
        if (!set[i])
            m.matrix[i] = ItemTemplate(Vector2(static_cast<float>(static_cast<int>(i) % width), static_cast<float>(static_cast<int>(i) / width)), false);
    return m;
}

// Looks at filled cells only and returns (0, 0) when there are none, which cannot be told from a
// real corner; SimplifyArray therefore checks for that case beforehand.
Vector2Int BonusItemCombiner::GetMinPosition(const std::vector<ItemTemplate>& cells) {
    bool any = false;
    float x = 0, y = 0;
    for (const auto& c : cells)
        if (c.item) {
            x = any ? std::min(x, c.position.x) : c.position.x;
            y = any ? std::min(y, c.position.y) : c.position.y;
            any = true;
        }
    return Vector2Int::RoundToInt({x, y});
}

// For a cropped list the result plus one is its width and height. Without filled cells it is (0,
// 0), which callers then read as a 1 x 1 box.
Vector2Int BonusItemCombiner::GetMaxPosition(const std::vector<ItemTemplate>& cells) {
    bool any = false;
    float x = 0, y = 0;
    for (const auto& c : cells)
        if (c.item) {
            x = any ? std::max(x, c.position.x) : c.position.x;
            y = any ? std::max(y, c.position.y) : c.position.y;
            any = true;
        }
    return Vector2Int::RoundToInt({x, y});
}

// The list form of the drawing step in DrawGroup: always 25 cells, not cropped, and all empty if
// no piece has a square. Pass the result through SimplifyArray before CompareMatrix, which needs a
// cropped list for two-dimensional patterns.
std::vector<ItemTemplate> BonusItemCombiner::ConvertCombine(const Combine& combine) {
    int left = 0, top = 0;
    bool any = false;
    for (const auto* piece : combine.items)
        if (piece && piece->square) {
            left = any ? std::min(left, piece->square->col) : piece->square->col;
            top = any ? std::min(top, piece->square->row) : piece->square->row;
            any = true;
        }
    std::vector<ItemTemplate> cells(static_cast<std::size_t>(maxCols * maxRows));
    for (int col = 0; col < maxCols; ++col)
        for (int row = 0; row < maxRows; ++row)
            cells[static_cast<std::size_t>(GetPositionArray(col, row))] = GetNewItemTemplate(col, row, false);
    if (!any) return cells;
    for (auto* piece : combine.items) {
        if (!piece || !piece->square) continue;
        const int col = piece->square->col - left, row = piece->square->row - top;
        if (col >= maxCols || row >= maxRows) continue;
        ItemTemplate& cell = cells[static_cast<std::size_t>(GetPositionArray(col, row))];
        // The first piece on a cell stays, matching the rule in DrawGroup.
        if (cell.item) continue;
        cell.item = true;
        cell.itemRef = piece;
    }
    return cells;
}

ItemTemplate BonusItemCombiner::GetNewItemTemplate(int col, int row, bool flag) {
    return ItemTemplate(Vector2(static_cast<float>(col), static_cast<float>(row)), flag);
}

// Reads the loaded shapes rather than the pattern list, so it also answers for a kind whose
// behaviour was dropped as incomplete. The first behaviour of the kind counts, and an unknown kind
// gets 100.
int BonusItemCombiner::PriorityOf(ItemsTypes type) const {
    if (shapes_)
        for (const auto& b : shapes_->behaviours)
            if (b.itemType == type) return b.priority;
    return 100;
}

}  // namespace Corvela::Scripts::System::Combiner
