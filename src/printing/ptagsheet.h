#pragma once
// Report 10, the price-tag sheet: 24 tags of 66.0 x 33.9 mm to a sheet, 3 columns by 8 rows
// filled column by column, drawn from gPtagData on a canvas in twips.

#include "printing/canvas.h"
#include "printing/ptag.h"

#include <cstdint>
#include <vector>

namespace hb {

inline constexpr int kPtagReport = 10;
inline constexpr int kTagsPerSheet = 24;
inline constexpr double kTagPitchX = 3742.2;   // 66.0 mm
inline constexpr double kTagPitchY = 1922.13;  // 33.9 mm

// Where each label of a print stands: the skipped positions first (blank), then each shipment
// row's label once for every label it prints, in row order. Kept as the rows' running counts, so
// a label at any position is found without a copy of it per tag.
class PtagPositions {
public:
    explicit PtagPositions(const PtagDataRec &data);
    // The positions the print runs over: the skip and the labels, at least one past the skip.
    std::int64_t count() const { return count_; }
    // The label at `position` (from 0); a blank one for a skipped position or one beyond the last.
    const PtagLabelRec &labelAt(std::int64_t position) const;

private:
    std::int64_t skip_ = 0;
    std::int64_t count_ = 0;
    std::vector<PtagLabelRec> labels_;  // one a printing row
    std::vector<std::int64_t> ends_;    // the labels up to and including each of them
    PtagLabelRec blank_;
};

// The report dispatcher: report 10 draws its pages fromPage to toPage with the sheet's
// top-left corner at (x, y); any other report draws nothing.
void PrintReport(int repId, Canvas &canvas, float x, float y, std::int64_t fromPage, std::int64_t toPage);
// Each sheet (from 1) is drawn on the printer less the printer's offsets, after the report's
// paper set-up, and ends the printer's document. While it draws, the application title names
// the sheet ("農産物値札 2ﾍﾟｰｼﾞ"); it is the program's title again afterwards, however it ends.
// Sheets beyond the last position draw nothing. The positions are read from gPtagData once for
// all the pages.
void PrintPtagPages(Canvas &canvas, float x, float y, std::int64_t fromPage, std::int64_t toPage);
// The positions of the print gPtagData holds; no data at all raises a subscript error (9).
PtagPositions MakePtagList();
// Draws one tag with its top-left corner at (x, y); a label without bar-code text draws nothing.
void DrawPtag(Canvas &canvas, float x, float y, const PtagLabelRec &label);

// The price as the tag prints it: "￥#,##0" in full-width characters (1200 -> "￥１，２００").
QString PtagPriceText(const Currency &price);

}  // namespace hb
