#include "screens/ReadyPayment.h"

#include <algorithm>

namespace game {

MoneyPayment PayBoughtMoneyFirst(int boughtTenfold, int priceTenfold) {
    MoneyPayment payment;
    payment.boughtTenfold = std::clamp(boughtTenfold, 0, std::max(priceTenfold, 0));
    payment.freeTenfold = std::max(priceTenfold, 0) - payment.boughtTenfold;
    return payment;
}

}  // namespace game
