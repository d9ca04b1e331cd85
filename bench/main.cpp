// The benchmarks' program: a headless application, the repetitions of all benchmarks interleaved
// at random unless told otherwise, the first opening of the diary-day window measured before
// anything else has opened a window and the first large preview of price tags after it, and after
// the run a summary of the medians with the ratios and limits they are judged by; it ends with 1
// when a limit is not met.

#include "history.h"

#include "core/appinit.h"

#include <QApplication>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <regex>
#include <string>
#include <utility>
#include <vector>

namespace {

// Every limit on a ratio of two times is 1.5 times the largest median of that ratio in the quiet
// whole runs recorded in bench/README.md ("Limits"), from every machine recorded there, rounded
// down to two decimals. A limit held over several figures (one grower and five, two sizes, both
// backends for a growth) takes the largest of them; the save's, from the runs with its present
// repetitions.
struct RunLimits {
    double data;    // calendar data / its hand-written reads
    double redraw;  // calendar redraw / BM_Reference
    double save;    // saving a day / its statements hand-written (BM_SaveDayRaw)
    double open;    // opening a day / BM_Reference
    double start;   // start / its baseline
    double closeDay;                            // server: closing a day / its baseline
    std::map<std::string, double> closeInput;  // server: closing an input window / its baseline
    std::map<std::string, double> shipList;    // the shipment list's reads / their baselines
    double pickList;                            // the day's pesticide pick list / its baseline
};
const RunLimits kRunLimits[2] = {
    {3.69, 1.02, 2.20, 1.90, 4.47, 0, {}, {{"BM_ShipListMonth", 2.35}, {"BM_ShipPlantings", 2.88}}, 4.39},
    {1.84, 1.36, 2.65, 2.16, 4.53, 11.95,
     {{"BM_CloseShipInput", 13.39}, {"BM_CloseChemiInput", 13.02}, {"BM_ClosePlantInput", 12.15}},
     {{"BM_ShipListMonth", 3.49}, {"BM_ShipPlantings", 3.28}}, 2.82},
};
// The growths: a time at the larger size / at the smaller, on either backend.
constexpr double kRedrawGrowth = 2.01;  // calendar redraw, 20 years / 10 years
constexpr double kSaveGrowth = 1.84;    // saving a day less the uses' sum, 20 and 40 years / 1 year
constexpr double kOpenGrowth = 1.89;    // opening a day, 40 years / 10 years, 5 growers
constexpr double kStartGrowth = 2.07;   // start, 40 years / 20 years
constexpr double kCloseGrowth = 1.81;   // server: closing an input window, 40 years / 10 years
constexpr double kListGrowth = 2.02;    // the shipment list's reads, 40 years / 10 years
constexpr double kSheetGrowth = 1.93;   // a sheet of a print of 2,000 sheets / of 100
constexpr double kPreviewPage = 2.35;   // the preview's first page of 700,000 tags / of 24

struct Figure {
    double median = -1, cv = 0, min = 0, max = 0;
    std::map<std::string, double> counters;  // the medians of the benchmark's counters
    std::string error;                       // why a run of it failed
};

// The benchmarks a filter asks for, as the library selects them: a search of the regular
// expression in the name with its arguments; "-" before it asks for those it does not find.
class Asked {
public:
    explicit Asked(std::string filter)
    {
        if (filter.empty() || filter == "all")
            filter = ".";
        if (filter[0] == '-') {
            negative_ = true;
            filter.erase(0, 1);
        }
        re_ = std::regex(filter, std::regex::extended);
    }
    bool operator()(const std::string &name) const { return std::regex_search(name, re_) != negative_; }

private:
    std::regex re_;
    bool negative_ = false;
};

// The console's report, and the figures of every benchmark kept by name (without the run's
// own suffixes) for the summary.
class SummaryReporter : public benchmark::ConsoleReporter {
public:
    explicit SummaryReporter(Asked asked) : asked_(std::move(asked)) {}
    // How many limits were not met.
    int notMet() const { return notMet_; }

    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &r : runs) {
            std::string name = r.run_name.function_name + "/" + r.run_name.args;
            if (r.run_name.args.empty())
                name.pop_back();
            Figure &f = figures_[name];
            if (r.error_occurred) {
                f.error = r.error_message.empty() ? "failed" : r.error_message;
                continue;
            }
            const double ms = r.GetAdjustedRealTime() * benchmark::GetTimeUnitMultiplier(benchmark::kMillisecond)
                              / benchmark::GetTimeUnitMultiplier(r.time_unit);
            const bool oneRun = r.run_type == Run::RT_Iteration && r.repetitions <= 1 && f.median < 0;
            if (oneRun || r.aggregate_name == "median") {
                f.median = ms;
                for (const auto &[counter, value] : r.counters)
                    f.counters[counter] = value;
            } else if (r.aggregate_name == "cv")
                f.cv = r.real_accumulated_time * 100;  // a fraction
            else if (r.aggregate_name == "min")
                f.min = ms;
            else if (r.aggregate_name == "max")
                f.max = ms;
        }
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        if (figures_.empty())
            return;
        std::printf("\nSummary: medians of real time in ms (cv, min..max over the repetitions)\n");
        const char *const kinds[] = {"file (SQLite)", "server (MariaDB)"};
        for (int server : {0, 1}) {
            std::printf("\n%s\n%-16s %-9s %-26s %-26s %-26s %-26s %-26s %-26s %s\n", kinds[server], "years/growers",
                        "", "calendar data", "hand-written reads", "calendar redraw", "opening a day", "saving a day",
                        "its statements by hand", "data/reads");
            for (int years : {1, 10, 20, 40}) {
                for (int growers : {1, 5}) {
                    const std::string args = "/server:" + std::to_string(server) + "/years:" + std::to_string(years)
                                             + "/growers:" + std::to_string(growers);
                    std::printf("%-16s %-9s", (std::to_string(years) + "/" + std::to_string(growers)).c_str(), "");
                    for (const char *bm :
                         {"BM_CalendarData", "BM_CalendarRaw", "BM_CalendarRedraw", "BM_OpenDay", "BM_SaveDay", "BM_SaveDayRaw"})
                        std::printf(" %-26s", cell(bm + args).c_str());
                    std::printf(" %s\n", ratioText(median("BM_CalendarData" + args), median("BM_CalendarRaw" + args)).c_str());
                }
            }
        }
        std::printf("\nFirst opening of the day (window created and opened): file %s, server %s\n",
                    number(median("BM_OpenDayFirst/server:0/years:20/growers:1")).c_str(),
                    number(median("BM_OpenDayFirst/server:1/years:20/growers:1")).c_str());
        std::printf("Lunisolar date of a day: %s\n", cell("BM_LunisolarDate").c_str());
        std::printf("Reference (a form painted, June's rows and a committed write): file %s, server %s\n",
                    cell(name("BM_Reference", 0, 1, 1)).c_str(), cell(name("BM_Reference", 1, 1, 1)).c_str());
        std::printf("\nTwo statements of the stock within a save (ms a save): the uses' sum, the rests' fix-up\n");
        for (int server : {0, 1}) {
            for (int growers : {1, 5}) {
                std::printf("  %-6s %d grower%s", server ? "server" : "file", growers, growers == 1 ? " " : "s");
                for (int years : {1, 10, 20, 40}) {
                    const std::string save = name("BM_SaveDay", server, years, growers);
                    std::printf("  %d y: %s, %s", years, number(counter(save, "use_sum_ms")).c_str(),
                                number(counter(save, "rest_fix_ms")).c_str());
                }
                std::printf("\n");
            }
        }

