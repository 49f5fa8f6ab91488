/*
 * Records the chosen items twice: as the global slot list, in order, and as a flag per item kind,
 * where the -1 of an empty slot matches no item.
 */
#include "tools/sim/EquipSlots.h"

#include <algorithm>

#include "state/Globals.h"

using namespace game;

namespace {

constexpr int kEquipped = 10;
constexpr int kNotEquipped = 0;

}  // namespace

void EquipSlots(const std::array<int, 3>& slots) {
    g_vtSlotIndex.assign(slots.begin(), slots.end());
    for (int item = 0; item < UserData::kItemKinds; ++item) {
        const bool inSlot = std::find(slots.begin(), slots.end(), item) != slots.end();
        g_pUserData->SetUserItemIndex(item, inSlot ? kEquipped : kNotEquipped);
    }
}
