// The price-tag sheet as its canvas recorded it: where each tag stands, what it carries, what
// the skip count and the label counts make of a print, and the fitting of texts into boxes.

#include "printing/printfixture.h"
#include "printing/printsetup.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFontInfo>
#include <QImage>
#include <QPainter>
#include <algorithm>

using namespace hbtest;

namespace {

// Draws one sheet into a fresh model; x and y shift the sheet's origin, so every tag corner moves
// by the same offset (see the moved case in the first test).
hb::RenderModel drawPage(std::int64_t page, float x = 0, float y = 0)
{
    hb::RenderModel model;
    renderSheet(page, 30, x, y, &model);
    return model;
}

// Returns the first text item whose text begins with start, or null if none does; the pointer
// points into items and is valid only while that vector lives.
const hb::RenderItem *textStarting(const std::vector<hb::RenderItem> &items, const QString &start)
{
    for (const hb::RenderItem &i : items)
        if (i.kind == hb::RenderItem::Kind::Text && i.text.startsWith(start))
            return &i;
    return nullptr;
}

// A null name counts every item of the kind; any non-null name, even an empty one, must match the
// item's text exactly.
int countKind(const std::vector<hb::RenderItem> &items, hb::RenderItem::Kind kind, const QString &name = QString())
{
    return static_cast<int>(std::count_if(items.begin(), items.end(), [&](const hb::RenderItem &i) {
        return i.kind == kind && (name.isNull() || i.text == name);
    }));
}

class Sheet : public PrintFixture {};

// Tags run down a column before moving right, eight to a column: position p sits in column p / 8
// and row p % 8. For p = 15 that is column 1, row 7, so x = 3742.2 and y = 7 × 1922.13 = 13454.91.
TEST_F(Sheet, TagsFillTheColumnsOneAfterTheOther)
{
    setTags(0, 24);
    const hb::RenderModel m = drawPage(1);
    ASSERT_EQ(m.tags.size(), 24u);
    struct Case {
        int position;
        double x, y;
    };
    // The cases cover the first, last and second-to-last slot of a column and the last slot of the
    // sheet.
    const Case cases[] = {{0, 0, 0}, {7, 0, 13454.91}, {8, 3742.2, 0}, {23, 7484.4, 13454.91}, {15, 3742.2, 13454.91}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.position);
        EXPECT_NEAR(m.tags[c.position].corner.x(), c.x, 1e-3);
        EXPECT_NEAR(m.tags[c.position].corner.y(), c.y, 1e-3);
    }
    // The origin is the sheet's top-left corner.
    const hb::RenderModel moved = drawPage(1, 340.2f, 731.43f);
    // With the origin moved, tag 23 keeps its place relative to the sheet: 340.2 + 7484.4 across
    // and 731.43 + 13454.91 down. The tolerance is wider here because the offsets are floats.
    EXPECT_NEAR(moved.tags[23].corner.x(), 340.2 + 7484.4, 1e-2);
    EXPECT_NEAR(moved.tags[23].corner.y(), 731.43 + 13454.91, 1e-2);
}

