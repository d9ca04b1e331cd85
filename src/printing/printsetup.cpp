/*
 * Prepares the printer for a report and runs one print. SetRepPrinter selects the report's stored
 * printer and SetPrinterPaper applies the stored orientation and paper bin. GetPrinterOffset turns
 * the device's physical offsets into twips. PrintOnPrinter reads the margins, selects the printer,
 * draws through PrintReport and returns only the PDF files written during that print. Conversions
 * go from device pixels to whole millimetres to twips.
 */
#include "printing/printsetup.h"

#include "core/globals.h"
#include "core/helpers.h"
#include "core/log.h"
#include "printing/ptagsheet.h"
#include "printing/repsettings.h"

#include <QDir>

#include <cmath>
#include <exception>

namespace hb {

namespace {

double pixelsToMm(long px, int pixelsPerInch)
{
    if (pixelsPerInch == 0)
        throw HbError(kErrDivisionByZero, QStringLiteral("0 で除算しました。"));
    // For example, 100 px at 600 per inch is 4.233 mm, and floor(4.733) gives 4.
    return std::floor(px * 25.4 / pixelsPerInch + 0.5);
}

long mmToTwips(double mm)
{
    // There are 567 twips per centimetre, so 4 mm is 226.8 and becomes 227.
    return static_cast<long>(roundHalfEven(mm * 567.0 / 10.0));
}

// A step of the paper set-up: a failure only skips the step.
template <class F>
void ignoringFailure(F step)
{
    // Failures derived from std::exception are swallowed; any other thrown type still propagates.
    try {
        step();
    } catch (const std::exception &) {
    }
}

}  // namespace

long SetRepPrinter(int repId)
{
    WriteLog(QStringLiteral("プリンタを規定に設定"));
    // A null setting becomes an empty string, which keeps the current printer.
    const QString name = NullToVal(RepSettingValue(QStringLiteral("PRINTER_NM"), repId), Value(QString())).toString();
    if (name.isEmpty())
        return 0;
    // The match ignores letter case and the first match wins.
    for (const QString &installed : printers().printerNames()) {
        if (installed.compare(name, Qt::CaseInsensitive) == 0) {
            printer().select(installed);
            break;
        }
    }
    return 0;
}

void SetPrinterPaper()
{
    ignoringFailure([] {
        // The orientation comes from the report catalogue, while the paper bin below comes from
        // the report settings.
        const long o = static_cast<long>(
            NullToVal(RepCatalogueValue(QStringLiteral("ORIENTATION"), gRepId), Value(0)).toLong());
        if (o == 1 || o == 2)
            printer().device().setOrientation(static_cast<int>(o));
    });
    ignoringFailure([] {
        const long b =
            static_cast<long>(NullToVal(RepSettingValue(QStringLiteral("PAPER_BIN"), gRepId), Value(0)).toLong());
        if (b > 0)
            printer().device().setPaperBin(static_cast<int>(b));
    });
}

void GetPrinterOffset(long &offX, long &offY)
{
    const DeviceCaps caps = printer().device().caps();
    if (!caps.hasDeviceContext)
        return;
    const double mmX = PixelToMmX(caps, caps.physicalOffsetX);
    const double mmY = PixelToMmY(caps, caps.physicalOffsetY);
    offX = mmToTwips(mmX);
    offY = mmToTwips(mmY);
}

QStringList PrintOnPrinter(int repId, std::int64_t fromPage, std::int64_t toPage)
{
    const RepMargins margins = ReadRepMargins(repId);
    SetRepPrinter(repId);
    // Discards files written by earlier prints so the return value holds this print's files only.
    printer().takeWrittenPdfFiles();
    PrinterCanvas canvas;
    PrintReport(repId, canvas, margins.left, margins.top, fromPage, toPage);
    return printer().takeWrittenPdfFiles();
}

void NoticePdfFiles(const QStringList &files)
{
    if (files.isEmpty())
        return;
    // The notice names the PDF folder, not the individual files.
    ShowMsg(QStringLiteral("PDFファイルに出力しました。\n") + QDir::toNativeSeparators(pdfFolder()), kMsgOk);
}

double PixelToMmX(const DeviceCaps &caps, long px)
{
    return pixelsToMm(px, caps.logPixelsX);
}

double PixelToMmY(const DeviceCaps &caps, long px)
{
    return pixelsToMm(px, caps.logPixelsY);
}

}  // namespace hb
