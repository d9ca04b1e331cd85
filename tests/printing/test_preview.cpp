// The print preview: the page on show, navigation, zoom and scrolling, the dialogs it opens, later
// resizes, and printing the page on show where no printer is installed (a PDF file).

#include "printing/fdlpreview.h"
#include "printing/fdlsetmgn.h"
#include "printing/printfixture.h"
#include "common/failingstatement.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSlider>

using namespace hbtest;

namespace {

// Fixture helpers shared by the preview tests; each reads the preview's render model rather than
// its pixels, so the checks hold at any window size or zoom.
class Preview : public PrintFixture {
protected:
    // Opens the preview with the given sheet count; the tags it draws come from what setTags or
    // setTagRows stored before the call.
    static hb::fdlPreview &open(int pages) { return openPreview(pages); }
    static std::vector<int> shownPositions(const hb::fdlPreview &f)
    {
        // Positions are computed against the current scroll origin, so the same tags give the same
        // positions after zooming or scrolling.
        return tagPositions(f.renderModel(), f.originX(), f.originY());
    }
    static QString firstCode(const hb::fdlPreview &f)
    {
        const auto &m = f.renderModel();
        // With no tags, as on a blank page or one beyond the last, the code is empty, and
        // shownSheet then matches no label and returns 0.
        if (m.tags.empty())
            return QString();
        // Keeps only the texts that are exactly one digit and joins them in drawing order, so a
        // code drawn digit by digit comes back whole while names and prices drop out.
        return texts(m.itemsOf(m.tags.front())).filter(QRegularExpression(QStringLiteral("^\\d$"))).join(QString());
    }
    // Which sheet the preview shows, by the code of its first tag (tags are 0, 1, 2, ... in order).
    static int shownSheet(const hb::fdlPreview &f)
    {
        const QString code = firstCode(f);
        // Tries the first label of each sheet, labels 0, 24, 48 and so on up to 192, so sheets 1
        // to 9 can be told apart; a match on label 48 gives 48 / 24 + 1 = 3.
        for (int n = 0; n < 200; n += 24)
            if (tagLabel(n).JAN_CD == code)
                return n / 24 + 1;
        return 0;
    }
    static void leaveBox(QLineEdit *box, const QString &text)
    {
        // Clicking in, setting the text and pressing Tab makes the box lose focus, the way a user
        // commits a typed page.
        focusByClick(box);
        box->setText(text);
        pressKey(Qt::Key_Tab);
    }
    static QStringList enabledMoves(const hb::fdlPreview &f)
    {
        QStringList out;
        // Buttons 3 to 6 are the moves the steps below call 最初, 前, 次 and 最後; each becomes for
        // example "5+" when enabled, and menu item 2 becomes "m2-" when disabled, so one list
        // compares all eight states at once.
        for (int i = 3; i <= 6; ++i)
            out << QStringLiteral("%1%2").arg(i).arg(f.Command1[i]->isEnabled() ? '+' : '-');
        for (int i = 0; i < 4; ++i)
            out << QStringLiteral("m%1%2").arg(i).arg(f.mnuMOVE[i]->isEnabled() ? '+' : '-');
        return out;
    }
};

TEST_F(Preview, OpensOnPageOneWithTheReportsNameAndPaper)
{
    // Thirty labels give a full first sheet of 24 and 6 more on the second, hence two pages.
    setTags(0, 30);
    hb::fdlPreview &f = open(2);
    EXPECT_EQ(f.windowTitle(), QStringLiteral("農産物値札"));
    EXPECT_EQ(f.txtPAGE->text(), QStringLiteral("1"));
    EXPECT_EQ(f.txtPAGES->text(), QStringLiteral("2"));
    EXPECT_EQ(f.currentPage(), 1);
    EXPECT_EQ(f.paperWidth(), 11906.0f);
    EXPECT_EQ(f.paperHeight(), 16838.0f);
    // Only the 24 tags of the first sheet are drawn, not all 30 labels.
    EXPECT_EQ(shownPositions(f).size(), 24u);
    // The sheet's outline is drawn last, over the page.
    const hb::RenderItem &outline = f.renderModel().items.back();
    EXPECT_EQ(outline.kind, hb::RenderItem::Kind::Box);
    EXPECT_EQ(outline.rect, QRectF(0, 0, 11906, 16838));
    // Slider value 0 is the 100 % zoom, the value the zoom test below gets from menu item 1.
    EXPECT_EQ(f.Slider1->value(), 0);
}

TEST_F(Preview, BeforeAnyBuildOnlyThePaperIsShown)
{
    hb::fdlPreview &f = open(1);
    // With no tags stored the model holds only the paper outline, and opening raises no message.
    ASSERT_EQ(f.renderModel().items.size(), 1u);
    EXPECT_EQ(f.renderModel().items[0].rect, QRectF(0, 0, 11906, 16838));
    EXPECT_TRUE(ui->prompts.empty());
}

TEST_F(Preview, OnePageLocksThePageBoxAndTheNavigation)
{
    setTags(0, 3);
    hb::fdlPreview &f = open(1);
    // One page turns the page box read-only and gives it the button colour as its background, and
    // all four moves are disabled as buttons and as menu items.
    EXPECT_TRUE(f.txtPAGE->isReadOnly());
    EXPECT_EQ(f.txtPAGE->palette().color(QPalette::Base), f.txtPAGE->palette().color(QPalette::Button));
    EXPECT_EQ(enabledMoves(f), (QStringList{"3-", "4-", "5-", "6-", "m0-", "m1-", "m2-", "m3-"}));
}

TEST_F(Preview, NavigationMovesThroughThePages)
{
    // Seventy-two labels fill exactly three sheets of 24, so each sheet's first label is 0, 24 or
    // 48.
    setTags(0, 72);
    hb::fdlPreview &f = open(3);
    struct Step {
        const char *what;
        std::function<void()> act;
        QString box;
        int sheet;
        QStringList enabled;
    };
    // The steps run in order, each starting from the page the previous one left; after each action
    // the box text, the sheet found from its first label and the eight enabled states are checked.
    const Step steps[] = {
        {"opened", [] {}, "1", 1, {"3-", "4-", "5+", "6+", "m0-", "m1-", "m2+", "m3+"}},
        {"次", [&] { click(f.Command1[5]); }, "2", 2, {"3+", "4+", "5+", "6+", "m0+", "m1+", "m2+", "m3+"}},
        {"最後 (menu)", [&] { f.mnuMOVE[3]->trigger(); }, "3", 3, {"3+", "4+", "5-", "6-", "m0+", "m1+", "m2-", "m3-"}},
        {"次 on the last does nothing", [&] { f.mnuMOVE[2]->trigger(); }, "3", 3, {"3+", "4+", "5-", "6-", "m0+", "m1+", "m2-", "m3-"}},
        {"前", [&] { click(f.Command1[4]); }, "2", 2, {"3+", "4+", "5+", "6+", "m0+", "m1+", "m2+", "m3+"}},
        {"最初 (menu)", [&] { f.mnuMOVE[0]->trigger(); }, "1", 1, {"3-", "4-", "5+", "6+", "m0-", "m1-", "m2+", "m3+"}},
        {"a typed page", [&] { leaveBox(f.txtPAGE, "3"); }, "3", 3, {"3+", "4+", "5-", "6-", "m0+", "m1+", "m2-", "m3-"}},
        {"2.5 is page 2", [&] { leaveBox(f.txtPAGE, "2.5"); }, "2.5", 2, {"3+", "4+", "5+", "6+", "m0+", "m1+", "m2+", "m3+"}},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.what);
        s.act();
        settle();
        EXPECT_EQ(f.txtPAGE->text(), s.box);
        EXPECT_EQ(shownSheet(f), s.sheet);
        EXPECT_EQ(enabledMoves(f), s.enabled);
    }
    // No step, including the typed 2.5, raises a message.
    EXPECT_TRUE(ui->prompts.empty());

