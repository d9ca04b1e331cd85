/*
 * Runs the print dialog that asks which pages of the current report to print and how many copies.
 * The constructor lays out the controls and wires the "all pages" radio button to optionChosen,
 * and the two buttons to Unload and PrintCopies. onLoad shows gPageCount and fills the range boxes
 * with 1 to that count. PrintCopies reads the boxes and clamps the range to the shown page count.
 * It sets the printer's copies only for the duration of PrintOnPrinter, reports any PDF files
 * written and closes the dialog.
 */
#include "printing/fdlsetprintcopy.h"

#include "core/controls.h"
#include "core/globals.h"
#include "core/helpers.h"
#include "core/waitcursor.h"
#include "core/textlimit.h"
#include "printing/printer.h"
#include "printing/printsetup.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <algorithm>

namespace hb {

namespace {

// A leading number as a page number, halves to even.
std::int64_t pageOf(const QString &text)
{
    // Val reads the number and roundHalfEven rounds it, so "2.5" gives 2 and "3.5" gives 4.
    return roundHalfEven(Val(text));
}

// A leading number as a 16-bit count of copies, halves to even.
int copiesOf(const QString &text)
{
    const std::int64_t n = pageOf(text);
    // Values outside -32768..32767 raise the overflow error instead of being narrowed; "40000"
    // would throw.
    if (n < INT16_MIN || n > INT16_MAX)
        throw HbError(kErrOverflow, QStringLiteral("オーバーフローしました。"));
    return static_cast<int>(n);
}

void setGrey(QLineEdit *box, bool grey)
{
    QPalette pal = box->palette();
    // A greyed box takes the palette's button colour as its background; an active one is plain
    // white.
    pal.setColor(QPalette::Base, grey ? pal.color(QPalette::Button) : QColor(Qt::white));
    box->setPalette(pal);
}

}  // namespace

fdlSetPrintCopy::fdlSetPrintCopy() : Form(QStringLiteral("fdlSetPrintCopy"))
{
    setWindowTitle(QStringLiteral("印刷"));
    whenLoadFails(AfterFailedLoad::Close);
    // Client area 7110 x 5025 twips.
    setDesignSize(7110 + 8 * 15, 5025 + 27 * 15);
    makeTitleLabel(this, QStringLiteral("Label1_9"), QStringLiteral("印刷ページ・部数設定"), 20, 12, 300, 32);
    txtPAGES = makeControl<QLineEdit>(this, QStringLiteral("txtPAGES"), 370, 16, 84, 26);
    txtPAGES->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The page count box is display only: disabled and grey for the dialog's whole life.
    txtPAGES->setEnabled(false);
    setGrey(txtPAGES, true);

    Option1[kPagesAll] =
        makeCaptioned<QRadioButton>(this, QStringLiteral("Option1_0"), QStringLiteral("全ﾍﾟｰｼﾞ印刷"), 40, 64, 130, 26);
    Option1[kPagesRange] =
        makeCaptioned<QRadioButton>(this, QStringLiteral("Option1_1"), QStringLiteral("ﾍﾟｰｼﾞ選択"), 40, 100, 130, 26);
    rangeLabels[kBoxFirstPage] =
        makeCaptioned<QLabel>(this, QStringLiteral("Label1_0"), QStringLiteral("ﾍﾟｰｼﾞ"), 70, 136, 52, 26);
    rangeLabels[kBoxLastPage] =
        makeCaptioned<QLabel>(this, QStringLiteral("Label1_1"), QStringLiteral("～"), 214, 136, 24, 26);
    makeCaptioned<QLabel>(this, QStringLiteral("Label1_2"), QStringLiteral("部数"), 40, 186, 60, 26);
    // The three entries follow the box indexes; the one at y 184 sits beside the 部数 label, the
    // other two share the page row.
    const int boxX[kBoxCount] = {126, 242, 126};
    const int boxY[kBoxCount] = {134, 134, 184};
    const int boxW[kBoxCount] = {84, 84, 60};
    for (int i = 0; i < kBoxCount; ++i) {
        auto *box = makeControl<QLineEdit>(this, ctlName(QStringLiteral("txtDATA"), i), boxX[i], boxY[i], boxW[i], 26);
        box->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // The copies box takes at most 4 characters; the page boxes take kPageDigits.
        limitCharacters(box, i == kBoxCopies ? 4 : kPageDigits);
        // The input method is off so typed digits go straight into the box.
        box->setAttribute(Qt::WA_InputMethodEnabled, false);
        setSelectAllOnFocus(box);
        txtDATA[static_cast<std::size_t>(i)] = box;
    }
    txtDATA[kBoxCopies]->setText(QStringLiteral("1"));
    Command1[kCmdCancel] =
        makeCaptioned<QPushButton>(this, QStringLiteral("Command1_0"), QStringLiteral("ｷｬﾝｾﾙ"), 340, 272, 120, 40);
    Command1[kCmdPrint] =
        makeCaptioned<QPushButton>(this, QStringLiteral("Command1_1"), QStringLiteral("印刷"), 210, 272, 120, 40);
    setTabOrder(Option1[kPagesAll], Option1[kPagesRange]);
    setTabOrder(Option1[kPagesRange], txtDATA[kBoxFirstPage]);
    setTabOrder(txtDATA[kBoxFirstPage], txtDATA[kBoxLastPage]);
    setTabOrder(txtDATA[kBoxLastPage], txtDATA[kBoxCopies]);
    setTabOrder(txtDATA[kBoxCopies], Command1[kCmdPrint]);
    setTabOrder(Command1[kCmdPrint], Command1[kCmdCancel]);

    // The radio is checked before the connection exists, so optionChosen is called by hand to grey
    // the range boxes at start.
    Option1[kPagesAll]->setChecked(true);
    optionChosen();
    // The radio buttons share a parent, so they are exclusive. Picking "page range" unchecks "all
    // pages", and toggled fires for both directions.
    connect(Option1[kPagesAll], &QRadioButton::toggled, this, [this] { optionChosen(); });
    onClick(Command1[kCmdCancel], [this] { Unload(); });
    onClick(Command1[kCmdPrint], [this] { PrintCopies(); });
}

void fdlSetPrintCopy::onLoad()
{
    // The window-state setting does not apply to this dialog.
    SetDefSize();
    txtPAGES->setText(QString::number(gPageCount));
    txtDATA[kBoxFirstPage]->setText(QStringLiteral("1"));
    // The default range is the whole report, 1 to gPageCount.
    txtDATA[kBoxLastPage]->setText(QString::number(gPageCount));
}

void fdlSetPrintCopy::optionChosen()
{
    const bool all = Option1[kPagesAll]->isChecked();
    // Relies on kBoxFirstPage..kBoxLastPage being contiguous; the same indexes address
    // rangeLabels.
    for (int i = kBoxFirstPage; i <= kBoxLastPage; ++i) {
        txtDATA[i]->setEnabled(!all);
        setGrey(txtDATA[i], all);
        rangeLabels[i]->setEnabled(!all);
    }
}

void fdlSetPrintCopy::PrintCopies()
{
    // Copies is read as a double only to decide below whether to touch the printer; the integer
    // value comes from copiesOf.
    const double copies = Val(txtDATA[kBoxCopies]->text());
    // The page count comes from the shown text, which is what onLoad set from gPageCount.
    const std::int64_t pageCount = pageOf(txtPAGES->text());
    std::int64_t first = 1;
    std::int64_t last = pageCount;
    if (Option1[kPagesRange]->isChecked()) {
        // With a count of 5, a range of 0..9 prints 1..5. A range of 4..2 leaves first above last
        // and returns below, leaving the dialog open.
        first = std::max<std::int64_t>(1, pageOf(txtDATA[kBoxFirstPage]->text()));
        last = std::min(pageCount, pageOf(txtDATA[kBoxLastPage]->text()));
    }
    if (first > last)
        return;

    QStringList files;
    {
        const WaitCursor busy;
        // A copies value of 1 or less, or text that is no number, leaves the printer's copies
        // unchanged. A value out of 16-bit range throws here, before the guard exists.
        if (copies > 1)
            printer().setCopies(copiesOf(txtDATA[kBoxCopies]->text()));
        // The guard resets copies to 1 on leaving the block, even when PrintOnPrinter throws.
        const auto oneCopy = qScopeGuard([] { printer().setCopies(1); });
        files = PrintOnPrinter(gRepId, first, last);
    }
    // The notice comes after the wait cursor is gone; the dialog closes only on this successful
    // path.
    NoticePdfFiles(files);
    Unload();
}

}  // namespace hb
