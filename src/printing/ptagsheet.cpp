/*
 * Draws the price-tag report. PrintReport sends report 10 to PrintPtagPages, which builds one
 * PtagPositions from gPtagData, clamps the page range to the sheets it reaches and draws each
 * sheet. drawSheet places each position of its sheet in a column-major cell and draws the label
 * labelAt returns with DrawPtag. DrawPtag lays out logo, text, price, QR code, plastic mark and
 * JAN code at twip offsets from the tag corner. Scoped helpers restore the application title and
 * close each tag group even when drawing throws.
 */
#include "printing/ptagsheet.h"

#include "core/helpers.h"
#include "printing/barcode.h"
#include "printing/printer.h"
#include "printing/printsetup.h"
#include "printing/sheetsource.h"

#include <algorithm>
#include <cstdlib>

namespace hb {

namespace {

// Eight rows per column fill the 24 tags of a sheet in 3 columns.
constexpr int kRowsPerColumn = 8;

// The application title names the sheet being drawn, and is the program's title again when
// the drawing ends, however it ends.
class SheetTitle {
public:
    explicit SheetTitle(std::int64_t page)
    {
        setAppTitle(QStringLiteral("農産物値札 ") + QString::number(page) + QStringLiteral("ﾍﾟｰｼﾞ"));
    }
    ~SheetTitle() { setAppTitle(kProgramTitle); }
    SheetTitle(const SheetTitle &) = delete;
    SheetTitle &operator=(const SheetTitle &) = delete;
};

// The items drawn from here to the end of the scope form one tag of the render model.
class TagScope {
public:
    TagScope(Canvas &canvas, double x, double y) : canvas_(canvas) { canvas_.beginTag(x, y); }
    // The destructor pairs every beginTag with endTag, including when drawing throws.
    ~TagScope() { canvas_.endTag(); }
    TagScope(const TagScope &) = delete;
    TagScope &operator=(const TagScope &) = delete;

private:
    Canvas &canvas_;
};

// ASCII and the blank as full-width characters.
QString fullWidth(const QString &text)
{
    QString out = text;
    // The blank becomes U+3000, and printable ASCII 0x21..0x7E shifts into U+FF01..U+FF5E, so '1'
    // (0x31) becomes U+FF11; other characters stay as they are.
    for (QChar &c : out) {
        if (c == QLatin1Char(' '))
            c = QChar(0x3000);
        else if (c.unicode() >= 0x21 && c.unicode() <= 0x7E)
            c = QChar(c.unicode() - 0x21 + 0xFF01);
    }
    return out;
}

}  // namespace

QString PtagPriceText(const Currency &price)
{
    // Whole yen, halves away from zero, grouped by thousands.
    const std::int64_t scaled = price.scaled;
    // The amount is held scaled by 10000. For example, 12345000 is 1234.5 yen, and the remainder
    // of 5000 rounds it up to 1235.
    std::int64_t whole = std::llabs(scaled) / 10000;
    if (std::llabs(scaled) % 10000 >= 5000)
        ++whole;
    QString digits = QString::number(whole);
    // Commas go in from the right: "1234567" gets one at 4, then at 1, giving "1,234,567".
    for (int i = static_cast<int>(digits.size()) - 3; i > 0; i -= 3)
        digits.insert(i, QLatin1Char(','));
    // The minus sign appears only when the rounded amount is non-zero, so -0.4 yen prints as "￥0".
    const QString text = (scaled < 0 && whole != 0 ? QStringLiteral("-") : QString()) + QStringLiteral("￥") + digits;
    return fullWidth(text);
}

PtagPositions::PtagPositions(const PtagDataRec &data)
{
    // A skip below 0 counts as 0.
    skip_ = std::max<std::int64_t>(0, data.SKIP_CNT);
    std::int64_t labels = 0;
    for (const PtagRec &row : data.PTAG) {
        // Rows without a JAN code, of another kind, or with no labels to print take no positions.
        if (row.LABEL.JAN_CD.isEmpty() || row.KIND != PtagRec::kShipmentKind || row.LABEL_CNT <= 0)
            continue;
        labels += row.LABEL_CNT;
        labels_.push_back(row.LABEL);
        // ends_ holds running totals; counts 2 and 3 give {2, 5}.
        ends_.push_back(labels);
    }
    // Even with no labels there is one position past the skip, so at least one sheet is drawn.
    count_ = skip_ + std::max<std::int64_t>(labels, 1);
}

const PtagLabelRec &PtagPositions::labelAt(std::int64_t position) const
{
    const std::int64_t n = position - skip_;
    if (n < 0)
        return blank_;
    // upper_bound finds the first running total above n. With {2, 5}, n 0..1 is row 0, n 2..4 is
    // row 1 and n 5 is past the end, so blank.
    const auto row = std::upper_bound(ends_.begin(), ends_.end(), n);
    return row == ends_.end() ? blank_ : labels_[static_cast<std::size_t>(row - ends_.begin())];
}

PtagPositions MakePtagList()
{
    if (gPtagData.empty())
        throw HbError(kErrSubscript, QStringLiteral("インデックスが有効範囲にありません。"));
    return PtagPositions(gPtagData[0]);
}

namespace {

// Sheet `page`, one the positions reach.
void drawSheet(Canvas &canvas, float x, float y, std::int64_t page, const PtagPositions &positions)
{
    const SheetTitle title(page);
    // Page 2 covers positions 24..47, capped at the last position.
    const std::int64_t first = (page - 1) * kTagsPerSheet;
    const std::int64_t last = std::min(first + kTagsPerSheet - 1, positions.count() - 1);

    long offX = 0;
    long offY = 0;
    // Offsets and paper set-up apply only to a printer canvas and are redone for each sheet before
    // its tags.
    if (canvas.isPrinter()) {
        GetPrinterOffset(offX, offY);
        SetPrinterPaper();
    }
    for (std::int64_t i = first; i <= last; ++i) {
        // Column-major: r 9 gives column 1, row 1.
        const long r = static_cast<long>(i % kTagsPerSheet);
        const long column = r / kRowsPerColumn;
        const long row = r % kRowsPerColumn;
        const float tagX = static_cast<float>(x - offX + column * kTagPitchX);
        const float tagY = static_cast<float>(y - offY + row * kTagPitchY);
        DrawPtag(canvas, tagX, tagY, positions.labelAt(i));
    }
    // Each sheet ends its own document.
    canvas.EndDoc();
}

}  // namespace

void PrintReport(int repId, Canvas &canvas, float x, float y, std::int64_t fromPage, std::int64_t toPage)
{
    if (repId == kPtagReport)
        PrintPtagPages(canvas, x, y, fromPage, toPage);
}

void PrintPtagPages(Canvas &canvas, float x, float y, std::int64_t fromPage, std::int64_t toPage)
{
    fromPage = std::max<std::int64_t>(fromPage, 1);
    if (fromPage > toPage)
        return;
    const PtagPositions positions = MakePtagList();
    // Sheets beyond the last position draw nothing.
    toPage = std::min(toPage, (positions.count() - 1) / kTagsPerSheet + 1);
    for (std::int64_t page = fromPage; page <= toPage; ++page)
        drawSheet(canvas, x, y, page, positions);
}

void DrawPtag(Canvas &canvas, float x, float y, const PtagLabelRec &label)
{
    // The return comes before TagScope, so a blank label opens no tag group.
    if (label.JAN_CD.isEmpty())
        return;
    const TagScope tag(canvas, x, y);
    PtagSheetSource &source = ptagSheetSource();
    canvas.DrawWidth = 1;
    canvas.DrawStyle = 0;

    canvas.PaintPicture(source.logo(), QStringLiteral("LOGO"), x + 170.1, y + 56.7, 2268, 226.8);

    QString producer = QStringLiteral("生産者：") + label.FMR_NM;
    if (!label.TEL_NO_S.isEmpty())
        producer += QLatin1Char('(') + label.TEL_NO_S + QLatin1Char(')');
    PrintFitText(canvas, x + 170.1, y + 340.2, producer, 0, 10, 2721.6);
    PrintFitText(canvas, x + 170.1, y + 538.65, QStringLiteral("品名：") + label.PRD_NM, 0, 12, 3402.0);
    PrintFitText(canvas, x + 170.1, y + 850.5, QStringLiteral("価格: "), 0, 12, 567);

    // Bold is on only for the price.
    canvas.setBold(true);
    PrintFitText(canvas, x + 737.1, y + 793.8, PtagPriceText(label.SHOP_PRC), 0, 16, 1701);
    canvas.setBold(false);

    // 15 mm, as a whole number of twips (850.5 rounded half to even).
    const long qrSize = 850;
    DrawQRCode(canvas, source.qrScratch(), label.QR_TEXT, x + 2948.4, y + 56.7, qrSize,
               GetQRVersion(label.QR_TEXT, 3), 3);

    // The origin text prints only when a location is given.
    if (!label.LOCATE.isEmpty())
        PrintFitText(canvas, x + 2494.8, y + 907.2, label.LOCATE + QStringLiteral("産"), 1, 9, 623.7);
    if (label.PLAS)
        canvas.PaintPicture(source.plasticMark(), QStringLiteral("PURA"), x + 3231.9, y + 793.8, 340.2, 289.17);

    DrawJanCode(canvas, label.JAN_CD, x + 170.1, y + 1134, 1728, 680.4);

    canvas.DrawStyle = 0;
    // This frame spans the same vertical band as the JAN code, to its right.
    canvas.Box(x + 2041.2, y + 1134, x + 3572.1, y + 1814.4, Qt::black);
    // The whole-tag outline is drawn only when the sheet source turns the frame on.
    if (source.frameOn())
        canvas.Box(x, y, x + kTagPitchX, y + kTagPitchY, Qt::black);
}

}  // namespace hb
