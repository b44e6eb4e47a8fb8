// The Finance loader's reader over the foundation's sectioned data file.
#include "finance/finance_datafile.h"
#include "foundation/datafile.h"

// Each member forwards to the foundation's data-file functions and keeps the found section in
// section_ and the current record in record_, so get_record must follow find_section and the item
// reads must follow get_record.
void DataFileFinanceData::find_section(const char* name) { ::find_section(file_, name, section_, 1); }
void DataFileFinanceData::get_record(int16_t topic, int16_t record) { ::get_record(topic, record, section_, record_); }
int32_t DataFileFinanceData::item_int(int16_t n) { return get_item_int(n, record_); }
double DataFileFinanceData::item_float(int16_t n) { return get_item_float(n, record_); }
void DataFileFinanceData::load_error(int level) { data_load_error(level); }
// Refusals are reported at the LOAD_ITEM level together with the given words.
void DataFileFinanceData::refuse(const std::string& words) { data_load_error(LOAD_ITEM, words); }
