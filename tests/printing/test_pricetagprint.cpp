// The price-tag print dialog driven as a grower drives it, on both kinds of database: the day's
// list, the label and sheet counts, the skip, refused dates and failed listings, the frame option
// and the logo, the preview and its PDF, closing, resizing and the date picker.

#include "common/programbackends.h"
#include "core/datepicker.h"
#include "core/db.h"
#include "core/forms.h"
#include "core/globals.h"
#include "core/helpers.h"
#include "printing/fdlpreview.h"
#include "printing/fdlprintpricetag.h"
#include "printing/printfixture.h"
#include "printing/ptag.h"
#include "printing/ptagsheet.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <optional>

using hb::Value;
using hbtest::settle;

namespace {

// The day most tests list; kDay.addDays(1) marks rows that must not appear.
const QDate kDay(2024, 6, 3);

class PriceTagPrint : public hbtest::ProgramBackends {
protected:
    void SetUp() override
    {
        ProgramBackends::SetUp();
        // Where the backend cannot run the test is skipped and the globals below are left as they
        // were.
        if (IsSkipped())
            return;
        hb::gShopID = Value(1);
        hb::gFmrID = Value(1);
        hb::gRepId = 0;
        hb::gPageCount = 0;
        // The price-tag data starts as one empty record; the tests check that it stays one record
        // after a failure.
        hb::gPtagData.assign(1, hb::PtagDataRec());
        // Printing goes to the fake printers, whose log the tests can read.
        printLog = hbtest::useFakePrinters();
        hbtest::putTagShop(1, Value("shop.example"));
        hbtest::putTagGrowers();
    }
    void TearDown() override
    {
        // Forms are destroyed and their events processed before printing is reset, so no form is
        // still open when the printers are reset.
        hb::destroyForms();
        settle();
        hbtest::resetPrinting();
        hb::gShopID = Value();
        hb::gFmrID = Value();
        ProgramBackends::TearDown();
    }

    static void ship(long fmr, long id, const QDate &day, const QString &name, double price, long labels)
    {
        // One D_SHIP row for shop 1, with the product id set to ten times the shipment id; labels
        // goes into SHIP_QTY, which sets how many tags the row prints.
        hb::gDb->EXEC("INSERT INTO D_SHIP (FMR_ID, SHIP_ID, SHIP_DATE, SHOP_ID, PLANT_ID, PRD_ID, PRD_NM, LOCATE, PLAS, "
                      "SHOP_PRC, SHIP_QTY) VALUES (?, ?, ?, 1, 5, ?, ?, '信州', -1, ?, ?)",
                      {Value(fmr), Value(id), Value(day), Value(id * 10), Value(name),
                       Value(hb::Currency::fromDouble(price)), Value(labels)});
    }
    hb::fdlPrintPriceTag &open()
    {
        auto &f = hb::form<hb::fdlPrintPriceTag>();
        f.showModeless();
        // EXPECT rather than ASSERT so the form is still returned when activation fails; settle
        // lets the opening work finish first.
        EXPECT_TRUE(hbtest::activate(&f));
        settle();
        return f;
    }
    // Types a box's text and leaves the box with Tab.
    static void leave(QLineEdit *box, const QString &text)
    {
        hbtest::focusByClick(box);
        box->setText(text);
        hbtest::pressKey(Qt::Key_Tab);
        settle();
    }
    // The list's lines, their cells joined by "|".
    static QStringList lines(const hb::fdlPrintPriceTag &f)
    {
        QStringList out;
        for (int i = 0; i < f.ListView1->topLevelItemCount(); ++i) {
            QStringList cells;
            // Columns 0 to 3: the hidden position, 品名, 単価 and 数量.
            for (int c = 0; c < 4; ++c)
                cells << f.ListView1->topLevelItem(i)->text(c);
            out << cells.join('|');
        }
        return out;
    }
    // "枚数 ﾍﾟｰｼﾞ数".
    static QString totals(const hb::fdlPrintPriceTag &f) { return f.lblSUM[1]->text() + " " + f.lblSUM[0]->text(); }
    // Whether every tag the preview drew carries its outline.
    static std::optional<bool> outlined(const hb::fdlPreview &p)
    {
        const hb::RenderModel &m = p.renderModel();
        if (m.tags.empty())
            return std::nullopt;
        int framed = 0;
        for (const hb::RenderTag &t : m.tags) {
            for (const hb::RenderItem &i : m.itemsOf(t)) {
                // An outline is a box at the tag's own corner, the tag pitch in size within one
                // unit either way.
                if (i.kind == hb::RenderItem::Kind::Box && i.rect.topLeft() == t.corner
                    && qAbs(i.rect.width() - hb::kTagPitchX) < 1 && qAbs(i.rect.height() - hb::kTagPitchY) < 1)
                    ++framed;
            }
        }
        // The option applies to every tag or to none, so a mixed count fails the test.
        EXPECT_TRUE(framed == 0 || framed == static_cast<int>(m.tags.size()));
        return framed > 0;
    }
    static QString stored(const QString &key)
    {
        const Value v = hb::gINI->GetCtrl(key);
        // A missing key and a stored Null read differently, so the frame tests can show which was
        // written.
        return v.isEmpty() ? "<none>" : v.isNull() ? "<null>" : v.displayText();
    }

