// The engine's construction, its links to the neighbouring departments and
// the lookups of its families and products by index and by code.
#include "marketing/marketing_wnd.h"

// Only the host and the UI are bound here. The departments arrive later through connect.
CMarketingWnd::CMarketingWnd(MarketHost& host, MarketingUi& ui) : host_(host), ui_(ui) {}

void CMarketingWnd::connect(PurchasingDept& purchasing, FinanceDept& finance, ProductionDept* production)
{
    purchasing_ = &purchasing;
    finance_ = &finance;
    // production may be null, and order_production then does nothing.
    production_ = production;
}

char CMarketingWnd::family_letter(int family) const
{
    // An out-of-range family yields '\0' rather than an index error.
    return family >= 0 && family < family_count_ ? families[static_cast<size_t>(family)].letter : '\0';
}

int CMarketingWnd::product_count(int family) const
{
    return family >= 0 && family < family_count_ ? families[static_cast<size_t>(family)].product_count : 0;
}

char CMarketingWnd::product_letter(int family, int p) const
{
    return product_exists(family, p) ? product(family, p).letter : '\0';
}

bool CMarketingWnd::product_exists(int f, int p) const
{
    return f >= 0 && f < family_count_ && p >= 0 && p < families[static_cast<size_t>(f)].product_count;
}

// The flat position counts the products of all earlier families, without any bounds check. With
// families of 3 and 4 products, (1, 2) gives 5.
int CMarketingWnd::product_position(int f, int p) const
{
    int k = 0;
    for (int i = 0; i < f; ++i)
        k += families[static_cast<size_t>(i)].product_count;
    return k + p;
}

// The code's first character picks the family letter and its second the product letter. Both
// outputs stay NO_INDEX when nothing matches.
void CMarketingWnd::find_product_by_code(const char* code, uint16_t& family, uint16_t& prod) const
{
    family = prod = NO_INDEX;
    if (code == nullptr || code[0] == '\0')
        return;
    for (int f = 0; f < family_count_; ++f) {
        if (families[static_cast<size_t>(f)].letter != code[0])
            continue;
        for (int p = 0; p < families[static_cast<size_t>(f)].product_count; ++p)
            if (product(f, p).letter == code[1]) {
                family = static_cast<uint16_t>(f);
                prod = static_cast<uint16_t>(p);
                return;
            }
        // The search ends at the first family whose letter matches, whether or not one of its
        // products matched.
        return;
    }
}
