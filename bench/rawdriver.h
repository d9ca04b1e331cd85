#pragma once
// The raw drivers the baselines are read with: the sqlite3 C API on a file, and on the server
// a connection opened as the program opens it (QMYSQL), read through the MariaDB C client
// under it (rawRun) or through Qt's query class (the calendar's and the start's baselines).

#include "history.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QVariant>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <map>
#include <memory>
#include <mysql.h>
#include <sqlite3.h>
#include <string>
#include <vector>

namespace hbbench {

// The file, opened once and kept for the process.
inline sqlite3 *rawFile(const QString &path)
{
    static std::map<QString, sqlite3 *> open;
    sqlite3 *&db = open[path];
    if (!db)
        sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    return db;
}

// The server's connection, opened as the program opens it and kept for the process.
inline QSqlDatabase rawServer(const hb::ServerParams &params)
{
    static std::map<QString, std::unique_ptr<hb::DirectDb>> open;
    std::unique_ptr<hb::DirectDb> &db = open[params.database];
    if (!db)
        db = hb::DirectDb::server(params);
    return db->connection();
}

// The MariaDB C client's handle of that connection; nullptr when the driver gives none.
inline MYSQL *rawMysql(const hb::ServerParams &params)
{
    const QVariant handle = rawServer(params).driver()->handle();
    if (!handle.isValid()
        || (std::strcmp(handle.typeName(), "MYSQL*") != 0 && std::strcmp(handle.typeName(), "st_mysql*") != 0))
        return nullptr;
    return *static_cast<MYSQL *const *>(handle.constData());
}

// How rawRun keeps the cells it reads: as text, or each as the literal that writes the same
// value back (NULL, a number as the database holds it, text quoted).
enum class Cells { Text, Literals };

// Runs one hand-written statement through the sqlite3 C API; every column of every row is read
// into *cells when given. The number of rows read (0 for a statement without rows), -1 when the
// statement fails.
inline long rawFileRun(sqlite3 *db, const char *sql, std::vector<std::string> *cells = nullptr,
                       Cells form = Cells::Text)
{
    long rows = 0;
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK)
        return -1;
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        ++rows;
        for (int i = 0, n = sqlite3_column_count(st); cells && i < n; ++i) {
            // The type first: reading a number as text may convert it, after which its type is
            // no longer told.
            const int type = sqlite3_column_type(st, i);
            const auto *t = reinterpret_cast<const char *>(sqlite3_column_text(st, i));
            if (form == Cells::Text) {
                cells->emplace_back(t ? t : "");
                continue;
            }
            switch (type) {
            case SQLITE_NULL:
                cells->emplace_back("NULL");
                break;
            case SQLITE_INTEGER:
                cells->emplace_back(t);
                break;
            case SQLITE_FLOAT: {
                char b[32];  // every digit the double holds, so that it comes back as it was
                std::snprintf(b, sizeof b, "%.17g", sqlite3_column_double(st, i));
                cells->emplace_back(b);
                break;
            }
            default: {
                std::string quoted = "'";
                for (const char *c = t; *c; ++c)
                    quoted += *c == '\'' ? std::string("''") : std::string(1, *c);
                cells->push_back(quoted + "'");
            }
            }
        }
    }
    sqlite3_finalize(st);
    return rc == SQLITE_DONE ? rows : -1;
}

// Runs one hand-written statement on the history through the C API of either backend, as
// rawFileRun does.
inline long rawRun(const History &h, const char *sql, std::vector<std::string> *cells = nullptr,
                   Cells form = Cells::Text)
{
    if (h.backend() == Backend::Sqlite)
        return rawFileRun(rawFile(h.filePath()), sql, cells, form);
    long rows = 0;
    MYSQL *db = rawMysql(h.serverParams());
    if (!db || mysql_real_query(db, sql, std::strlen(sql)) != 0)
        return -1;
    MYSQL_RES *res = mysql_use_result(db);  // rows as they come, as a forward-only read
    if (!res)
        return mysql_field_count(db) == 0 ? 0 : -1;
    const unsigned n = mysql_num_fields(res);
    const MYSQL_FIELD *fields = mysql_fetch_fields(res);
    while (MYSQL_ROW row = mysql_fetch_row(res)) {
        ++rows;
        if (!cells)
            continue;
        const unsigned long *lengths = mysql_fetch_lengths(res);
        for (unsigned i = 0; i < n; ++i) {
            if (form == Cells::Text) {
                cells->emplace_back(row[i] ? std::string(row[i], lengths[i]) : std::string());
            } else if (!row[i]) {
                cells->emplace_back("NULL");
            } else if (IS_NUM(fields[i].type)) {
                cells->emplace_back(row[i], lengths[i]);
            } else {
                std::string quoted(2 * lengths[i] + 3, '\0');
                quoted[0] = '\'';
                const unsigned long length = mysql_real_escape_string(db, &quoted[1], row[i], lengths[i]);
                quoted.resize(length + 1);
                cells->push_back(quoted + "'");
            }
        }
    }
    const bool ok = mysql_errno(db) == 0;
    mysql_free_result(res);
    return ok ? rows : -1;
}

// Whether a list the program read, of `rows` rows and at least `least`, has as many rows as the
// hand-written statement reads; when not, the benchmark is skipped with the reason.
inline bool sameRows(benchmark::State &state, const History &h, long rows, const char *sql, long least = 1)
{
    if (rows >= least && rows == rawRun(h, sql))
        return true;
    state.SkipWithError("the list and the hand-written statement disagree");
    return false;
}

// A list's baseline: its statements hand-written through rawRun once an iteration, every cell of
// every row kept as text.
inline void rawBaseline(benchmark::State &state, std::initializer_list<const char *> statements)
{
    History *h = historyFor(state);
    if (!h)
        return;
    for (auto _ : state) {
        std::vector<std::string> cells;
        for (const char *sql : statements)
            benchmark::DoNotOptimize(rawRun(*h, sql, &cells));
    }
}

}  // namespace hbbench