    std::shared_ptr<hbtest::FakePrintLog> printLog;
};

TEST_P(PriceTagPrint, LabelPositionsAndSheetsFollowTheSkipAndTheLabels)
{
    struct Case {
        const char *skip;
        std::vector<long> labels;  // the day's shipments 1, 2, ... in order
        const char *totals;        // "枚数 ﾍﾟｰｼﾞ数"
        int skipCount;             // what the price-tag rows keep
    };
    // Skip 3 with 10 + 11 labels totals 24, one sheet, and another label makes 25 and a second
    // sheet; skip 30 with 50 labels gives 80, four sheets; 2.5 keeps 2, so 22 + 2 = 24 is one
    // sheet, while 3.5 gives 4, so 21 + 4 = 25 is two; text and negative skips count 0.
    const Case cases[] = {
        {"3", {10, 11}, "24 1", 3},
        {"3", {10, 11, 1}, "25 2", 3},
        {"30", {50}, "80 4", 30},
        {"0", {20, 28}, "48 2", 0},
        {"0", {}, "0 0", 0},
        {"5", {}, "5 1", 5},
        {"abc", {10}, "10 1", 0},
        {"2.5", {22}, "24 1", 2},
        {"3.5", {21}, "25 2", 4},
        {"-5", {24}, "24 1", 0},
        // No line for a shipment without labels; a negative count keeps its line and adds nothing.
        {"0", {10, 0, 5}, "15 1", 0},
        {"0", {10, -10, 5}, "15 1", 0},
        // The largest shipment 出荷入力 takes, twice and five times: the totals show whole.
        {"5", {hbtest::kMaxShipment, hbtest::kMaxShipment}, "4294967299 178956971", 5},
        {"999", std::vector<long>(5, hbtest::kMaxShipment), "10737419234 447392469", 999},
    };
    // One form serves every case; each case empties D_SHIP and relists by leaving both boxes.
    auto &f = open();
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.skip) + " / " + std::to_string(c.labels.size()) + " shipments");
        hb::gDb->EXEC("DELETE FROM D_SHIP");
        QStringList expected;
        for (std::size_t i = 0; i < c.labels.size(); ++i) {
            ship(1, static_cast<long>(i + 1), kDay, "大根", 100, c.labels[i]);
            // A zero shipment is expected without a line, though its row still counts in PTAG
            // below.
            if (c.labels[i] != 0)
                expected << QStringLiteral("%1|大根|100|%2").arg(i + 1).arg(c.labels[i]);
        }
        // The date is left first and the skip after it, so the totals include the skip.
        leave(f.txtCOND[0], "2024/06/03");
        leave(f.txtCOND[1], QString::fromUtf8(c.skip));
        EXPECT_EQ(totals(f), c.totals);
        EXPECT_TRUE(hbtest::showsWhole(f.lblSUM[0]));
        EXPECT_TRUE(hbtest::showsWhole(f.lblSUM[1]));
        EXPECT_EQ(lines(f), expected);
        // The skip box keeps the text as typed, even when the count it yields is different, such
        // as 0 for "abc".
        EXPECT_EQ(f.txtCOND[1]->text(), QString::fromUtf8(c.skip));
        ASSERT_EQ(hb::gPtagData.size(), 1u);
        EXPECT_EQ(hb::gPtagData[0].SKIP_CNT, c.skipCount);
        // PTAG holds one row for each shipment, with a line or not, and one empty row when there
        // are none.
        EXPECT_EQ(hb::gPtagData[0].PTAG.size(), std::max<std::size_t>(1, c.labels.size()));
    }
    // No case, not even "abc" or "-5", raises a message.
    EXPECT_TRUE(ui->prompts.empty());
}