        growthSummary();

        std::printf("\nLimits (one grower and five; a time without a baseline of its own is judged against the\n"
                    "reference measured in the same run, the time itself in brackets):\n");
        for (int server : {0, 1}) {
            const char *kind = server ? "server" : "file";
            const RunLimits &limit = kRunLimits[server];
            const std::string reference = name("BM_Reference", server, 1, 1);
            for (int growers : {1, 5}) {
                const auto at = [&](const char *bm, int years) { return name(bm, server, years, growers); };
                const auto beside = [&](const char *what, const char *bm, int years, const std::string &base,
                                        double ratioLimit) { checkBeside(kind, growers, what, at(bm, years), base, ratioLimit); };
                const auto growth = [&](const char *what, const char *bm, int years, int from, double ratioLimit) {
                    checkBeside(kind, growers, what, at(bm, years), at(bm, from), ratioLimit, false);
                };
                beside("calendar data 10 y / baseline", "BM_CalendarData", 10, at("BM_CalendarRaw", 10), limit.data);
                beside("calendar data 20 y / baseline", "BM_CalendarData", 20, at("BM_CalendarRaw", 20), limit.data);
                beside("calendar redraw 10 y / reference", "BM_CalendarRedraw", 10, reference, limit.redraw);
                growth("calendar redraw 20 years / 10 years", "BM_CalendarRedraw", 20, 10, kRedrawGrowth);
                // The growth of a save is judged without the sum of the day's purchases' uses
                // over every day they were used, which grows with the history itself.
                const auto saveLessUses = [&](int years) {
                    const std::string save = at("BM_SaveDay", years), base = at("BM_SaveDay", 1);
                    const auto less = [&](const std::string &s) {
                        const double uses = counter(s, "use_sum_ms");
                        return median(s) < 0 || uses < 0 ? -1 : median(s) - uses;
                    };
                    check(kind, growers, ("saving less uses' sum " + std::to_string(years) + " y / 1 y").c_str(),
                          {save, save + "#use_sum_ms", base, base + "#use_sum_ms"}, ratio(less(save), less(base)), kSaveGrowth);
                };
                beside("saving a day 20 y / baseline", "BM_SaveDay", 20, at("BM_SaveDayRaw", 20), limit.save);
                saveLessUses(20);
                beside("opening a day 20 y / reference", "BM_OpenDay", 20, reference, limit.open);
                beside("saving a day 40 y / baseline", "BM_SaveDay", 40, at("BM_SaveDayRaw", 40), limit.save);
                saveLessUses(40);
                beside("opening a day 40 y / reference", "BM_OpenDay", 40, reference, limit.open);
                if (growers == 5)
                    growth("opening a day 40 years / 10 years", "BM_OpenDay", 40, 10, kOpenGrowth);
            }
        }
        std::printf("\n%d limit%s not met\n", notMet_, notMet_ == 1 ? "" : "s");
    }