    // A page whose settings cannot be read: one message, and nothing of the page before is shown.
    withFailingStatements(*hb::gINI, QStringLiteral("INFO.MDB を読めません。"), [&] { click(f.Command1[3]); });
    EXPECT_EQ(ui->prompts.size(), 1u);
    EXPECT_EQ(f.txtPAGE->text(), "1");
    EXPECT_EQ(shownSheet(f), 0);
}

// Sheets beyond a 16-bit count: each is shown, the last reached and left again, and the page
// boxes show their whole numbers.
TEST_F(Preview, TheLargestShipmentsAreShownToTheirLastSheet)
{
    setTwoMaxShipments();
    // The preview opens with kTwoMaxSheets pages, the 178956971 that the page total box shows
    // below.
    hb::fdlPreview &f = open(kTwoMaxSheets);
    // The row (0 to 2) whose label each tag on show carries, by its price.
    const auto rowsShown = [&] {
        std::vector<int> out;
        for (const hb::RenderTag &t : f.renderModel().tags) {
            const QStringList shown = texts(f.renderModel().itemsOf(t));
            int row = -1;
            for (int r = 0; r < 3; ++r)
                if (shown.contains(hb::PtagPriceText(tagLabel(r).SHOP_PRC)))
                    row = r;
            out.push_back(row);
        }
        return out;
    };
    struct Step {
        const char *what;
        std::function<void()> act;
        QString box;
        std::int64_t page;
        int firstPosition;
        std::vector<int> rows;
        QStringList enabled;
    };
    // All eight moves enabled, as on any page between the first and the last.
    const QStringList middle{"3+", "4+", "5+", "6+", "m0+", "m1+", "m2+", "m3+"};
    // Page 1 starts at position 5 with 19 labels of row 0; the last page holds 19 of row 1 then 3
    // of row 2 from position 0; on page 89478486 row 0 ends after 12 labels and row 1 fills the
    // other 12.
    const Step steps[] = {
        {"opened", [] {}, "1", 1, 5, rowRuns({{0, 19}}), {"3-", "4-", "5+", "6+", "m0-", "m1-", "m2+", "m3+"}},
        {"最後", [&] { click(f.Command1[6]); }, "178956971", kTwoMaxSheets, 0, rowRuns({{1, 19}, {2, 3}}),
         {"3+", "4+", "5-", "6-", "m0+", "m1+", "m2-", "m3-"}},
        {"前", [&] { click(f.Command1[4]); }, "178956970", kTwoMaxSheets - 1, 0, rowRuns({{1, 24}}), middle},
        {"a typed page", [&] { enter(f.txtPAGE, QStringLiteral("89478486")); }, "89478486", 89478486, 0,
         rowRuns({{0, 12}, {1, 12}}), middle},
        {"次 (menu)", [&] { f.mnuMOVE[2]->trigger(); }, "89478487", 89478487, 0, rowRuns({{1, 24}}), middle},
        {"最初", [&] { click(f.Command1[3]); }, "1", 1, 5, rowRuns({{0, 19}}), {"3-", "4-", "5+", "6+", "m0-", "m1-", "m2+", "m3+"}},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.what);
        s.act();
        settle();
        EXPECT_EQ(f.txtPAGE->text(), s.box);
        EXPECT_EQ(f.currentPage(), s.page);
        const std::vector<int> positions = shownPositions(f);
        ASSERT_FALSE(positions.empty());
        EXPECT_EQ(positions.front(), s.firstPosition);
        // The positions on show must form one unbroken run: starting at 5 with 19 tags, the run
        // ends at 23.
        EXPECT_EQ(positions.back() - positions.front() + 1, static_cast<int>(positions.size()));
        EXPECT_EQ(rowsShown(), s.rows);
        EXPECT_EQ(enabledMoves(f), s.enabled);
    }
    EXPECT_TRUE(ui->prompts.empty());
    EXPECT_EQ(f.txtPAGES->text(), QStringLiteral("178956971"));
    // The loop ended on page 1; jumping to the last again makes both boxes hold nine digits, which
    // must fit without clipping.
    click(f.Command1[6]);
    EXPECT_TRUE(showsWhole(f.txtPAGE));
    EXPECT_TRUE(showsWhole(f.txtPAGES));
    EXPECT_TRUE(savePicture(&f, picturePath(QStringLiteral("hb_preview_last.png"))));
    // A page of ten digits is typed and shown whole: a page beyond the last shows the paper only.
    enter(f.txtPAGE, QStringLiteral("9999999999"));
    // 9999999999 is more than a 32-bit int holds, so currentPage keeps it only because it returns
    // a wider type.
    EXPECT_EQ(f.currentPage(), 9999999999);
    EXPECT_TRUE(showsWhole(f.txtPAGE));
    EXPECT_EQ(f.renderModel().items.size(), 1u);
    // The page box still refuses a text that is no number.
    enter(f.txtPAGE, QStringLiteral("abc"));
    // The refusal is the one message of the whole test, (13).
    ASSERT_EQ(ui->prompts.size(), 1u);
    EXPECT_EQ(ui->prompts[0].text, QStringLiteral("(13)型が一致しません。"));
}

