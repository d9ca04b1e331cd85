// The price-tag print: 1,000 tags (100 shipments of 10 labels) drawn sheet by sheet into PDF files
// where no printer is installed, with 100 or 1,000 different trace addresses, with the peak of
// the process's resident memory while it prints; every sheet of 100 and of 2,000 sheets printed;
// the preview's first page of 700,000 tags beside that of one sheet's; the first large preview's
// memory, while it opens and after it closed; and the preview's page turn. Fonts are warmed by one run before the measured ones.

#include "benchprogram.h"
#include "history.h"
#include "core/db.h"
#include "core/forms.h"
#include "core/globals.h"
#include "core/schema.h"
#include "printing/fdlpreview.h"
#include "printing/printer.h"
#include "printing/printsetup.h"
#include "printing/ptag.h"
#include "printing/ptagsheet.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <malloc.h>

namespace {

class NoPrinters : public hb::PrinterSystem {
public:
    QStringList printerNames() override { return {}; }
    QString defaultPrinterName() override { return QString(); }
    std::unique_ptr<hb::PrintDevice> openPrinter(const QString &) override { return nullptr; }
};

struct Fixture {
    QTemporaryDir dir;
    bench::KeptProgram kept{dir};
    Fixture()
    {
        hb::setPrinterSystem(std::make_unique<NoPrinters>());
    }
    ~Fixture()
    {
        // Before the program's own statics (the database connections among them) go away.
        hb::destroyForms();
        hb::setPrinterSystem(nullptr);
        hb::gINI.reset();
        hb::gWork.reset();
    }
};

Fixture &fixture()
{
    static Fixture f;
    f.kept.enter();
    hb::gRepId = hb::kPtagReport;
    return f;
}

// Shipments of as many labels each; the labels of a shipment share their trace address.
void buildTags(int rows, int labels)
{
    hb::gPtagData.assign(1, hb::PtagDataRec());
    hb::gPtagData[0].PTAG.clear();
    for (int i = 0; i < rows; ++i) {
        hb::PtagRec row;
        row.KIND = hb::PtagRec::kShipmentKind;
        row.LABEL_CNT = labels;
        hb::PtagLabelRec &l = row.LABEL;
        l.JAN_CD = hb::GetCheckDigit(QStringLiteral("49%1").arg(i, 10, 10, QLatin1Char('0')));
        l.QR_TEXT = QStringLiteral("http://trace.example.jp/cropsight/%1/%2/").arg(1 + i % 9).arg(i);
        l.FMR_NM = QStringLiteral("山田農園");
        l.TEL_NO_S = QStringLiteral("0263-12-3456");
        l.PRD_NM = QStringLiteral("大根");
        l.SHOP_PRC = hb::Currency::fromDouble(100 + i);
        l.LOCATE = QStringLiteral("信州");
        l.PLAS = i % 2 == 0;
        hb::gPtagData[0].PTAG.push_back(row);
    }
}

constexpr int kSheets = (1000 + hb::kTagsPerSheet - 1) / hb::kTagsPerSheet;

// A size line of /proc/self/status ("VmRSS:", "VmHWM:") in MB; -1 when it cannot be read.
double statusMb(const QByteArray &field)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(field.size()).trimmed().split(' ').first().toDouble() / 1024;
    return -1;
}

// The process's peak resident set (VmHWM) put back to what is resident now, after the heap has
// returned what it holds free: the peak read afterwards is that of what runs in between.
bool resetPeakRss()
{
    malloc_trim(0);
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    return f.open(QIODevice::WriteOnly) && f.write("5") == 1;
}

// Counters: peak_MB, the process's peak resident set while it prints (what the process held
// before included: run the benchmark alone for the print's own figure), and rise_MB, that peak
// less what was resident before the print.
void BM_PrintThousandTagsToPdf(benchmark::State &state)
{
    fixture();
    // 100 addresses: 100 shipments of 10 labels; 1,000: one shipment a label.
    const int addresses = static_cast<int>(state.range(0));
    buildTags(addresses, 1000 / addresses);
    hb::PrintOnPrinter(hb::kPtagReport, 1, 1);  // fonts and pictures warmed
    const bool peakKnown = resetPeakRss();
    const double before = statusMb("VmRSS:");
    for (auto _ : state) {
        const QStringList files = hb::PrintOnPrinter(hb::kPtagReport, 1, kSheets);
        if (files.size() != kSheets)
            state.SkipWithError("not every sheet was written");
    }
    state.counters["sheets"] = kSheets;
    const double peak = statusMb("VmHWM:");
    if (peakKnown && before >= 0 && peak >= 0) {
        state.counters["peak_MB"] = peak;
        state.counters["rise_MB"] = peak - before;
    }
}
BENCHMARK(BM_PrintThousandTagsToPdf)
    ->Arg(100)
    ->Arg(1000)
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

