/*
 * Builds the profile part of a table definition in one walk over the key table, with a default for
 * each column.
 */
#include "server/store/ProfileColumns.h"

#include <cstddef>

#include "server/ProfileKeys.h"

namespace server {

std::string ProfileColumnsSql(std::string_view integerType) {
    std::size_t count = 0;
    const ProfileKey* keys = GetProfileKeys(&count);
    std::string sql;
    for (std::size_t i = 0; i < count; ++i) {
        if (keys[i].column == nullptr) {
            continue;
        }
        // The comma leads, so the result must follow an earlier column definition; with no columns
        // it is empty.
        sql += ", ";
        sql += keys[i].column;
        if (keys[i].kind == ProfileValueKind::Number) {
            sql += " ";
            sql += integerType;
            sql += std::string_view(keys[i].column) == "user_level" ? " NOT NULL DEFAULT 1"
                                                                    : " NOT NULL DEFAULT 0";
        } else {
            sql += " TEXT NOT NULL DEFAULT ''";
        }
    }
    return sql;
}

}  // namespace server
