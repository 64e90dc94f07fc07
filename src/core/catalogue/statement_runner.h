#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <type_traits>
#include <vector>

#include "core/catalogue/sqlite_handle.h"
#include "core/result.h"

// Prepare, bind ?1…?n in order, run, finalize: the life of every catalogue statement. Nothing is
// cached, so a failed statement leaves nothing behind on the connection.
namespace quill::catalogue::detail {

template <typename... Values>
Result<Statement> prepare_bound(Database& database, std::string_view sql, const Values&... values)
{
    auto statement = database.prepare(sql);
    if (!statement)
        return statement;
    if (auto bound = statement->bind_in_order(values...); !bound)
        return fail(bound.error());
    return statement;
}

// Runs an INSERT, UPDATE or DELETE; answers the number of rows it changed.
template <typename... Values>
Result<std::int64_t> run_write(Database& database, std::string_view sql, const Values&... values)
{
    auto statement = prepare_bound(database, sql, values...);
    if (!statement)
        return fail(statement.error());
    if (auto done = statement->run_to_end(); !done)
        return fail(done.error());
    return database.changes();
}

template <typename ReadRow> using RowOf = typename std::invoke_result_t<ReadRow, Statement&>::value_type;

// Every row, each mapped by `read_row`; one row that fails to map fails the whole query.
template <typename ReadRow, typename... Values>
Result<std::vector<RowOf<ReadRow>>> query_all(
    Database& database, std::string_view sql, ReadRow read_row, const Values&... values)
{
    auto statement = prepare_bound(database, sql, values...);
    if (!statement)
        return fail(statement.error());
    std::vector<RowOf<ReadRow>> rows;
    while (true) {
        auto has_row = statement->step();
        if (!has_row)
            return fail(has_row.error());
        if (!*has_row)
            return rows;
        auto row = read_row(*statement);
        if (!row)
            return fail(row.error());
        rows.push_back(std::move(*row));
    }
}

// The first row, or nothing when the query matched none.
template <typename ReadRow, typename... Values>
Result<std::optional<RowOf<ReadRow>>> query_first(
    Database& database, std::string_view sql, ReadRow read_row, const Values&... values)
{
    auto statement = prepare_bound(database, sql, values...);
    if (!statement)
        return fail(statement.error());
    auto has_row = statement->step();
    if (!has_row)
        return fail(has_row.error());
    if (!*has_row)
        return std::optional<RowOf<ReadRow>>();
    auto row = read_row(*statement);
    if (!row)
        return fail(row.error());
    return std::optional<RowOf<ReadRow>>(std::move(*row));
}

// A SELECT COUNT(*)…, which always yields exactly one row.
template <typename... Values>
Result<std::int64_t> query_count(Database& database, std::string_view sql, const Values&... values)
{
    auto count = query_first(
        database, sql, [](Statement& row) { return row.read_integer(0); }, values...);
    if (!count)
        return fail(count.error());
    if (!*count)
        return fail(std::string(kNoRowsText));
    return **count;
}

} // namespace quill::catalogue::detail
