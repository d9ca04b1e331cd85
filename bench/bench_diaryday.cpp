// The diary day 2024-06-12 of grower 1 on each history (three work lines, one a pesticide use
// of a purchase used all through the history, and the day's three vouchers):
//  BM_OpenDay        the diary-day window opened on the day, the window already created: Load
//                    and the first Resize (the pick lists, the day's plantings, the caption, the
//                    day row with its hold, the lines and the vouchers) and its first painting;
//                    on 1, 10, 20 and 40 years, as BM_SaveDay;
//  BM_PickList       the day's pesticide pick list as the window reads it (the grower's valid
//                    purchases by name, each with its purchase date); on 10 and 40 years, 5
//                    growers;
//  BM_PickListRaw    the same statement hand-written through the raw driver;
//  BM_OpenDayFirst   the first opening of the process (window created and opened), measured
//                    once before the other benchmarks on the 20-year history of each backend;
//  BM_SaveDay        the day saved again as loaded ("登録"): one transaction comparing the day's
//                    rows with those loaded, rewriting its vouchers, the use's voucher, the day
//                    row, the lines and the stock;
//  BM_SaveDayRaw     its baseline: the statements that save sends, hand-written through the raw
//                    driver in one transaction, the day's rows written back as they are stored;
//  BM_CloseDay       the window closed ("閉じる" as the close button does): this computer's
//                    holds released and the window unloaded; on 20 and 40 years;
//  BM_CloseDayRaw    its baseline: the day's own row and vouchers released by their keys,
//                    hand-written through the raw driver;
//  BM_LunisolarDate  the day's lunisolar date (the caption's old date).

#include "history.h"
#include "rawdriver.h"

#include "core/forms.h"
#include "core/globals.h"
#include "diary/diaryday.h"
#include "diary/diarysave.h"
#include "diary/frmdairyinput.h"
#include "diary/lunisolar.h"

#include <QApplication>
#include <QElapsedTimer>
#include <set>
#include <string>

namespace {

const QDateTime kWorkDate = hbbench::kDay.startOfDay();

// Opens the day in the window and reports whether it came as built.
bool openDay(hb::frmDairyInput &f)
{
    f.showModeless();
    QCoreApplication::processEvents();
    return f.lines().size() == 3;
}

void closeDay(hb::frmDairyInput &f)
{
    f.Unload();
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);  // the unloaded window goes
}

// Opens the day in the window and closes it again, once per iteration, timing one of the two.
void openAndClose(benchmark::State &state, bool timeTheOpening)
{
    if (!hbbench::historyFor(state))
        return;
    hb::gWorkDate = hb::Value(hbbench::kDay);
    for (auto _ : state) {
        state.PauseTiming();
        hb::frmDairyInput &f = hb::form<hb::frmDairyInput>();
        if (timeTheOpening)
            state.ResumeTiming();
        const bool ok = openDay(f);
        if (timeTheOpening)
            state.PauseTiming();
        else
            state.ResumeTiming();
        closeDay(f);
        if (!ok) {
            state.SkipWithError("the day did not load as built");
            break;
        }
        if (timeTheOpening)
            state.ResumeTiming();
    }
}

void BM_OpenDay(benchmark::State &state)
{
    openAndClose(state, true);
}
// The histories of every benchmark, and the 40-year ones.
void dayArgs(benchmark::internal::Benchmark *b)
{
    hbbench::historyArgs(b, {1, 10, 20, 40}, {1, 5});
}

BENCHMARK(BM_OpenDay)->Apply(dayArgs);

void pickArgs(benchmark::internal::Benchmark *b)
{
    hbbench::historyArgs(b, {10, 40}, {5});
}

const char *const kRawPickChemi = "SELECT D_CHEMI.CHEMI_ID, D_CHEMI.CHEMI_NM, CAST(D_CHEMI.PUR_DATE AS CHAR) FROM D_CHEMI"
                                  " WHERE CHK_FLG<>0 AND FMR_ID=1 ORDER BY CHEMI_NM, CHEMI_ID";

