/*
 * Builds seeded, repeatable record histories for the benchmarks and keeps one per backend, years
 * and growers. fillHistory opens one transaction, gives every grower a GrowerWriter that shares
 * six BatchInsert buffers and one random generator, and lets each writer lay down its plantings
 * and purchases with start. It then calls day for every grower on every date, so the growers' rows
 * interleave. History::get makes a history on first use and caches it, activate points the
 * program's globals and settings at it, and dropHistories tears the histories and global databases
 * down at the end.
 */
#include "history.h"

#include "benchprogram.h"

#include "../tests/diary/test_calendar_benchdata.h"

#include "core/forms.h"
#include "core/globals.h"
#include "core/recordhold.h"
#include "core/schema.h"

#include <QCoreApplication>
#include <QDir>
#include <QStringList>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <map>
#include <random>
#include <tuple>

namespace hbbench {

namespace {

using hb::Value;
using hbtest::calbench::BatchInsert;

// Indexed by pick(8) in day, as is kNoteWords, so both tables need at least eight entries; kCrops
// is indexed by plantId % 4.
const char *const kWorkNames[] = {"耕うん", "施肥", "定植", "除草", "かん水", "整枝・誘引", "摘果", "見回り"};
const char *const kCrops[] = {"トマト", "きゅうり", "なす", "ピーマン"};
const char *const kNoteWords[] = {"晴れ", "朝露", "風強し", "午後雨", "霜注意", "生育良好", "虫発生", "出荷順調"};

// One grower's rows, day by day.
struct GrowerWriter {
    // Holds references only: the buffers and generator belong to fillHistory and are shared by
    // every writer.
    GrowerWriter(long grower, BatchInsert &p, BatchInsert &c, BatchInsert &d, BatchInsert &l, BatchInsert &s,
                 BatchInsert &v, std::mt19937 &r)
        : plants(p), chemi(c), diary(d), lines(l), ships(s), ledge(v), random(r), fmr(grower)
    {
    }
    BatchInsert &plants, &chemi, &diary, &lines, &ships, &ledge;
    // Shared by all writers, so one grower's rows depend on the draws the others made before it;
    // the order of calls in fillHistory fixes the result for a seed.
    std::mt19937 &random;
    long fmr = 0;
    // Ledger and shipment ids count from 1 for each grower, so they are unique only together with
    // FMR_ID.
    long nextLedge = 1;
    long nextShip = 1;

    // Returns 0..n-1; n must be positive.
    int pick(int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); }

    // Appends one D_LEDGE row in the column order of the ledge insert and returns its id, so the
    // caller's row can refer to it.
    long voucher(const QDate &day, long debit, long dOptKbn, long dOptId, long credit, long cOptKbn, long cOptId,
                 const Value &cOptNm, const Value &ctr, double amount)
    {
        const long id = nextLedge++;
        ledge.add({Value(fmr), Value(id), Value(day), Value(debit), Value(dOptKbn), Value(dOptId), Value(credit),
                   Value(cOptKbn), Value(cOptId), cOptNm, ctr, Value(hb::Currency::fromDouble(amount)),
                   Value(QDateTime(day, QTime(19, 0))), Value(QStringLiteral("PC-BENCH"))});
        return id;
    }

    struct Planting {
        long id;
        QDate start, end;
    };
    struct Purchase {
        long id, unit;
        QString name;
    };
    // Ordered by start date; day relies on this to move forward through them.
    std::vector<Planting> plantings;
    std::vector<Purchase> used;
    // Index of the planting used on the latest day; it only advances, so days must be passed in
    // increasing order.
    std::size_t current = 0;
    int dayIndex = 0;