TEST_P(PriceTagPrint, EveryGrowersShipmentsOfTheDayByIdProductAndPriceDescending)
{
    ship(1, 2, kDay, "トマト", 200, 3);
    ship(2, 2, kDay, "トマト", 300, 2);
    ship(2, 1, kDay, "なす", 100, 4);
    ship(1, 1, kDay, "かぶ", 150.5, 1);
    // This row is for the next day and must not be listed.
    ship(1, 3, kDay.addDays(1), "翌日の分", 100, 9);
    auto &f = open();
    leave(f.txtCOND[0], "2024/06/03");
    // Both growers' rows are listed together, ordered by shipment id, then by product, then by
    // price from high to low: among the shipment-2 rows, トマト at 300 comes before トマト at 200; 150.5
    // keeps its decimal.
    EXPECT_EQ(lines(f), QStringList({"1|かぶ|150.5|1", "2|なす|100|4", "3|トマト|300|2", "4|トマト|200|3"}));
    // 1 + 4 + 2 + 3 = 10 labels, one sheet.
    EXPECT_EQ(totals(f), "10 1");
    std::vector<int> growers;
    for (const hb::PtagRec &r : hb::gPtagData[0].PTAG)
        growers.push_back(r.FMR_ID);
    // The tag rows carry each line's grower, in list order.
    EXPECT_EQ(growers, (std::vector<int>{1, 2, 2, 1}));

    // The columns: the position is hidden, the numbers stand right, widths at the window's scale.
    QTreeWidget *list = f.ListView1;
    EXPECT_EQ(list->headerItem()->text(1), "品名");
    EXPECT_EQ(list->headerItem()->text(2), "単価");
    EXPECT_EQ(list->headerItem()->text(3), "数量");
    EXPECT_TRUE(list->isColumnHidden(0));
    // Widths are the design widths scaled by the form's horizontal scale and divided by 15.
    EXPECT_EQ(list->columnWidth(1), qRound(4800 * f.scaleX() / 15));
    EXPECT_EQ(list->columnWidth(2), qRound(1600 * f.scaleX() / 15));
    EXPECT_TRUE(list->topLevelItem(0)->textAlignment(2) & Qt::AlignRight);
    EXPECT_TRUE(list->topLevelItem(0)->textAlignment(1) & Qt::AlignLeft);
    // The combo box stays hidden and empty in this dialog.
    EXPECT_FALSE(f.cmbCOND_0->isVisible());
    EXPECT_EQ(f.cmbCOND_0->count(), 0);
}

