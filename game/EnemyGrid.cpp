// Which enemy stands on each cell: the answer of EnemyAt in constant time during an enemy tick.
#include "EnemyGrid.h"

#include <algorithm>
#include <bit>

namespace grb {

bool EnemyGrid::Build(const std::vector<EnemyRec>& enemies, int count) {
    first_.fill(0);
    next_.assign(static_cast<std::size_t>(count) + 1, 0);
    active_ = false;
    // From the highest index down, each in front of its cell's list: every list ends up in
    // index order.
    for (int i = count; i >= 1; --i) {
        const EnemyRec& e = enemies[static_cast<std::size_t>(i)];
        if (!IsOnGrid(e.intX, e.intY)) {
            return false;
        }
        const int cell = Index(e.intX, e.intY);
        next_[static_cast<std::size_t>(i)] = first_[cell];
        first_[cell] = static_cast<std::int16_t>(i);
    }
    active_ = true;
    return true;
}

void EnemyGrid::Move(int index, int fromX, int fromY, int toX, int toY) {
    // Off the list of the cell it left. Enemies share a cell only where they began on one, and
    // the lowest of them is the first to be asked to move, so this is nearly always the front.
    std::int16_t* link = &first_[Index(fromX, fromY)];
    while (*link != 0 && *link != index) {
        link = &next_[static_cast<std::size_t>(*link)];
    }
    if (*link == index) {
        *link = next_[static_cast<std::size_t>(index)];
    }
    // Alone on the cell it entered.
    first_[Index(toX, toY)] = static_cast<std::int16_t>(index);
    next_[static_cast<std::size_t>(index)] = 0;
}

void EnemyPasses::Start(int count) {
    const std::size_t words = static_cast<std::size_t>(count) / 64 + 1;
    thisPass_.assign(words, ~std::uint64_t{0});
    thisPass_[0] &= ~std::uint64_t{1};  // slot 0 is never an enemy
    const int spare = static_cast<int>(words * 64) - (count + 1);
    thisPass_.back() &= ~std::uint64_t{0} >> spare;
    nextPass_.assign(words, 0);
}

void EnemyPasses::Resize(int count) {
    const std::size_t words = static_cast<std::size_t>(count) / 64 + 1;
    thisPass_.resize(words, 0);
    nextPass_.resize(words, 0);
    const int spare = static_cast<int>(words * 64) - (count + 1);
    thisPass_.back() &= ~std::uint64_t{0} >> spare;
    nextPass_.back() &= ~std::uint64_t{0} >> spare;
}

int EnemyPasses::NextThisPass(int after) const {
    std::size_t word = static_cast<std::size_t>(after + 1) / 64;
    if (word >= thisPass_.size()) {
        return 0;
    }
    std::uint64_t bits = thisPass_[word] & (~std::uint64_t{0} << ((after + 1) % 64));
    while (bits == 0) {
        if (++word == thisPass_.size()) {
            return 0;
        }
        bits = thisPass_[word];
    }
    return static_cast<int>(word * 64) + std::countr_zero(bits);
}

void EnemyPasses::Visit(int index, bool thisPass) {
    std::vector<std::uint64_t>& set = thisPass ? thisPass_ : nextPass_;
    set[static_cast<std::size_t>(index) / 64] |= std::uint64_t{1} << (index % 64);
}

void EnemyPasses::NextPass() {
    thisPass_.swap(nextPass_);
    std::fill(nextPass_.begin(), nextPass_.end(), 0);
}

}  // namespace grb
