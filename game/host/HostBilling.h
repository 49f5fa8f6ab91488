#pragma once

#include <string>

namespace engine {
class Node;
}  // namespace engine

namespace game {

// The desktop host's billing dialog, in the game's window: what the device's billing sheet
// asks, "buy this product?", with a confirm and a cancel button. The desktop host asks for it
// (ShowBillingDialog) when the game shows a window or QUORVANE_BILLING is "dialog", and the
// choice goes back to the host (DesktopHost.BillingAnswer), which answers the purchase with a
// receipt and the result as the device does. Nothing beneath the dialog takes touches; the
// back key cancels, as on the device. Runs on the frame loop.
namespace HostBilling {

inline constexpr const char* kNodeName = "HostBillingDialog";
inline constexpr const char* kConfirmName = "bt_billing_confirm";
inline constexpr const char* kCancelName = "bt_billing_cancel";

// Shows the dialog for the product over the running scene and returns it. Without a running
// scene nothing can be asked: the purchase is declined at once and the result is null.
engine::Node* Show(const std::string& productId);

// Tells the desktop host whether the game shows a window, where purchases are then asked.
void UseDialog(bool inWindow);

}  // namespace HostBilling

}  // namespace game
