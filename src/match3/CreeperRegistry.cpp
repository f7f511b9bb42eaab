// The creeper chain of the level controller: links in registration order,
// the newest link's number and the growth direction.
#include <algorithm>

#include "match3/CreeperBlock.h"
#include "match3/FieldBoard.h"
#include "match3/LevelManager.h"
#include "runtime/engine/Random.h"

namespace Corvela {

namespace {

// Dead handles are erased from mSquares itself, so position i in the result is position i in the
// list; RemoveSquare relies on this to erase by offset. The returned pointers own nothing.
std::vector<CreeperBlock*> Links(std::vector<std::weak_ptr<CreeperBlock>>& squares) {
    std::erase_if(squares, [](const std::weak_ptr<CreeperBlock>& w) { return w.expired(); });
    std::vector<CreeperBlock*> out;
    for (const auto& w : squares) out.push_back(w.lock().get());
    return out;
}

}  // namespace

void LevelManager::AddSquare(CreeperBlock* block) {
    if (!block) return;
    // Before the first move only creepers of the level record register; vines placed by it do not.
    if (moveID == 0 && block->type != SquareTypes::CreeperBlock) return;
    if (IsContainsSquare(block->mIndex) && GetCurrentSquare(block->mIndex) == block) return;
    block->mIndex = _creeperIndex + 1;
    _creeperIndex = block->mIndex;
    // Registered before a direction is chosen, because CheckDirection looks from the link at
    // _creeperIndex.
    SetSquare(block, block);
    if (moveID == 0) {
        creeperDirection = GetRandomDirection();
        return;
    }
    // The direction is kept while the square it leads to is free. Otherwise a new one is drawn,
    // and with none free CheckField goes back along the chain.
    if (CheckDirection(creeperDirection)) return;
    creeperDirection = GetRandomDirection();
    if (creeperDirection == 0) CheckField(_creeperIndex);
}

void LevelManager::RemoveSquare(CreeperBlock* block) {
    auto links = Links(mSquares);
    const auto it = std::find(links.begin(), links.end(), block);
    if (it == links.end()) return;
    _creeperIndex = std::max(block->mIndex - 1, 0);
    mSquares.erase(mSquares.begin() + (it - links.begin()));
    links.erase(it);
    // The chain is cut behind the first link that is not where its number says.
    int cut = -1;
    // Take link 2 out of a chain 0 to 4: _creeperIndex becomes 1 and the list reads 0, 1, 3, 4.
    // Position 2 holds number 3, so cut is 2, above is 1, and links 3 and 4 get -1 and leave the
    // list.
    for (std::size_t i = 0; i < links.size(); ++i)
        if (links[i]->mIndex != static_cast<int>(i)) {
            cut = static_cast<int>(i);
            break;
        }
    if (cut < 0) return;
    const int above = std::max(cut - 1, 0);
    for (CreeperBlock* link : links)
        if (link->mIndex > above) link->mIndex = -1;
    std::erase_if(mSquares, [](const std::weak_ptr<CreeperBlock>& w) {
        auto link = w.lock();
        return !link || link->mIndex == -1;
    });
}

// Answers one square or none. Only 1 to 3 are told apart; 4 and any other number, 0 included, mean
// right.
std::vector<Square*> LevelManager::GetCreeperDirection(Square* square, int direction) const {
    if (!square) return {};
    Square* next = nullptr;
    switch (direction) {
        case 1: next = square->GetNeighborBottom(); break;
        case 2: next = square->GetNeighborTop(); break;
        case 3: next = square->GetNeighborLeft(); break;
        default: next = square->GetNeighborRight(); break;
    }
    return next ? std::vector<Square*>{next} : std::vector<Square*>{};
}

bool LevelManager::CheckDirection(int direction) const {
    std::vector<CreeperBlock*> links;
    for (const auto& w : mSquares)
        if (auto link = w.lock()) links.push_back(link.get());
    // With no links there is nothing to look from, so each direction counts as free.
    if (links.empty()) return true;
    // _creeperIndex is a link number used here as a list position, which agrees only while the
    // chain has no gap.
    if (_creeperIndex < 0 || _creeperIndex >= static_cast<int>(links.size())) return false;
    CreeperBlock* newest = links[static_cast<std::size_t>(_creeperIndex)];
    Square* from = newest->mainSquare ? newest->mainSquare : newest;
    const auto next = GetCreeperDirection(from, direction);
    if (next.empty()) return false;
    const Square* s = next.front();
    // These are the conditions of GrowingBlock::Overgrowable, which the growth step tests again; a
    // change to one belongs in the other, or a chosen direction may never be grown into.
    return s->CanGoInto() && s->type == SquareTypes::EmptySquare && s->GetItem() && s->GetItem()->currentType == ItemsTypes::NONE;
}

int LevelManager::GetRandomDirection() const {
    std::vector<int> free;
    for (int d = 1; d <= 4; ++d)
        if (CheckDirection(d)) free.push_back(d);
    if (free.empty()) return 0;
    // With 2 and 4 free the list is 2, 4 and the index must be 0 or 1, so this relies on Range
    // leaving out its upper bound.
    return free[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(free.size())))];
}

// In a chain 0 to 3 with link 3 boxed in, 3 leaves the list and directions are tried from 2, then
// from 1, then from 0, stopping at the first that is free. Link 0 is not removed here.
void LevelManager::CheckField(int currentIndex) {
    // Link by link; each step makes the link before it the newest, so this ends at the first link.
    while (currentIndex > 0) {
        CreeperBlock* link = GetCurrentSquare(currentIndex);
        if (!link) return;
        RemoveSquare(link);
        creeperDirection = GetRandomDirection();
        if (creeperDirection != 0) return;
        if (_creeperIndex >= currentIndex) return;  // no progress: a damaged chain
        currentIndex = _creeperIndex;
    }
}

CreeperBlock* LevelManager::GetCurrentSquare(int index) const {
    for (const auto& w : mSquares)
        if (auto link = w.lock(); link && link->mIndex == index) return link.get();
    return nullptr;
}

Square* LevelManager::GetCurrentSquareID(int index) const { return GetCurrentSquare(index); }

bool LevelManager::IsContainsSquare(int index) const { return GetCurrentSquare(index) != nullptr; }

void LevelManager::SetSquare(CreeperBlock* key, CreeperBlock* block) {
    if (!key || !block) return;
    std::weak_ptr<CreeperBlock> handle;
    try {
        handle = std::static_pointer_cast<CreeperBlock>(block->shared_from_this());
    } catch (const std::bad_weak_ptr&) {
        return;  // not on a scene object
    }
    // A known key keeps its place in the list, since place and number must agree; a new one goes
    // to the end.
    for (auto& w : mSquares)
        if (w.lock().get() == key) {
            w = handle;
            return;
        }
    mSquares.push_back(handle);
}

// Only the list is emptied; _creeperIndex, creeperDirection and the links' own numbers keep their
// values.
void LevelManager::ClearSquare() { mSquares.clear(); }

}  // namespace Corvela