TEST_P(PriceTagPrint, AnEmptyOrBadDateChangesNothing)
{
    ship(1, 1, kDay, "大根", 100, 10);
    ship(2, 2, kDay, "かぶ", 120, 5);
    auto &f = open();
    leave(f.txtCOND[0], "2024/06/03");
    leave(f.txtCOND[1], "2");
    const QStringList listed = lines(f);
    const std::vector<hb::PtagRec> tags = hb::gPtagData[0].PTAG;
    ASSERT_EQ(listed.size(), 2);
    // 10 + 5 labels plus 2 skipped make 17, one sheet.
    ASSERT_EQ(totals(f), "17 1");

    struct Case {
        const char *typed;
        const char *message;  // "" for none
    } cases[] = {{"", ""}, {"2008/13/40", "日付を指定してください。"}, {"6月3日", "日付を指定してください。"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        ui->prompts.clear();
        leave(f.txtCOND[0], QString::fromUtf8(c.typed));
        if (*c.message) {
            ASSERT_EQ(ui->prompts.size(), 1u);
            EXPECT_EQ(ui->prompts[0].text, QString::fromUtf8(c.message));
            // A bad date gets style 48 under the program title, and focus goes back to the date
            // box.
            EXPECT_EQ(ui->prompts[0].style, 48);
            EXPECT_EQ(ui->prompts[0].title, hb::kProgramTitle);
            EXPECT_EQ(QApplication::focusWidget(), f.txtCOND[0]);
        } else {
            EXPECT_TRUE(ui->prompts.empty());
        }
        // The typed text stays in the box while the list, the totals and the tags keep the values
        // of the last good day.
        EXPECT_EQ(f.txtCOND[0]->text(), QString::fromUtf8(c.typed));
        EXPECT_EQ(lines(f), listed);
        EXPECT_EQ(totals(f), "17 1");
        EXPECT_EQ(hb::gPtagData[0].PTAG, tags);
        EXPECT_EQ(hb::gPtagData[0].SKIP_CNT, 2);
    }
}

TEST_P(PriceTagPrint, AListingThatFailsEmptiesTheListTheTotalsAndTheTags)
{
    ship(1, 1, kDay, "大根", 100, 10);
    ship(1, 2, kDay, "かぶ", 120, 5);
    auto &f = open();
    leave(f.txtCOND[0], "2024/06/03");
    ASSERT_EQ(lines(f).size(), 2);

    // A bar-code block outside the 12 digits fails the build of the first row.
    hb::gMst->EXEC("UPDATE M_SHOP SET BCD_PRD_ID_STA=13");
    struct Case {
        const char *what;
        std::function<void()> relist;
    } cases[] = {
        {"leaving the skip box", [&] { leave(f.txtCOND[1], "1"); }},
        {"a change of size", [&] {
             f.showMaximized();
             settle();
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ui->prompts.clear();
        // Each way of relisting raises the same single message once.
        c.relist();
        ASSERT_EQ(ui->prompts.size(), 1u);
        EXPECT_EQ(ui->prompts[0].text, "販売店のバーコード設定が範囲外です。");
        EXPECT_EQ(ui->prompts[0].style, 0);
        EXPECT_EQ(ui->prompts[0].title, hb::kAppName);
        EXPECT_TRUE(lines(f).isEmpty());
        EXPECT_EQ(totals(f), "0 0");
        ASSERT_EQ(hb::gPtagData.size(), 1u);
        EXPECT_EQ(hb::gPtagData[0].SKIP_CNT, 0);
        ASSERT_EQ(hb::gPtagData[0].PTAG.size(), 1u);
        // The tags fall back to one default record and the skip to 0.
        EXPECT_EQ(hb::gPtagData[0].PTAG[0], hb::PtagRec());
    }

    // A skip beyond a 16-bit count fails the listing too.
    hb::gMst->EXEC("UPDATE M_SHOP SET BCD_PRD_ID_STA=1");
    // Back at normal size the listing runs again with the good setting and brings both lines back
    // before the overflow is tried.
    f.showNormal();
    settle();
    ASSERT_EQ(lines(f).size(), 2);
    ui->prompts.clear();
    // "9e9" is taken as a number but is more than the skip can hold, so the listing fails with the
    // overflow message and the list and totals are cleared.
    leave(f.txtCOND[1], "9e9");
    ASSERT_EQ(ui->prompts.size(), 1u);
    EXPECT_EQ(ui->prompts[0].text, "オーバーフローしました。");
    EXPECT_TRUE(lines(f).isEmpty());
    EXPECT_EQ(totals(f), "0 0");
    EXPECT_EQ(hb::gPtagData[0].PTAG.size(), 1u);
}

TEST_P(PriceTagPrint, TheFrameOptionIsStoredOnLeavingItAndOutlinesThePrintedTags)
{
    ship(1, 1, kDay, "大根", 100, 3);
    auto &f = open();
    leave(f.txtCOND[0], "2024/06/03");
    EXPECT_FALSE(f.Check1->isChecked());
    std::optional<bool> seen;
    int pages = -1;
    // While the preview is open, the handler records whether its tags are outlined and how many
    // pages it was given.
    hbtest::onModal(ui.get(), "fdlPreview", [&](QDialog *d) {
        seen = outlined(*static_cast<hb::fdlPreview *>(d));
        pages = hb::gPageCount;
    });
    // Each round toggles the unchecked box, so true, false, true is the state after each click.
    for (const bool on : {true, false, true}) {
        SCOPED_TRACE(on ? "checked" : "unchecked");
        hbtest::click(f.Check1);
        ASSERT_EQ(f.Check1->isChecked(), on);
        seen.reset();
        hbtest::click(f.Command1[1]);  // leaving the check box for the print button stores it
        EXPECT_EQ(stored("PRINT_PTAG_FRAME"), on ? "1" : "0");
        ASSERT_TRUE(seen.has_value());
        EXPECT_EQ(*seen, on);
        // Report id 10, and one page for three labels.
        EXPECT_EQ(hb::gRepId, 10);
        EXPECT_EQ(pages, 1);
    }
    // Leaving the check box for a text box stores it as well.
    hbtest::click(f.Check1);
    hbtest::focusByClick(f.txtCOND[1]);
    EXPECT_EQ(stored("PRINT_PTAG_FRAME"), "0");
    EXPECT_TRUE(ui->prompts.empty());
}

TEST_P(PriceTagPrint, TheStoredFrameOptionAndTheShopsLogoApplyOnLoad)
{
    QImage logo(300, 40, QImage::Format_RGB32);
    logo.fill(Qt::blue);
    // The logo file is written into the images folder, and the shop's record names it.
    ASSERT_TRUE(logo.save(dir.path("images/shop_logo.png")));
    hb::gMst->EXEC("UPDATE M_SHOP SET PTAG_LOGO='shop_logo.png'");
    struct Case {
        const char *what;
        Value stored;  // Empty: no key
        bool checked;
    } cases[] = {
        {"no key", Value(), false}, {"Null", Value::null(), false}, {"no number", Value("abc"), false},
        {"0", Value("0"), false},   {"1", Value("1"), true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case clears the key, then stores the case's value unless the case has no key.
        hb::gINI->EXEC("DELETE FROM S_CTRL WHERE CTRL_CD='PRINT_PTAG_FRAME'");
        if (!c.stored.isEmpty())
            hb::gINI->EXEC("INSERT INTO S_CTRL (CTRL_CD, CTRL_VALUE) VALUES ('PRINT_PTAG_FRAME', ?)", {c.stored});
        auto &f = open();
        // Only a stored 1 checks the box; no key, Null, text and 0 all leave it unchecked.
        EXPECT_EQ(f.Check1->isChecked(), c.checked);
        EXPECT_EQ(f.frameOn(), c.checked);
        EXPECT_EQ(f.logo().size(), QSize(300, 40));  // the logo loads whatever the option holds
        EXPECT_EQ(f.windowTitle(), "値札印刷");
        EXPECT_EQ(f.txtCOND[0]->text(), QDate::currentDate().toString("yyyy/MM/dd"));
        // Each open starts on today's date with a skip of 0.
        EXPECT_EQ(f.txtCOND[1]->text(), "0");
        EXPECT_TRUE(ui->prompts.empty());
        // The form is unloaded so each case opens with its own stored value.
        f.Unload();
        settle();
    }
}

TEST_P(PriceTagPrint, AMissingLogoFileIsReportedTheBuiltInLogoStaysAndTheDayIsListed)
{
    // The shop's record names a logo file that does not exist.
    hb::gMst->EXEC("UPDATE M_SHOP SET PTAG_LOGO='gone.png'");
    ship(1, 1, QDate::currentDate(), "大根", 100, 4);
    auto &f = open();
    ASSERT_EQ(ui->prompts.size(), 1u);
    EXPECT_TRUE(ui->prompts[0].text.startsWith("ファイルが見つかりません："));
    EXPECT_TRUE(ui->prompts[0].text.endsWith("gone.png"));
    EXPECT_EQ(ui->prompts[0].style, 48);
    EXPECT_EQ(ui->prompts[0].title, hb::kProgramTitle);
    // 1064 × 151 is the built-in logo, which stays when the named file is absent.
    EXPECT_EQ(f.logo().size(), QSize(1064, 151));
    // The message does not stop the load: today is the opening date, so today's shipment is listed
    // at once.
    EXPECT_EQ(lines(f), QStringList{"1|大根|100|4"});
    EXPECT_EQ(totals(f), "4 1");
}

TEST_P(PriceTagPrint, PrintPreviewsTheSheetsAndPagePrintWritesThePdf)
{
    for (long i = 1; i <= 3; ++i)
        ship(1, i, kDay, "大根", 100 + i, 10);
    auto &f = open();
    leave(f.txtCOND[0], "2024/06/03");
    // Three shipments of 10 labels make 30, two sheets.
    ASSERT_EQ(totals(f), "30 2");
    bool shown = false;
    // The handler runs while the modal preview is open: it checks what was handed over, prints the
    // page on show and closes the preview.
    hbtest::onModal(ui.get(), "fdlPreview", [&](QDialog *d) {
        shown = true;
        auto *p = static_cast<hb::fdlPreview *>(d);
        EXPECT_EQ(hb::gRepId, 10);
        EXPECT_EQ(hb::gPageCount, 2);
        EXPECT_EQ(p->windowTitle(), "農産物値札");
        EXPECT_EQ(p->txtPAGES->text(), "2");
        EXPECT_EQ(hbtest::tagPositions(p->renderModel(), p->originX(), p->originY()).size(), 24u);
        EXPECT_EQ(p->parentWidget(), &f);
        hbtest::click(p->Command1[1]);  // ﾍﾟｰｼﾞ印刷
        hbtest::click(p->Command1[0]);
    });
    hbtest::click(f.Command1[1]);
    ASSERT_TRUE(shown);
    // Only the page on show, page 1, is written.
    EXPECT_TRUE(QFileInfo::exists(dir.path("pdf/農産物値札 1ﾍﾟｰｼﾞ.pdf")));
    ASSERT_EQ(ui->prompts.size(), 1u);
    EXPECT_TRUE(ui->prompts[0].text.startsWith("PDFファイルに出力しました。"));
    // The print dialog stays open after the preview closes.
    EXPECT_TRUE(f.isVisible());

    // A day without shipments hands over no page.
    leave(f.txtCOND[0], "2024/06/04");
    shown = false;
    hbtest::onModal(ui.get(), "fdlPreview", [&](QDialog *) { shown = true; });
    hbtest::click(f.Command1[1]);
    EXPECT_TRUE(shown);
    // The preview still opens, with a page count of 0.
    EXPECT_EQ(hb::gPageCount, 0);
}

// Two of the largest shipments: the preview numbers every sheet, reaches the last and leaves it.
TEST_P(PriceTagPrint, TheLargestShipmentsArePreviewedToTheirLastSheet)
{
    // Each shipment is kMaxShipment labels; 4294967294 labels over 24 places give 178956971
    // sheets.
    ship(1, 1, kDay, "大根", 100, hbtest::kMaxShipment);
    ship(1, 2, kDay, "かぶ", 200, hbtest::kMaxShipment);
    auto &f = open();
    leave(f.txtCOND[0], "2024/06/03");
    ASSERT_EQ(totals(f), "4294967294 178956971");
    EXPECT_TRUE(hbtest::savePicture(&f, hbtest::picturePath("hb_pricetag_totals.png")));
    bool shown = false;
    hbtest::onModal(ui.get(), "fdlPreview", [&](QDialog *d) {
        shown = true;
        auto *p = static_cast<hb::fdlPreview *>(d);
        EXPECT_EQ(hb::gPageCount, hbtest::kTwoMaxSheets);
        EXPECT_EQ(p->txtPAGES->text(), "178956971");
        hbtest::click(p->Command1[6]);  // 最後 >|
        EXPECT_EQ(p->currentPage(), hbtest::kTwoMaxSheets);
        // 4,294,967,294 labels end at position 13 of the last sheet, the second shipment's.
        EXPECT_EQ(hbtest::tagPositions(p->renderModel(), p->originX(), p->originY()), hbtest::span(0, 13));
        EXPECT_TRUE(hbtest::texts(p->renderModel().items).contains("品名：かぶ"));
        // The first shipment's 2147483647 labels fill 89478485 sheets with 7 left over, so it ends
        // on sheet 89478486 and the last sheet carries only かぶ.
        EXPECT_FALSE(hbtest::texts(p->renderModel().items).contains("品名：大根"));
        hbtest::click(p->Command1[3]);  // |< 最初
        EXPECT_EQ(p->txtPAGE->text(), "1");
        // The first sheet is full, positions 0 to 23, all of the first shipment.
        EXPECT_EQ(hbtest::tagPositions(p->renderModel(), p->originX(), p->originY()), hbtest::span(0, 23));
        EXPECT_FALSE(hbtest::texts(p->renderModel().items).contains("品名：かぶ"));
        hbtest::click(p->Command1[0]);
    });
    hbtest::click(f.Command1[1]);
    ASSERT_TRUE(shown);
    EXPECT_TRUE(ui->prompts.empty());
}

TEST_P(PriceTagPrint, CancelOrEscClosesBesideTheMenuAndEndsTheProgramWithoutIt)
{
    // While the menu form is loaded, cancel only closes the dialog.
    hb::Form menu(QStringLiteral("fmnMain"));
    menu.showModeless();
    settle();
    enum class Close { Click, Esc, EscPickerOpen };
    for (const Close how : {Close::Click, Close::Esc, Close::EscPickerOpen}) {
        auto &f = open();
        EXPECT_EQ(f.Command1[0]->text(), "ｷｬﾝｾﾙ");
        if (how == Close::Click) {
            hbtest::click(f.Command1[0]);
        } else if (how == Close::Esc) {
            // The picker is hidden first so the Esc goes to the dialog rather than to the picker.
            f.picker->hide();
            hbtest::pressKey(Qt::Key_Escape, f.focusWidget() ? f.focusWidget() : &f);
        } else {
            // The picker that opened by itself takes the first Esc alone; the next one cancels.
            ASSERT_TRUE(f.picker->isShown());
            f.txtCOND[0]->setText(QStringLiteral("2024/06/03"));
            f.txtCOND[1]->setText(QStringLiteral("2"));
            f.Check1->setChecked(!f.Check1->isChecked());
            const bool frame = f.Check1->isChecked();
            // This first Esc only closes the picker; the dates, the skip and the check box keep
            // what was set.
            QTest::keyClick(f.windowHandle(), Qt::Key_Escape);
            settle();
            EXPECT_FALSE(f.picker->isShown());
            ASSERT_TRUE(hb::IsFormLoaded("fdlPrintPriceTag") && f.isVisible());
            EXPECT_EQ(f.txtCOND[0]->text(), "2024/06/03");
            EXPECT_EQ(f.txtCOND[1]->text(), "2");
            EXPECT_EQ(f.Check1->isChecked(), frame);
            QTest::keyClick(f.windowHandle(), Qt::Key_Escape);
        }
        settle();
        // Each of the three ways unloads the form.
        EXPECT_FALSE(hb::IsFormLoaded("fdlPrintPriceTag")) << static_cast<int>(how);
    }
    // No end code is recorded while the menu is shown.
    EXPECT_TRUE(ui->endCodes.empty());
    menu.Unload();
    settle();
    auto &f = open();
    // Without the menu, cancel ends the program: the click throws ProgramEnded and records end
    // code 0.
    EXPECT_THROW(hbtest::click(f.Command1[0]), hb::ProgramEnded);
    EXPECT_EQ(ui->endCodes, std::vector<int>{0});
}

TEST_P(PriceTagPrint, AChangeOfSizeListsAnewFromTheBoxes)
{
    ship(1, 1, kDay, "大根", 100, 4);
    ship(1, 2, kDay.addDays(1), "かぶ", 100, 6);
    auto &f = open();
    leave(f.txtCOND[0], "2024/06/03");
    ASSERT_EQ(lines(f), QStringList{"1|大根|100|4"});
    // The design sizes are taken before any resize so the return to normal size can be compared
    // with them.
    const int designWidth = f.ListView1->columnWidth(1);
    const QRect logoDesign = f.imgLOGO_S->geometry();
    // Typed but not left: the resize lists from what the boxes hold.
    hbtest::focusByClick(f.txtCOND[0]);
    f.txtCOND[0]->setText("2024/06/04");
    f.txtCOND[1]->setText("1");
    f.showMaximized();
    settle();
    ASSERT_TRUE(f.isMaximized());
    // The resize lists 06/04 with skip 1: 6 labels plus 1 skipped is 7.
    EXPECT_EQ(lines(f), QStringList{"1|かぶ|100|6"});
    EXPECT_EQ(totals(f), "7 1");
    EXPECT_GT(f.ListView1->columnWidth(1), designWidth);
    // The pictures move with the window and keep their size.
    EXPECT_GT(f.imgLOGO_S->x(), logoDesign.x());
    EXPECT_EQ(f.imgLOGO_S->size(), logoDesign.size());
    EXPECT_EQ(f.txtCOND[0]->text(), "2024/06/04");
    f.showNormal();
    settle();
    // At normal size the column width and the logo's place return to their design values.
    EXPECT_EQ(f.ListView1->columnWidth(1), designWidth);
    EXPECT_EQ(f.imgLOGO_S->geometry(), logoDesign);
    EXPECT_EQ(lines(f), QStringList{"1|かぶ|100|6"});

    // WINDOW_STA opens it maximised, listing today.
    f.Unload();
    settle();
    // WINDOW_STA is saved as true before the next open.
    hb::gINI->SaveCtrl("WINDOW_STA", Value(true), 1);
    ship(2, 1, QDate::currentDate(), "今日の大根", 100, 2);
    auto &g = open();
    EXPECT_TRUE(g.isMaximized());
    EXPECT_EQ(lines(g), QStringList{"1|今日の大根|100|2"});
}

TEST_P(PriceTagPrint, TheDateBoxDropsThePickerAndAPickedDayIsListed)
{
    ship(1, 1, kDay, "大根", 100, 4);
    auto &f = open();
    hbtest::focusByClick(f.txtCOND[0]);
    // Clicking into the date box drops the picker.
    EXPECT_TRUE(f.picker->isShown());
    // Picking a day fills the box, closes the picker, lists the day and sends focus on to the skip
    // box.
    f.picker->DateClick(kDay);
    settle();
    EXPECT_EQ(f.txtCOND[0]->text(), "2024/06/03");
    EXPECT_FALSE(f.picker->isShown());
    EXPECT_EQ(lines(f), QStringList{"1|大根|100|4"});
    EXPECT_EQ(QApplication::focusWidget(), f.txtCOND[1]);
    hbtest::focusByClick(f.txtCOND[0]);
    EXPECT_TRUE(f.picker->isShown());
    hbtest::focusByClick(f.txtCOND[1]);
    // Leaving for the skip box closes the picker.
    EXPECT_FALSE(f.picker->isShown());
    // The typing help puts the slashes in.
    hbtest::focusByClick(f.txtCOND[0]);
    f.txtCOND[0]->clear();
    QTest::keyClicks(f.txtCOND[0], "20240603");
    EXPECT_EQ(f.txtCOND[0]->text(), "2024/06/03");
    EXPECT_TRUE(ui->prompts.empty());
}

TEST_P(PriceTagPrint, PicturesAtTheDesignSizeMaximisedAndOfThePreview)
{
    if (GetParam() != hbtest::Backend::Sqlite)
        GTEST_SKIP() << "pictures are taken once";
    ship(1, 1, kDay, "ミニトマト（房どり）", 198, 12);
    ship(2, 2, kDay, "朝どれ大根", 150, 8);
    auto &f = open();
    leave(f.txtCOND[0], "2024/06/03");
    leave(f.txtCOND[1], "3");
    hbtest::focusByClick(f.txtCOND[0]);  // with the picker down
    QStringList shown;
    for (QLabel *l : f.findChildren<QLabel *>())
        if (l->isVisible())
            shown << l->text();
    // Every heading must be visible at the design size.
    for (const char *t : {"値札印刷", "出荷日", "スキップ", "枚数", "ﾍﾟｰｼﾞ数"})
        EXPECT_TRUE(shown.contains(QString::fromUtf8(t))) << t;
    // No grower heading is shown.
    EXPECT_FALSE(shown.contains("生産者"));
    EXPECT_TRUE(f.lblTitle->font().bold());
    // The small logo is hidden at the design size.
    EXPECT_FALSE(f.imgLOGO_S->isVisible());
    ASSERT_TRUE(hbtest::savePicture(&f, hbtest::picturePath("hb_pricetag_design.png")));
    hbtest::focusByClick(f.txtCOND[1]);  // the picker goes up
    f.showMaximized();
    settle();
    ASSERT_TRUE(hbtest::savePicture(&f, hbtest::picturePath("hb_pricetag_maximised.png")));
    EXPECT_EQ(lines(f).size(), 2);
    f.showNormal();
    settle();
    hbtest::click(f.Check1);  // tags with their outlines
    bool saved = false;
    hbtest::onModal(ui.get(), "fdlPreview", [&](QDialog *d) {
        // The preview is photographed while it is open as a modal dialog.
        saved = hbtest::savePicture(d, hbtest::picturePath("hb_pricetag_preview.png"));
    });
    hbtest::click(f.Command1[1]);
    EXPECT_TRUE(saved);
}

// Each TEST_P runs once on each backend, and GetParam tells which one.
HB_INSTANTIATE_BOTH_BACKENDS(PriceTagPrint);

}  // namespace