// The skip count leaves that many slots empty before the first tag, counting across sheets. Each
// row then gives as many tags as its count, in row order, 24 slots to a sheet.
TEST_F(Sheet, SkipAndLabelCountsPlaceTheTags)
{
    struct Case {
        const char *what;
        int skip;
        std::vector<long> counts;  // labels of each row
        std::int64_t page;
        std::vector<int> positions;
        std::vector<int> rowOfTag;  // which row's label each tag carries
    };
    // Worked case: skip 30 uses all 24 slots of sheet 1 and 6 of sheet 2, so the 10 tags take
    // positions 6 to 15 there. Five plus 2,147,483,647 slots end on sheet 89478486 after 12 of its
    // slots, since 24 × 89478485 = 2,147,483,640, and row 1 fills the other 12. The whole print
    // holds 4,294,967,302 slots, which is more than a 32-bit count can hold. Its last sheet has 22
    // slots: 19 of row 1 and 3 of row 2.
    const Case cases[] = {
        {"counts 2, 0, 1", 0, {2, 0, 1}, 1, {0, 1, 2}, {0, 0, 2}},
        {"skip 5, 3 tags", 5, {1, 1, 1}, 1, {5, 6, 7}, {0, 1, 2}},
        {"skip 30, 10 tags: sheet 1", 30, {10}, 1, {}, {}},
        {"skip 30, 10 tags: sheet 2", 30, {10}, 2, {6, 7, 8, 9, 10, 11, 12, 13, 14, 15}, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"25 tags: sheet 2", 0, {25}, 2, {0}, {0}},
        {"25 tags: sheet 3", 0, {25}, 3, {}, {}},
        {"a negative count prints none", 0, {-3, 2}, 1, {0, 1}, {1, 1}},
        {"a negative skip counts as 0", -4, {2}, 1, {0, 1}, {0, 0}},
        {"rows of none between: sheet 2", 0, {30, 0, -2, 30}, 2, span(0, 23), rowRuns({{0, 6}, {3, 18}})},
        // The largest shipment, twice, and three labels more after a skip of 5.
        {"2 x 2,147,483,647 tags: sheet 1", 5, {kMaxShipment, kMaxShipment, 3}, 1, span(5, 23), rowRuns({{0, 19}})},
        {"where the first row ends", 5, {kMaxShipment, kMaxShipment, 3}, 89478486, span(0, 23), rowRuns({{0, 12}, {1, 12}})},
        {"where the second row ends", 5, {kMaxShipment, kMaxShipment, 3}, kTwoMaxSheets, span(0, 21), rowRuns({{1, 19}, {2, 3}})},
        {"beyond the last sheet", 5, {kMaxShipment, kMaxShipment, 3}, kTwoMaxSheets + 1, {}, {}},
        {"2,147,483,647 tags: the last sheet", 0, {kMaxShipment}, 89478486, span(0, 6), rowRuns({{0, 7}})},
    };
    // Each case builds its rows anew from the counts, and row r always carries tagLabel(r).
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<TagRow> rows;
        for (size_t r = 0; r < c.counts.size(); ++r)
            rows.push_back({c.counts[r], tagLabel(static_cast<int>(r))});
        setTagRows(c.skip, rows);
        const hb::RenderModel m = drawPage(c.page);
        EXPECT_EQ(tagPositions(m), c.positions);
        ASSERT_EQ(m.tags.size(), c.rowOfTag.size());
        // A tag's row is found by its price text, so the check relies on each row's label having a
        // different price.
        for (size_t t = 0; t < m.tags.size(); ++t) {
            // Each row's label has a price of its own.
            const QString price = hb::PtagPriceText(tagLabel(c.rowOfTag[t]).SHOP_PRC);
            EXPECT_TRUE(texts(m.itemsOf(m.tags[t])).contains(price)) << t;
        }
    }
}

// Neither the first row (whose third field is 0) nor the row with a cleared code gives a tag. The
// single tag from the last row therefore takes position 0, and the tag list holds one entry.
TEST_F(Sheet, RowsThatAreNoShipmentOrHaveNoCodeGiveNoTag)
{
    hb::PtagLabelRec noCode = tagLabel(1);
    noCode.JAN_CD.clear();
    setTagRows(0, {{5, tagLabel(0), 0}, {5, noCode}, {1, tagLabel(2)}});
    EXPECT_EQ(tagPositions(drawPage(1)), std::vector<int>{0});
    EXPECT_EQ(hb::MakePtagList().count(), 1);
}

