/*
 * Writes the ready screen's members of the state line as a JSON fragment. The screen is looked for
 * first, and without it the result is empty; the values then come from the global slot list, the
 * user data and ReadyGame's shown money.
 */
#include "ReadyState.h"

#include "engine/scene/Scene.h"
#include "screens/AbilityUpgrade.h"
#include "screens/ReadyGame.h"
#include "state/Globals.h"

namespace game {

namespace {

bool HoldsReadyGame(engine::Scene* scene) {
    if (!scene) {
        return false;
    }
    // Looks at direct children only; a ReadyGame nested deeper is not found.
    for (const engine::Node* child : scene->getChildren()) {
        if (dynamic_cast<const ReadyGame*>(child)) {
            return true;
        }
    }
    return false;
}

}  // namespace

std::string ReadyStateMembers(engine::Scene* scene) {
    if (!HoldsReadyGame(scene)) {
        return "";
    }
    std::string out = ",\"slots\":[";
    for (int slot = 0; slot < ReadyGame::kSlots; ++slot) {
        // The slot list may be shorter than kSlots; missing entries are written as -1.
        const bool known = static_cast<size_t>(slot) < g_vtSlotIndex.size();
        out += (slot > 0 ? "," : "") +
               std::to_string(known ? g_vtSlotIndex[static_cast<size_t>(slot)] : -1);
    }
    out += "],\"workingMoney\":" + std::to_string(ReadyGame::ShownWorkingMoney());
    out += ",\"abilities\":[";
    for (int ability = 0; ability < ability_upgrade::kAbilities; ++ability) {
        out += (ability > 0 ? "," : "") +
               std::to_string(ability_upgrade::LevelOf(*g_pUserData, ability));
    }
    out += "]";
    out += ",\"stock\":[";
    for (int item = 0; item < UserData::kItemKinds; ++item) {
        // Counts are held in tenths of a shown unit: 30 prints as 3.
        out += (item > 0 ? "," : "") + std::to_string(g_pUserData->GetTempItemCount(item) / 10);
    }
    out += "]";
    return out;
}

}  // namespace game
