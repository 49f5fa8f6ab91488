#pragma once

namespace game {

// What a purchase on the ready screen takes from each kind of game money (tenfold).
struct MoneyPayment {
    int boughtTenfold = 0;
    int freeTenfold = 0;
};

// Whether the two kinds of money together reach the price (all tenfold). Counted wider than
// an int: two amounts near the int range would overflow a plain sum.
bool MoneyCovers(int boughtTenfold, int freeTenfold, int priceTenfold);
// Whether the two kinds of money together exceed the price (the re-equipping's strict test).
bool MoneyExceeds(int boughtTenfold, int freeTenfold, int priceTenfold);

// Splits a price between bought and free money, bought money always first: all of it from
// bought money when that holds enough, otherwise what bought money holds and the rest from
// free money. The caller has checked that the two together cover the price.
MoneyPayment PayBoughtMoneyFirst(int boughtTenfold, int priceTenfold);

}  // namespace game