// The phone number is added to the producer line in parentheses only when it is not empty. Prices
// come out full-width, with a comma every three digits.
TEST_F(Sheet, EachTagCarriesItsTexts)
{
    struct Case {
        double price;
        QString phone;
        QString locate;
        QString priceText;
        QString producer;
    };
    const Case cases[] = {
        {1200, QStringLiteral("090-1"), QStringLiteral("信州"), QStringLiteral("￥１，２００"), QStringLiteral("生産者：山田農園(090-1)")},
        {0, QString(), QString(), QStringLiteral("￥０"), QStringLiteral("生産者：山田農園")},
        {12345, QString(), QStringLiteral("北海道"), QStringLiteral("￥１２，３４５"), QStringLiteral("生産者：山田農園")},
        {1234567, QString(), QString(), QStringLiteral("￥１，２３４，５６７"), QStringLiteral("生産者：山田農園")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.priceText.toStdString());
        hb::PtagLabelRec l = tagLabel(3);
        l.SHOP_PRC = hb::Currency::fromDouble(c.price);
        l.TEL_NO_S = c.phone;
        l.LOCATE = c.locate;
        setTagRows(0, {{1, l}});
        const hb::RenderModel m = drawPage(1);
        ASSERT_EQ(m.tags.size(), 1u);
        const auto items = m.itemsOf(m.tags[0]);
        const QStringList t = texts(items);
        EXPECT_TRUE(t.contains(c.producer)) << t.join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(t.contains(QStringLiteral("品名：大根")));
        EXPECT_TRUE(t.contains(QStringLiteral("価格: ")));
        const hb::RenderItem *price = textStarting(items, QStringLiteral("￥"));
        ASSERT_NE(price, nullptr);
        EXPECT_EQ(price->text, c.priceText);
        EXPECT_TRUE(price->bold);
        // On the preview's picture (a scaled painter) the price shows bold, as on paper.
        const auto ink = [&](bool bold) {
            hb::RenderItem item = *price;
            item.font.setBold(bold);
            QImage pic(price->rect.size().toSize() / 10 + QSize(8, 8), QImage::Format_RGB32);
            pic.fill(Qt::white);
            QPainter p(&pic);
            p.scale(0.1, 0.1);
            // Moving the box's top-left corner to the origin keeps the text inside the small
            // image.
            p.translate(-price->rect.topLeft());
            hb::Canvas::paintItem(p, item);
            p.end();
            int n = 0;
            for (int y = 0; y < pic.height(); ++y)
                for (int x = 0; x < pic.width(); ++x)
                    n += qGray(pic.pixel(x, y)) < 128;
            return n;
        };
        EXPECT_GT(ink(true), ink(false) * 1.2);
        const hb::RenderItem *origin = textStarting(items, c.locate.isEmpty() ? QStringLiteral("\x01") : c.locate);
        // With no locate, no text may end in the origin suffix except the producer line, which
        // also ends that way.
        if (c.locate.isEmpty()) {
            EXPECT_FALSE(std::any_of(t.begin(), t.end(), [](const QString &s) { return s.endsWith(QStringLiteral("産")) && !s.startsWith(QStringLiteral("生産者")); }));
        } else {
            ASSERT_NE(origin, nullptr);
            EXPECT_EQ(origin->text, c.locate + QStringLiteral("産"));
            // Right-aligned: it ends 28 twips inside its box.
            EXPECT_NEAR(origin->rect.right(), 2494.8 + 623.7 - 28, 1e-6);
        }
        // Only the price is bold.
        EXPECT_EQ(std::count_if(items.begin(), items.end(), [](const hb::RenderItem &i) { return i.bold; }), 1);
    }
}

// The first tag sits at the sheet's corner (0, 0), so the picture rects checked on it are also its
// offsets within a tag.
TEST_F(Sheet, PicturesAndSymbolsStandWhereTheTagHasThem)
{
    hb::PtagLabelRec plastic = tagLabel(0);
    plastic.PLAS = true;
    hb::PtagLabelRec badCode = tagLabel(1);
    badCode.PLAS = false;
    badCode.JAN_CD = QStringLiteral("49012345678");  // not 13 digits: no bar code, the rest drawn
    setTagRows(0, {{1, plastic}, {1, badCode}});
    const hb::RenderModel m = drawPage(1);
    ASSERT_EQ(m.tags.size(), 2u);
    const auto first = m.itemsOf(m.tags[0]);
    const auto second = m.itemsOf(m.tags[1]);
    struct Picture {
        const char *name;
        QRectF rect;
    };
    // LOGO, QR and PURA are checked by position and size; PURA is expected only on the tag with
    // PLAS set.
    for (const Picture &p : {Picture{"LOGO", {170.1, 56.7, 2268, 226.8}}, Picture{"QR", {2948.4, 56.7, 850, 850}},
                             Picture{"PURA", {3231.9, 793.8, 340.2, 289.17}}}) {
        SCOPED_TRACE(p.name);
        const auto it = std::find_if(first.begin(), first.end(), [&](const hb::RenderItem &i) {
            return i.kind == hb::RenderItem::Kind::Picture && i.text == QLatin1String(p.name);
        });
        ASSERT_NE(it, first.end());
        EXPECT_NEAR(it->rect.x(), p.rect.x(), 1e-6);
        EXPECT_NEAR(it->rect.y(), p.rect.y(), 1e-6);
        EXPECT_NEAR(it->rect.width(), p.rect.width(), 1e-6);
        EXPECT_NEAR(it->rect.height(), p.rect.height(), 1e-6);
    }
    EXPECT_EQ(countKind(second, hb::RenderItem::Kind::Picture, QStringLiteral("PURA")), 0);
    // The bar code's bars and its 13 digits; none on the tag whose code is refused.
    EXPECT_GT(countKind(first, hb::RenderItem::Kind::FilledBox), 20);
    EXPECT_EQ(countKind(second, hb::RenderItem::Kind::FilledBox), 0);
    EXPECT_TRUE(texts(second).contains(QStringLiteral("品名：大根")));
    // The empty box on every tag.
    for (size_t t = 0; t < 2; ++t) {
        const auto items = m.itemsOf(m.tags[t]);
        const auto box = std::find_if(items.begin(), items.end(),
                                      [](const hb::RenderItem &i) { return i.kind == hb::RenderItem::Kind::Box; });
        ASSERT_NE(box, items.end());
        EXPECT_NEAR(box->rect.left() - m.tags[t].corner.x(), 2041.2, 1e-3);
        EXPECT_NEAR(box->rect.bottom() - m.tags[t].corner.y(), 1814.4, 1e-3);
    }
}

