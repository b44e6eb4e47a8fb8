// The plant loader's reader over the foundation's sectioned data file.
#pragma once
#include "production/plant_data_source.h"
#include <map>
#include <string>

class DataFile;

class DataFilePlantData : public PlantDataSource {
public:
    explicit DataFilePlantData(DataFile& file) : file_(&file) {}
    // The sections a reading over the file kept, read again once the file is closed.
    explicit DataFilePlantData(const std::map<std::string, std::string>& kept) : kept_(&kept) {}
    void find_section(const char* name) override;
    int16_t get_record(int16_t topic, int16_t record) override;
    int32_t item_int(int16_t n) override;
    double item_float(int16_t n) override;
    char item_char(int16_t n) override;
    std::string item_text(int16_t n) override;
    [[noreturn]] void load_error(int level) override;
    [[noreturn]] void refuse(const std::string& words) override;
    // Every section found so far, by name, as it was read.
    const std::map<std::string, std::string>& sections() const { return found_; }

private:
    DataFile* file_ = nullptr;
    const std::map<std::string, std::string>* kept_ = nullptr;
    std::map<std::string, std::string> found_;
    std::string section_;
    std::string record_;
};
