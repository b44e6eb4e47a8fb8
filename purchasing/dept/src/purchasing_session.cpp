// The Purchasing engine's scenario reader over the scenario file.
#include "purchasing_session.h"
#include "foundation/datafile.h"
#include "foundation/msgbox.h"

// Adapts the foundation's sectioned data file to the PurchasingData port: find_section fills
// section_, get_record loads a record of that section into record_, and each item reader parses a
// field of that record, so items are read only after both calls.
void DataFilePurchasingData::find_section(const char* name) { ::find_section(file_, name, section_, 1); }

void DataFilePurchasingData::get_record(int16_t topic, int16_t record)
{
    ::get_record(topic, record, section_, record_);
}

int32_t DataFilePurchasingData::item_int(int16_t n) { return get_item_int(n, record_); }
double DataFilePurchasingData::item_float(int16_t n) { return get_item_float(n, record_); }
char DataFilePurchasingData::item_char(int16_t n) { return get_item_char(n, record_); }

std::string DataFilePurchasingData::item_text(int16_t n)
{
    std::string out;
    get_item(n, record_, out);
    return out;
}

void DataFilePurchasingData::item_error(int16_t n)
{
    // The item number is set on the shared file position before the load error is raised, so the
    // error can name the failing item.
    data_file_position().item = n;
    data_load_error(LOAD_ITEM);
}

void DataFilePurchasingData::item_error_because(int16_t n, const std::string& why)
{
    data_file_position().item = n;
    data_load_error(LOAD_ITEM, why);
}

void DataFilePurchasingData::index_overflow(const char* name)
{
    // The name may carry the count in words, longer than check_index's text keeps.
    fatal_error(("Index Overflow " + std::string(name) + " - Press ENTER To Terminate").c_str());
}

void DataFilePurchasingData::refuse(const char* text) { fatal_error(text); }
