/*
 * Defines the shared run state declared in globals.h with its starting values, and reads the
 * current grower, null giving 0.
 */
#include "core/globals.h"

namespace hb {

int gUseType = 0;
Value gFmrID;
Value gShopID;
int gEditMode = 0;
long gEditRow = -1;
QDate gCalMonth;
Value gWorkDate;
Value gLastPlantID;
Value gLastChemiID;
Value gLastLedgeID;
Value gLastShipID;
Value gDiaryLedgeAcc;
int gRepId = 0;
std::int64_t gPageCount = 0;

long currentFmrId()
{
    return static_cast<long>(NullToVal(gFmrID, Value(0)).toLong());
}

}  // namespace hb
