// Which enemy stands on each cell: the answer of EnemyAt in constant time during an enemy tick.
#include "EnemyGrid.h"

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

}  // namespace grb