// The last-page test compares texts: "02" on the last of two pages leaves 次 and 最後 enabled.
TEST_F(Preview, APageTypedAsZeroTwoIsNotTheLastPageText)
{
    // Forty-eight labels make exactly two sheets.
    setTags(0, 48);
    hb::fdlPreview &f = open(2);
    leaveBox(f.txtPAGE, QStringLiteral("02"));
    EXPECT_EQ(f.currentPage(), 2);
    EXPECT_EQ(shownSheet(f), 2);
    // Although page 2 is on show, both forward moves stay enabled because the box text "02" is
    // compared with "2" as text.
    EXPECT_TRUE(f.Command1[5]->isEnabled());
    EXPECT_TRUE(f.Command1[6]->isEnabled());
    click(f.Command1[5]);
    // 次 is enabled but has no page beyond 2 to go to, so the typed text stays; 最後 rewrites it as
    // "2", and only then is 次 disabled.
    EXPECT_EQ(f.txtPAGE->text(), QStringLiteral("02"));
    click(f.Command1[6]);
    EXPECT_EQ(f.txtPAGE->text(), QStringLiteral("2"));
    EXPECT_FALSE(f.Command1[5]->isEnabled());
}

TEST_F(Preview, NoPagesShowsOnlyTheOutlineAtPageZero)
{
    setTags(0, 5);
    // Five labels are stored but zero pages are handed over; after 次 the box reads 1 and 最後 takes
    // it to the page total, 0, where only the outline is drawn.
    hb::fdlPreview &f = open(0);
    click(f.Command1[5]);
    EXPECT_EQ(f.txtPAGE->text(), QStringLiteral("1"));
    click(f.Command1[6]);
    EXPECT_EQ(f.txtPAGE->text(), QStringLiteral("0"));
    EXPECT_EQ(f.currentPage(), 0);
    ASSERT_EQ(f.renderModel().items.size(), 1u);
    EXPECT_EQ(f.renderModel().items[0].kind, hb::RenderItem::Kind::Box);
}

