#pragma once

#include <array>

// Leaves the item slots as the ready screen leaves them for a game: the three slots in
// g_vtSlotIndex (item indices, -1 for an empty slot) and the player record's flags of
// exactly the items in them (every other item unflagged, its use count 0).
void EquipSlots(const std::array<int, 3>& slots);