void BM_PickList(benchmark::State &state)
{
    hbbench::History *h = hbbench::historyFor(state);
    if (!h)
        return;
    if (!hbbench::sameRows(state, *h, static_cast<long>(hb::PickRows(hb::kPickChemi, hbbench::kGrower).size()),
                           kRawPickChemi))
        return;
    for (auto _ : state)
        benchmark::DoNotOptimize(hb::PickRows(hb::kPickChemi, hbbench::kGrower));
}
BENCHMARK(BM_PickList)->Apply(pickArgs);

void BM_PickListRaw(benchmark::State &state)
{
    hbbench::rawBaseline(state, {kRawPickChemi});
}
BENCHMARK(BM_PickListRaw)->Apply(pickArgs);

// The time the statements whose text holds a mark take, summed per mark while it lives.
class StatementTimes {
public:
    explicit StatementTimes(std::vector<const char *> marks) : marks_(std::move(marks)), nanos_(marks_.size())
    {
        hb::DbObject::statementStartHook = [this](const hb::DbObject &, const QString &sql) {
            current_ = -1;
            for (size_t i = 0; i < marks_.size(); ++i) {
                if (sql.contains(QLatin1String(marks_[i])))
                    current_ = static_cast<int>(i);
            }
            clock_.start();
        };
        hb::DbObject::statementDoneHook = [this](const QString &) {
            if (current_ >= 0)
                nanos_[current_] += clock_.nsecsElapsed();
            current_ = -1;
        };
    }
    ~StatementTimes()
    {
        hb::DbObject::statementStartHook = nullptr;
        hb::DbObject::statementDoneHook = nullptr;
    }
    double ms(size_t mark) const { return nanos_[mark] / 1e6; }

private:
    std::vector<const char *> marks_;
    std::vector<qint64> nanos_;
    QElapsedTimer clock_;
    int current_ = -1;
};

void BM_SaveDay(benchmark::State &state)
{
    if (!hbbench::historyFor(state))
        return;
    // Two statements of the stock within the save, reported per save: the sum of the day's
    // purchases' uses over every day of the history, which grows with the history itself, and
    // the fix-up of the rests that are off.
    StatementTimes stock({"SUM(D_DIARY_DTL.QTY)", "SET REST_QTY=PUR_QTY-USED_QTY"});
    hb::DiarySave day = hb::DiarySave::asLoaded(hb::LoadDiaryDay(hbbench::kGrower, kWorkDate));
    day.day.NOTES1 = hb::Value(QStringLiteral("散布後 雨なし"));
    if (day.lines.size() != 3 || day.ledge.size() != 3 || day.loadedChemiIds.size() != 1) {
        state.SkipWithError("the day did not load as built");
        return;
    }
    for (auto _ : state) {
        // The same day saved again and again: the same numbers, the same rows; each save compares
        // with the rows the one before stored, as the window's next save would.
        day = hb::SaveDiaryDay(*hb::gDb, day);
        benchmark::DoNotOptimize(day);
    }
    state.counters["use_sum_ms"] = benchmark::Counter(stock.ms(0), benchmark::Counter::kAvgIterations);
    state.counters["rest_fix_ms"] = benchmark::Counter(stock.ms(1), benchmark::Counter::kAvgIterations);
    if (hb::IdOf(hb::gDb->DCount("*", "D_LEDGE", "FMR_ID=1 AND LEDGE_DATE=#2024-06-12 00:00:00#")) != 3)
        state.SkipWithError("the day's vouchers were not written back as they were");
}
// A save and its hand-written statements are judged by the ratio of their medians: a repetition
// moves by 12-25 % with the commits' writes to the disk, so both take six times the repetitions
// to keep that ratio steady from run to run.
void saveArgs(benchmark::internal::Benchmark *b)
{
    dayArgs(b);
    b->Repetitions(66);
}
BENCHMARK(BM_SaveDay)->Apply(saveArgs);

