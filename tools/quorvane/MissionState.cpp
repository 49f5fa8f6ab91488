/*
 * Finds the open mission popup in the scene tree and writes what it shows as one JSON member. The
 * search comes first, and its result decides between an empty string and the full text. The popup
 * is only read, through a const pointer.
 */
#include "MissionState.h"

#include "engine/scene/Scene.h"
#include "engine/ui/UI.h"
#include "screens/PopupMission.h"

namespace game {

namespace {

// Searches depth first, a node before its children, so the first popup in tree order wins. A null
// node gives null, so a null scene also ends in the empty string.
const PopupMission* FindMissionPopup(const engine::Node* node) {
    if (!node) {
        return nullptr;
    }
    if (const auto* popup = dynamic_cast<const PopupMission*>(node)) {
        return popup;
    }
    for (const engine::Node* child : node->getChildren()) {
        if (const PopupMission* popup = FindMissionPopup(child)) {
            return popup;
        }
    }
    return nullptr;
}

const char* Bool(bool value) {
    return value ? "true" : "false";
}

}  // namespace

std::string MissionStateMembers(engine::Scene* scene) {
    const PopupMission* popup = FindMissionPopup(scene);
    if (!popup) {
        return "";
    }
    std::string covers;
    // Keeps the lowest blinking slot: with 3 and 5 blinking the result is 3.
    int blinking = -1;
    for (int slot = 0; slot < PopupMission::kCellsPerPage; ++slot) {
        covers += slot ? "," : "";
        covers += Bool(popup->GetCover(slot)->isVisible());
        if (blinking < 0 && popup->IsBlinking(slot)) {
            blinking = slot;
        }
    }
    std::string decorations;
    for (int tag : {PopupMission::kFirstDecorationTag, PopupMission::kFirstDecorationTag + 1,
                    PopupMission::kSecondDecorationTag, PopupMission::kSecondDecorationTag + 1}) {
        const engine::ui::Widget* decoration = popup->GetDecoration(tag);
        if (decoration && decoration->isVisible()) {
            decorations += (decorations.empty() ? "" : ",") + std::to_string(tag);
        }
    }
    std::string out = ",\"mission\":{\"shownPage\":" + std::to_string(popup->GetShownPage());
    out += ",\"covers\":[" + covers + "],\"blinking\":" + std::to_string(blinking);
    out += ",\"decorations\":[" + decorations + "]";
    // One side must be a std::string, since two C strings cannot be joined with +.
    out += ",\"left\":" + std::string(Bool(popup->GetButton(PopupMission::kLeftTag)->isVisible()));
    out +=
        ",\"right\":" + std::string(Bool(popup->GetButton(PopupMission::kRightTag)->isVisible()));
    return out + "}";
}

}  // namespace game