    // The plantings and the purchases of the whole history.
    void start(const QDate &first, const QDate &last)
    {
        // Plantings: one a quarter, each worked for half a year; the latest has not ended.
        long plantId = 0;
        // Starting 120 days early puts the first day inside a running planting. For one year
        // (2023-07-01..2024-06-30) the starts are 2023-03-03, 06-03, 09-03, 12-03, 2024-03-03 and
        // 06-03: six plantings.
        for (QDate s = first.addDays(-120); s <= last; s = s.addMonths(3)) {
            // 180 days against a quarter's spacing, so plantings overlap; day picks the latest
            // started.
            const QDate end = s.addDays(180);
            plantings.push_back({++plantId, s, end});
            const QString crop = QString::fromUtf8(kCrops[plantId % 4]);
            // PLANT_DATE is 20 days before the start; END_DATE stays null when the planting runs
            // past the last day; AREA is 10 to 16.
            plants.add({Value(plantId), Value(QStringLiteral("%1 %2").arg(crop).arg(s.year())), Value(s.year()),
                        Value(fmr), Value(crop), Value(crop), Value(s.addDays(-20)), Value(s),
                        end > last ? Value::null() : Value(end), Value(10.0 + plantId % 7)});
        }
        // Three purchases used every day of the history, then one new purchase a month.
        const long base = fmr * 100000;
        // Ids are offset by FMR_ID × 100000 so growers' purchases never share a CHEMI_ID; units 4,
        // 5 and 1 index unitNames as mL, L and g.
        used = {{base + 1, 4, QStringLiteral("殺虫剤A")}, {base + 2, 5, QStringLiteral("殺菌剤B")},
                {base + 3, 1, QStringLiteral("除草剤C")}};
        // The monthly purchases continue from base + 4.
        long chemiId = base + 3;
        // Each purchase gets a voucher debiting 1130 with option kind 3 and its own id, the same
        // account the daily uses credit, and a D_CHEMI row with nothing used and the whole
        // quantity remaining.
        const auto purchase = [&](long id, const QDate &day, long unit, const QString &name) {
            const double qty = unit == 5 ? 500.0 : 100000.0;
            // Amount is 20000 to 24999.
            const double amount = 20000.0 + pick(5000);
            const long ledgeId = voucher(day, 1130, 3, id, 1000, 0, 0, Value::null(), Value("農協"), amount);
            // REG_NO is 20000 + id % 1000, the same formula the pesticide lines use, so both
            // agree.
            chemi.add({Value(fmr), Value(id), Value(name), Value(20000 + id % 1000), Value(day), Value(qty),
                       Value(unit), Value(1000), Value(hb::Currency::fromDouble(amount)), Value(0.0), Value(qty),
                       Value(ledgeId), Value(-1)});
        };
        // Bought the day before the first day, so every use comes after its purchase.
        for (const Purchase &p : used)
            purchase(p.id, first.addDays(-1), p.unit, p.name);
        // From the month after the first day's month: one year gives 2023-08-01..2024-06-01,
        // eleven purchases, never used by day.
        for (QDate m = QDate(first.year(), first.month(), 1).addMonths(1); m <= last; m = m.addMonths(1)) {
            ++chemiId;
            purchase(chemiId, m, 1 + pick(5), QStringLiteral("月次購入%1").arg(chemiId % 1000));
        }
    }

