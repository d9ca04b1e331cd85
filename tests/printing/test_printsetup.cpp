// Preparing the printer for a report, on fake printers: the stored printer, the physical offsets,
// orientation and paper bin; and the printer where none is installed.

#include "printing/printfixture.h"
#include "printing/printsetup.h"

using namespace hbtest;
using hb::Value;

namespace {

class PrintSetup : public PrintFixture {
protected:
    // The device name the shared printer currently targets.
    static QString current() { return hb::printer().device().deviceName(); }
};

TEST_F(PrintSetup, TheStoredPrinterIsChosenWithoutRegardToLetterCase)
{
    struct Case {
        const char *what;
        Value stored;
        QStringList installed;
        QString defaultName;
        QString chosen;
    };
    const QStringList lbl = {QStringLiteral("Lbl"), QStringLiteral("LBL")};
    // Matching ignores letter case and the first listed name wins, so "lbl" and "LBL" both pick
    // "Lbl". An empty or Null name never matches. With no match, the default is used if it is
    // listed, and otherwise the first printer listed.
    const Case cases[] = {
        {"lower case finds the first listed", Value("lbl"), lbl, QString(), QStringLiteral("Lbl")},
        {"upper case too", Value("LBL"), lbl, QStringLiteral("LBL"), QStringLiteral("Lbl")},
        {"an empty name never matches", Value(""), lbl, QStringLiteral("LBL"), QStringLiteral("LBL")},
        {"Null is empty", Value::null(), lbl, QStringLiteral("LBL"), QStringLiteral("LBL")},
        {"no match: the default", Value("gone"), {QStringLiteral("A"), QStringLiteral("B")}, QStringLiteral("B"),
         QStringLiteral("B")},
        {"no default, no match: the first listed", Value("gone"), lbl, QString(), QStringLiteral("Lbl")},
        {"a default not listed counts as none", Value("gone"), lbl, QStringLiteral("Other"), QStringLiteral("Lbl")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<FakePrinters::Printer> list;
        for (const QString &n : c.installed)
            list.push_back({n});
        printLog = useFakePrinters(list, c.defaultName);
        storeMargins(0, 0, c.stored);
        // Returns 0 in every case, including when it falls back.
        EXPECT_EQ(hb::SetRepPrinter(hb::kPtagReport), 0);
        EXPECT_EQ(current(), c.chosen);
    }
    // The choice lasts for the run: a report without a printer keeps it.
    printLog = useFakePrinters({{QStringLiteral("A")}, {QStringLiteral("B")}}, QStringLiteral("A"));
    storeMargins(0, 0, Value("b"));
    hb::SetRepPrinter(hb::kPtagReport);
    storeMargins(0, 0, Value(""));
    hb::SetRepPrinter(hb::kPtagReport);
    EXPECT_EQ(current(), QStringLiteral("B"));
}

TEST_F(PrintSetup, OffsetsAreWholeMillimetresInTwips)
{
    struct Case {
        const char *what;
        hb::DeviceCaps caps;
        long x, y;
    };
    // As the labels read, each case gives the device context, dpi across and down, and offsets in
    // pixels. 100 px at 600 dpi is 4.23 mm, which rounds to 4 mm, and 4 × 56.7 = 226.8 gives 227.
    // At 254 dpi a millimetre is 10 px. Millimetres round half up (4.5 to 5), while twips round
    // half to even (283.5 to 284, 850.5 to 850). 59 px at 300 dpi is 4.995 mm, which gives 5 mm.
    const Case cases[] = {
        {"100 px at 600 dpi: 4 mm", {true, 600, 600, 100, 100}, 227, 227},
        {"5 mm: 283.5 to the even 284", {true, 254, 254, 50, 50}, 284, 284},
        {"15 mm: 850.5 to the even 850", {true, 254, 254, 150, 150}, 850, 850},
        {"4.5 mm rounds up to 5", {true, 254, 254, 45, 0}, 284, 0},
        {"across and down apart", {true, 300, 600, 59, 0}, 284, 0},
        {"no device context", {false, 600, 600, 100, 100}, 7, 9},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        printLog = useFakePrinters({{QStringLiteral("P"), c.caps}});
        // x and y are seeded with non-zero values so that "left as passed", seen without a device
        // context, differs from the 0 written when there is no printer.
        long x = 7;
        long y = 9;
        hb::GetPrinterOffset(x, y);
        EXPECT_EQ(x, c.x);
        EXPECT_EQ(y, c.y);
    }
    // Where no printer is installed the PDF stands in: no offsets.
    printLog = useFakePrinters();
    long x = 7;
    long y = 9;
    hb::GetPrinterOffset(x, y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
}

// The sheet's corners on the printer are the margins less the offsets: the paper's edge counts.
TEST_F(PrintSetup, ThePrintedSheetIsPlacedFromThePapersEdge)
{
    printLog = useFakePrinters({{QStringLiteral("P"), {true, 600, 600, 100, 100}}});
    // Left margin 850.5 (1.5 cm), top 567 (1 cm); each printer offset is 227 from 100 px at 600
    // dpi.
    storeMargins(850.5, 567);
    setTags(0, 1);
    hb::PrintOnPrinter(hb::kPtagReport, 1, 1);
    ASSERT_EQ(printLog->documents.size(), 1u);
    const QImage &page = printLog->documents[0].page;
    // The bar code's left guard: 850.5 - 227 + 170.1 + 24 modules of 12 twips, at 600 dpi.
    const double guardX = (850.5 - 227 + 170.1 + 24 * 12 + 6) * 600 / 1440;
    const double guardY = (567 - 227 + 1134 + 300) * 600 / 1440;
    // The pixel at the guard's centre is dark and the one a module (12 twips) to its left is
    // light, so the bar starts where the margin-minus-offset sum puts it.
    EXPECT_LT(page.pixelColor(qRound(guardX), qRound(guardY)).lightness(), 128);
    EXPECT_GT(page.pixelColor(qRound(guardX - 12 * 600 / 1440.0), qRound(guardY)).lightness(), 128);
}

TEST_F(PrintSetup, OrientationAndBinFollowTheReport)
{
    printLog = useFakePrinters({{QStringLiteral("P")}});
    struct Case {
        Value orientation;
        Value bin;
        std::vector<int> orientationsSet;
        std::vector<int> binsSet;
    };
    // Only orientations 1 and 2 are applied, and only positive bins; Null, 0, 3 and -1 leave the
    // printer untouched.
    const Case cases[] = {
        {Value(2), Value(6), {2}, {6}},   {Value(1), Value(7), {1}, {7}},  {Value::null(), Value::null(), {}, {}},
        {Value(0), Value(0), {}, {}},     {Value(3), Value(-1), {}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.orientation.displayText().toStdString() + "/" + c.bin.displayText().toStdString());
        printLog->orientationsSet.clear();
        printLog->binsSet.clear();
        // The orientation comes from L_REP in gWork, while the bin comes from S_REP in gINI
        // through storeMargins.
        hb::gWork->EXEC("UPDATE L_REP SET ORIENTATION=? WHERE REP_ID=10", {c.orientation});
        storeMargins(0, 0, Value(""), c.bin);
        hb::SetPrinterPaper();
        std::vector<int> o;
        std::vector<int> b;
        for (const auto &e : printLog->orientationsSet)
            o.push_back(e.second);
        for (const auto &e : printLog->binsSet)
            b.push_back(e.second);
        EXPECT_EQ(o, c.orientationsSet);
        EXPECT_EQ(b, c.binsSet);
    }
    // The last orientation applied was 1 in the second case, and the later cases set none.
    EXPECT_EQ(hb::printer().device().orientation(), 1);
}

TEST_F(PrintSetup, PaperSetUpFailuresLeaveThePrintingGoingOn)
{
    printLog = useFakePrinters({{QStringLiteral("P")}});
    hb::gWork->EXEC("UPDATE L_REP SET ORIENTATION=2 WHERE REP_ID=10");
    // With S_REP gone the bin cannot be read, yet the orientation from L_REP is still applied and
    // nothing is thrown.
    hb::gINI->EXEC("DROP TABLE S_REP");
    EXPECT_NO_THROW(hb::SetPrinterPaper());
    EXPECT_EQ(hb::printer().device().orientation(), 2);
    EXPECT_TRUE(printLog->binsSet.empty());
}

// Each sheet is a document of its own; a sheet with nothing on it is none.
TEST_F(PrintSetup, ASheetIsADocumentAndAnEmptySheetIsNone)
{
    printLog = useFakePrinters({{QStringLiteral("P")}});
    // Tags 30 to 39 all land on sheet 2, so sheets 1 and 3 are empty and produce no document.
    setTags(30, 10);
    hb::PrintOnPrinter(hb::kPtagReport, 1, 3);
    ASSERT_EQ(printLog->documents.size(), 1u);
    EXPECT_EQ(printLog->documents[0].title, QStringLiteral("農産物値札 2ﾍﾟｰｼﾞ"));
    // 50 tags fill sheets 1 and 2 and put two on sheet 3, so sheet 4 yields nothing.
    setTags(0, 50);
    printLog->documents.clear();
    hb::PrintOnPrinter(hb::kPtagReport, 1, 4);
    QStringList titles;
    for (const FakeDocument &d : printLog->documents)
        titles << d.title;
    EXPECT_EQ(titles, (QStringList{QStringLiteral("農産物値札 1ﾍﾟｰｼﾞ"), QStringLiteral("農産物値札 2ﾍﾟｰｼﾞ"),
                                   QStringLiteral("農産物値札 3ﾍﾟｰｼﾞ")}));

    // However far the range goes, no sheet past the last one with tags is drawn and ended.
    struct Counting : hb::PrinterCanvas {
        int ended = 0;
        void EndDoc() override
        {
            ++ended;
            PrinterCanvas::EndDoc();
        }
    };
    // With those 50 tags, starting at sheet 1 ends 3 documents, at 3 ends one, and at 4 ends none,
    // even though the range runs to 100000.
    for (const auto &[from, sheets] : {std::pair{1, 3}, std::pair{3, 1}, std::pair{4, 0}}) {
        SCOPED_TRACE(from);
        Counting canvas;
        hb::PrintReport(hb::kPtagReport, canvas, 0, 0, from, 100000);
        EXPECT_EQ(canvas.ended, sheets);
    }
}

}  // namespace
