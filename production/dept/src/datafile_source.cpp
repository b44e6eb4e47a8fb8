// The plant loader's reader over the foundation's sectioned data file.
#include "production/datafile_source.h"
#include "foundation/datafile.h"

// With a file open, the section is looked up there and remembered under its name in found_.
// Without one, it is taken from kept_, and a name not kept there is reported as a load error of
// level 1.
void DataFilePlantData::find_section(const char* name)
{
    if (file_ == nullptr) {
        // Only sections the first reading found are asked for again.
        const auto at = kept_->find(name);
        if (at == kept_->end())
            load_error(1);
        section_ = at->second;
        return;
    }
    ::find_section(*file_, name, section_, 1);
    found_[name] = section_;
}

// Reads a record of the current section into record_, which the item readers below take fields
// from, so find_section must come first.
int16_t DataFilePlantData::get_record(int16_t topic, int16_t record)
{
    return ::get_record(topic, record, section_, record_);
}

int32_t DataFilePlantData::item_int(int16_t n)
{
    return get_item_int(n, record_);
}

double DataFilePlantData::item_float(int16_t n)
{
    return get_item_float(n, record_);
}

char DataFilePlantData::item_char(int16_t n)
{
    return get_item_char(n, record_);
}

std::string DataFilePlantData::item_text(int16_t n)
{
    std::string out;
    get_item(n, record_, out);
    return out;
}

void DataFilePlantData::load_error(int level)
{
    data_load_error(level);
}

void DataFilePlantData::refuse(const std::string& words)
{
    data_load_error(2, words);
}