    // The rows of one day.
    void day(const QDate &d)
    {
        const int i = dayIndex++;
        // On 2023-07-01 in the example, the planting started 2023-06-03 has begun, so it replaces
        // the first.
        while (current + 1 < plantings.size() && plantings[current + 1].start <= d)
            ++current;
        const long plant = plantings[current].id;
        // The diary row.
        QString note;
        // Zero to three note words, each ending in "。".
        for (int w = pick(4); w > 0; --w)
            note += QString::fromUtf8(kNoteWords[pick(8)]) + QStringLiteral("。");
        // Low −5.0..14.9 °C; the high is 3.0..17.9 above it.
        const double lo = -5.0 + pick(200) / 10.0;
        diary.add({Value(fmr), Value(d), Value(1 + pick(10)), Value(lo), Value(lo + 3 + pick(150) / 10.0), Value(note),
                   Value(QStringLiteral("圃場%1を確認").arg(1 + pick(9))), Value(QDateTime(d, QTime(19, 0))),
                   Value(QStringLiteral("PC-BENCH"))});
        // The pesticide use and its voucher: a quantity in the purchase's unit or the other
        // unit of its family.
        const Purchase &p = used[i % 3];
        // Stays in the purchase's unit family, g/kg or mL/L; mg (3) is never chosen.
        const long lineUnit = p.unit == 1 ? (pick(2) ? 1 : 2) : (pick(2) ? 4 : 5);
        // 0.1 to 50.0 in steps of 0.1.
        const double qty = (1 + pick(500)) / 10.0;
        const char *const unitNames[] = {"", "g", "kg", "mg", "mL", "L"};
        const QString useText = QString::number(qty, 'f', 1) + QLatin1String(unitNames[lineUnit]);
        // Debits 4160 against the planting and credits 1130 against the purchase, naming the
        // quantity with its unit.
        const long useLedge = voucher(d, 4160, 2, plant, 1130, 3, p.id, Value(useText), Value::null(), 1 + pick(300));
        lines.add({Value(fmr), Value(d), Value(1), Value(plant), Value(5), Value(QStringLiteral("農薬散布")), Value::null(),
                   Value(p.id), Value(p.name), Value(20000 + p.id % 1000), Value(QStringLiteral("害虫防除")), Value(qty),
                   Value(lineUnit), Value::null(), Value(useLedge)});
        // An ordinary work.
        lines.add({Value(fmr), Value(d), Value(2), Value(plant), Value(1 + pick(4)),
                   Value(QString::fromUtf8(kWorkNames[pick(8)])), Value(QStringLiteral("畝%1").arg(1 + pick(20))),
                   Value(0), Value::null(), Value::null(), Value::null(), Value::null(), Value(0), Value::null(),
                   Value(0)});
        // The shipment, its two vouchers and its line.
        const long shipId = nextShip++;
        // Example: 50 × 200 gives sales 10000 and fee round(1500) = 1500; the payment account is
        // 1000 or 1010, debited by the sales voucher and credited by the fee voucher.
        const long shipQty = 10 + pick(90);
        const double price = 100 + pick(20) * 10;
        const double sales = shipQty * price;
        const double fee = std::round(sales * 0.15);
        const long payment = pick(2) ? 1000 : 1010;
        const long salesLedge = voucher(d, payment, 0, 0, 4000, 2, plant, Value(QStringLiteral("トマト")), Value("直売所"), sales);
        const long feeLedge = voucher(d, 4520, 2, plant, payment, 0, 0, Value::null(), Value("直売所"), fee);
        // Nothing returned, so SALES_QTY equals SHIP_QTY.
        ships.add({Value(fmr), Value(shipId), Value(d), Value(plant), Value(1), Value(1), Value(QStringLiteral("トマト")),
                   Value(payment), Value(hb::Currency::fromDouble(price)), Value(shipQty), Value(0.0),
                   Value(static_cast<double>(shipQty)), Value(hb::Currency::fromDouble(sales)), Value(0.15),
                   Value(hb::Currency::fromDouble(fee)), Value(salesLedge), Value(feeLedge)});
        // The third line ties the day to the shipment through SHIP_ID.
        lines.add({Value(fmr), Value(d), Value(3), Value(plant), Value(8), Value(QStringLiteral("出荷")), Value::null(),
                   Value(0), Value::null(), Value::null(), Value::null(), Value::null(), Value(0), Value(shipId),
                   Value(0)});
    }
};

}  // namespace

void fillHistory(hb::DbObject &db, int years, int growers, unsigned seed)
{
    // One day after kLastDay less the years: one year gives 2023-07-01..2024-06-30.
    const QDate first = kLastDay.addYears(-years).addDays(1);
    std::mt19937 random(seed);
    // All rows go in one transaction, committed after the final flush.
    db.Begintrans();
    // Each count equals the columns listed, and every add in GrowerWriter supplies that many
    // values.
    BatchInsert plants(db,
                       QStringLiteral("INSERT INTO D_PLANT (PLANT_ID, PLANT_NM, YYYY, FMR_ID, CROP_NM, CROP_NM1, PLANT_DATE, "
                                      "START_DATE, END_DATE, AREA)"),
                       10);
    BatchInsert chemi(db,
                      QStringLiteral("INSERT INTO D_CHEMI (FMR_ID, CHEMI_ID, CHEMI_NM, REG_NO, PUR_DATE, PUR_QTY, PUR_UNIT, "
                                     "ACC_ID, PUR_AMT, USED_QTY, REST_QTY, LEDGE_ID, CHK_FLG)"),
                      13);
    BatchInsert diary(db,
                      QStringLiteral("INSERT INTO D_DIARY (FMR_ID, WORK_DATE, WTH_ID, LO_TMP, HI_TMP, ONE_MSG, NOTES1, IDATE, "
                                     "LAST_TM)"),
                      9);
    BatchInsert lines(db,
                      QStringLiteral("INSERT INTO D_DIARY_DTL (FMR_ID, WORK_DATE, DTL_NO, PLANT_ID, WORK_KBN, WORK_NM, NOTES, "
                                     "CHEMI_ID, CHEMI_NM, REG_NO, PURPOSE, QTY, UNIT_ID, SHIP_ID, LEDGE_ID)"),
                      15);
    BatchInsert ships(db,
                      QStringLiteral("INSERT INTO D_SHIP (FMR_ID, SHIP_ID, SHIP_DATE, PLANT_ID, SHOP_ID, PRD_ID, PRD_NM, ACC_ID, "
                                     "SHOP_PRC, SHIP_QTY, RTN_QTY, SALES_QTY, SALES_AMT, FEE_RT, FEE_AMT, LEDGE_ID_S, "
                                     "LEDGE_ID_F)"),
                      17);
    BatchInsert ledge(db,
                      QStringLiteral("INSERT INTO D_LEDGE (FMR_ID, LEDGE_ID, LEDGE_DATE, D_ACC_ID, D_OPT_KBN, D_OPT_ID, "
                                     "C_ACC_ID, C_OPT_KBN, C_OPT_ID, C_OPT_NM, CTR_NM, AMT, IDATE, LAST_TM)"),
                      14);
    // The growers' days interleave in the tables, as years of use lay them down.
    std::vector<GrowerWriter> writers;
    // Every start runs before any day, which fixes the order of random draws.
    for (long g = 1; g <= growers; ++g) {
        writers.emplace_back(g, plants, chemi, diary, lines, ships, ledge, random);
        writers.back().start(first, kLastDay);
    }
    // Date outer, grower inner, so the tables hold the growers' days interleaved.
    for (QDate d = first; d <= kLastDay; d = d.addDays(1)) {
        for (GrowerWriter &w : writers)
            w.day(d);
    }
    // Rows still buffered are written before the commit.
    for (BatchInsert *b : {&plants, &chemi, &diary, &lines, &ships, &ledge})
        b->flush();
    db.CommitTrans();
}