// A save's statements hand-written: what saving the day as loaded sends, in the order it sends
// them, through the raw driver (sqlite3 on a file, the MariaDB C client on the server; the stock's
// conversion through sqlite3 on the work file). Each value is written back as the save's own
// reads find it, so the day's rows stay as the program's save stored them and its next save
// compares with what it expects.
class RawSave {
public:
    explicit RawSave(const hbbench::History &h)
        : h_(h), server_(h.backend() == hbbench::Backend::MariaDb), work_(hbbench::rawFile(hbbench::History::workPath()))
    {
    }

    // One save; false (with the statement that failed in failed()) when a statement fails or
    // the day is not as built, the transactions rolled back.
    bool run()
    {
        inWork_ = false;
        try {
            save();
            return true;
        } catch (const std::string &sql) {
            failed_ = sql;
            if (inWork_)
                hbbench::rawFileRun(work_, "ROLLBACK");
            hbbench::rawRun(h_, "ROLLBACK");
            return false;
        }
    }
    const std::string &failed() const { return failed_; }

private:
    // The rows a statement read, each cell as the literal that writes it back.
    struct Rows {
        std::vector<std::string> cells;
        long count = 0;
        std::size_t columns() const { return cells.size() / static_cast<std::size_t>(count); }
        const std::string &at(long row, std::size_t column) const
        {
            return cells[static_cast<std::size_t>(row) * columns() + column];
        }
        // A row's cells as a list of values.
        std::string all(long row) const
        {
            std::string list;
            for (std::size_t c = 0; c < columns(); ++c)
                list += (c ? ", " : "") + at(row, c);
            return list;
        }
    };

    Rows data(const std::string &sql, long expect = -1, std::size_t columns = 0)
    {
        Rows r;
        r.count = hbbench::rawRun(h_, sql.c_str(), &r.cells, hbbench::Cells::Literals);
        checked(sql, r, expect, columns);
        return r;
    }
    Rows work(const std::string &sql)
    {
        Rows r;
        r.count = hbbench::rawFileRun(work_, sql.c_str(), &r.cells, hbbench::Cells::Literals);
        checked(sql, r, -1, 0);
        return r;
    }
    static void checked(const std::string &sql, const Rows &r, long expect, std::size_t columns)
    {
        if (r.count < 0 || (expect >= 0 && r.count != expect)
            || (columns && r.cells.size() != columns * static_cast<std::size_t>(r.count)))
            throw sql;
    }

