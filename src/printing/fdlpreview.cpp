/*
 * Shows one page of the report gRepId at a time. PreviewReport stores the report and its page
 * count in globals and opens the window modally. The first resize reads the report's caption and
 * paper size. Every redraw goes through PrintPreview: it first recomputes the scroll ranges for
 * the zoom, then paints the page and the sheet outline into the picture's image in sheet twips,
 * scaled by 2^(slider/4) and offset by the scroll origin. The page box text and page_ move
 * together: navigation and validation write the box, take page_ from it and redraw, and each
 * redraw that completes sets the move controls for the page on show.
 */
#include "printing/fdlpreview.h"

#include "core/controls.h"
#include "core/forms.h"
#include "core/globals.h"
#include "core/helpers.h"
#include "core/waitcursor.h"
#include "core/textlimit.h"
#include "printing/fdlsetmgn.h"
#include "printing/fdlsetprintcopy.h"
#include "printing/printsetup.h"
#include "printing/ptagsheet.h"
#include "printing/repsettings.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>
#include <cmath>

namespace hb {

namespace {


// A text as a page number: halves to even; a text that is no number, or a number beyond a
// 64-bit integer, is an error.
std::int64_t pageNumber(const QString &text)
{
    // parseNumber decides whether the text is a number at all; roundHalfEven then turns "2.5" into
    // 2 and "3.5" into 4.
    double v = 0;
    if (!parseNumber(text, &v))
        throw HbError(kErrTypeMismatch, QStringLiteral("型が一致しません。"));
    return roundHalfEven(v);
}

// A number as the page box shows it.
QString numberText(double v)
{
    // Fifteen significant digits in general form, so 3 gives "3" and 3.5 gives "3.5", with no
    // trailing zeros.
    return QString::number(v, 'g', 15);
}

// A locked box takes the button colour as its background; an unlocked one goes back to white.
void setBoxLocked(QLineEdit *box, bool locked)
{
    box->setReadOnly(locked);
    QPalette pal = box->palette();
    pal.setColor(QPalette::Base, locked ? pal.color(QPalette::Button) : QColor(Qt::white));
    box->setPalette(pal);
}

}  // namespace

// The globals are set before the window shows because InitForm and every redraw read gRepId and
// gPageCount rather than arguments.
void PreviewReport(int repId, std::int64_t pageCount, QWidget *owner)
{
    gRepId = repId;
    gPageCount = pageCount;
    form<fdlPreview>().showModal(owner);
}

QImage &PreviewPicture::clear()
{
    // The image is at least 1×1 pixels, so a widget of zero size still gets a non-null image to
    // paint on. The returned reference is the stored image, so drawing on it changes what
    // paintEvent shows.
    image_ = QImage(size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    image_.fill(Qt::white);
    return image_;
}

void PreviewPicture::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // White goes down first, so any part of the widget the image does not cover, as after a resize
    // before the next redraw, shows white.
    p.fillRect(rect(), Qt::white);
    if (!image_.isNull())
        p.drawImage(0, 0, image_);
}

fdlPreview::fdlPreview() : Form(QStringLiteral("fdlPreview"))
{
    setSizable(true);
    scaling().keepFont = {QStringLiteral("HSc"), QStringLiteral("VSc"), QStringLiteral("Sli")};

    auto *bar = new QMenuBar(this);
    bar->setObjectName(QStringLiteral("mnuBar"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setMenuBar(bar);
    layout->addStretch();

    QMenu *file = bar->addMenu(QStringLiteral("ﾌｧｲﾙ(&F)"));
    file->setObjectName(QStringLiteral("mnuFILE"));
    mnuSET_MGN = file->addAction(QStringLiteral("余白設定...(&M)"));
    mnuSET_MGN->setObjectName(QStringLiteral("mnuSET_MGN"));
    mnuPRINT = file->addAction(QStringLiteral("印刷...(&P)"));
    mnuPRINT->setObjectName(QStringLiteral("mnuPRINT"));
    file->addSeparator();
    mnuCLOSE = file->addAction(QStringLiteral("閉じる(&X)"));
    mnuCLOSE->setObjectName(QStringLiteral("mnuCLOSE"));
    QMenu *disp = bar->addMenu(QStringLiteral("表示(&D)"));
    disp->setObjectName(QStringLiteral("mnuDISP_CAP"));
    const char *const zooms[kZoomCount] = {"&50%", "&100%", "&200%"};
    for (int i = 0; i < kZoomCount; ++i) {
        mnuDISP[static_cast<std::size_t>(i)] = disp->addAction(QString::fromLatin1(zooms[i]));
        mnuDISP[static_cast<std::size_t>(i)]->setObjectName(ctlName(QStringLiteral("mnuDISP"), i));
    }
    QMenu *move = bar->addMenu(QStringLiteral("移動(&M)"));
    move->setObjectName(QStringLiteral("mnuMOVE_TITLE"));
    const char *const moves[kMoveCount] = {"最初", "前", "次", "最後"};
    for (int i = 0; i < kMoveCount; ++i) {
        mnuMOVE[static_cast<std::size_t>(i)] = move->addAction(QString::fromUtf8(moves[i]));
        mnuMOVE[static_cast<std::size_t>(i)]->setObjectName(ctlName(QStringLiteral("mnuMOVE"), i));
    }

    // Design positions in twips, below the menu bar.
    const int top = bar->sizeHint().height();
    // Converts a design rectangle in twips to pixels and moves it below the menu bar, so design y
    // 0 is the first row under the menus.
    const auto place = [top](QWidget *w, int x, int y, int width, int height) {
        w->setGeometry(twipsRect(x, y, width, height).translated(0, top));
    };
    struct Button {
        int index;
        const char *caption;
        int x, width;
    };
    // Each entry names the Command1 slot it fills, so the list's order need not follow the slots.
    const Button buttons[] = {
        {kCmdClose, "閉じる", 10425, 1600}, {kCmdPrintPage, "ﾍﾟｰｼﾞ印刷", 0, 1150}, {kCmdSetup, "印刷設定", 1200, 1150},
        {kCmdFirst, "|< 最初", 2400, 950},  {kCmdPrevious, "< 前", 3400, 750},   {kCmdNext, "次 >", 6750, 800},
        {kCmdLast, "最後 >|", 7575, 1000},
    };
    for (const Button &b : buttons) {
        auto *button = new QPushButton(QString::fromUtf8(b.caption), this);
        button->setObjectName(ctlName(QStringLiteral("Command1"), b.index));
        place(button, b.x, 0, b.width, 600);
        Command1[static_cast<std::size_t>(b.index)] = button;
    }
    txtPAGE = new QLineEdit(QStringLiteral("1"), this);
    txtPAGE->setObjectName(QStringLiteral("txtPAGE"));
    txtPAGE->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    limitCharacters(txtPAGE, kPageDigits);
    txtPAGE->setAttribute(Qt::WA_InputMethodEnabled, false);
    place(txtPAGE, 4175, 0, 1150, 600);
    auto *slash = new QLabel(QStringLiteral("/"), this);
    slash->setObjectName(QStringLiteral("Label1"));
    slash->setAlignment(Qt::AlignCenter);
    place(slash, 5325, 0, 250, 600);
    txtPAGES = new QLineEdit(this);
    txtPAGES->setObjectName(QStringLiteral("txtPAGES"));
    txtPAGES->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    txtPAGES->setReadOnly(true);
    txtPAGES->setFocusPolicy(Qt::NoFocus);
    setBoxLocked(txtPAGES, true);
    place(txtPAGES, 5575, 0, 1150, 600);
    Slider1 = new QSlider(Qt::Horizontal, this);
    Slider1->setObjectName(QStringLiteral("Slider1"));
    // Each slider step is a quarter power of two: the range −16..16 gives zooms from 2^−4 (1/16)
    // to 2^4 (16), and 0 is 100%.
    Slider1->setRange(-16, 16);
    Slider1->setSingleStep(1);
    Slider1->setPageStep(2);
    Slider1->setValue(0);
    place(Slider1, 8625, 0, 1740, 600);

    pctPreview = new PreviewPicture(this);
    pctPreview->setObjectName(QStringLiteral("pctPreview"));
    place(pctPreview, 75, 675, 11865, 7440);
    VScrl = new QScrollBar(Qt::Vertical, this);
    VScrl->setObjectName(QStringLiteral("VScrl"));
    place(VScrl, 11925, 675, 240, 7440);
    HScrl = new QScrollBar(Qt::Horizontal, this);
    HScrl->setObjectName(QStringLiteral("HScrl"));
    place(HScrl, 0, 8100, 11940, 240);
    // The scroll ranges stay empty until SetSize knows the paper size and the zoom.
    for (QScrollBar *s : {HScrl, VScrl}) {
        s->setRange(0, 0);
        s->setSingleStep(1);
    }

    onClick(Command1[kCmdClose], [this] { Unload(); });
    onClick(Command1[kCmdPrintPage], [this] { PrintPage(); });
    // The page is redrawn after the margin dialog closes, so new margins show at once when they
    // are set from this button.
    onClick(Command1[kCmdSetup], [this] {
        form<fdlSetMgn>().showModal(this);
        PrintPreview();
    });
    // Move i drives both the button in slot kCmdFirst + i and menu entry i, so both reach navigate
    // with the same Move.
    for (int i = 0; i < kMoveCount; ++i) {
        const Move m = static_cast<Move>(i);
        onClick(Command1[static_cast<std::size_t>(kCmdFirst + i)], [this, m] { navigate(m); });
        connect(mnuMOVE[static_cast<std::size_t>(i)], &QAction::triggered, this,
                [this, m] { handle([&] { navigate(m); }); });
    }
    for (int i = 0; i < kZoomCount; ++i)
        connect(mnuDISP[static_cast<std::size_t>(i)], &QAction::triggered, this,
                [this, i] { handle([&] { zoomTo(i); }); });
    connect(mnuCLOSE, &QAction::triggered, this, [this] { handle([&] { Unload(); }); });
    // The margins change with no redraw from the menu: they show at the next redraw.
    connect(mnuSET_MGN, &QAction::triggered, this, [this] { handle([] { form<fdlSetMgn>().showModal(nullptr); }); });
    connect(mnuPRINT, &QAction::triggered, this, [this] { handle([this] { form<fdlSetPrintCopy>().showModal(this); }); });
    // Every slider change redraws, whether it comes from a drag, a key or zoomTo.
    connect(Slider1, &QSlider::valueChanged, this, [this] { handle([&] { PrintPreview(); }); });
    // A scroll moves the origin and redraws. SetSize blocks these signals while it changes the
    // ranges.
    for (QScrollBar *s : {HScrl, VScrl})
        connect(s, &QScrollBar::valueChanged, this, [this] { handle([&] { scrolled(); }); });

    setTabOrder(Command1[kCmdPrintPage], Command1[kCmdSetup]);
    setTabOrder(Command1[kCmdSetup], Command1[kCmdFirst]);
    setTabOrder(Command1[kCmdFirst], Command1[kCmdPrevious]);
    setTabOrder(Command1[kCmdPrevious], txtPAGE);
    setTabOrder(txtPAGE, Command1[kCmdNext]);
    setTabOrder(Command1[kCmdNext], Command1[kCmdLast]);
    setTabOrder(Command1[kCmdLast], Slider1);
    setTabOrder(Slider1, Command1[kCmdClose]);
}

void fdlPreview::handle(const std::function<void()> &body)
{
    // The menu actions and the slider and scroll signals pass through here, so their errors get
    // the same Numbered trap that trapFor gives the window's own events.
    trapped(Trap::Numbered, body);
}

void fdlPreview::onLoad()
{
    Form::onLoad();
    // Each load starts at page 1, with the sheet's top-left corner at the picture's top-left.
    originX_ = 0;
    originY_ = 0;
    page_ = 1;
}

void fdlPreview::onResize()
{
    // The first showing reads the report and draws page 1; a later resize keeps the page, the
    // page box and the zoom, and only lays out and redraws.
    if (isFirstResize())
        InitForm();
    // The ranges are set for the new picture size before the redraw; PrintPreview also runs
    // SetSize itself.
    SetSize();
    PrintPreview();
}

void fdlPreview::InitForm()
{
    // If the report has no catalogue row, the caption and paper size keep their earlier values.
    // These are zero on the first load, which gives scroll maxima of 0 and an outline of zero
    // size.
    page_ = 1;
    txtPAGES->setText(QString::number(gPageCount));
    const RepCatalogue rep = ReadRepCatalogue(gRepId);
    if (!rep.found)
        return;
    // A null name gives an empty caption.
    setWindowTitle(NullToVal(rep.REP_NM, Value(QString())).toString());
    paperHeight_ = static_cast<float>(rep.HEIGHT.toDouble());
    paperWidth_ = static_cast<float>(rep.WIDTH.toDouble());
}

double fdlPreview::zoom() const
{
    // A slider value of 1 gives 2^0.25 ≈ 1.19, 4 gives 2 and −4 gives 0.5. The float cast rounds
    // the factor to float precision before it is widened back.
    return static_cast<float>(std::pow(2.0, Slider1->value() / 4.0));
}

void fdlPreview::PrintPreview()
{
    // The ranges and the origin come first, so a zoom change clamps the scroll values before they
    // are used as the offset.
    SetSize();
    const double z = zoom();
    // Cleared first: a page whose settings cannot be read shows nothing of the page before.
    QImage &picture = pctPreview->clear();
    // The model is reset along with the picture, so renderModel does not report the previous page
    // when a later step fails.
    model_ = RenderModel();
    pctPreview->update();
    const RepMargins margins = ReadRepMargins(gRepId);
    {
        QPainter p(&picture);
        // One unit of the picture is one twip of the sheet, drawn z times its size.
        p.scale(z / kTwipsPerPixel, z / kTwipsPerPixel);
        PictureCanvas canvas(p);
        // The guard stores whatever the canvas recorded even when PrintReport throws, so the model
        // matches the part of the page that was drawn.
        const auto keep = qScopeGuard([&] { model_ = canvas.model(); });
        // The page offset is the margin plus the scroll origin. The origin is zero or negative, so
        // a scroll value of v twips shifts the sheet v twips left or up. The page range
        // page_..page_ prints exactly one page.
        PrintReport(gRepId, canvas, margins.left + originX_, margins.top + originY_, page_, page_);
        // The outline is drawn after the page, so it lies on top and comes last in the model.
        canvas.Box(originX_, originY_, originX_ + paperWidth_, originY_ + paperHeight_, Qt::black);
    }
    pctPreview->update();
    // This line is reached only when drawing succeeded, so a failed redraw leaves the move
    // controls as they were.
    SetTbrBtn();
}

void fdlPreview::SetSize()
{
    Form::SetSize();
    const double z = zoom();
    struct Range {
        QScrollBar *bar;
        double paper;
        int pictureTwips;
    };
    const Range ranges[] = {
        {HScrl, paperWidth_, qRound(pctPreview->width() * kTwipsPerPixel)},
        {VScrl, paperHeight_, qRound(pctPreview->height() * kTwipsPerPixel)},
    };
    for (const Range &r : ranges) {
        // This is how much of the sheet, in twips, does not fit. A 16838-twip sheet in a 7440-twip
        // picture gives 9398 at zoom 1, and 16838 − 3720 = 13118 at zoom 2. Zero or less means no
        // scrolling.
        const double beyond = r.paper - r.pictureTwips / z;
        // A new maximum can clamp the value. Blocking the signal keeps that clamp from calling
        // scrolled, which would start a redraw inside this one.
        const QSignalBlocker quiet(r.bar);
        r.bar->setMinimum(0);
        r.bar->setMaximum(beyond > 0 ? static_cast<int>(roundHalfEven(beyond)) : 0);
        r.bar->setPageStep(r.pictureTwips);
        r.bar->setSingleStep(1);
    }
    // The values stay within the new ranges, and the origin with them.
    originX_ = static_cast<float>(-HScrl->value());
    originY_ = static_cast<float>(-VScrl->value());
}

void fdlPreview::scrolled()
{
    originX_ = static_cast<float>(-HScrl->value());
    originY_ = static_cast<float>(-VScrl->value());
    PrintPreview();
}

void fdlPreview::SetTbrBtn()
{
    // The page count is compared as a number here, while the last-page test below compares texts.
    const bool onePage = Val(txtPAGES->text()) == 1;
    if (onePage) {
        // A single page locks the page box and disables every move. The other branch leaves the
        // box's lock as it is.
        setBoxLocked(txtPAGE, true);
        for (int i = kCmdFirst; i <= kCmdLast; ++i)
            Command1[static_cast<std::size_t>(i)]->setEnabled(false);
        for (QAction *a : mnuMOVE)
            a->setEnabled(false);
        return;
    }
    const bool atFirst = Val(txtPAGE->text()) == 1;
    // This is a text comparison: "02" against "2" does not count as the last page.
    const bool atLast = txtPAGE->text() == txtPAGES->text();
    Command1[kCmdFirst]->setEnabled(!atFirst);
    Command1[kCmdPrevious]->setEnabled(!atFirst);
    mnuMOVE[kMoveFirst]->setEnabled(!atFirst);
    mnuMOVE[kMovePrevious]->setEnabled(!atFirst);
    Command1[kCmdNext]->setEnabled(!atLast);
    Command1[kCmdLast]->setEnabled(!atLast);
    mnuMOVE[kMoveNext]->setEnabled(!atLast);
    mnuMOVE[kMoveLast]->setEnabled(!atLast);
}

void fdlPreview::navigate(Move move)
{
    // Each move works out the new page text from the numbers in the two boxes. A move that would
    // not change the page leaves the text null, and nothing is redrawn.
    const double n = Val(txtPAGE->text());
    const double c = Val(txtPAGES->text());
    QString text;
    switch (move) {
    case kMoveFirst:
        if (n != 1)
            text = QStringLiteral("1");
        break;
    case kMovePrevious:
        if (n != 1)
            text = numberText(n - 1);
        break;
    case kMoveNext:
        if (c > n)
            text = numberText(n + 1);
        break;
    case kMoveLast:
        // As the buttons' state: the texts are compared, so "02" on the last page becomes "2".
        if (txtPAGE->text() != txtPAGES->text())
            text = txtPAGES->text();
        break;
    default:
        break;
    }
    if (text.isNull())
        return;
    txtPAGE->setText(text);
    // The new text goes through pageNumber, so a box holding 2.5 moved Next becomes "3.5", which
    // is page 4.
    page_ = pageNumber(text);
    PrintPreview();
}

void fdlPreview::zoomTo(int index)
{
    // Slider values −4, 0 and 4 give 2^−1, 2^0 and 2^1, that is 50%, 100% and 200%, in the order
    // of mnuDISP.
    static const int kSlider[kZoomCount] = {-4, 0, 4};
    // The slider's valueChanged redraws only when the value actually changes; the call below draws
    // in either case.
    Slider1->setValue(kSlider[index]);
    PrintPreview();
}

void fdlPreview::PrintPage()
{
    QStringList files;
    {
        // The wait cursor covers reading the page box and printing, and is gone before the file
        // notice appears.
        const WaitCursor busy;
        // A page box that holds no number throws here, before anything prints.
        page_ = pageNumber(txtPAGE->text());
        files = PrintOnPrinter(gRepId, page_, page_);
    }
    NoticePdfFiles(files);
}

bool fdlPreview::validate(QWidget *control)
{
    if (control == txtPAGE) {
        // No range check: any page is drawn, an empty one shows the outline only.
        page_ = pageNumber(txtPAGE->text());
        PrintPreview();
    }
    // The check always passes: a bad number throws from pageNumber rather than returning false.
    return true;
}

void fdlPreview::keyPress(QWidget *, int &key)
{
    // Enter (13) is cleared to 0, so the key goes no further.
    if (key == 13)
        key = 0;
}

}  // namespace hb