// ---- histories and the program around them ------------------------------------------------------

namespace {

// The program folder of the histories (settings and work databases), made once.
struct Program {
    QTemporaryDir dir;
    // Relies on dir being declared, and so built, first.
    bench::KeptProgram kept{dir};
    Program()
    {
        hb::setCompNameSource([] { return QStringLiteral("PC-BENCH"); });
        // CAL_OPT0..CAL_OPT4.
        for (int i = 0; i < 5; ++i)  // every calendar layer on
            hb::gINI->SaveCtrl(QStringLiteral("CAL_OPT%1").arg(i), Value(1));
    }
};

Program &program()
{
    // Made on first call and kept until the process ends, when the temporary folder goes with it.
    static Program p;
    return p;
}

// Keyed by backend as int, years and growers; the map owns the histories.
std::map<std::tuple<int, int, int>, std::unique_ptr<History>> &histories()
{
    static std::map<std::tuple<int, int, int>, std::unique_ptr<History>> h;
    return h;
}

// The history gDb was last opened on by activate, or nullptr.
History *&activeHistory()
{
    static History *a = nullptr;
    return a;
}

}  // namespace

History *History::get(Backend backend, int years, int growers)
{
    auto &all = histories();
    const auto key = std::make_tuple(static_cast<int>(backend), years, growers);
    if (auto it = all.find(key); it != all.end())
        return it->second.get();
    // Not cached, so the variable is checked again on every call.
    if (backend == Backend::MariaDb && qEnvironmentVariableIsEmpty("HB_TEST_DSN"))
        return nullptr;
    // The program folder and its settings must exist before the database is made.
    program();
    std::unique_ptr<History> h(new History);
    h->backend_ = backend;
    std::unique_ptr<hb::DirectDb> db;
    if (backend == Backend::Sqlite) {
        h->path_ = program().dir.filePath(QStringLiteral("data/DATA_%1y_%2g.MDB").arg(years).arg(growers));
        db = hb::DirectDb::file(h->path_, true);
    } else {
        h->params_.dsn = qEnvironmentVariable("HB_TEST_DSN");
        // For example hbbench_1234_20y_1g; the process id keeps concurrent runs apart.
        const QString name = QStringLiteral("hbbench_%1_%2y_%3g").arg(QCoreApplication::applicationPid()).arg(years).arg(growers);
        {
            // No database is set yet, so this connects to the server alone, and it closes at the
            // end of the block.
            auto admin = hb::DirectDb::server(h->params_);
            admin->EXEC(QStringLiteral("DROP DATABASE IF EXISTS ") + name);
            admin->EXEC(QStringLiteral("CREATE DATABASE ") + name + QStringLiteral(" CHARACTER SET utf8mb4 COLLATE utf8mb4_unicode_ci"));
        }
        h->params_.database = name;
        db = hb::DirectDb::server(h->params_);
    }
    hb::loadSchema(*db, hb::Schema::Data);
    fillHistory(*db, years, growers);
    if (backend == Backend::MariaDb)
        db->EXEC(QStringLiteral("ANALYZE TABLE D_DIARY, D_DIARY_DTL, D_LEDGE, D_SHIP, D_CHEMI, D_PLANT"));
    return (all[key] = std::move(h)).get();
}