// With skip 2 and 3 tags, the drawn tags take slots 2, 3 and 4 of the first column. Outlines are
// picked out as boxes one tag pitch wide, so their tops fall at 2, 3 and 4 tag pitches.
TEST_F(Sheet, OutlinesOnlyOnDrawnTagsWhenTheFrameOptionIsSet)
{
    setTagRows(2, {{3, tagLabel(0)}});
    for (const bool frame : {false, true}) {
        SCOPED_TRACE(frame);
        source.frame = frame;
        const hb::RenderModel m = drawPage(1);
        std::vector<QRectF> outlines;
        for (const hb::RenderItem &i : m.items)
            if (i.kind == hb::RenderItem::Kind::Box && std::abs(i.rect.width() - hb::kTagPitchX) < 1e-3)
                outlines.push_back(i.rect);
        // No outline is drawn for the skipped slots, and none at all when the frame option is off.
        ASSERT_EQ(outlines.size(), frame ? 3u : 0u);
        for (size_t k = 0; k < outlines.size(); ++k) {
            EXPECT_NEAR(outlines[k].top(), (2 + k) * hb::kTagPitchY, 1e-2);
            EXPECT_NEAR(outlines[k].height(), hb::kTagPitchY, 1e-3);
        }
    }
}

// Page 0 and page -1 draw nothing and leave the title as it was set. The program title is then put
// back so later tests start from it.
TEST_F(Sheet, PageZeroOrLessChangesNothing)
{
    setTags(0, 3);
    for (int page : {0, -1}) {
        hb::setAppTitle(QStringLiteral("before"));
        EXPECT_TRUE(drawPage(page).items.empty());
        EXPECT_EQ(hb::AppTitle(), QStringLiteral("before"));
    }
    hb::setAppTitle(hb::kProgramTitle);
}

TEST_F(Sheet, NoPriceTagDataBeforeAnyBuildDrawsNothing)
{
    // A single default record is the state before any build; drawing from it yields no items and
    // leaves the program title in place.
    hb::gPtagData.assign(1, hb::PtagDataRec());  // as at the start
    const hb::RenderModel m = drawPage(1);
    EXPECT_TRUE(m.items.empty());
    EXPECT_EQ(hb::AppTitle(), hb::kProgramTitle);
}

// The title names the sheet while it is drawn, and is the program's title after it, on the
// printer as on failure.
TEST_F(Sheet, TitleNamesTheSheetWhileItIsDrawn)
{
    printLog = useFakePrinters({{QStringLiteral("Lbl")}});
    setTags(0, 30);
    QStringList titles;
    // Records the title handed to the printer and the program's title at that moment; for page 2
    // both must name the sheet with its page.
    printLog->onBegin = [&](const QString &title) { titles << title << hb::AppTitle(); };
    hb::PrintOnPrinter(hb::kPtagReport, 2, 2);
    EXPECT_EQ(titles, (QStringList{QStringLiteral("農産物値札 2ﾍﾟｰｼﾞ"), QStringLiteral("農産物値札 2ﾍﾟｰｼﾞ")}));
    EXPECT_EQ(hb::AppTitle(), hb::kProgramTitle);

    // A printer that fails as the document begins must still leave the program title restored.
    // Only the first print adds a document to the log.
    printLog->onBegin = [](const QString &) { throw hb::HbError(482, QStringLiteral("プリンタ エラーです。")); };
    EXPECT_THROW(hb::PrintOnPrinter(hb::kPtagReport, 1, 1), hb::HbError);
    EXPECT_EQ(hb::AppTitle(), hb::kProgramTitle);
    EXPECT_EQ(printLog->documents.size(), 1u);
}

