// The Purchasing engine's scenario reader over the foundation's sectioned
// data file, whose failures are the fatal boxes a session's load turns into
// a refusal.
#pragma once
#include "purchasing/purchasing_ports.h"
#include <string>

class DataFile;

class DataFilePurchasingData : public PurchasingData {
public:
    explicit DataFilePurchasingData(DataFile& file) : file_(file) {}
    void find_section(const char* name) override;
    void get_record(int16_t topic, int16_t record) override;
    int32_t item_int(int16_t n) override;
    double item_float(int16_t n) override;
    char item_char(int16_t n) override;
    std::string item_text(int16_t n) override;
    [[noreturn]] void item_error(int16_t n) override;
    [[noreturn]] void index_overflow(const char* name) override;
    [[noreturn]] void refuse(const char* text) override;
    [[noreturn]] void item_error_because(int16_t n, const std::string& why) override;

private:
    DataFile& file_;
    std::string section_;
    std::string record_;
};
