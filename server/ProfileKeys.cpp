/*
 * Holds the table that ties each profile key to its storage column and reply field, and finds rows
 * in it by key or by column. Both searches walk the rows from the start and return a position in
 * the same table, so an index from either can be used with the array from GetProfileKeys.
 */
#include "server/ProfileKeys.h"

namespace server {

namespace {

using K = ProfileValueKind;
using W = ProfileWriter;

// A row's index is not its reply field: ITEM1= is row 15 but field 19. The field numbers pass over
// 6, and EVENT_COMPENSATE_ID= has -1 because it is not sent, so use replyField rather than the
// position when placing a value.
const ProfileKey kProfileKeys[] = {
    {"PAID_MONEY=", "paid_money", 4, K::Number, W::Client},
    {"FREE_MONEY=", "free_money", 5, K::Number, W::Client},
    {"USER_LEVEL=", "user_level", 7, K::Number, W::Client},
    {"HIGH_SCORE=", "high_score", 8, K::Number, W::Client},
    {"PLAY_COUNT=", "play_count", 9, K::Number, W::Client},
    {"MAX_COMBO=", "max_combo", 10, K::Number, W::Client},
    {"ITEM_BUY_COUNT=", "item_buy_count", 11, K::Number, W::Client},
    {"CONTINUE_DAYS=", "continue_days", 12, K::Number, W::Server},
    {"SAVED_DAYS=", "saved_days", 13, K::Number, W::Server},
    {"IL_IS_COMPENSATE=", "il_is_compensate", 14, K::Number, W::Client},
    {"EVENT_COMPENSATE_ID=", "event_compensate_id", -1, K::Text, W::Client},
    {"GCM_ID=", "gcm_id", 15, K::Text, W::Client},
    {"LAST_USE_DATE=", "last_use_date", 16, K::Number, W::Server},
    {"NOW_EXP=", "now_exp", 17, K::Number, W::Client},
    // The weekly best is the ranking's own entry for this week, not a stored value.
    {"WEEK_HIGH_JUMSU_DT=", nullptr, 18, K::Text, W::Server},
    {"ITEM1=", "item1", 19, K::Number, W::Client},
    {"ITEM2=", "item2", 20, K::Number, W::Client},
    {"ITEM3=", "item3", 21, K::Number, W::Client},
    {"ITEM4=", "item4", 22, K::Number, W::Client},
    {"ITEM5=", "item5", 23, K::Number, W::Client},
    {"ITEM6=", "item6", 24, K::Number, W::Client},
    {"ITEM7=", "item7", 25, K::Number, W::Client},
    {"ITEM8=", "item8", 26, K::Number, W::Client},
    {"ITEM9=", "item9", 27, K::Number, W::Client},
    {"MAX_OBTAIN_MONEY=", "max_obtain_money", 28, K::Number, W::Client},
    {"MAX_MAKE_BOMB=", "max_make_bomb", 29, K::Number, W::Client},
    {"MISSION_INDEX=", "mission_index", 30, K::Number, W::Client},
    {"ADD_LV_1=", "add_lv_1", 31, K::Number, W::Client},
    {"ADD_LV_2=", "add_lv_2", 32, K::Number, W::Client},
    {"ADD_LV_3=", "add_lv_3", 33, K::Number, W::Client},
};

}  // namespace

// The count comes from the array's size, so it follows when a row is added. The array is static
// and must not be freed.
const ProfileKey* GetProfileKeys(std::size_t* count) {
    *count = sizeof kProfileKeys / sizeof kProfileKeys[0];
    return kProfileKeys;
}

// The match is exact and includes the closing "=": "FREE_MONEY=" gives 1, "FREE_MONEY" gives -1.
int FindProfileKey(std::string_view key) {
    std::size_t count = 0;
    const ProfileKey* keys = GetProfileKeys(&count);
    for (std::size_t i = 0; i < count; ++i) {
        if (key == keys[i].key) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

int FindProfileColumn(std::string_view column) {
    std::size_t count = 0;
    const ProfileKey* keys = GetProfileKeys(&count);
    for (std::size_t i = 0; i < count; ++i) {
        // The null test must come first, since comparing a string_view with a null pointer is
        // undefined; the weekly best's row has no column and is never found here.
        if (keys[i].column != nullptr && column == keys[i].column) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

}  // namespace server