private:
    // The start, the closing of a day and of the input windows, the shipment list and the day's
    // pesticide pick list, each beside its baseline, with their limits.
    void growthSummary()
    {
        struct Row {
            const char *what, *bm, *raw;
            int growers;
            std::vector<int> years;
        };
        const Row rows[] = {
            {"start to first window", "BM_StartUp", "BM_StartUpRaw", 1, {20, 40}},
            {"closing a day", "BM_CloseDay", "BM_CloseDayRaw", 1, {20, 40}},
            {"closing a day", "BM_CloseDay", "BM_CloseDayRaw", 5, {20, 40}},
            {"closing shipment input", "BM_CloseShipInput", "BM_CloseShipInputRaw", 5, {10, 40}},
            {"closing pesticide input", "BM_CloseChemiInput", "BM_CloseChemiInputRaw", 5, {10, 40}},
            {"closing planting input", "BM_ClosePlantInput", "BM_ClosePlantInputRaw", 5, {10, 40}},
            {"shipment list's month", "BM_ShipListMonth", "BM_ShipListMonthRaw", 5, {10, 40}},
            {"shipment list's plantings", "BM_ShipPlantings", "BM_ShipPlantingsRaw", 5, {10, 40}},
            {"day's pesticide pick list", "BM_PickList", "BM_PickListRaw", 5, {10, 40}},
        };
        const char *const kinds[] = {"file", "server"};
        std::printf("\n%-7s %-26s %-14s %-26s %-26s %s\n", "", "", "years/growers", "program", "baseline",
                    "program/baseline");
        for (int server : {0, 1}) {
            for (const Row &r : rows) {
                for (int y : r.years) {
                    const std::string a = name(r.bm, server, y, r.growers), b = name(r.raw, server, y, r.growers);
                    std::printf("%-7s %-26s %-14s %-26s %-26s %s\n", kinds[server], r.what,
                                (std::to_string(y) + "/" + std::to_string(r.growers)).c_str(), cell(a).c_str(),
                                cell(b).c_str(), ratioText(median(a), median(b)).c_str());
                }
            }
        }
        std::printf("\nLimits of the start, the closings, the shipment list and the pick list:\n");
        for (int server : {0, 1}) {
            const char *kind = kinds[server];
            const RunLimits &limit = kRunLimits[server];
            const auto at = [&](const char *bm, int years, int growers) { return name(bm, server, years, growers); };
            const auto raw = [&](const char *bm, int years, int growers) {
                return name((std::string(bm) + "Raw").c_str(), server, years, growers);
            };
            checkBeside(kind, 1, "start 20 y / baseline", at("BM_StartUp", 20, 1), raw("BM_StartUp", 20, 1), limit.start);
            checkBeside(kind, 1, "start 40 years / 20 years", at("BM_StartUp", 40, 1), at("BM_StartUp", 20, 1), kStartGrowth, false);
            if (server) {
                checkBeside(kind, 5, "closing a day 40 y / baseline", at("BM_CloseDay", 40, 5), raw("BM_CloseDay", 40, 5),
                            limit.closeDay);
                for (const char *bm : {"BM_CloseShipInput", "BM_CloseChemiInput", "BM_ClosePlantInput"}) {
                    checkBeside(kind, 5, (std::string(bm + 3) + " 40 y / baseline").c_str(), at(bm, 40, 5), raw(bm, 40, 5),
                                limit.closeInput.at(bm));
                    checkBeside(kind, 5, (std::string(bm + 3) + " 40 y / 10 y").c_str(), at(bm, 40, 5), at(bm, 10, 5), kCloseGrowth,
                                false);
                }
            }
            for (const char *bm : {"BM_ShipListMonth", "BM_ShipPlantings"}) {
                for (int y : {10, 40})
                    checkBeside(kind, 5, (std::string(bm + 3) + " / baseline, " + std::to_string(y) + " y").c_str(),
                                at(bm, y, 5), raw(bm, y, 5), limit.shipList.at(bm), false);
                checkBeside(kind, 5, (std::string(bm + 3) + " 40 y / 10 y").c_str(), at(bm, 40, 5), at(bm, 10, 5), kListGrowth, false);
            }
            // Beside sqlite3's own read of the rows on a file, the MariaDB C client's on a server.
            checkBeside(kind, 5, "PickList / baseline, 40 y", at("BM_PickList", 40, 5), raw("BM_PickList", 40, 5),
                        limit.pickList, false);
        }
        // 1,000 tags, each with its own trace address, on 42 sheets: the print empties its render
        // model after each sheet sent. Its peak is the process's: run alone, the print is judged
        // by it; beside the other benchmarks, whose histories the process keeps, by what the
        // print adds to what was resident before it (the 60 MB less the 45 MB a process that
        // only prints holds before its print).
        const bool printAlone = std::all_of(figures_.begin(), figures_.end(), [](const auto &f) {
            return f.first.rfind("BM_PrintThousandTagsToPdf", 0) == 0;
        });
        const std::string thousand = "BM_PrintThousandTagsToPdf/1000";
        if (printAlone)
            check("file", 1, "print peak MB, 1,000 tags & addresses", {thousand + "#peak_MB"}, counter(thousand, "peak_MB"), 60);
        else
            check("file", 1, "print rise MB, 1,000 tags & addresses", {thousand + "#rise_MB"}, counter(thousand, "rise_MB"), 15);

        // Price tags in time and memory that do not grow with their number: a sheet of a print of
        // 2,000 sheets beside one of 100, and the preview's first page of 700,000 tags beside that
        // of one sheet's 24 (the same label on both pages). The first large preview of the process
        // (after a small one): what it adds to the resident memory while it opens, and what of that
        // stays after it closed.
        const std::string every = "BM_PrintEverySheet/";
        check("file", 1, "print a sheet, 2,000 / 100 sheets", {every + "2000", every + "100"},
              ratio(ratio(median(every + "2000"), 2000), ratio(median(every + "100"), 100)), kSheetGrowth);
        checkBeside("file", 1, "preview page 1, 700,000 / 24 tags", "BM_PreviewFirstPage/700000", "BM_PreviewFirstPage/24",
                    kPreviewPage, false);
        const std::string first = "BM_PreviewFirst/700000";
        check("file", 1, "first preview's rise MB, 700,000 tags", {first + "#rise_MB"}, counter(first, "rise_MB"), 10);
        check("file", 1, "kept MB after it closed", {first + "#kept_MB"}, counter(first, "kept_MB"), 2);
    }

    // A benchmark's name with its arguments, as the figures keep it.
    static std::string name(const char *bm, int server, int years, int growers)
    {
        return std::string(bm) + "/server:" + std::to_string(server) + "/years:" + std::to_string(years)
               + "/growers:" + std::to_string(growers);
    }
    double counter(const std::string &bm, const std::string &counter) const
    {
        const auto it = figures_.find(bm);
        if (it == figures_.end() || !it->second.error.empty())
            return -1;
        const auto c = it->second.counters.find(counter);
        return c == it->second.counters.end() ? -1 : c->second;
    }
    double median(const std::string &name) const
    {
        const auto it = figures_.find(name);
        return it == figures_.end() || !it->second.error.empty() ? -1 : it->second.median;
    }
    static double ratio(double a, double b) { return a < 0 || b <= 0 ? -1 : a / b; }
    static std::string number(double v)
    {
        if (v < 0)
            return "-";
        char b[32];
        std::snprintf(b, sizeof b, v < 10 ? "%.2f" : "%.1f", v);
        return b;
    }
    static std::string ratioText(double a, double b) { return ratio(a, b) < 0 ? "-" : number(ratio(a, b)); }
    std::string cell(const std::string &name) const
    {
        const auto it = figures_.find(name);
        if (it == figures_.end() || it->second.median < 0)
            return "-";
        const Figure &f = it->second;
        char b[96];
        std::snprintf(b, sizeof b, "%s (%.1f%%, %s..%s)", number(f.median).c_str(), f.cv, number(f.min).c_str(),
                      number(f.max).c_str());
        return b;
    }
    // Whether a figure's benchmark was asked for: the filter finds it, or it reported.
    bool asked(const std::string &figure) const
    {
        const std::string bm = figure.substr(0, figure.find('#'));
        return asked_(bm) || figures_.count(bm) > 0;
    }
    // Why a figure ("benchmark" for its median, "benchmark#counter" for a counter) is missing;
    // empty when it is there.
    std::string missing(const std::string &figure) const
    {
        const std::size_t hash = figure.find('#');
        const std::string bm = figure.substr(0, hash);
        const auto it = figures_.find(bm);
        if (it == figures_.end())
            return bm + (asked_(bm) ? " did not run" : " not run (filtered out)");
        if (!it->second.error.empty())
            return bm + " failed: " + it->second.error;
        if (hash == std::string::npos)
            return it->second.median < 0 ? bm + " has no median" : std::string();
        return counter(bm, figure.substr(hash + 1)) < 0 ? bm + " has no " + figure.substr(hash + 1) : std::string();
    }
    // A value against its limit; `ms`, when given, the time the value is the ratio of. The limit
    // is left out only when none of its figures was asked for; one asked for whose figures are
    // not all there is not met, and says what is missing.
    void check(const char *kind, int growers, const char *what, const std::vector<std::string> &figures, double value,
               double limit, double ms = -1)
    {
        if (std::none_of(figures.begin(), figures.end(), [this](const std::string &f) { return asked(f); }))
            return;
        std::string lacking;
        for (const std::string &f : figures) {
            const std::string why = missing(f);
            if (!why.empty() && lacking.find(why) == std::string::npos)
                lacking += (lacking.empty() ? "" : "; ") + why;
        }
        const bool met = lacking.empty() && value >= 0 && value <= limit;
        notMet_ += !met;
        std::printf("  %-6s %d grower%s  %-38s %8s  limit %-5s %s%s\n", kind, growers, growers == 1 ? " " : "s", what,
                    number(value).c_str(), number(limit).c_str(), met ? "met" : "NOT MET",
                    !lacking.empty() ? (" (missing: " + lacking + ")").c_str()
                    : ms < 0         ? ""
                                     : (" (" + number(ms) + " ms)").c_str());
    }
    // A time judged by its ratio to a time measured in the same run, so that the verdict does
    // not depend on how fast the machine is; the time itself is printed beside when `showMs`.
    void checkBeside(const char *kind, int growers, const char *what, const std::string &bm, const std::string &base,
                     double limit, bool showMs = true)
    {
        check(kind, growers, what, {bm, base}, ratio(median(bm), median(base)), limit, showMs ? median(bm) : -1);
    }

    Asked asked_;
    int notMet_ = 0;
    std::map<std::string, Figure> figures_;
};

}  // namespace

int main(int argc, char **argv)
{
    hb::readTimeZoneOnce();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    hb::initApplication(app);

    std::vector<char *> args(argv, argv + argc);
    std::string filter;
    bool interleaving = false;
    for (char *a : args) {
        if (std::strncmp(a, "--benchmark_filter=", 19) == 0)
            filter = a + 19;
        interleaving = interleaving || std::strncmp(a, "--benchmark_enable_random_interleaving", 38) == 0;
    }
    static char interleave[] = "--benchmark_enable_random_interleaving=true";
    if (!interleaving)
        args.insert(args.begin() + 1, interleave);
    int count = static_cast<int>(args.size());
    const Asked asked(filter);
    // Measured before anything else: the first opening of a day, then the first large preview.
    if (asked("BM_OpenDayFirst/server:0/years:20/growers:1") || asked("BM_OpenDayFirst/server:1/years:20/growers:1"))
        hbbench::registerFirstOpenings();
    if (asked("BM_PreviewFirst/700000"))
        hbbench::registerFirstPreview();

    benchmark::Initialize(&count, args.data());
    SummaryReporter reporter(asked);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    hbbench::dropHistories();
    return reporter.notMet() > 0 ? 1 : 0;
}