    void save()
    {
        const std::string day = "'2024-06-12 00:00:00'";
        const std::string key = "FMR_ID=1 AND WORK_DATE=" + day;
        const std::string ledgeKey = "FMR_ID=1 AND LEDGE_DATE=" + day;
        const std::string lock = server_ ? " FOR UPDATE" : "";
        data(server_ ? "START TRANSACTION" : "BEGIN");
        // The rows the window loaded, read again and compared.
        const Rows diary = data("SELECT * FROM D_DIARY WHERE " + key + lock, 1, 12);
        const Rows lines = data("SELECT * FROM D_DIARY_DTL WHERE " + key + lock, 3, 16);
        const Rows ledge = data("SELECT * FROM D_LEDGE WHERE " + ledgeKey + lock, 3, 18);
        // The vouchers.
        data("DELETE FROM D_LEDGE WHERE D_LEDGE.FMR_ID=1 AND D_LEDGE.LEDGE_DATE=" + day);
        for (long v = 0; v < ledge.count; ++v)
            data("INSERT INTO D_LEDGE VALUES (" + ledge.all(v) + ")");
        // The use's voucher: the purchase's price, the unit's name, the voucher written again.
        long use = 0;
        while (lines.at(use, 7) == "0" || lines.at(use, 7) == "NULL")
            if (++use == lines.count)
                throw std::string("the day has no pesticide use");
        long voucher = 0;
        while (ledge.at(voucher, 1) != lines.at(use, 15))
            if (++voucher == ledge.count)
                throw std::string("the use has no voucher");
        data("SELECT D_CHEMI.PUR_QTY, D_CHEMI.PUR_UNIT,D_CHEMI.PUR_AMT FROM D_CHEMI WHERE FMR_ID=1 AND CHEMI_ID="
             + lines.at(use, 7), 1);
        work("SELECT L_CHEMI_UNIT.NM FROM L_CHEMI_UNIT WHERE ID=" + lines.at(use, 12));
        data("DELETE FROM D_LEDGE WHERE FMR_ID=1 AND LEDGE_ID=" + lines.at(use, 15));
        data("INSERT INTO D_LEDGE VALUES (" + ledge.all(voucher) + ")");
        // The day row.
        data("SELECT D_DIARY.* FROM D_DIARY WHERE " + key, 1);
        const char *const dayColumns[] = {"WTH_ID", "LO_TMP", "HI_TMP", "ONE_MSG", "NOTES1", "NOTES2", "UDATE", "LAST_TM", "HOLD_TM"};
        const std::size_t dayAt[] = {2, 3, 4, 5, 6, 7, 9, 10, 11};
        std::string set;
        for (std::size_t i = 0; i < std::size(dayColumns); ++i)
            set += std::string(i ? ", " : "") + dayColumns[i] + " = " + diary.at(0, dayAt[i]);
        data("UPDATE D_DIARY SET " + set + " WHERE " + key);
        // The lines.
        data("DELETE FROM D_DIARY_DTL WHERE " + key);
        for (long l = 0; l < lines.count; ++l)
            data("INSERT INTO D_DIARY_DTL VALUES (" + lines.all(l) + ")");
        // The stock of the purchases the day names: their uses summed over every day, converted
        // in the work file, each purchase's sum written and the rests that are off fixed.
        const Rows named = data("SELECT D_DIARY_DTL.CHEMI_ID FROM D_DIARY_DTL WHERE D_DIARY_DTL.FMR_ID=1 AND D_DIARY_DTL.WORK_DATE=" + day, 3);
        std::set<long> ids;
        for (long l = 0; l < named.count; ++l)
            ids.insert(named.at(l, 0) == "NULL" ? 0 : std::stol(named.at(l, 0)));
        std::string in;
        for (long id : ids)
            in += id > 0 ? (in.empty() ? "" : ", ") + std::to_string(id) : "";
        const Rows groups = data(
            "SELECT U.CHEMI_ID, COALESCE(D_CHEMI.PUR_UNIT, 0) AS PUR_UNIT_ID, U.DTL_UNIT_ID, U.QTY FROM"
            " (SELECT D_DIARY_DTL.CHEMI_ID, COALESCE(D_DIARY_DTL.UNIT_ID, 0) AS DTL_UNIT_ID, SUM(D_DIARY_DTL.QTY) AS QTY"
            " FROM D_DIARY_DTL WHERE D_DIARY_DTL.FMR_ID=1 AND D_DIARY_DTL.CHEMI_ID IN(" + in + ")"
            " GROUP BY D_DIARY_DTL.CHEMI_ID, COALESCE(D_DIARY_DTL.UNIT_ID, 0)) U"
            " INNER JOIN D_CHEMI ON U.CHEMI_ID = D_CHEMI.CHEMI_ID WHERE D_CHEMI.FMR_ID=1 AND D_CHEMI.CHEMI_ID IN(" + in + ")");
        if (groups.count < 1)
            throw std::string("the day's purchase has no uses");
        work("BEGIN");
        inWork_ = true;
        work("DELETE FROM W_CHEMI_USE");
        std::string tuples;
        for (long g = 0; g < groups.count; ++g)
            tuples += (g ? ", (" : "(") + groups.all(g) + ")";
        work("INSERT INTO W_CHEMI_USE (CHEMI_ID, PUR_UNIT_ID, DTL_UNIT_ID, QTY) VALUES " + tuples);
        work("UPDATE W_CHEMI_USE SET RT = (SELECT 1.0/L_CHEMI_UNIT.RT FROM L_CHEMI_UNIT"
             " WHERE W_CHEMI_USE.PUR_UNIT_ID = L_CHEMI_UNIT.ID AND W_CHEMI_USE.DTL_UNIT_ID = L_CHEMI_UNIT.CHG_ID LIMIT 1)"
             " WHERE EXISTS (SELECT 1 FROM L_CHEMI_UNIT"
             " WHERE W_CHEMI_USE.PUR_UNIT_ID = L_CHEMI_UNIT.ID AND W_CHEMI_USE.DTL_UNIT_ID = L_CHEMI_UNIT.CHG_ID)");
        work("UPDATE W_CHEMI_USE SET RT = (SELECT L_CHEMI_UNIT.RT FROM L_CHEMI_UNIT"
             " WHERE W_CHEMI_USE.PUR_UNIT_ID = L_CHEMI_UNIT.CHG_ID AND W_CHEMI_USE.DTL_UNIT_ID = L_CHEMI_UNIT.ID LIMIT 1)"
             " WHERE EXISTS (SELECT 1 FROM L_CHEMI_UNIT"
             " WHERE W_CHEMI_USE.PUR_UNIT_ID = L_CHEMI_UNIT.CHG_ID AND W_CHEMI_USE.DTL_UNIT_ID = L_CHEMI_UNIT.ID)");
        work("UPDATE W_CHEMI_USE SET RT=1 WHERE W_CHEMI_USE.PUR_UNIT_ID=W_CHEMI_USE.DTL_UNIT_ID");
        work("UPDATE W_CHEMI_USE SET USE_QTY=W_CHEMI_USE.QTY * W_CHEMI_USE.RT");
        const Rows sums = work("SELECT W_CHEMI_USE.CHEMI_ID, SUM(W_CHEMI_USE.USE_QTY) AS USE_QTY FROM W_CHEMI_USE"
                               " GROUP BY W_CHEMI_USE.CHEMI_ID");
        work("COMMIT");
        inWork_ = false;
        for (long id : ids) {
            std::string used = "0";
            for (long r = 0; r < sums.count; ++r)
                used = sums.at(r, 0) == std::to_string(id) ? sums.at(r, 1) : used;
            data("UPDATE D_CHEMI SET USED_QTY=" + used + " WHERE D_CHEMI.FMR_ID=1 AND D_CHEMI.CHEMI_ID=" + std::to_string(id));
        }
        data(std::string("UPDATE D_CHEMI SET REST_QTY=PUR_QTY-USED_QTY WHERE ")
             + (server_ ? "REST_OFF=1" : "REST_QTY IS NOT PUR_QTY-USED_QTY"));
        // The day's vouchers as stored, and the rows the next save compares with.
        data("SELECT D_LEDGE.* FROM D_LEDGE WHERE D_LEDGE.FMR_ID=1 AND D_LEDGE.LEDGE_DATE=" + day
             + " ORDER BY D_LEDGE.LEDGE_DATE, D_LEDGE.LEDGE_ID", 3);
        data("SELECT * FROM D_DIARY WHERE " + key, 1);
        data("SELECT * FROM D_DIARY_DTL WHERE " + key, 3);
        data("SELECT * FROM D_LEDGE WHERE " + ledgeKey, 3);
        data("COMMIT");
    }