TEST_F(Preview, ZoomSetsTheSliderAndTheScrollRanges)
{
    setTags(0, 24);
    hb::fdlPreview &f = open(1);
    // The picture's size in pixels times 15, in the same units as the paper's 11906 and 16838, as
    // the range formula below needs.
    const double pictureW = f.pctPreview->width() * 15.0;
    const double pictureH = f.pctPreview->height() * 15.0;
    struct Case {
        int menu;
        int slider;
        double zoom;
    };
    // Menu items 2, 0 and 1 give slider 4, -4 and 0 and zoom 2, 0.5 and 1; the cases end at 100 %
    // so the scrolling below starts from there.
    for (const Case &c : {Case{2, 4, 2.0}, Case{0, -4, 0.5}, Case{1, 0, 1.0}}) {
        SCOPED_TRACE(c.slider);
        f.mnuDISP[c.menu]->trigger();
        settle();
        EXPECT_EQ(f.Slider1->value(), c.slider);
        // Paper less the part on show, rounded half to even.
        EXPECT_EQ(f.HScrl->maximum(), std::max(0, static_cast<int>(std::nearbyint(11906 - pictureW / c.zoom))));
        EXPECT_EQ(f.VScrl->maximum(), std::max(0, static_cast<int>(std::nearbyint(16838 - pictureH / c.zoom))));
        // The page step is the picture's width in those units at every zoom.
        EXPECT_EQ(f.HScrl->pageStep(), qRound(pictureW));
    }
    // Scrolling moves the sheet's origin; a smaller zoom keeps the values within the new range.
    f.mnuDISP[2]->trigger();
    f.HScrl->setValue(3000);
    // 20000 lies past the vertical maximum at zoom 2, so the scroll bar clamps it and the origin
    // ends at minus that maximum.
    f.VScrl->setValue(20000);
    settle();
    EXPECT_EQ(f.originX(), -3000.0f);
    EXPECT_EQ(f.originY(), static_cast<float>(-f.VScrl->maximum()));
    // The first tag is drawn at the shifted origin, so its corner moves to -3000 along with it.
    EXPECT_NEAR(f.renderModel().tags[0].corner.x(), -3000, 1e-3);
    // At 100 % the horizontal range shrinks below 3000, so the value is pulled down to the new
    // maximum and the origin follows it.
    f.mnuDISP[1]->trigger();
    settle();
    EXPECT_EQ(f.HScrl->value(), f.HScrl->maximum());
    EXPECT_EQ(f.originX(), static_cast<float>(-f.HScrl->maximum()));
}

