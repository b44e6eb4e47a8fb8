// The Finance loader's reader over the foundation's sectioned data file: its
// failures are the fatal boxes, which a session's load turns into a refusal.
#pragma once
#include "finance/finance_ports.h"
#include <string>

class DataFile;

class DataFileFinanceData : public FinanceData {
public:
    explicit DataFileFinanceData(DataFile& file) : file_(file) {}
    void find_section(const char* name) override;
    void get_record(int16_t topic, int16_t record) override;
    int32_t item_int(int16_t n) override;
    double item_float(int16_t n) override;
    [[noreturn]] void load_error(int level) override;
    [[noreturn]] void refuse(const std::string& words) override;

private:
    DataFile& file_;
    std::string section_;
    std::string record_;
};