    const hbbench::History &h_;
    const bool server_;
    sqlite3 *work_;
    bool inWork_ = false;
    std::string failed_;
};

// The day's rows as stored, every cell as text.
std::vector<std::string> storedDay(const hbbench::History &h)
{
    std::vector<std::string> cells;
    for (const char *sql : {"SELECT * FROM D_DIARY WHERE FMR_ID=1 AND WORK_DATE='2024-06-12 00:00:00'",
                            "SELECT * FROM D_DIARY_DTL WHERE FMR_ID=1 AND WORK_DATE='2024-06-12 00:00:00' ORDER BY DTL_NO",
                            "SELECT * FROM D_LEDGE WHERE FMR_ID=1 AND LEDGE_DATE='2024-06-12 00:00:00' ORDER BY LEDGE_ID",
                            "SELECT CHEMI_ID, USED_QTY, REST_QTY FROM D_CHEMI WHERE FMR_ID=1 ORDER BY CHEMI_ID"})
        hbbench::rawRun(h, sql, &cells);
    return cells;
}

void BM_SaveDayRaw(benchmark::State &state)
{
    hbbench::History *h = hbbench::historyFor(state);
    if (!h)
        return;
    RawSave save(*h);
    // A save (not timed) brings a new history's stock up to date; the next must leave the day
    // and that stock as they were, as the program's save, run in turn with this one, stored them.
    std::vector<std::string> before;
    for (int i = 0; i < 2; ++i) {
        before = storedDay(*h);
        if (!save.run()) {
            state.SkipWithError(("the hand-written save failed: " + save.failed()).c_str());
            return;
        }
    }
    if (storedDay(*h) != before) {
        state.SkipWithError("the hand-written save changed the day");
        return;
    }
    for (auto _ : state) {
        if (!save.run()) {
            state.SkipWithError(("the hand-written save failed: " + save.failed()).c_str());
            return;
        }
    }
}
BENCHMARK(BM_SaveDayRaw)->Apply(saveArgs);