// The margins dialog from the button redraws at once; from the menu the old drawing stays.
TEST_F(Preview, NewMarginsShowAtOnceFromTheButtonOnlyAtTheNextRedrawFromTheMenu)
{
    setTags(0, 24);
    // Both margins start at zero, so the corners below come from the dialog's values alone.
    storeMargins(0, 0);
    hb::fdlPreview &f = open(1);
    const auto setMargins = [&](const QString &left, const QString &top) {
        // The next fdlSetMgn dialog is answered here: left goes into Text1[1], top into Text1[0],
        // and Command1[1] accepts.
        onModal(ui.get(), QStringLiteral("fdlSetMgn"), [left, top](QDialog *d) {
            auto *m = static_cast<hb::fdlSetMgn *>(d);
            m->Text1[1]->setText(left);
            m->Text1[0]->setText(top);
            click(m->Command1[1]);
        });
    };
    setMargins(QStringLiteral("2"), QStringLiteral("1"));
    click(f.Command1[2]);
    // Left 2 and top 1 put the first tag at 1134 and 567, 567 for each unit.
    EXPECT_NEAR(f.renderModel().tags[0].corner.x(), 1134, 1e-3);
    EXPECT_NEAR(f.renderModel().tags[0].corner.y(), 567, 1e-3);

    setMargins(QStringLiteral("1"), QStringLiteral("0"));
    // The menu opens the same dialog and stores left 1 and top 0, yet the drawing keeps x at 1134
    // until something redraws.
    f.mnuSET_MGN->trigger();
    settle();
    EXPECT_TRUE(ui->modalShown.contains(QStringLiteral("fdlSetMgn")));
    EXPECT_NEAR(f.renderModel().tags[0].corner.x(), 1134, 1e-3);
    f.mnuDISP[1]->trigger();  // the next redraw
    // Left 1 now gives 567 and top 0 gives 0.
    EXPECT_NEAR(f.renderModel().tags[0].corner.x(), 567, 1e-3);
    EXPECT_NEAR(f.renderModel().tags[0].corner.y(), 0, 1e-3);
}

