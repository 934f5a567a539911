#pragma once

// One tier of the soul machine: a row of the machine-tier table (used in table order, tier 0 first).
struct MachineTierData {
    double price = 0;      // money per feed
    int paymentCount = 0;  // feeds before processing starts
    int souls = 0;         // paid when the tier completes
    float bonusIncome = 0;  // ticket income factor once completed

    MachineTierData() = default;
    MachineTierData(double _price, int _paymentCount, int _souls, float _bonusIncome)
        : price(_price), paymentCount(_paymentCount), souls(_souls), bonusIncome(_bonusIncome) {}

    template <class Io>
    void Fields(Io& io) {
        io("price", price);
        io("paymentCount", paymentCount);
        io("souls", souls);
        io("bonusIncome", bonusIncome);
    }
};