void BM_CloseDay(benchmark::State &state)
{
    openAndClose(state, false);
    if (hb::gDb && hb::gDb->DCount("*", "D_DIARY", "HOLD_TM IS NOT NULL").toLong() != 0)
        state.SkipWithError("a hold was left");
}
BENCHMARK(BM_CloseDay)->Apply([](benchmark::internal::Benchmark *b) { hbbench::historyArgs(b, {20, 40}, {1, 5}); });

void BM_CloseDayRaw(benchmark::State &state)
{
    hbbench::History *h = hbbench::historyFor(state);
    if (!h)
        return;
    const char *const hold =
        "UPDATE D_DIARY SET HOLD_TM='PC-BENCH' WHERE FMR_ID=1 AND WORK_DATE='2024-06-12 00:00:00'";
    const char *const release[] = {
        "UPDATE D_DIARY SET LAST_TM=HOLD_TM, HOLD_TM=NULL WHERE FMR_ID=1 AND WORK_DATE='2024-06-12 00:00:00'"
        " AND HOLD_TM='PC-BENCH'",
        "UPDATE D_LEDGE SET LAST_TM=HOLD_TM, HOLD_TM=NULL WHERE FMR_ID=1 AND LEDGE_DATE='2024-06-12 00:00:00'"
        " AND HOLD_TM='PC-BENCH'",
    };
    for (auto _ : state) {
        state.PauseTiming();
        const bool ok = hbbench::rawRun(*h, hold) >= 0;
        state.ResumeTiming();
        for (const char *sql : release) {
            if (!ok || hbbench::rawRun(*h, sql) < 0) {
                state.SkipWithError("the hand-written release failed");
                return;
            }
        }
    }
}
BENCHMARK(BM_CloseDayRaw)->Apply([](benchmark::internal::Benchmark *b) { hbbench::historyArgs(b, {20, 40}, {1, 5}); });

void BM_LunisolarDate(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(hb::GetOldDateStr(kWorkDate));
}
BENCHMARK(BM_LunisolarDate)->Apply(hbbench::plainArgs);

}  // namespace

namespace hbbench {

// The first opening of the diary-day window in this process, on the 20-year history of each
// backend (the file first: the process's very first), reported as benchmarks of one iteration.
void registerFirstOpenings()
{
    for (int server : {0, 1}) {
        History *h = History::get(server ? Backend::MariaDb : Backend::Sqlite, 20, 1);
        if (!h)
            continue;
        h->activate();
        hb::gWorkDate = hb::Value(kDay);
        QElapsedTimer t;
        t.start();
        hb::frmDairyInput &f = hb::form<hb::frmDairyInput>();
        const bool ok = openDay(f);
        const double seconds = t.nsecsElapsed() / 1e9;
        closeDay(f);
        benchmark::RegisterBenchmark(QStringLiteral("BM_OpenDayFirst/server:%1/years:20/growers:1").arg(server).toUtf8().constData(),
                                     [seconds, ok](benchmark::State &state) {
                                         for (auto _ : state)
                                             state.SetIterationTime(seconds);
                                         if (!ok)
                                             state.SkipWithError("the day did not load as built");
                                     })
            ->UseManualTime()
            ->Iterations(1)
            ->Repetitions(1)
            ->Unit(benchmark::kMillisecond);
    }
}

}  // namespace hbbench