TEST_F(Preview, ThePrintMenuOpensThePagesAndCopiesDialog)
{
    setTags(0, 24);
    hb::fdlPreview &f = open(1);
    // The print menu only opens the pages-and-copies dialog, and the print log stays empty.
    f.mnuPRINT->trigger();
    settle();
    EXPECT_EQ(ui->modalShown, QStringList{QStringLiteral("fdlSetPrintCopy")});
    EXPECT_TRUE(printLog->documents.empty());
}

// A later resize keeps the page on show, the page box and the zoom.
TEST_F(Preview, ResizingKeepsThePage)
{
    // Ninety-six labels give four sheets; the test moves to sheet 3 and zooms to 200 % before
    // resizing.
    setTags(0, 96);
    hb::fdlPreview &f = open(4);
    leaveBox(f.txtPAGE, QStringLiteral("3"));
    f.mnuDISP[2]->trigger();
    const QSize before = f.frameGeometry().size();
    f.showMaximized();
    settle();
    // The maximised window is resized further before it returns to its earlier frame size; each
    // resize redraws, and the page, the box text and the slider must survive both.
    resizeOuter(&f, QSize(1400, 1000));
    EXPECT_EQ(shownSheet(f), 3);
    f.showNormal();
    resizeOuter(&f, before);
    EXPECT_EQ(f.currentPage(), 3);
    EXPECT_EQ(f.txtPAGE->text(), QStringLiteral("3"));
    EXPECT_EQ(shownSheet(f), 3);
    EXPECT_EQ(f.Slider1->value(), 4);
    // The horizontal value must lie within the range the final size gives.
    EXPECT_LE(f.HScrl->value(), f.HScrl->maximum());
}

TEST_F(Preview, EnterIsDiscarded)
{
    setTags(0, 48);
    hb::fdlPreview &f = open(2);
    // Return is pressed on the button at index 0, on 次 and in the page box; none of them closes
    // the window, moves the focus or changes the page.
    for (QWidget *w : std::initializer_list<QWidget *>{f.Command1[0], f.Command1[5], f.txtPAGE}) {
        w->setFocus();
        settle();
        pressKey(Qt::Key_Return);
        EXPECT_TRUE(f.isVisible());
        EXPECT_EQ(QApplication::focusWidget(), w);
        EXPECT_EQ(f.txtPAGE->text(), QStringLiteral("1"));
    }
}

TEST_F(Preview, PicturesOfTheFirstSheetAtOneHundredAndTwoHundredPercent)
{
    setTags(0, 30);
    // The frame option is on so the tags are drawn with their outlines, and the outer size is
    // fixed so both pictures show the same area.
    source.frame = true;
    hb::fdlPreview &f = open(2);
    resizeOuter(&f, QSize(900, 1000));
    EXPECT_TRUE(savePicture(&f, picturePath(QStringLiteral("hb_preview_100.png"))));
    f.mnuDISP[2]->trigger();
    settle();
    EXPECT_TRUE(savePicture(&f, picturePath(QStringLiteral("hb_preview_200.png"))));
    // At 200 % all 24 tags of the sheet are still in the model, even those outside the visible
    // area.
    EXPECT_EQ(f.renderModel().tags.size(), 24u);
}

// ---- printing the page on show where no printer is installed ----------------------------------

class PreviewPdf : public Preview {
protected:
    QString pdfFile(int page) const
    {
        // One file per page, its number in the name, inside the fixture's pdf folder.
        return dir.path(QStringLiteral("pdf/農産物値札 %1ﾍﾟｰｼﾞ.pdf").arg(page));
    }
    void expectRestored()
    {
        // After printing, the override cursor is gone and the title is back to the program title,
        // whether or not the print succeeded.
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        EXPECT_EQ(hb::AppTitle(), hb::kProgramTitle);
    }
};