void BM_PreviewPageTurn(benchmark::State &state)
{
    fixture();
    buildTags(100, 10);
    hb::gPageCount = kSheets;
    hb::fdlPreview &f = hb::form<hb::fdlPreview>();
    f.showModeless();
    QPushButton *next = f.Command1[5];
    QPushButton *first = f.Command1[3];
    next->click();  // warmed
    for (auto _ : state) {
        if (!next->isEnabled())
            first->click();
        else
            next->click();
    }
    f.Unload();
    hb::destroyForms();
}
BENCHMARK(BM_PreviewPageTurn)->Iterations(20)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);

// Every sheet of a print of 100 or 2,000 full sheets (shipments of 12 labels, an address each)
// into PDF files, the files removed between runs (the summary divides by the sheets).
void BM_PrintEverySheet(benchmark::State &state)
{
    fixture();
    const int sheets = static_cast<int>(state.range(0));
    buildTags(sheets * hb::kTagsPerSheet / 12, 12);
    hb::PrintOnPrinter(hb::kPtagReport, 1, 1);  // fonts and pictures warmed
    for (auto _ : state) {
        const QStringList files = hb::PrintOnPrinter(hb::kPtagReport, 1, sheets);
        state.PauseTiming();
        if (files.size() != sheets)
            state.SkipWithError("not every sheet was written");
        for (const QString &file : files)
            QFile::remove(file);
        state.ResumeTiming();
    }
    state.counters["sheets"] = sheets;
}
BENCHMARK(BM_PrintEverySheet)
    ->Arg(100)
    ->Arg(2000)
    ->Iterations(1)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

// The preview of 700,000 tags (100 shipments of 7,000) opened on its first page and closed again,
// beside that of one sheet's 24 tags (one shipment of 24): the first page of both draws the same
// label 24 times.
void previewTags(int tags)
{
    const int rows = tags / hb::kTagsPerSheet >= 100 ? 100 : 1;
    buildTags(rows, tags / rows);
    hb::gPageCount = (tags + hb::kTagsPerSheet - 1) / hb::kTagsPerSheet;
}

void openAndClosePreview()
{
    hb::fdlPreview &f = hb::form<hb::fdlPreview>();
    f.showModeless();
    f.Unload();
}

void BM_PreviewFirstPage(benchmark::State &state)
{
    fixture();
    previewTags(static_cast<int>(state.range(0)));
    openAndClosePreview();  // warmed
    for (auto _ : state)
        openAndClosePreview();
    hb::destroyForms();
}
BENCHMARK(BM_PreviewFirstPage)
    ->Arg(24)
    ->Arg(700000)
    ->Iterations(5)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

}  // namespace

namespace hbbench {

void registerFirstPreview()
{
    fixture();
    // A small print first: the fonts, the codes' pictures and the window are made once per process.
    previewTags(hb::kTagsPerSheet);
    openAndClosePreview();
    hb::destroyForms();
    QCoreApplication::processEvents();
    const bool peakKnown = resetPeakRss();
    const double before = statusMb("VmRSS:");
    previewTags(700000);
    QElapsedTimer t;
    t.start();
    openAndClosePreview();
    const double seconds = t.nsecsElapsed() / 1e9;
    const double peak = statusMb("VmHWM:");
    hb::destroyForms();
    QCoreApplication::processEvents();
    previewTags(hb::kTagsPerSheet);  // the print's rows given back, as the next print replaces them
    malloc_trim(0);
    const double after = statusMb("VmRSS:");
    const bool known = peakKnown && before >= 0 && peak >= 0 && after >= 0;
    benchmark::RegisterBenchmark("BM_PreviewFirst/700000", [=](benchmark::State &state) {
        for (auto _ : state)
            state.SetIterationTime(seconds);
        if (!known) {
            state.SkipWithError("the resident memory could not be read");
            return;
        }
        state.counters["rise_MB"] = peak - before;
        state.counters["kept_MB"] = after - before;
    })
        ->UseManualTime()
        ->Iterations(1)
        ->Repetitions(1)
        ->Unit(benchmark::kMillisecond);
}

}  // namespace hbbench
