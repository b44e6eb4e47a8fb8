// The code of the product a work order makes, as the dialogs list it.
#pragma once
#include "production/production_wnd.h"
#include <string>

// "***" for no work order, or one whose product the plant does not hold.
inline std::string product_code_of(const CProductionWnd& plant, const RWork_Order* wo)
{
    const int position = wo != nullptr ? wo->product_position() : -1;
    if (position < 0 || static_cast<size_t>(position) >= plant.Products.size())
        return "***";
    return plant.Products[static_cast<size_t>(position)]->code;
}