TEST_F(PreviewPdf, PrintingThePageWritesItsPdfAndSaysWhere)
{
    std::vector<TagRow> rows;
    // Thirty rows of one label each put labels 24 to 29 on page 2.
    for (int i = 0; i < 30; ++i)
        rows.push_back({1, tagLabel(i)});
    setTagRows(0, rows);
    hb::fdlPreview &f = open(2);
    // Moving to the last page and printing only that page means page 1's file must not exist.
    click(f.Command1[6]);
    click(f.Command1[1]);
    expectRestored();
    ASSERT_TRUE(QFileInfo::exists(pdfFile(2)));
    EXPECT_FALSE(QFileInfo::exists(pdfFile(1)));
    ASSERT_EQ(ui->prompts.size(), 1u);
    // The notice names the folder in the platform's own separators, with style 0.
    EXPECT_EQ(ui->prompts[0].text, QStringLiteral("PDFファイルに出力しました。\n") + QDir::toNativeSeparators(dir.path("pdf")));
    EXPECT_EQ(ui->prompts[0].style, 0);
    // The bar codes are checked only where both tools are installed: page 2 is rendered to an
    // image and its symbols must be those of labels 24 to 29, in order.
    if (haveTool("zbarimg") && haveTool("pdftoppm")) {
        const auto found = readSymbols({pdfPage(pdfFile(2), 600)});
        std::vector<hb::PtagLabelRec> sheet2;
        for (int i = 24; i < 30; ++i)
            sheet2.push_back(tagLabel(i));
        EXPECT_EQ(found.at(0).join('\n').toStdString(), expectedSymbols(sheet2).join('\n').toStdString());
    }

    // Again, after the rows changed: the file is replaced whole, nothing else is left.
    rows.resize(25);
    // Row 24 is now the only label on page 2, and its new price 777 lets the rewritten file be
    // told from the first one.
    rows[24].label.SHOP_PRC = hb::Currency::fromDouble(777);
    setTagRows(0, rows);
    click(f.Command1[1]);
    expectRestored();
    // The second print brings a second notice.
    EXPECT_EQ(ui->prompts.size(), 2u);
    EXPECT_EQ(QDir(dir.path("pdf")).entryList(QDir::Files), QStringList{QStringLiteral("農産物値札 2ﾍﾟｰｼﾞ.pdf")});
    if (haveTool("pdftotext")) {
        // The price's digits (the sheet's face draws both yen signs with one glyph, which the
        // text layer gives back as the narrow one).
        EXPECT_TRUE(toolOutput(QStringLiteral("pdftotext"), {pdfFile(2), QStringLiteral("-")}).contains(QStringLiteral("７７７")));
    }
}

TEST_F(PreviewPdf, APageBeyondTheLastWritesNothing)
{
    // Thirty labels give two pages, so the 3 typed below lies beyond the last.
    setTags(0, 30);
    hb::fdlPreview &f = open(2);
    leaveBox(f.txtPAGE, QStringLiteral("3"));
    click(f.Command1[1]);
    expectRestored();
    // Not even the pdf folder is created, and no message appears.
    EXPECT_FALSE(QFileInfo::exists(dir.path("pdf")));
    EXPECT_TRUE(ui->prompts.empty());
}

TEST_F(PreviewPdf, AFolderThatCannotBeMadeIsReportedAndNoNoticeFollows)
{
    setTags(0, 30);
    {
        // A plain file named pdf takes the folder's place, so making the folder fails.
        QFile blocker(dir.path("pdf"));
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
        blocker.write("not a folder");
    }
    hb::fdlPreview &f = open(2);
    click(f.Command1[1]);
    expectRestored();
    ASSERT_EQ(ui->prompts.size(), 1u);
    EXPECT_EQ(ui->prompts[0].style, hb::kMsgCritical);
    EXPECT_TRUE(ui->prompts[0].text.startsWith(QStringLiteral("(75)PDFファイルを書き込めません：")))
        << ui->prompts[0].text.toStdString();
    // The preview stays open after the error.
    EXPECT_TRUE(f.isVisible());
}

}  // namespace
