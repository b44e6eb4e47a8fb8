// The sample plant read through the foundation's data-file reader.
#include "vorn_test_paths.h"
#include "support/sim.h"
#include "production/datafile_source.h"
#include "foundation/datafile.h"
#include <gtest/gtest.h>
#include <cstdio>

namespace {

// ctest runs each case as its own process in parallel, so every case
// writes a file of its own.
std::string write_temp(const std::string& text, const char* name)
{
    const std::string path = (test_work_dir("files") / name).string();
    std::FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
    return path;
}

} // namespace

TEST(DataFileReader, ReadsTheSamplePlantAsTheTestReaderDoes)
{
    DataFile file;
    ASSERT_TRUE(file.Open(write_temp(sample_plant_text(), "production_sample_plant.dat").c_str()));
    Fakes f;
    CProductionWnd prod(f.host, f.ui, f.marketing, f.purchasing, f.finance);
    DataFilePlantData data(file);
    prod.load_production_data(data);
    file.Close();

    Sim reference;   // the strict test reader
    EXPECT_EQ(prod.save_plant(), reference.prod.save_plant());
    EXPECT_EQ(prod.Machines.size(), 2u);
    EXPECT_EQ(prod.Jobs[1]->inputs.size(), 3u);
}

// A figure past its bound ends the load with the box naming its section and
// item. An item of 20 digits is past every bound: 18,446,744,073,709,551,618
// is 2^64 + 2 and ...626 is 2^64 + 10, which would read as 2 machines and a
// batch of 10 if the reader wrapped.
TEST(DataFileReaderDeathTest, BoundErrorEndsWithTheDataLoadingBox)
{
    struct Bad {
        const char* why;
        std::string from, to, named;
    };
    const std::string m1 = "^20^40^7^0^14^0^10^2^100^1^M1^30^1^2^2^50000^3^2^10^@";
    const Bad cases[] = {
        {"release 9", "^1^1^40^64^40^@", "^9^1^40^64^40^@", "PRODUCTION.*Topic num : 1.*Record num : 3.*Item num : 1"},
        {"machine count of 20 digits", "[RMachines]\n^2^@", "[RMachines]\n^18446744073709551618^@",
         "RMachines.*Topic num : 1.*Record num : 1.*Item num : 1"},
        {"batch of 20 digits", m1, "^20^40^7^0^14^0^18446744073709551626^2^100^1^M1^30^1^2^2^50000^3^2^10^@",
         "RMachines.*Topic num : 2.*Record num : 1.*Item num : 7"},
    };
    for (const Bad& b : cases) {
        SCOPED_TRACE(b.why);
        std::string text = sample_plant_text();
        const size_t at = text.find(b.from);
        ASSERT_NE(at, std::string::npos);
        text.replace(at, b.from.size(), b.to);
        const std::string path = write_temp(text, "production_bad_plant.dat");
        EXPECT_EXIT(
            {
                DataFile file;
                file.Open(path.c_str());
                Fakes f;
                CProductionWnd prod(f.host, f.ui, f.marketing, f.purchasing, f.finance);
                DataFilePlantData data(file);
                prod.load_production_data(data);
            },
            testing::ExitedWithCode(1), "Data loading error - unable to load ITEM.*Section name : " + b.named);
    }
}
