// The versions, settings and notices tables on PostgreSQL: what the operator and the
// catalogue decide about versions, the rule for unlisted ones and the notices.
#include "server/store/PostgresOperation.h"

namespace server {

namespace {

// CurrentNotice and ListNotices append their own clauses to this, so the trailing space must stay.
// ReadNotice reads by position: a column added or moved here has to be matched there.
constexpr const char* kNoticeColumns =
    "SELECT id, language, reward_type, amount, item_number, text_ko, text_en, from_date, "
    "until_date FROM notices ";

Notice ReadNotice(const PgResult& rows, int row) {
    Notice notice;
    notice.id = rows.Text(row, 0);
    notice.language = rows.Text(row, 1);
    notice.rewardType = rows.Text(row, 2);
    // Int gives 64 bits; SetNotice fills these columns from int fields, so narrowing loses nothing
    // in the rows it wrote.
    notice.amount = static_cast<int>(rows.Int(row, 3));
    notice.itemNumber = static_cast<int>(rows.Int(row, 4));
    notice.textKo = rows.Text(row, 5);
    notice.textEn = rows.Text(row, 6);
    notice.fromDate = static_cast<int>(rows.Int(row, 7));
    notice.untilDate = static_cast<int>(rows.Int(row, 8));
    return notice;
}

}  // namespace

// An unlisted version gives Ok with nullopt, distinct from a listed one that is refused (false).
// If the statement fails, *out keeps what it held.
StoreStatus PostgresStore::VersionAccepted(const std::string& version, std::optional<bool>* out) {
    // RunSingle opens no transaction: PostgreSQL commits the one statement by itself. A second
    // write added to a body like this would need RunInTransaction to stay all or nothing.
    return RunSingle("VersionAccepted", [&](PgConnection& connection) {
        PgResult row = connection.Run("SELECT accepted FROM versions WHERE version = $1",
                                      PgParams().Add(version));
        *out = row.Rows() == 1 ? std::optional<bool>(row.Int(0, 0) != 0) : std::nullopt;
        return StoreStatus::Ok;
    });
}

StoreStatus PostgresStore::SetVersion(const std::string& version, bool accepted) {
    return RunSingle("SetVersion", [&](PgConnection& connection) {
        // Insert and update are one statement, so two processes setting the same version cannot
        // fail on a duplicate key; the later one wins. The flag is stored as 1 or 0 and read back
        // with != 0.
        connection.Run(
            "INSERT INTO versions (version, accepted) VALUES ($1, $2) "
            "ON CONFLICT (version) DO UPDATE SET accepted = excluded.accepted",
            PgParams().Add(version).Add(static_cast<std::int64_t>(accepted ? 1 : 0)));
        return StoreStatus::Ok;
    });
}

StoreStatus PostgresStore::ListVersions(std::vector<std::pair<std::string, bool>>* out) {
    return RunSingle("ListVersions", [&](PgConnection& connection) {
        // Cleared before the query, so a failed statement leaves an empty list rather than the
        // caller's old entries.
        out->clear();
        PgResult rows = connection.Run("SELECT version, accepted FROM versions ORDER BY version");
        for (int row = 0; row < rows.Rows(); ++row) {
            out->emplace_back(rows.Text(row, 0), rows.Int(row, 1) != 0);
        }
        return StoreStatus::Ok;
    });
}

// A setting that was never stored gives nullopt, while one stored as empty text gives an empty
// string; both return Ok.
StoreStatus PostgresStore::GetSetting(const std::string& name, std::optional<std::string>* out) {
    return RunSingle("GetSetting", [&](PgConnection& connection) {
        PgResult row =
            connection.Run("SELECT value FROM settings WHERE name = $1", PgParams().Add(name));
        *out = row.Rows() == 1 ? std::optional<std::string>(row.Text(0, 0)) : std::nullopt;
        return StoreStatus::Ok;
    });
}

StoreStatus PostgresStore::SetSetting(const std::string& name, const std::string& value) {
    return RunSingle("SetSetting", [&](PgConnection& connection) {
        connection.Run(
            "INSERT INTO settings (name, value) VALUES ($1, $2) "
            "ON CONFLICT (name) DO UPDATE SET value = excluded.value",
            PgParams().Add(name).Add(value));
        return StoreStatus::Ok;
    });
}

// Dates compare as plain integers with both ends included: from 5 until 9 matches todayKey 5 to 9,
// and a 0 leaves that end open. A language's own notice outside its dates is filtered out before
// the sort, so the every-language one can still be chosen.
StoreStatus PostgresStore::CurrentNotice(const std::string& language, int todayKey,
                                         std::optional<Notice>* out) {
    return RunSingle("CurrentNotice", [&](PgConnection& connection) {
        // The language's own notice wins over the every-language one (false sorts first).
        PgResult rows = connection.Run(
            std::string(kNoticeColumns) +
                "WHERE (language = $1 OR language = '') AND (from_date = 0 OR from_date <= $2) "
                "AND (until_date = 0 OR until_date >= $2) ORDER BY language = '' LIMIT 1",
            PgParams().Add(language).Add(static_cast<std::int64_t>(todayKey)));
        *out = rows.Rows() == 1 ? std::optional<Notice>(ReadNotice(rows, 0)) : std::nullopt;
        return StoreStatus::Ok;
    });
}

// The conflict is on language, not id: each language holds one notice, and a new one replaces
// every column of the old, its id included.
StoreStatus PostgresStore::SetNotice(const Notice& notice) {
    return RunSingle("SetNotice", [&](PgConnection& connection) {
        // The parameters follow this column list, which starts with language, unlike
        // kNoticeColumns, which starts with id.
        connection.Run(
            "INSERT INTO notices (language, id, reward_type, amount, item_number, text_ko, "
            "text_en, from_date, until_date) VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9) "
            "ON CONFLICT (language) DO UPDATE SET id = excluded.id, "
            "reward_type = excluded.reward_type, amount = excluded.amount, "
            "item_number = excluded.item_number, text_ko = excluded.text_ko, "
            "text_en = excluded.text_en, from_date = excluded.from_date, "
            "until_date = excluded.until_date",
            PgParams()
                .Add(notice.language)
                .Add(notice.id)
                .Add(notice.rewardType)
                .Add(static_cast<std::int64_t>(notice.amount))
                .Add(static_cast<std::int64_t>(notice.itemNumber))
                .Add(notice.textKo)
                .Add(notice.textEn)
                .Add(static_cast<std::int64_t>(notice.fromDate))
                .Add(static_cast<std::int64_t>(notice.untilDate)));
        return StoreStatus::Ok;
    });
}

// Removes only the row of exactly this language, so CurrentNotice may then fall back to the
// every-language notice.
StoreStatus PostgresStore::ClearNotice(const std::string& language) {
    return RunSingle("ClearNotice", [&](PgConnection& connection) {
        return connection.Run("DELETE FROM notices WHERE language = $1", PgParams().Add(language))
                           .Changed() == 1
                   ? StoreStatus::Ok
                   : StoreStatus::NotFound;
    });
}

// An empty table is still Ok, with *cleared 0, where ClearNotice would answer NotFound.
StoreStatus PostgresStore::ClearAllNotices(int* cleared) {
    return RunSingle("ClearAllNotices", [&](PgConnection& connection) {
        *cleared = static_cast<int>(connection.Run("DELETE FROM notices").Changed());
        return StoreStatus::Ok;
    });
}

// Lists notices whatever their dates, including ones CurrentNotice would pass over.
StoreStatus PostgresStore::ListNotices(std::vector<Notice>* out) {
    return RunSingle("ListNotices", [&](PgConnection& connection) {
        out->clear();
        PgResult rows = connection.Run(std::string(kNoticeColumns) + "ORDER BY language");
        for (int row = 0; row < rows.Rows(); ++row) {
            out->push_back(ReadNotice(rows, row));
        }
        return StoreStatus::Ok;
    });
}

}  // namespace server
