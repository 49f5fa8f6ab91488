/*
 * Defines the live-screen pointers and the fallback purchase handler, null until a screen installs
 * them.
 */
#include "state/HostScreens.h"

namespace game {

HostButtonScreen* g_pReadyGame = nullptr;
HostButtonScreen* g_pRankingScene = nullptr;
HostButtonScreen* g_pGameResult = nullptr;
HostPurchaseScreen* g_pItemStore = nullptr;
PurchaseAnswerWithoutStore g_purchaseAnswerWithoutStore = nullptr;

}  // namespace game