// Input that arrives while a sheet is drawn waits until the sheet is done.
TEST_F(Sheet, InputPostedWhileDrawingRunsAfterTheSheet)
{
    // Counts only User events; every other event goes to QObject as usual.
    struct Receiver : QObject {
        int seen = 0;
        bool event(QEvent *e) override
        {
            if (e->type() != QEvent::User)
                return QObject::event(e);
            ++seen;
            return true;
        }
    } receiver;
    // The sheet asks for the frame option once a tag: each time a click arrives.
    struct Posting : TestSheetSource {
        Receiver *receiver = nullptr;
        std::vector<int> seenWhileDrawing;
        // Called once per tag while drawing, it notes how many posted events the receiver has seen
        // so far and then posts one more.
        bool frameOn() override
        {
            seenWhileDrawing.push_back(receiver->seen);
            QCoreApplication::postEvent(receiver, new QEvent(QEvent::User));
            return false;
        }
    } posting;
    posting.receiver = &receiver;
    printLog = useFakePrinters({{QStringLiteral("Lbl")}});
    setTags(0, 24);
    hb::PrintOnPrinter(hb::kPtagReport, 1, 1);
    // Twenty-four zeros mean no posted event was delivered while the sheet was drawn; sending the
    // queued events afterwards delivers all 24.
    EXPECT_EQ(posting.seenWhileDrawing, std::vector<int>(24, 0));
    EXPECT_EQ(printLog->documents.size(), 1u);
    QCoreApplication::sendPostedEvents(&receiver, QEvent::User);
    EXPECT_EQ(receiver.seen, 24);
}

TEST_F(Sheet, FittedTextsStayInTheirBoxes)
{
    struct Case {
        const char *what;
        QString text;
        long align;
        long size;
        double box;
        double fitted;  // the size printed: the sheet's face is 1.08 em high
    };
    const Case cases[] = {
        {"left", QStringLiteral("品名：大根"), 0, 12, 3402, 11},
        {"right", QStringLiteral("信州産"), 1, 9, 623.7, 8.25},
        {"centred", QStringLiteral("中央"), 2, 12, 2000, 11},
        {"too long", QStringLiteral("品名：") + QString(40, QChar(0x3042)), 0, 12, 3402, 4.25},
        {"digit", QStringLiteral("4"), 0, 7, 180, 6.5},
        {"producer", QStringLiteral("生産者：山田農園"), 0, 10, 2721.6, 9.25},
        {"caption, held by its box's width", QStringLiteral("価格: "), 0, 12, 567, 10.25},
    };
    // The painter is scaled to 0.05, so one pixel stands for 20 units of the canvas.
    QImage img(400, 200, QImage::Format_RGB32);
    QPainter p(&img);
    p.scale(0.05, 0.05);
    hb::PictureCanvas canvas(p);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        canvas.model().clear();
        // The call returns 0 for every case, and draws exactly one text item at x = 100, y = 50.
        EXPECT_EQ(hb::PrintFitText(canvas, 100, 50, c.text, c.align, c.size, c.box), 0);
        ASSERT_EQ(canvas.model().items.size(), 1u);
        const hb::RenderItem &t = canvas.model().items[0];
        // Each expected size is a multiple of 0.25 and below the size asked for. A text too long
        // for its box, such as the 40 extra characters, shrinks as far as 4.25.
        EXPECT_EQ(t.fontSize, c.fitted);
        // The sheet's face itself: without it the sizes above mean nothing.
        const QFontInfo face(t.font);
        EXPECT_EQ(face.family(), QStringLiteral("IPAPGothic"));
        EXPECT_TRUE(face.exactMatch());
        // 28 units of the box are not usable. Left-aligned text starts 14 units in, at 114.
        const double usable = c.box - 28;
        EXPECT_LE(t.rect.width(), usable + 1e-6);
        // The bound is the size in points times 20.
        EXPECT_LE(t.rect.height(), c.size * 20 + 1e-6);  // the line height reaches at most the size in twips
        EXPECT_NEAR(t.rect.top(), 50, 1e-9);
        switch (c.align) {
        case 0:
            EXPECT_NEAR(t.rect.left(), 114, 1e-9);
            break;
        case 1:
            // Right-aligned text ends at x plus the usable width; centred text is centred on x
            // plus half of it.
            EXPECT_NEAR(t.rect.right(), 100 + usable, 1e-6);
            break;
        default:
            EXPECT_NEAR(t.rect.center().x(), 100 + usable / 2, 1e-6);
        }
        // The size asked for is the canvas's size afterwards.
        EXPECT_EQ(canvas.fontSize(), c.size);
    }
}

// 999.5 rounds up to 1,000, and a negative price puts a full-width minus before the yen sign.
TEST_F(Sheet, PricesAsTheTagPrintsThem)
{
    struct Case {
        double price;
        const char *text;
    };
    const Case cases[] = {{1200, "￥１，２００"}, {0, "￥０"}, {12345, "￥１２，３４５"}, {999.5, "￥１，０００"},
                          {100, "￥１００"},      {-1200, "－￥１，２００"}};
    for (const Case &c : cases)
        EXPECT_EQ(hb::PtagPriceText(hb::Currency::fromDouble(c.price)), QString::fromUtf8(c.text)) << c.price;
}

}  // namespace
