/*
 * Compares bought and free money with a price, and splits a price between them.
 */
#include "screens/ReadyPayment.h"

#include <algorithm>

namespace game {

bool MoneyCovers(int boughtTenfold, int freeTenfold, int priceTenfold) {
    return static_cast<long long>(boughtTenfold) + freeTenfold >= priceTenfold;
}

bool MoneyExceeds(int boughtTenfold, int freeTenfold, int priceTenfold) {
    return static_cast<long long>(boughtTenfold) + freeTenfold > priceTenfold;
}

MoneyPayment PayBoughtMoneyFirst(int boughtTenfold, int priceTenfold) {
    MoneyPayment payment;
    // For 300 bought and a price of 1000: 300 and 700. Negative inputs count as zero.
    payment.boughtTenfold = std::clamp(boughtTenfold, 0, std::max(priceTenfold, 0));
    payment.freeTenfold = std::max(priceTenfold, 0) - payment.boughtTenfold;
    return payment;
}

}  // namespace game
