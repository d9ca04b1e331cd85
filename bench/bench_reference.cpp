// BM_Reference: a fixed piece of work that reflects how fast this machine is at the moment, for
// the summary to judge the times that have no baseline of their own (the opening of a day, the
// calendar's redraw) against, with the mix of a day's opening: a fixed form of
// boxes built, laid out, painted into a picture and destroyed; then, on the 1-year history of
// one grower, the month of June 2024 read through the raw driver (its 30 diary rows, 90 work
// lines and 91 vouchers, every cell kept as text) and one committed write of a diary row, as a
// day's hold writes it. The write alternates between two values, so every commit changes the
// row. Counters `form_ms` and `db_ms`: the two parts.

#include "history.h"
#include "rawdriver.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QGridLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QWidget>

namespace {

// The form: 12 rows of a label, a text box and a pick list of 30 entries, painted once.
void paintForm()
{
    QWidget form;
    auto *grid = new QGridLayout(&form);
    QStringList entries;
    for (int i = 0; i < 30; ++i)
        entries << QStringLiteral("殺菌剤 %1 号 水和剤").arg(i);
    for (int row = 0; row < 12; ++row) {
        grid->addWidget(new QLabel(QStringLiteral("作業 %1").arg(row)), row, 0);
        grid->addWidget(new QLineEdit(QStringLiteral("散布後 雨なし、防除 %1 回目").arg(row)), row, 1);
        auto *pick = new QComboBox;
        pick->addItems(entries);
        grid->addWidget(pick, row, 2);
    }
    form.resize(form.sizeHint());
    QImage picture(form.size(), QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    form.render(&painter);
}

const char *const kReads[] = {
    "SELECT * FROM D_DIARY WHERE FMR_ID=1 AND WORK_DATE BETWEEN '2024-06-01 00:00:00' AND '2024-06-30 00:00:00'",
    "SELECT * FROM D_DIARY_DTL WHERE FMR_ID=1 AND WORK_DATE BETWEEN '2024-06-01 00:00:00' AND '2024-06-30 00:00:00'",
    "SELECT * FROM D_LEDGE WHERE FMR_ID=1 AND LEDGE_DATE BETWEEN '2024-06-01 00:00:00' AND '2024-06-30 00:00:00'",
};
// The rows each read finds on every history.
const long kRows[] = {30, 90, 91};
const char *const kWrites[2] = {
    "UPDATE D_DIARY SET LAST_TM='PC-REF-A' WHERE FMR_ID=1 AND WORK_DATE='2024-06-20 00:00:00'",
    "UPDATE D_DIARY SET LAST_TM='PC-REF-B' WHERE FMR_ID=1 AND WORK_DATE='2024-06-20 00:00:00'",
};

void BM_Reference(benchmark::State &state)
{
    hbbench::History *h = hbbench::historyFor(state);
    if (!h)
        return;
    for (size_t i = 0; i < std::size(kReads); ++i) {
        if (hbbench::rawRun(*h, kReads[i]) != kRows[i]) {
            state.SkipWithError("the reference's month is not as built");
            return;
        }
    }
    int turn = 0;
    qint64 formNanos = 0, dbNanos = 0;
    QElapsedTimer clock;
    for (auto _ : state) {
        clock.start();
        paintForm();
        formNanos += clock.nsecsElapsed();
        clock.start();
        std::vector<std::string> cells;
        for (const char *sql : kReads)
            benchmark::DoNotOptimize(hbbench::rawRun(*h, sql, &cells));
        if (hbbench::rawRun(*h, kWrites[turn ^= 1]) < 0) {
            state.SkipWithError("the reference's write failed");
            return;
        }
        dbNanos += clock.nsecsElapsed();
    }
    state.counters["form_ms"] = benchmark::Counter(formNanos / 1e6, benchmark::Counter::kAvgIterations);
    state.counters["db_ms"] = benchmark::Counter(dbNanos / 1e6, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_Reference)->Apply([](benchmark::internal::Benchmark *b) { hbbench::historyArgs(b, {1}, {1}); });

}  // namespace