History::~History()
{
    // gDb is released first so it no longer refers to this database before it goes.
    if (activeHistory() == this) {
        hb::gDb.reset();
        activeHistory() = nullptr;
    }
    if (!params_.database.isEmpty()) {
        // Any failure is swallowed so clearing the remaining histories goes on.
        try {
            hb::ServerParams admin = params_;
            admin.database.clear();
            hb::DirectDb::server(admin)->EXEC(QStringLiteral("DROP DATABASE IF EXISTS ") + params_.database);
        } catch (...) {
        }
    }
}

QString History::workPath()
{
    return program().dir.filePath(QStringLiteral("work/WORK.MDB"));
}

// The globals are reset on every call; only the reopening below is skipped when already active.
void History::activate()
{
    // Another benchmark may have put its own program folder in place, or changed the globals.
    program().kept.enter();
    hb::setCompNameSource([] { return QStringLiteral("PC-BENCH"); });
    hb::gUseType = hb::kUseSingle;
    hb::gFmrID = Value(kGrower);
    hb::gWorkDate = Value(kDay);
    hb::gCalMonth = kMonth;
    History *&active = activeHistory();
    if (active == this && hb::gDb)
        return;
    const bool server = backend_ == Backend::MariaDb;
    // "1" selects the server, "2" a file.
    hb::gINI->SaveCtrl(QStringLiteral("DB_TYPE"), Value(server ? "1" : "2"));
    hb::gINI->SaveCtrl(QStringLiteral("DB_DSN"), Value(params_.dsn));
    hb::gINI->SaveCtrl(QStringLiteral("DB_NAME"), Value(server ? params_.database : path_));
    hb::InitDb();
    active = this;
}

// Forms go before the databases they use; clearing the histories drops the server databases.
void dropHistories()
{
    program().kept.enter();
    hb::destroyForms();
    histories().clear();
    hb::gDb.reset();
    hb::gWork.reset();
    hb::gINI.reset();
}

void plainArgs(benchmark::internal::Benchmark *b)
{
    b->UseRealTime()->MinTime(0.2);
    repeatedArgs(b);
}

void repeatedArgs(benchmark::internal::Benchmark *b)
{
    // The "min" and "max" statistics are the aggregates SummaryReporter reads, with the median and
    // cv.
    b->Repetitions(11)->Unit(benchmark::kMillisecond);
    b->ComputeStatistics("min", [](const std::vector<double> &v) { return *std::min_element(v.begin(), v.end()); });
    b->ComputeStatistics("max", [](const std::vector<double> &v) { return *std::max_element(v.begin(), v.end()); });
}

void historyArgs(benchmark::internal::Benchmark *b)
{
    // 2 backends × 3 years × 2 grower counts: twelve argument sets.
    historyArgs(b, {1, 10, 20}, {1, 5});
}

void historyArgs(benchmark::internal::Benchmark *b, std::initializer_list<int> years,
                 std::initializer_list<int> growers, bool timedByHand)
{
    // The order server, years, growers is what historyFor reads as range(0..2) and gives names
    // like "/server:0/years:20/growers:1".
    b->ArgNames({"server", "years", "growers"});
    for (int server : {0, 1})
        for (int y : years)
            for (int g : growers)
                b->Args({server, y, g});
    // A hand-timed benchmark gets manual time but neither real time nor the minimum time.
    if (timedByHand)
        repeatedArgs(b->UseManualTime());
    else
        plainArgs(b);
}

History *historyFor(benchmark::State &state)
{
    // Any value other than 1 means the file.
    const auto backend = state.range(0) == 1 ? Backend::MariaDb : Backend::Sqlite;
    History *h = History::get(backend, static_cast<int>(state.range(1)), static_cast<int>(state.range(2)));
    if (!h) {
        state.SkipWithError("HB_TEST_DSN is not set: start the private MariaDB server (scripts/mariadb.sh)");
        return nullptr;
    }
    h->activate();
    return h;
}

}  // namespace hbbench
