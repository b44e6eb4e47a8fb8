// The market loader's reader over the foundation's sectioned data file.
#include "marketing/market_datafile.h"
#include "foundation/datafile.h"
#include "foundation/msgbox.h"
#include "foundation/randtables.h"

bool DataFileMarketData::has_section(const char* name)
{
    std::string text;
    // Probes with flag 0 into a throwaway string, leaving section_ as it was.
    return ::find_section(file_, name, text, 0) != 0;
}

// Loads the named section into section_ with flag 1; get_record reads from it, so this call must
// come first.
void DataFileMarketData::find_section(const char* name) { ::find_section(file_, name, section_, 1); }

int16_t DataFileMarketData::get_record(int16_t topic, int16_t record)
{
    // Fills record_, which the item readers below read, so call this before any item.
    return ::get_record(topic, record, section_, record_);
}

int32_t DataFileMarketData::item_int(int16_t n) { return get_item_int(n, record_); }
double DataFileMarketData::item_float(int16_t n) { return get_item_float(n, record_); }

std::string DataFileMarketData::item_text(int16_t n)
{
    std::string out;
    get_item(n, record_, out);
    return out;
}

void DataFileMarketData::load_error(int level) { data_load_error(level); }

void DataFileMarketData::load_error_because(int level, const std::string& why) { data_load_error(level, why); }

void DataFileMarketData::index_overflow(const char* name)
{
    // The name may carry the count in words, longer than check_index's text keeps.
    fatal_error(("Index Overflow " + std::string(name) + " - Press ENTER To Terminate").c_str());
}

void DataFileMarketData::refuse(const char* text) { fatal_error(text); }

void DataFileMarketData::use_random_tables_file()
{
    // A missing or unreadable table file ends the program.
    if (!load_random_tables("bgtables.tbl"))
        fatal_error("Unable to load random tables file");
}
