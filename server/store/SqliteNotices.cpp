// The notices table: one notice per language scope.
#include "server/store/SqliteStore.h"

#include "server/store/SqliteOperation.h"

namespace server {

namespace {

// ReadNotice reads these columns by position, so a change of order here must be made there too.
// The trailing space lets a WHERE or ORDER BY clause follow directly.
constexpr const char* kNoticeColumns =
    "SELECT id, language, reward_type, amount, item_number, text_ko, text_en, from_date, "
    "until_date FROM notices ";

// The statement must stand on a row, after a Step that returned true.
Notice ReadNotice(SqliteStore::Statement& row) {
    Notice notice;
    notice.id = row.Text(0);
    notice.language = row.Text(1);
    notice.rewardType = row.Text(2);
    notice.amount = static_cast<int>(row.Int(3));
    notice.itemNumber = static_cast<int>(row.Int(4));
    notice.textKo = row.Text(5);
    notice.textEn = row.Text(6);
    notice.fromDate = static_cast<int>(row.Int(7));
    notice.untilDate = static_cast<int>(row.Int(8));
    return notice;
}

}  // namespace

// Both date limits are inclusive and 0 leaves that side open: from 10 until 12 matches a todayKey
// of 10, 11 or 12. When no notice matches, the result is Ok with an empty out.
StoreStatus SqliteStore::CurrentNotice(const std::string& language, int todayKey,
                                       std::optional<Notice>* out) {
    return RunRead("CurrentNotice", [&]() {
        // The language's own notice wins over the every-language one ("" sorts last here).
        Statement select =
            Prepare(std::string(kNoticeColumns) +
                    "WHERE (language = ?1 OR language = '') AND (from_date = 0 OR from_date <= ?2) "
                    "AND (until_date = 0 OR until_date >= ?2) ORDER BY language = '' LIMIT 1");
        select.Bind(1, language).Bind(2, static_cast<std::int64_t>(todayKey));
        *out = select.Step() ? std::optional<Notice>(ReadNotice(select)) : std::nullopt;
        return StoreStatus::Ok;
    });
}

// A language has at most one row, so setting a second notice for it replaces every other field,
// the id included.
StoreStatus SqliteStore::SetNotice(const Notice& notice) {
    return RunInTransaction("SetNotice", [&]() {
        Statement upsert = Prepare(
            "INSERT INTO notices (language, id, reward_type, amount, item_number, text_ko, "
            "text_en, from_date, until_date) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9) "
            "ON CONFLICT (language) DO UPDATE SET id = excluded.id, "
            "reward_type = excluded.reward_type, amount = excluded.amount, "
            "item_number = excluded.item_number, text_ko = excluded.text_ko, "
            "text_en = excluded.text_en, from_date = excluded.from_date, "
            "until_date = excluded.until_date");
        // The numbers follow the INSERT list, where language comes before id, the reverse of
        // kNoticeColumns.
        upsert.Bind(1, notice.language).Bind(2, notice.id).Bind(3, notice.rewardType);
        upsert.Bind(4, static_cast<std::int64_t>(notice.amount));
        upsert.Bind(5, static_cast<std::int64_t>(notice.itemNumber));
        upsert.Bind(6, notice.textKo).Bind(7, notice.textEn);
        upsert.Bind(8, static_cast<std::int64_t>(notice.fromDate));
        upsert.Bind(9, static_cast<std::int64_t>(notice.untilDate));
        upsert.Run();
        return StoreStatus::Ok;
    });
}

StoreStatus SqliteStore::ClearNotice(const std::string& language) {
    return RunInTransaction("ClearNotice", [&]() {
        Statement remove = Prepare("DELETE FROM notices WHERE language = ?1");
        remove.Bind(1, language);
        remove.Run();
        // sqlite3_changes reports the connection's latest finished write, so it must be read
        // before another statement changes rows on m_db. As language is unique, the count is 0 or
        // 1.
        return sqlite3_changes(m_db) == 1 ? StoreStatus::Ok : StoreStatus::NotFound;
    });
}

// Unlike ClearNotice, an empty table is Ok here, with a count of 0.
StoreStatus SqliteStore::ClearAllNotices(int* cleared) {
    return RunInTransaction("ClearAllNotices", [&]() {
        Statement remove = Prepare("DELETE FROM notices");
        remove.Run();
        *cleared = sqlite3_changes(m_db);
        return StoreStatus::Ok;
    });
}

// Dates are not checked, so notices that are over or have not started are listed too.
StoreStatus SqliteStore::ListNotices(std::vector<Notice>* out) {
    return RunRead("ListNotices", [&]() {
        out->clear();
        Statement select = Prepare(std::string(kNoticeColumns) + "ORDER BY language");
        while (select.Step()) {
            out->push_back(ReadNotice(select));
        }
        return StoreStatus::Ok;
    });
}

}  // namespace server
